#pragma once

#include "platform/engine/log.h"

namespace engine {

// Captures the log for the lifetime of a test scope.
class ScopedLogCapture {
public:
    ScopedLogCapture() : previous_(Log::SetSink(&sink_)) {}
    ~ScopedLogCapture() { Log::SetSink(previous_); }
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    MemoryLogSink& Sink() { return sink_; }

private:
    MemoryLogSink sink_;
    ILogSink* previous_;
};

}  // namespace engine
