#pragma once

#include "platform/engine/log.h"

namespace engine {

// Sends the log to `sink` (not owned) for the lifetime of a scope; the previous sink comes back after.
class ScopedLogSink {
public:
    explicit ScopedLogSink(ILogSink& sink) : previous_(Log::SetSink(&sink)) {}
    ~ScopedLogSink() { Log::SetSink(previous_); }
    ScopedLogSink(const ScopedLogSink&) = delete;
    ScopedLogSink& operator=(const ScopedLogSink&) = delete;

private:
    ILogSink* previous_;
};

// Captures the log for the lifetime of a test scope.
class ScopedLogCapture {
public:
    MemoryLogSink& Sink() { return sink_; }

private:
    MemoryLogSink sink_;
    ScopedLogSink installed_{sink_};
};

}  // namespace engine
