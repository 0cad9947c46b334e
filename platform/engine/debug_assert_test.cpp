/*
 * Counts evaluations to check that the assertion macro runs its condition once in debug builds and
 * not at all under NDEBUG.
 */
#include "platform/engine/debug_assert.h"

#include <gtest/gtest.h>

namespace {

TEST(EngineDebugAssert, AHeldInvariantPassesAndABrokenOneStopsTheDebugBuild) {
    int evaluated = 0;
    TESS_DEBUG_ASSERT(++evaluated == 1, "counted once");
#ifdef NDEBUG
    EXPECT_EQ(evaluated, 0);  // not even evaluated
#else
    EXPECT_EQ(evaluated, 1);
    // The statement runs in a child process whose stderr is matched, so the abort does not end
    // this test run.
    EXPECT_DEATH(TESS_DEBUG_ASSERT(evaluated == 2, "the count is one"), "invariant broken: the count is one");
#endif
}

}  // namespace
