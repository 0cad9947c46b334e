#pragma once

#include <string>
#include <utility>

#include "platform/engine/application.h"

namespace engine {

// The application's version for the lifetime of a test scope; the previous one comes back after.
class ScopedApplicationVersion {
public:
    explicit ScopedApplicationVersion(std::string version) : previous_(Application::Version()) {
        Application::SetVersion(std::move(version));
    }
    ~ScopedApplicationVersion() { Application::SetVersion(previous_); }
    ScopedApplicationVersion(const ScopedApplicationVersion&) = delete;
    ScopedApplicationVersion& operator=(const ScopedApplicationVersion&) = delete;

private:
    std::string previous_;
};

// The device's culture for the lifetime of a test scope; the previous one comes back after.
class ScopedCulture {
public:
    explicit ScopedCulture(std::string culture) : previous_(Application::CurrentCulture()) {
        Application::SetCurrentCulture(std::move(culture));
    }
    ~ScopedCulture() { Application::SetCurrentCulture(previous_); }
    ScopedCulture(const ScopedCulture&) = delete;
    ScopedCulture& operator=(const ScopedCulture&) = delete;

private:
    std::string previous_;
};

// The device's system language for the lifetime of a test scope; the previous one comes back after.
class ScopedSystemLanguage {
public:
    explicit ScopedSystemLanguage(std::string language) : previous_(Application::SystemLanguage()) {
        Application::SetSystemLanguage(std::move(language));
    }
    ~ScopedSystemLanguage() { Application::SetSystemLanguage(previous_); }
    ScopedSystemLanguage(const ScopedSystemLanguage&) = delete;
    ScopedSystemLanguage& operator=(const ScopedSystemLanguage&) = delete;

private:
    std::string previous_;
};

// Whether this counts as a debug build, for the lifetime of a test scope; the previous answer comes back after.
class ScopedDebugBuild {
public:
    explicit ScopedDebugBuild(bool debug) : previous_(Application::IsDebugBuild()) {
        Application::SetDebugBuild(debug);
    }
    ~ScopedDebugBuild() { Application::SetDebugBuild(previous_); }
    ScopedDebugBuild(const ScopedDebugBuild&) = delete;
    ScopedDebugBuild& operator=(const ScopedDebugBuild&) = delete;

    // The answer changes while the scope lasts.
    void Set(bool debug) { Application::SetDebugBuild(debug); }

private:
    bool previous_;
};

// Whether the program runs inside the editor, for the lifetime of a test scope; the previous answer comes back
// after.
class ScopedEditor {
public:
    explicit ScopedEditor(bool editor) : previous_(Application::IsEditor()) { Application::SetEditor(editor); }
    ~ScopedEditor() { Application::SetEditor(previous_); }
    ScopedEditor(const ScopedEditor&) = delete;
    ScopedEditor& operator=(const ScopedEditor&) = delete;

private:
    bool previous_;
};

// The application's package identifier for the lifetime of a test scope; the previous one comes back after.
class ScopedApplicationIdentifier {
public:
    explicit ScopedApplicationIdentifier(std::string identifier) : previous_(Application::Identifier()) {
        Application::SetIdentifier(std::move(identifier));
    }
    ~ScopedApplicationIdentifier() { Application::SetIdentifier(previous_); }
    ScopedApplicationIdentifier(const ScopedApplicationIdentifier&) = delete;
    ScopedApplicationIdentifier& operator=(const ScopedApplicationIdentifier&) = delete;

private:
    std::string previous_;
};

}  // namespace engine
