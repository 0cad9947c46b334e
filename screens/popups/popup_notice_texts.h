#pragma once

#include <functional>
#include <optional>
#include <string>

#include "contracts/data/localization_manager.h"
#include "framework/internet_available.h"

// The notices that the game's popup content and the template's write alike.

namespace screens {

// A rewarded video that cannot be shown: none left, or no connection.
inline std::string RewardedUnavailableNoticeText(const data::ILocalizationManager& texts) {
    return framework::InternetReachableHelper::IsInternetConnected() ? texts.Get("WarningPopup_BonusVideo_NoVideoLeft")
                                                                     : texts.Get("WarningPopup_BonusVideo_NoInternet");
}

// The tapped level's threshold less the levels the save knows, whatever their status; no level asks for none,
// no save knows none.
template <class TLevel, class TSave>
long long LevelsStillToComplete(const TLevel& level, const TSave& save) {
    const long long known = save ? static_cast<long long>(save->LevelSaveData.size()) : 0;
    return (level ? level->RequiredCompletedLevels() : 0) - known;
}

// The notice text of the kinds both contents share, by the names both popup kinds give them; none for another
// kind. `levelsStillToComplete` is asked only for MustCompleteMoreLevels.
template <class TPopupType>
std::optional<std::string> SharedNoticeText(TPopupType kind, const data::ILocalizationManager& texts,
                                            const std::function<long long()>& levelsStillToComplete) {
    switch (kind) {
        case TPopupType::InGameRewardedUnavailable:
        case TPopupType::UnlockLevelRewardedAdUnavailable:
            return RewardedUnavailableNoticeText(texts);
        case TPopupType::SocialLoginError:
            return texts.Get("Social_Login_Error_Popup_MainText_Android",
                             "An Error Occurred while trying to log in on Google Play Games, please check your "
                             "internet connectivity and your Google Play Games Account.");
        case TPopupType::RewardedAdError:
            return texts.Get("WarningPopup_BonusVideo_Error");
        case TPopupType::MustCompleteMoreLevels:
            return texts.Get("LevelMenu_Popup_MustCompleteMoreLevels_Text", "Must complete {0} more levels!",
                             {std::to_string(levelsStillToComplete())});
        default:
            return std::nullopt;
    }
}

}  // namespace screens
