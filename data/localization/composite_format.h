#pragma once

#include <string>
#include <string_view>
#include <vector>

// Translations carry composite format places: "{0}", "{1}", with an optional width ("{0,5}" right-aligned,
// "{0,-5}" left-aligned) and an optional format text after ":", which a text argument ignores; "{{" and "}}" are
// literal braces. They are written with libfmt, whose own syntax differs ("{}" counts on its own, ":" introduces
// its own specifications), so every format is translated first.

namespace data {

// The libfmt format that writes what `composite` writes when every argument is a text. Raises
// framework::FormatException for a malformed composite format (a lone brace, a place without its index, a place
// that is not closed).
std::string CompositeToFmtFormat(std::string_view composite);

// `composite` with its places filled by `arguments`. Raises framework::FormatException for a malformed format or a
// place whose index has no argument.
std::string FormatComposite(std::string_view composite, const std::vector<std::string>& arguments);

}  // namespace data
