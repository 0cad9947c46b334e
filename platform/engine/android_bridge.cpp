/*
 * Appends each access to one shared, locked record and returns objects whose description is built
 * from the access, so calls on a returned object can be traced back to it.
 */
#include "platform/engine/android_bridge.h"

#include <mutex>
#include <utility>

namespace engine {

namespace {

struct Record {
    std::mutex mutex;
    std::vector<JavaCall> calls;
};

Record& TheRecord() {
    // Created on first use, which the language makes thread-safe, so it is ready even for calls
    // made during static initialization.
    static Record record;
    return record;
}

void Add(JavaCall call) {
    auto& record = TheRecord();
    std::lock_guard lock(record.mutex);
    record.calls.push_back(std::move(call));
}

std::vector<std::string> Descriptions(const std::vector<AndroidJavaObject>& arguments) {
    std::vector<std::string> descriptions;
    descriptions.reserve(arguments.size());
    for (const auto& argument : arguments)
        descriptions.push_back(argument.Description());
    return descriptions;
}

}  // namespace

void AndroidJavaObject::Call(std::string_view methodName, const std::vector<AndroidJavaObject>& arguments) const {
    Add(JavaCall{description_, std::string(methodName), Descriptions(arguments)});
}

AndroidJavaObject AndroidJavaClass::GetStatic(std::string_view fieldName) const {
    Add(JavaCall{className_, std::string(fieldName), {}});
    // The field c of class a.B is described as a.B.c, which becomes the target of later calls on
    // the object.
    return AndroidJavaObject(className_ + "." + std::string(fieldName));
}

AndroidJavaObject AndroidJavaClass::CallStatic(std::string_view methodName,
                                               const std::vector<AndroidJavaObject>& arguments) const {
    Add(JavaCall{className_, std::string(methodName), Descriptions(arguments)});
    // The parentheses tell a method's result from a field of the same name.
    return AndroidJavaObject(className_ + "." + std::string(methodName) + "()");
}

std::vector<JavaCall> AndroidBridge::Calls() {
    auto& record = TheRecord();
    std::lock_guard lock(record.mutex);
    // The copy is made before the lock is released, so later accesses do not change what the
    // caller holds.
    return record.calls;
}

void AndroidBridge::ClearCalls() {
    auto& record = TheRecord();
    std::lock_guard lock(record.mutex);
    record.calls.clear();
}

}  // namespace engine
