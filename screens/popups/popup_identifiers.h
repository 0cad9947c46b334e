/*
 * Holds the popup layer's binding names as compile-time strings, with slashes grouping them by
 * popup kind. The inline constants can be included by many sources without duplicate definitions,
 * and each view points at a literal that lives for the whole run. A changed value must change in
 * the scene's binding too, since the two meet only through the text.
 */
#pragma once

#include <string_view>

// The identifiers under which the scene binds the popup layer's objects that the popup requests and the popup
// content read.

namespace screens {

inline constexpr std::string_view OptionsMenuOpenPrivacyPolicyPopupButton = "OptionsMenu/OpenPrivacyPolicyPopupButton";

inline constexpr std::string_view PopupAcceptButton = "Popup/AcceptButton";
inline constexpr std::string_view PopupDeclineButton = "Popup/DeclineButton";
inline constexpr std::string_view PopupNextButton = "Popup/NextButton";
// Plural because one name covers a group: the request tests press two close buttons and expect the
// same closing reason from either.
inline constexpr std::string_view PopupCloseButtons = "Popup/CloseButtons";
// Kept apart from the general accept button: in the request tests this one closes with Close once
// its Clicked state ends, not with Accept on the press.
inline constexpr std::string_view PopupGdprAcceptButton = "Popup/Gdpr/AcceptButton";
inline constexpr std::string_view PopupRewardedMainButton = "Popup/Rewarded/MainButton";
inline constexpr std::string_view PopupRateRateButton = "Popup/Rate/RateButton";
inline constexpr std::string_view PopupDownloadAssetCloseButtons = "Popup/DownloadAsset/CloseButtons";

inline constexpr std::string_view PopupCamera = "Popup/Camera";
inline constexpr std::string_view PopupCanvas = "Popup/Canvas";
inline constexpr std::string_view PopupChoiceRoot = "Popup/Choice/Root";
inline constexpr std::string_view PopupChoiceMainText = "Popup/Choice/MainText";
inline constexpr std::string_view PopupRewardedTitleText = "Popup/Rewarded/TitleText";
inline constexpr std::string_view PopupRewardedMainText = "Popup/Rewarded/MainText";
inline constexpr std::string_view PopupNotificationRoot = "Popup/Notification/Root";
inline constexpr std::string_view PopupNotificationMainText = "Popup/Notification/MainText";
inline constexpr std::string_view PopupGdprRoot = "Popup/Gdpr/Root";
inline constexpr std::string_view PopupPrivacyPolicyRoot = "Popup/PrivacyPolicy/Root";
inline constexpr std::string_view PopupRewardedRoot = "Popup/Rewarded/Root";
inline constexpr std::string_view PopupRewardedIconEndGame = "Popup/Rewarded/Icon/EndGame";
inline constexpr std::string_view PopupRewardedIconLevelUnlock = "Popup/Rewarded/Icon/LevelUnlock";
inline constexpr std::string_view PopupRateRoot = "Popup/Rate/Root";
inline constexpr std::string_view PopupDownloadAssetRoot = "Popup/DownloadAsset/Root";
inline constexpr std::string_view PopupDownloadAssetMainButton = "Popup/DownloadAsset/MainButton";
inline constexpr std::string_view PopupDownloadAssetMainText = "Popup/DownloadAsset/MainText";

}  // namespace screens
