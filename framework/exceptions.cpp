/*
 * Composes the text of each failure at construction and hands it to a standard exception base,
 * which serves it through what(). Argument errors also keep the bare message and the parameter's
 * name as members, and their derived types only pick a message and forward to ArgumentException.
 */
#include "framework/exceptions.h"

#include <utility>

namespace framework {

namespace {
// "Bad" with the name "id" becomes "Bad (Parameter 'id')"; an empty name adds nothing, so no empty
// quotes appear.
std::string WithParameter(const std::string& message, const std::string& paramName) {
    if (paramName.empty()) {
        return message;
    }
    return message + " (Parameter '" + paramName + "')";
}
}  // namespace

ArgumentException::ArgumentException(const std::string& message, std::string paramName)
    : std::invalid_argument(WithParameter(message, paramName)),
      paramName_(std::move(paramName)),
      baseMessage_(message) {}

ArgumentException::ArgumentException(const std::string& message, std::string paramName, const std::string& suffix)
    : std::invalid_argument(WithParameter(message, paramName) + suffix),
      paramName_(std::move(paramName)),
      baseMessage_(message) {}

// The name comes first here but second in ArgumentException; both are text, so a swapped pair
// could still compile.
ArgumentNullException::ArgumentNullException(std::string paramName)
    : ArgumentException("Value cannot be null.", std::move(paramName)) {}

ArgumentNullException::ArgumentNullException(std::string paramName, const std::string& message)
    : ArgumentException(message, std::move(paramName)) {}

ArgumentOutOfRangeException::ArgumentOutOfRangeException(std::string paramName)
    : ArgumentException("Specified argument was out of the range of valid values.", std::move(paramName)) {}

ArgumentOutOfRangeException::ArgumentOutOfRangeException(std::string paramName, const std::string& message)
    : ArgumentException(message, std::move(paramName)) {}

// The base is built before the member, so actualValue is still whole when the suffix copies it and
// is moved only afterwards. For "7" the text ends with "Actual value was 7." on its own line.
ArgumentOutOfRangeException::ArgumentOutOfRangeException(std::string paramName, std::string actualValue,
                                                         const std::string& message)
    : ArgumentException(message, std::move(paramName), "\nActual value was " + actualValue + "."),
      actualValue_(std::move(actualValue)) {}

FormatException::FormatException(const std::string& message) : std::runtime_error(message) {}

NullReferenceException::NullReferenceException()
    : std::runtime_error("Object reference not set to an instance of an object.") {}

NullReferenceException::NullReferenceException(const std::string& message) : std::runtime_error(message) {}

InvalidOperationException::InvalidOperationException(const std::string& message) : std::logic_error(message) {}

}  // namespace framework
