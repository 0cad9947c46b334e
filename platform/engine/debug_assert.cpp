/*
 * Reports a broken invariant on stderr with its place, message and condition, then aborts the
 * process.
 */
#include "platform/engine/debug_assert.h"

#include <cstdio>
#include <cstdlib>

namespace engine::detail {

void DebugAssertFailed(const char* condition, const char* message, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: invariant broken: %s (%s)\n", file, line, message, condition);
    // abort() need not flush open streams.
    std::fflush(stderr);
    std::abort();
}

}  // namespace engine::detail
