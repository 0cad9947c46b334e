/*
 * Sends each log message to one process-wide sink and supplies two sinks, one printing to standard
 * error and one keeping lines in memory. The Log methods hand a level and text to the file-local
 * Write, which reads an atomic pointer and falls back to the standard error sink when it is null.
 */
#include "platform/engine/log.h"

#include <atomic>
#include <cstdio>

#include "platform/engine/application.h"

namespace engine {

namespace {
class StandardErrorSink final : public ILogSink {
public:
    void Write(LogLevel level, std::string_view message) override {
        static std::mutex mutex;
        std::lock_guard lock(mutex);
        const char* tag = level == LogLevel::Info ? "info" : level == LogLevel::Warning ? "warning" : "error";
        // A string_view need not end in a NUL, so the precision bounds the read; printf takes it
        // as an int, hence the cast.
        std::fprintf(stderr, "[%s] %.*s\n", tag, static_cast<int>(message.size()), message.data());
    }
};

StandardErrorSink& DefaultSink() {
    static StandardErrorSink sink;
    return sink;
}

// Read once per message and used without a lock, so an installed sink must outlive every Write
// that may already have picked it up.
std::atomic<ILogSink*> g_sink{nullptr};

void Write(LogLevel level, std::string_view message) {
    ILogSink* sink = g_sink.load();
    (sink != nullptr ? *sink : DefaultSink()).Write(level, message);
}
}  // namespace

std::string Printable(std::string_view text) {
    std::string printable;
    for (const char c : text) {
        // Plain char may be signed, and a UTF-8 byte such as 0xC3 would then be negative and be
        // escaped as a control character. A newline becomes \x0a.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            printable += fmt::format("\\x{:02x}", byte);
        } else {
            printable += c;
        }
    }
    return printable;
}

void MemoryLogSink::Write(LogLevel level, std::string_view message) {
    std::lock_guard lock(mutex_);
    lines_.push_back(LogLine{level, std::string(message)});
}

std::vector<LogLine> MemoryLogSink::Lines() const {
    std::lock_guard lock(mutex_);
    // The copy is made under the lock, so the caller can walk it while other threads keep writing.
    return lines_;
}

std::vector<std::string> MemoryLogSink::Messages(LogLevel level) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> messages;
    for (const auto& line : lines_) {
        if (line.Level == level)
            messages.push_back(line.Message);
    }
    return messages;
}

bool MemoryLogSink::Contains(LogLevel level, std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    for (const auto& line : lines_) {
        if (line.Level == level && line.Message.find(fragment) != std::string::npos)
            return true;
    }
    return false;
}

void MemoryLogSink::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

void Log::Info(std::string_view message) {
    Write(LogLevel::Info, message);
}
void Log::Warning(std::string_view message) {
    Write(LogLevel::Warning, message);
}
void Log::Error(std::string_view message) {
    Write(LogLevel::Error, message);
}
void Log::DebugInfo(std::string_view message) {
    if (Application::IsDebugBuild())
        Write(LogLevel::Info, message);
}

ILogSink* Log::SetSink(ILogSink* sink) {
    return g_sink.exchange(sink);
}

}  // namespace engine
