#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// The engine's bridge to the Android platform's Java classes. This build runs without a Java machine, so the
// bridge records every access in order and hands back objects that only name where they came from; nothing
// on the Java side runs. Safe to use from any thread.

// One access through the bridge: the class or object reached, the member and the arguments' descriptions.
struct JavaCall {
    std::string Target;
    std::string Member;
    std::vector<std::string> Arguments;
    bool operator==(const JavaCall&) const = default;
};

// An object on the Java side, known by the description of the access that produced it.
class AndroidJavaObject {
public:
    explicit AndroidJavaObject(std::string description) : description_(std::move(description)) {}

    const std::string& Description() const { return description_; }
    // Calls an instance method that returns nothing.
    void Call(std::string_view methodName, const std::vector<AndroidJavaObject>& arguments = {}) const;

private:
    std::string description_;
};

// A Java class, reached by its full name.
class AndroidJavaClass {
public:
    explicit AndroidJavaClass(std::string className) : className_(std::move(className)) {}

    const std::string& ClassName() const { return className_; }
    // Reads a static field that holds an object.
    AndroidJavaObject GetStatic(std::string_view fieldName) const;
    // Calls a static method that returns an object.
    AndroidJavaObject CallStatic(std::string_view methodName,
                                 const std::vector<AndroidJavaObject>& arguments = {}) const;

private:
    std::string className_;
};

class AndroidBridge {
public:
    // The engine's player class and its static field holding the current activity.
    static constexpr std::string_view PlayerClassName = "com.tessaroon.engine.TessaroonPlayer";
    static constexpr std::string_view CurrentActivityField = "currentActivity";

    // Every access so far, in order.
    static std::vector<JavaCall> Calls();
    static void ClearCalls();
};

}  // namespace engine
