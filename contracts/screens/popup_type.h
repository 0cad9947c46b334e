/*
 * Gives each popup kind a fixed number and turns that number into text for messages. Streaming a
 * kind calls ToString, which casts it to its number and looks that up in a table of numbers and
 * names kept apart from the enumeration. A PopupState over this enumeration prints its kind
 * through the same ToString, found because it stands in the namespace of the enumeration; without
 * it the state would print the bare number. The code holds no state and needs no order of calls.
 */
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "contracts/screens/enum_text.h"

namespace screens {

// The game's popup kinds. Plain numbers, not bits; 0 is no popup (the popup controller's start state). Other
// features watch the popup state for their kind by these numbers, so they never change.
enum class PopupType : std::int32_t {
    // Numbering starts at 1, so a value-initialised PopupType, as in a default PopupState, equals
    // none of the kinds.
    InGameRewarded = 1,
    ApplicationQuit = 2,
    GDPR = 3,
    PrivacyPolicy = 4,
    InGameRewardedUnavailable = 5,
    RateApplicationAfterEndGameRetry = 6,
    RateApplicationAfterEndGameSplash = 7,
    RateApplicationAfterEndGameNext = 8,
    SocialLoginError = 9,
    // 10 to 14 name no kind. Every kind spells out its number, so adding or moving a line doesn't
    // renumber the others.
    WriteExternalStoragePermissionDenied = 15,
    SaveLevelImageSuccess = 16,
    UnlockLevelRewardedAd = 17,
    UnlockLevelRewardedAdUnavailable = 18,
    RewardedAdError = 19,
    MustCompleteMoreLevels = 20,
    // 21 is left out too.
    EndGameRewardedAdUnavailable = 22,
    OfflineRewardedUnavailable = 23,
    NotEnoughSoftCurrencyToUnlockCategory = 24,
    MissionsResetRewardedAdUnavailable = 25,
    InGameStrengthRewardedUnavailable = 26,
    InGameSpeedRewardedUnavailable = 27,
    InGameMoneyPerPiecesRewardedUnavailable = 28,
    // An offer and its unavailable notice have no fixed distance: speed is 29 and 27, strength 30
    // and 26, money per pieces 31 and 28, diamond bonus 32 and 33. Pair them by name, not by
    // arithmetic.
    InGameSpeedRewarded = 29,
    InGameStrengthRewarded = 30,
    InGameMoneyPerPiecesRewarded = 31,
    InGameDiamondBonusRewarded = 32,
    InGameDiamondBonusRewardedUnavailable = 33,
    DownloadAssetBundle = 34,
    DownloadAssetBundleDownloadError = 35,
};

// The kind's name; a number outside the enumeration prints as itself.
inline std::string ToString(PopupType kind) {
    // ValueText fits here because the kinds are not bits: 3 is GDPR, whereas a flags reading would
    // split it into 1 and 2. The compiler doesn't compare this table with the enumeration, so a
    // new kind needs a row here as well, or it prints as its number, as 21 does.
    return detail::ValueText(static_cast<std::int32_t>(kind), {{1, "InGameRewarded"},
                                                               {2, "ApplicationQuit"},
                                                               {3, "GDPR"},
                                                               {4, "PrivacyPolicy"},
                                                               {5, "InGameRewardedUnavailable"},
                                                               {6, "RateApplicationAfterEndGameRetry"},
                                                               {7, "RateApplicationAfterEndGameSplash"},
                                                               {8, "RateApplicationAfterEndGameNext"},
                                                               {9, "SocialLoginError"},
                                                               {15, "WriteExternalStoragePermissionDenied"},
                                                               {16, "SaveLevelImageSuccess"},
                                                               {17, "UnlockLevelRewardedAd"},
                                                               {18, "UnlockLevelRewardedAdUnavailable"},
                                                               {19, "RewardedAdError"},
                                                               {20, "MustCompleteMoreLevels"},
                                                               {22, "EndGameRewardedAdUnavailable"},
                                                               {23, "OfflineRewardedUnavailable"},
                                                               {24, "NotEnoughSoftCurrencyToUnlockCategory"},
                                                               {25, "MissionsResetRewardedAdUnavailable"},
                                                               {26, "InGameStrengthRewardedUnavailable"},
                                                               {27, "InGameSpeedRewardedUnavailable"},
                                                               {28, "InGameMoneyPerPiecesRewardedUnavailable"},
                                                               {29, "InGameSpeedRewarded"},
                                                               {30, "InGameStrengthRewarded"},
                                                               {31, "InGameMoneyPerPiecesRewarded"},
                                                               {32, "InGameDiamondBonusRewarded"},
                                                               {33, "InGameDiamondBonusRewardedUnavailable"},
                                                               {34, "DownloadAssetBundle"},
                                                               {35, "DownloadAssetBundleDownloadError"}});
}

// A scoped enumeration doesn't convert to an integer by itself, so streaming a kind needs this
// overload.
inline std::ostream& operator<<(std::ostream& out, PopupType kind) {
    return out << ToString(kind);
}

}  // namespace screens
