/*
 * Turns a consent action into its enumerator's name, or into its decimal number when the value
 * matches none of them.
 */
#include "ads/mediation/ad_contracts.h"

namespace ads {

std::string ToString(AdConsentAction action) {
    switch (action) {
        case AdConsentAction::Accept:
            return "Accept";
        case AdConsentAction::Decline:
            return "Decline";
        case AdConsentAction::Ask:
            return "Ask";
    }
    return std::to_string(static_cast<std::int32_t>(action));
}

}  // namespace ads
