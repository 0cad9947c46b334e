/*
 * Numbers the popup kinds and turns them into readable text. The stream operator goes through
 * ToString, so both give the same text. Numbers and names stand in two separate lists: a new kind
 * needs a row in the name table as well as an enumerator.
 */
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "contracts/screens/enum_text.h"

namespace baselode {

// The template game's popup kinds. Single bits, but every test on a kind is an equality, never a mask; 0 is no
// popup (the popup controller's start state).
enum class PopupType : std::int32_t {
    // The values have gaps: 1 is not used, and 512 is followed by 32768. A kind is therefore no
    // array index, and a loop that doubles the value would meet numbers without a kind.
    InGameRewarded = 2,
    ApplicationQuit = 4,
    GDPR = 8,
    PrivacyPolicy = 16,
    InGameRewardedUnavailable = 32,
    RateApplicationAfterEndGameRetry = 64,
    RateApplicationAfterEndGameSplash = 128,
    RateApplicationAfterEndGameNext = 256,
    SocialLoginError = 512,
    WriteExternalStoragePermissionDenied = 32768,
    SaveLevelImageSuccess = 65536,
    UnlockLevelRewardedAd = 131072,
    UnlockLevelRewardedAdUnavailable = 262144,
    RewardedAdError = 524288,
    MustCompleteMoreLevels = 1048576,
    Missions = 4194304,
};

// The kind's name; a number outside the enumeration prints as itself.
inline std::string ToString(PopupType kind) {
    // A scoped enum does not convert to a number by itself, hence the cast. The rows are matched
    // by number: GDPR becomes 8 and gives "GDPR", while 3 has no row and gives "3".
    return screens::detail::ValueText(static_cast<std::int32_t>(kind), {{2, "InGameRewarded"},
                                                                        {4, "ApplicationQuit"},
                                                                        {8, "GDPR"},
                                                                        {16, "PrivacyPolicy"},
                                                                        {32, "InGameRewardedUnavailable"},
                                                                        {64, "RateApplicationAfterEndGameRetry"},
                                                                        {128, "RateApplicationAfterEndGameSplash"},
                                                                        {256, "RateApplicationAfterEndGameNext"},
                                                                        {512, "SocialLoginError"},
                                                                        {32768, "WriteExternalStoragePermissionDenied"},
                                                                        {65536, "SaveLevelImageSuccess"},
                                                                        {131072, "UnlockLevelRewardedAd"},
                                                                        {262144, "UnlockLevelRewardedAdUnavailable"},
                                                                        {524288, "RewardedAdError"},
                                                                        {1048576, "MustCompleteMoreLevels"},
                                                                        {4194304, "Missions"}});
}

// Lives in the enum's namespace so that argument-dependent lookup finds it; GoogleTest then prints
// kinds by name when a comparison fails.
inline std::ostream& operator<<(std::ostream& out, PopupType kind) {
    return out << ToString(kind);
}

}  // namespace baselode
