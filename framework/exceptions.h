#pragma once

#include <stdexcept>
#include <string>

namespace framework {

// The framework's failure types. Each one carries the message text the system shows or logs; the argument
// errors also carry the name of the offending parameter, so tests and callers can tell which argument was bad.

// A bad argument. `ParamName()` is the parameter's name ("" when not given).
class ArgumentException : public std::invalid_argument {
public:
    explicit ArgumentException(const std::string& message, std::string paramName = {});

    const std::string& ParamName() const noexcept { return paramName_; }
    // The message without the "(Parameter '...')" suffix.
    const std::string& BaseMessage() const noexcept { return baseMessage_; }

protected:
    // what() is the message with the parameter, then `suffix`.
    ArgumentException(const std::string& message, std::string paramName, const std::string& suffix);

private:
    std::string paramName_;
    std::string baseMessage_;
};

// A missing (null) argument. what() is "Value cannot be null. (Parameter 'name')".
class ArgumentNullException : public ArgumentException {
public:
    explicit ArgumentNullException(std::string paramName);
    ArgumentNullException(std::string paramName, const std::string& message);
};

// An argument outside its legal range. what() is
// "Specified argument was out of the range of valid values. (Parameter 'name')" unless a message is given.
class ArgumentOutOfRangeException : public ArgumentException {
public:
    explicit ArgumentOutOfRangeException(std::string paramName);
    ArgumentOutOfRangeException(std::string paramName, const std::string& message);
    // With the offending value: what() ends with "\nActual value was {actualValue}.".
    ArgumentOutOfRangeException(std::string paramName, std::string actualValue, const std::string& message);

    // The offending value as text; empty when not given.
    const std::string& ActualValue() const noexcept { return actualValue_; }

private:
    std::string actualValue_;
};

// A text that does not have the expected format (a date that does not parse, a bad number).
class FormatException : public std::runtime_error {
public:
    explicit FormatException(const std::string& message);
};

// Use of a missing reference: a null source, a missing callback that had to be called.
class NullReferenceException : public std::runtime_error {
public:
    NullReferenceException();
    explicit NullReferenceException(const std::string& message);
};

// An operation not valid in the object's current state.
class InvalidOperationException : public std::logic_error {
public:
    explicit InvalidOperationException(const std::string& message);
};

}  // namespace framework
