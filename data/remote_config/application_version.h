#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace data {

// A version text of two to four components separated by "." (major, minor, build, revision), each decimal
// digits with a value that fits in a signed 32-bit integer. Versions compare component by component from the
// left; a missing component is lower than any present one, so 1.2 is older than 1.2.0.
class ApplicationVersion {
public:
    // Empty when the text is not such a version (no white space, signs or empty components are taken).
    static std::optional<ApplicationVersion> TryParse(std::string_view text);

    const std::vector<std::int32_t>& Components() const { return components_; }

    std::strong_ordering operator<=>(const ApplicationVersion&) const = default;
    bool operator==(const ApplicationVersion&) const = default;

private:
    std::vector<std::int32_t> components_;
};

}  // namespace data
