/*
 * Turns an ad format into its fixed lower-case text.
 */
#include "ads/mediation/ad_helper.h"

namespace ads {

std::string AdHelper::GetLastNetwork(AdType /*typeEnum*/) {
    return "Unknown";
}

std::string AdHelper::GetParameterString(AdType type) {
    switch (type) {
        case AdType::Interstitial:
            return "interstitial";
        case AdType::Banner:
            return "banner";
        case AdType::RewardedVideo:
            return "rewardedvideo";
        case AdType::NativeAds:
            return "nativeads";
    }
    // Reached by a value outside the four cases, such as a cast integer.
    return "";
}

}  // namespace ads
