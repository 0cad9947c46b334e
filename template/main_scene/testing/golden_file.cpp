/*
 * Compares a test's output with a stored text file and reports a mismatch as a line difference
 * with a little context. ExpectMatchesGoldenFile either rewrites the file, when the environment
 * variable asks for it, or reads it and compares byte for byte. Only on a mismatch does it call
 * LineDifference, which works on views into both texts, so these must outlive the call.
 */
#include "template/main_scene/testing/golden_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

namespace baselode::testing {

namespace {

// A final newline adds no empty line: "a\nb\n" and "a\nb" both give two lines. Empty lines in
// between are kept.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// Only the exact value "1" counts; an unset variable or any other value means compare.
bool UpdateRequested() {
    const char* value = std::getenv(UpdateGoldenVariable);
    return value != nullptr && std::string_view(value) == "1";
}

}  // namespace

std::string LineDifference(std::string_view golden, std::string_view actual) {
    const std::vector<std::string_view> a = Lines(golden);
    const std::vector<std::string_view> b = Lines(actual);
    std::size_t prefix = 0;
    while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix])
        ++prefix;
    // The common end is counted only in what the prefix left over, so no line is taken twice. With
    // golden "x" and actual "x", "x" the prefix takes one line and the suffix none.
    std::size_t suffix = 0;
    while (suffix < a.size() - prefix && suffix < b.size() - prefix &&
           a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
        ++suffix;
    const std::size_t rows = a.size() - prefix - suffix;
    const std::size_t columns = b.size() - prefix - suffix;

    // Each line of both texts in order: ' ' kept, '-' only in the golden text, '+' only in the actual one.
    std::vector<std::pair<char, std::string_view>> marked;
    for (std::size_t i = 0; i < prefix; ++i)
        marked.emplace_back(' ', a[i]);
    // The table grows with rows times columns. 2000 by 2000 changed lines still fit the limit;
    // beyond it the middle part is listed as all removed, then all added.
    if (rows * columns <= 4'000'000) {
        // Longest common subsequence of the middle parts, from their ends.
        std::vector<std::size_t> common((rows + 1) * (columns + 1), 0);
        // Entry (i, j) is the most lines the golden text from i and the actual text from j have in
        // common. The extra row and column stay 0 as the end of either text.
        const auto at = [&](std::size_t i, std::size_t j) -> std::size_t& { return common[i * (columns + 1) + j]; };
        for (std::size_t i = rows; i-- > 0;) {
            for (std::size_t j = columns; j-- > 0;) {
                at(i, j) = a[prefix + i] == b[prefix + j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
            }
        }
        std::size_t i = 0;
        std::size_t j = 0;
        // On a tie the golden line goes first, so a replaced line reads as '-' followed by '+'.
        while (i < rows || j < columns) {
            if (i < rows && j < columns && a[prefix + i] == b[prefix + j]) {
                marked.emplace_back(' ', a[prefix + i++]);
                ++j;
            } else if (j < columns && (i == rows || at(i, j + 1) > at(i + 1, j))) {
                marked.emplace_back('+', b[prefix + j++]);
            } else {
                marked.emplace_back('-', a[prefix + i++]);
            }
        }
    } else {
        for (std::size_t i = 0; i < rows; ++i)
            marked.emplace_back('-', a[prefix + i]);
        for (std::size_t j = 0; j < columns; ++j)
            marked.emplace_back('+', b[prefix + j]);
    }
    for (std::size_t i = a.size() - suffix; i < a.size(); ++i)
        marked.emplace_back(' ', a[i]);

    constexpr std::size_t kContext = 2;
    std::string text;
    std::size_t printedUpTo = 0;  // one past the last line printed
    for (std::size_t k = 0; k < marked.size(); ++k) {
        if (marked[k].first == ' ')
            continue;
        const std::size_t from = k > kContext ? k - kContext : 0;
        std::size_t to = k + 1;
        // Trailing context stops at the next change, which the outer loop handles with its own
        // context.
        while (to < marked.size() && to < k + 1 + kContext && marked[to].first == ' ')
            ++to;
        if (printedUpTo != 0 && from > printedUpTo)
            text += "...\n";
        // Starting at printedUpTo avoids repeats: changes at 5 and 8 print 3 to 7, then 8 onwards,
        // with no dots between.
        for (std::size_t line = std::max(from, printedUpTo); line < to; ++line) {
            text += marked[line].first;
            text += ' ';
            text += marked[line].second;
            text += '\n';
        }
        printedUpTo = std::max(printedUpTo, to);
    }
    return text;
}

void ExpectMatchesGoldenFile(std::string_view actual, const std::string& path) {
    if (UpdateRequested()) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << actual;
        out.close();
        // Checked after close, so a failure while flushing is caught too.
        ASSERT_TRUE(out) << "Could not write the golden file " << path;
        std::cout << "Rewrote the golden file " << path << '\n';
        return;
    }
    // There is a current test only while one runs, so this function has to be called from inside a
    // test.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string rerun = std::string(UpdateGoldenVariable) + "=1 ctest --test-dir <build folder> -R '^" +
                              test->test_suite_name() + "." + test->name() + "$'";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "The golden file " << path << " is missing; write it with: " << rerun;
        return;
    }
    std::ostringstream golden;
    golden << in.rdbuf();
    if (golden.str() != actual) {
        std::string difference = LineDifference(golden.str(), actual);
        // Lines ignores a final newline, so "a" against "a\n" differs here yet gives no line
        // difference.
        if (difference.empty())
            difference = "(the texts differ only in the end of the last line)\n";
        ADD_FAILURE() << "The output differs from the golden file " << path << " (- golden, + now):\n"
                      << difference << "If the change is intended, rewrite the file with: " << rerun
                      << "\nand commit it with the change.";
    }
}

}  // namespace baselode::testing
