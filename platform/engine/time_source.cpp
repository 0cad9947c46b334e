/*
 * Answers time queries from the machine's clocks or from a clock moved by hand, and keeps the
 * process-wide pointer that decides which of the two callers get.
 */
#include "platform/engine/time_source.h"

#include <ctime>

namespace engine {

std::chrono::nanoseconds SystemTimeSource::Monotonic() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

std::chrono::system_clock::time_point SystemTimeSource::UtcNow() const {
    return std::chrono::system_clock::now();
}

std::chrono::seconds SystemTimeSource::LocalOffset() const {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Seconds east of universal time, daylight saving included: two hours ahead gives 7200.
    return std::chrono::seconds{local.tm_gmtoff};
}

VirtualTimeSource::VirtualTimeSource(std::chrono::system_clock::time_point utcStart, std::chrono::seconds localOffset)
    : utc_(utcStart), localOffset_(localOffset) {}

void VirtualTimeSource::Advance(std::chrono::nanoseconds by) {
    monotonic_ += by;
    // The wall clock's tick may be coarser than a nanosecond, and the cast drops the remainder:
    // with microsecond ticks, 1500 ns adds 1 here.
    utc_ += std::chrono::duration_cast<std::chrono::system_clock::duration>(by);
}

namespace {
SystemTimeSource& SystemSource() {
    static SystemTimeSource source;
    return source;
}
ITimeSource* g_current = nullptr;
}  // namespace

ITimeSource& TimeSources::Current() {
    return g_current != nullptr ? *g_current : SystemSource();
}

ITimeSource* TimeSources::Set(ITimeSource* source) {
    ITimeSource* previous = g_current;
    g_current = source;
    return previous;
}

}  // namespace engine
