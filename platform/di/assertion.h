#pragma once

#include <stdexcept>
#include <string>

namespace di {

// The container's assertion error: a check on injected arguments failed.
class AssertionException : public std::logic_error {
public:
    explicit AssertionException(const std::string& message) : std::logic_error(message) {}
};

}  // namespace di
