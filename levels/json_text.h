#pragma once

#include <stdexcept>
#include <string_view>

#include <nlohmann/json.hpp>

namespace levels {

// Text that is not JSON. The message gives the byte where reading stopped, never the text itself.
class JsonTextError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The text as a JSON value (numbers too large for a double are refused).
nlohmann::json ParseJsonText(std::string_view text);

}  // namespace levels
