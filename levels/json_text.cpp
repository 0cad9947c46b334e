/*
 * Parses JSON text with the nlohmann library and turns its parse errors into JsonTextError.
 */
#include "levels/json_text.h"

#include <fmt/format.h>

namespace levels {

nlohmann::json ParseJsonText(std::string_view text) {
    // Checked before parsing so that empty text gets its own message instead of a byte position.
    if (text.empty())
        throw JsonTextError("the text is empty");
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
        // The library's own message quotes what it read.
        if (error.id == 406)
            throw JsonTextError(fmt::format("the text holds a number too large to read (at byte {})", error.byte));
        throw JsonTextError(fmt::format("the text is not JSON (at byte {})", error.byte));
    }
}

}  // namespace levels
