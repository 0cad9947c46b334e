#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Numbers as remote configuration writes them: one text form on every device, whatever the device's language.
// Nothing here goes through a locale.

namespace sdk {

// A number text: surrounding white space, a leading sign, a point as the decimal separator, commas as group
// separators in the integer part (after its first digit) and an exponent. Empty when the text is not such a
// number or its value is not a finite double (out of range, "NaN", "Infinity").
std::optional<double> ParseInvariantDouble(std::string_view text);

// An integer text: surrounding white space, a leading sign and decimal digits only. Empty when the text is not
// such an integer or does not fit in 64 bits.
std::optional<std::int64_t> ParseInvariantInt64(std::string_view text);

// The shortest text that reads back as exactly `value` ("30", "0.25", "1e+21").
std::string FormatInvariantDouble(double value);

}  // namespace sdk
