#pragma once

#include <string>
#include <string_view>

namespace baselode::testing {

// The variable that makes golden-file tests rewrite their files instead of comparing.
inline constexpr const char* UpdateGoldenVariable = "TESS_UPDATE_GOLDEN";

// Compares `actual` with the golden file at `path`. On a difference (or a missing file) the test fails with the
// differing lines and how to accept them. With TESS_UPDATE_GOLDEN=1 the file is rewritten instead, and the test
// passes; review the change in version control.
void ExpectMatchesGoldenFile(std::string_view actual, const std::string& path);

// The lines that differ between two texts, golden lines marked "-", actual lines "+", with two lines of context.
std::string LineDifference(std::string_view golden, std::string_view actual);

}  // namespace baselode::testing
