#pragma once

#include <string_view>

namespace levels {

// The missions' log lines, each marked "#MISSIONS# ", in every build.
struct MissionsLogger {
    MissionsLogger() = delete;
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
};

}  // namespace levels
