#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// Where log lines go. The default writes to standard error.
class ILogSink {
public:
    virtual ~ILogSink() = default;
    virtual void Write(LogLevel level, std::string_view message) = 0;
};

struct LogLine {
    LogLevel Level;
    std::string Message;
    bool operator==(const LogLine&) const = default;
};

// Keeps every line, for tests and the executable's report.
class MemoryLogSink final : public ILogSink {
public:
    void Write(LogLevel level, std::string_view message) override;
    std::vector<LogLine> Lines() const;
    // Lines of one level, in order.
    std::vector<std::string> Messages(LogLevel level) const;
    bool Contains(LogLevel level, std::string_view fragment) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
};

// Outside text made safe to put in a message: control characters (a NUL above all), which would cut or garble
// it, are written as \xNN.
std::string Printable(std::string_view text);

// The engine's log. Safe to call from any thread.
class Log {
public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    // Written only in debug builds (Application::IsDebugBuild()).
    static void DebugInfo(std::string_view message);

    template <class... Args>
    static void InfoFormat(fmt::format_string<Args...> format, Args&&... args) {
        Info(fmt::format(format, std::forward<Args>(args)...));
    }
    template <class... Args>
    static void WarningFormat(fmt::format_string<Args...> format, Args&&... args) {
        Warning(fmt::format(format, std::forward<Args>(args)...));
    }
    template <class... Args>
    static void ErrorFormat(fmt::format_string<Args...> format, Args&&... args) {
        Error(fmt::format(format, std::forward<Args>(args)...));
    }

    // Installs `sink` (not owned) and returns the previous one; nullptr restores standard error.
    static ILogSink* SetSink(ILogSink* sink);
};

}  // namespace engine
