#pragma once

#include <cstdint>
#include <string>

namespace services {

// The player's answer to the consent question, as stored.
enum class ConsentType : std::int32_t {
    None = 0,
    No = 1,
    Yes = 2,
    Close = 3,
};

// The value's name; a value outside the enumeration gives its decimal number.
inline std::string ToString(ConsentType type) {
    switch (type) {
        case ConsentType::None:
            return "None";
        case ConsentType::No:
            return "No";
        case ConsentType::Yes:
            return "Yes";
        case ConsentType::Close:
            return "Close";
    }
    return std::to_string(static_cast<std::int32_t>(type));
}

// The stored consent value. Made from the stored integer as it is: a value outside the enumeration is kept, so
// that the consent start-up step can refuse it with its own message.
struct GdprConsentType {
    services::ConsentType ConsentType = services::ConsentType::None;

    GdprConsentType() = default;
    explicit GdprConsentType(services::ConsentType consentType) : ConsentType(consentType) {}
    explicit GdprConsentType(std::int32_t stored) : ConsentType(static_cast<services::ConsentType>(stored)) {}

    bool operator==(const GdprConsentType&) const = default;
};

}  // namespace services
