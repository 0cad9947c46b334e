#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "framework/exceptions.h"

namespace services {

// The player's answer to the consent question, as stored.
enum class ConsentType : std::int32_t {
    None = 0,   // never asked
    No = 1,     // refused
    Yes = 2,    // given
    Close = 3,  // never written by this program; readers take it as a given answer
};

// The enumeration's text form: the value's name, or its number for a value outside the enumeration.
inline std::string ToString(ConsentType consent) {
    switch (consent) {
        case ConsentType::None:
            return "None";
        case ConsentType::No:
            return "No";
        case ConsentType::Yes:
            return "Yes";
        case ConsentType::Close:
            return "Close";
    }
    return std::to_string(static_cast<std::int32_t>(consent));
}
inline std::ostream& operator<<(std::ostream& out, ConsentType consent) {
    return out << ToString(consent);
}

struct ConsentTypeExtensions {
    // The text of an answer for the analytics user property: "No", "Yes" or "Close". None and values outside
    // the enumeration raise framework::ArgumentOutOfRangeException for "source" with the value; callers skip
    // None first.
    static std::string GetStringValue(ConsentType source) {
        switch (source) {
            case ConsentType::No:
            case ConsentType::Yes:
            case ConsentType::Close:
                return ToString(source);
            case ConsentType::None:
                break;
        }
        throw framework::ArgumentOutOfRangeException("source", ToString(source), "Unsupported consent type");
    }
};

// The stored consent value. Made from the stored integer as it is: a value outside the enumeration is kept, so
// that the consent start-up step can refuse it with its own message.
struct GdprConsentType {
    services::ConsentType ConsentType = services::ConsentType::None;

    GdprConsentType() = default;
    explicit GdprConsentType(services::ConsentType consentType) : ConsentType(consentType) {}
    explicit GdprConsentType(std::int32_t stored) : ConsentType(static_cast<services::ConsentType>(stored)) {}

    bool operator==(const GdprConsentType&) const = default;
};

// The consent start-up step asks the popups for the consent popup.
struct WantToShowGdprPopup {
    bool operator==(const WantToShowGdprPopup&) const = default;
};

}  // namespace services
