#pragma once

#include <string>

namespace engine {

// Facts about the running application and device. Settable, so tests and the executable can decide them.
class Application {
public:
    static const std::string& Version();
    static void SetVersion(std::string version);

    static const std::string& Identifier();  // the bundle id
    static void SetIdentifier(std::string identifier);

    // "Android" in this build: the platform the program is made for, whatever machine runs it.
    static const std::string& PlatformName();

    // Whether the program runs inside the engine's editor. A setting, false unless something sets it: the
    // game never runs in an editor here, but several features behave differently there.
    static bool IsEditor();
    static void SetEditor(bool editor);

    // Whether this is a debug build: decides whether debug-only log lines are written.
    static bool IsDebugBuild();
    static void SetDebugBuild(bool debug);

    // The device's current culture as a BCP 47 name ("en-US", "fr-FR").
    static const std::string& CurrentCulture();
    static void SetCurrentCulture(std::string culture);

    // The device's system language as an English language name ("English", "French"), as the device reports it.
    static const std::string& SystemLanguage();
    static void SetSystemLanguage(std::string language);
};

}  // namespace engine
