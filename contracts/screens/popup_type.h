#pragma once

#include <cstdint>

// The game's popup kinds. Plain numbers, not bits; 0 names no popup (the popup root's start state). Other
// subsystems watch their own kinds by number.

namespace screens {

enum class PopupType : std::int32_t {
    InGameRewarded = 1,
    ApplicationQuit = 2,
    GDPR = 3,
    PrivacyPolicy = 4,
    InGameRewardedUnavailable = 5,
    RateApplicationAfterEndGameRetry = 6,
    RateApplicationAfterEndGameSplash = 7,
    RateApplicationAfterEndGameNext = 8,
    SocialLoginError = 9,
    WriteExternalStoragePermissionDenied = 15,
    SaveLevelImageSuccess = 16,
    UnlockLevelRewardedAd = 17,
    UnlockLevelRewardedAdUnavailable = 18,
    RewardedAdError = 19,
    MustCompleteMoreLevels = 20,
    EndGameRewardedAdUnavailable = 22,
    OfflineRewardedUnavailable = 23,
    NotEnoughSoftCurrencyToUnlockCategory = 24,
    MissionsResetRewardedAdUnavailable = 25,
    InGameStrengthRewardedUnavailable = 26,
    InGameSpeedRewardedUnavailable = 27,
    InGameMoneyPerPiecesRewardedUnavailable = 28,
    InGameSpeedRewarded = 29,
    InGameStrengthRewarded = 30,
    InGameMoneyPerPiecesRewarded = 31,
    InGameDiamondBonusRewarded = 32,
    InGameDiamondBonusRewardedUnavailable = 33,
    DownloadAssetBundle = 34,
    DownloadAssetBundleDownloadError = 35,
};

}  // namespace screens
