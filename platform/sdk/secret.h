#pragma once

#include <ostream>
#include <utility>

namespace sdk {

// A value that must never reach a log, an error text or a test's failure message: per-build tokens and keys.
// It has no text form; printing it (gtest's PrintTo included) writes "(secret)". Reveal is for the code that
// hands it to the service it is meant for.
template <class T>
class Secret {
public:
    Secret() = default;
    explicit Secret(T value) : value_(std::move(value)) {}

    const T& Reveal() const { return value_; }

    bool operator==(const Secret&) const = default;

    friend void PrintTo(const Secret&, std::ostream* out) { *out << "(secret)"; }

private:
    T value_{};
};

}  // namespace sdk
