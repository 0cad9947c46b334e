#pragma once

// Invariants of the program's own code, checked in debug builds: a failure is a bug here, never bad outside
// input (which raises an exception with a message for the user of the data). Release builds do not evaluate
// the condition.

namespace engine::detail {

[[noreturn]] void DebugAssertFailed(const char* condition, const char* message, const char* file, int line);

}  // namespace engine::detail

#ifdef NDEBUG
#define TESS_DEBUG_ASSERT(condition, message) static_cast<void>(0)
#else
#define TESS_DEBUG_ASSERT(condition, message) \
    ((condition) ? static_cast<void>(0) : ::engine::detail::DebugAssertFailed(#condition, message, __FILE__, __LINE__))
#endif
