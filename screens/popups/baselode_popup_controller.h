/*
 * Turns popup state changes into what the popup layer displays. The current state is read from the
 * popup controller on each notification: its phase decides whether camera and canvas are on, and
 * the kind it carries picks both the text to write and the root to show. Texts are built at the
 * moment of opening from the localisation table, the last tapped level, the save and the
 * catalogue, so those must be up to date before a popup starts opening. The controller remembers
 * nothing between popups itself; whatever carries over lives in the scene objects.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "contracts/data/game_configuration.h"
#include "contracts/data/localization_manager.h"
#include "contracts/data/user_save_data.h"
#include "contracts/gameplay/startup_signals.h"
#include "contracts/gameplay/user_attributes_controller.h"
#include "contracts/levels/category_configuration_data.h"
#include "contracts/levels/level_clicked_info.h"
#include "contracts/screens/popup_state.h"
#include "contracts/screens/popup_type.h"
#include "framework/abstract_controller.h"
#include "framework/internet_available.h"
#include "platform/di/injection.h"
#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "platform/engine/graphics.h"
#include "platform/engine/log.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/operators.h"
#include "platform/rx/subject.h"
#include "screens/popups/popup_identifiers.h"
#include "screens/popups/popup_notice_texts.h"
#include "ui/feedback_button_script.h"
#include "ui/progress_bars.h"

namespace screens {

// The families of popup kinds, one content root each.
struct PopupFamilies {
    // The families do not overlap, so a kind lights one root at most. A kind found in no family
    // and without a root of its own, such as SaveLevelImageSuccess, leaves the whole set hidden.
    static bool Rewarded(PopupType kind) {
        using enum PopupType;
        return kind == InGameRewarded || kind == UnlockLevelRewardedAd || kind == InGameSpeedRewarded ||
               kind == InGameStrengthRewarded || kind == InGameMoneyPerPiecesRewarded ||
               kind == InGameDiamondBonusRewarded;
    }
    static bool Choice(PopupType kind) { return kind == PopupType::ApplicationQuit; }
    static bool Rate(PopupType kind) {
        using enum PopupType;
        return kind == RateApplicationAfterEndGameRetry || kind == RateApplicationAfterEndGameSplash ||
               kind == RateApplicationAfterEndGameNext;
    }
    static bool Notification(PopupType kind) {
        using enum PopupType;
        // A kind whose text goes to notificationMainText_ has to be listed here too, otherwise the
        // text lands under a root that stays hidden. A kind added to the enum falls into the
        // default and shows no notice until it is listed.
        switch (kind) {
            case InGameRewardedUnavailable:
            case SocialLoginError:
            case UnlockLevelRewardedAdUnavailable:
            case RewardedAdError:
            case MustCompleteMoreLevels:
            case EndGameRewardedAdUnavailable:
            case OfflineRewardedUnavailable:
            case NotEnoughSoftCurrencyToUnlockCategory:
            case MissionsResetRewardedAdUnavailable:
            case InGameStrengthRewardedUnavailable:
            case InGameSpeedRewardedUnavailable:
            case InGameMoneyPerPiecesRewardedUnavailable:
            case InGameDiamondBonusRewardedUnavailable:
            case DownloadAssetBundleDownloadError:
                return true;
            default:
                return false;
        }
    }
};

// Gives the game's popups their content: the popup layer's camera and canvas are on while a popup is up, and
// each time one starts opening, the root of its family (or its own) is the only one shown, with its texts.
// Nothing happens before the localisation step of the start-up chain has answered.
template <class TLevelSaveData, class TLevelConfigData>
class BaselodePopupController final : public framework::AbstractController {
public:
    using CurrentSave = rx::IReadOnlyReactiveProperty<data::CurrentUserSaveData<TLevelSaveData>>;
    using CurrentCatalogue = rx::IReadOnlyReactiveProperty<
        data::CurrentGameConfiguration<TLevelConfigData, levels::CategoryConfigurationData>>;

protected:
    // The popup stream is subscribed from inside the localisation callback, so no text is looked
    // up before the table has answered. Take(1) keeps a repeated answer from adding a second inner
    // subscription, which would run Act twice for each change.
    void InitializeController() override {
        Disposable->Add(
            rx::From(localizationManagerInitializedStream_)
                .Take(1)
                .Subscribe([this](const gameplay::LocalizationInitializedInfo&) {
                    // The delivered state is ignored because Act reads the popup controller's
                    // current value, so that value must already be updated when the stream fires.
                    Disposable->Add(
                        rx::From(popupCurrentStateStream_).Subscribe([this](const PopupState<PopupType>&) { Act(); }));
                }));
    }

private:
    void Act() {
        // Taken as a copy, so the phase and the kind used below belong to the same moment.
        const PopupState<PopupType> state = popupController_->CurrentPopupState()->Value();
        // Opening, Opened and Closing all count as up; the layer goes dark at Closed and not when
        // closing begins.
        const bool up = state.TransitionState != PopupTransitionState::Closed;
        popupCamera_->SetEnabled(up);
        popupCanvas_->SetEnabled(up);
        // Later phases leave texts and roots alone: after closing, the last root is still active
        // under a disabled canvas. A popup that is already Opened when the subscription starts
        // gets the camera and canvas but no content.
        if (state.TransitionState != PopupTransitionState::Opening)
            return;
        const PopupType kind = state.CustomInfo;
        // Texts go in before the roots are switched, so a root becomes active with its new text in
        // place.
        WriteContent(kind);
        // Each root is set to true or false on every opening, which hides the previous popup's
        // root without having to remember which one it was.
        Show(choicePopupRoot_, PopupFamilies::Choice(kind));
        Show(notificationPopupRoot_, PopupFamilies::Notification(kind));
        Show(gdprPopupRoot_, kind == PopupType::GDPR);
        Show(rewardedPopupRoot_, PopupFamilies::Rewarded(kind));
        Show(privacyPolicyRoot_, kind == PopupType::PrivacyPolicy);
        Show(ratePopupRoot_, PopupFamilies::Rate(kind));
        Show(downloadAssetPopupRoot_, kind == PopupType::DownloadAssetBundle);
    }

    // The text fields are shared by the kinds of a family and keep their last value, so a case has
    // to set everything its popup displays.
    void WriteContent(PopupType kind) {
        using enum PopupType;
        const auto& texts = *localizationManager_;
        switch (kind) {
            case InGameRewarded:
            case InGameSpeedRewarded:
            case InGameStrengthRewarded:
            case InGameMoneyPerPiecesRewarded:
                rewardedMainText_->SetText(texts.Get("InGameDoubleEarning_Popup_Text"));
                rewardedTitleText_->SetText(texts.Get("InGameDoubleEarning_Popup_Title"));
                // Both icons are set, since an earlier unlock offer may have left the other one
                // on.
                Show(rewardedIconEndGame_, true);
                Show(rewardedIconLevelUnlock_, false);
                break;
            case UnlockLevelRewardedAd:
                rewardedTitleText_->SetText(texts.Get("UnlockLevelByWatchingAdPopup_title"));
                rewardedMainText_->SetText(texts.Get("UnlockLevelByWatchingAdPopup_text"));
                Show(rewardedIconEndGame_, false);
                Show(rewardedIconLevelUnlock_, true);
                break;
            case ApplicationQuit:
                // Several texts are bound under the choice identifier and they all receive the
                // same sentence. The second argument of Get is what appears when the table has no
                // such key.
                for (const auto& text : choiceMainText_)
                    text->SetText(texts.Get("PopupQuit_Game", "*Voulez-vous réellement quitter l'application ?*"));
                break;
            // These kinds share one notice, whose wording depends on whether the device is online
            // at the time of opening.
            case EndGameRewardedAdUnavailable:
            case OfflineRewardedUnavailable:
            case MissionsResetRewardedAdUnavailable:
            case InGameStrengthRewardedUnavailable:
            case InGameSpeedRewardedUnavailable:
            case InGameMoneyPerPiecesRewardedUnavailable:
            case InGameDiamondBonusRewardedUnavailable:
                notificationMainText_->SetText(RewardedUnavailableNoticeText(texts));
                break;
            case NotEnoughSoftCurrencyToUnlockCategory:
                notificationMainText_->SetText(
                    texts.Get("NotEnoughSoftCurrencyToUnlockCategory_notificationPopup_text",
                              "*Vous n'avez pas assez de Diamants pour acheter cette catégorie !*"));
                break;
            case DownloadAssetBundle:
                // An earlier download attempt can leave the button hidden and the bar visible, so
                // the starting look is restored on each opening.
                Show(downloadButton_, true);
                Show(assetBundleDownloaderProgressBar_, false);
                // The size fills the {0} of the message: "Download {0}?" with "12 MB" reads
                // "Download 12 MB?", and with an empty size "Download ?".
                downloadAssetMainText_->SetText(texts.Get("Popup_AssetDownload_Message", "", {TappedCategorySize()}));
                break;
            case DownloadAssetBundleDownloadError:
                notificationMainText_->SetText(texts.Get("Notification_Popup_Asset_Download_Error_While_Downloading"));
                break;
            // An empty result means the kind has no shared notice, and the notification text is
            // left as it was. The count is handed over as a callable, so making this call does not
            // by itself read the tapped level or the save.
            default:
                // The notices shared with the template; the diamond bonus offer keeps what the last rewarded
                // popup wrote; the consent, privacy-policy and rate roots carry their own scene content.
                if (const auto text = SharedNoticeText(kind, texts, [this] { return LevelsStillToComplete(); }))
                    notificationMainText_->SetText(*text);
                break;
        }
    }

    long long LevelsStillToComplete() const {
        // The namespace qualifier is required: the member of the same name hides the free
        // function, and an unqualified call with two arguments would not compile.
        return screens::LevelsStillToComplete(levelClickedController_->LastClickedLevel()->Value().LevelConfiguration,
                                              currentUserSave_->Value().UserSaveData);
    }

    // The size text of the tapped level's category; empty, with a warning, when the catalogue lacks it.
    std::string TappedCategorySize() const {
        const auto& level = levelClickedController_->LastClickedLevel()->Value().LevelConfiguration;
        const auto& catalogue = gameConfiguration_->Value().Configuration;
        // No tapped level, no catalogue and an unknown category id all fall through to the same
        // warning and empty size.
        if (level && catalogue) {
            const auto& categories = catalogue->CategoryConfigurations();
            const auto found = categories.find(level->CategoryId());
            if (found != categories.end())
                return found->second->CategoryConfigData().AssetBundleSize;
        }
        engine::Log::Warning("BaselodePopupController - the tapped level's category is not in the catalogue");
        return {};
    }

    template <class TComponent>
    static void Show(const std::shared_ptr<TComponent>& component, bool shown) {
        // Switches the whole scene object that owns the component, not just the component, so
        // whatever sits beneath it disappears as well. The pointer is used unchecked and must be
        // set.
        component->Owner().SetActive(shown);
    }

    // Entries with an identifier are resolved by type and identifier together, which is why
    // PopupDownloadAssetRoot can serve both the root's transform and the progress bar. The others
    // are resolved by type alone.
    DI_INJECT(di::WithId(popupCamera_, PopupCamera), di::WithId(popupCanvas_, PopupCanvas),
              di::WithId(choicePopupRoot_, PopupChoiceRoot), di::WithId(choiceMainText_, PopupChoiceMainText),
              di::WithId(rewardedTitleText_, PopupRewardedTitleText),
              di::WithId(rewardedMainText_, PopupRewardedMainText),
              di::WithId(notificationPopupRoot_, PopupNotificationRoot),
              di::WithId(notificationMainText_, PopupNotificationMainText), di::WithId(gdprPopupRoot_, PopupGdprRoot),
              di::WithId(privacyPolicyRoot_, PopupPrivacyPolicyRoot), di::WithId(rewardedPopupRoot_, PopupRewardedRoot),
              di::WithId(rewardedIconEndGame_, PopupRewardedIconEndGame),
              di::WithId(rewardedIconLevelUnlock_, PopupRewardedIconLevelUnlock),
              di::WithId(ratePopupRoot_, PopupRateRoot), di::WithId(downloadAssetPopupRoot_, PopupDownloadAssetRoot),
              di::WithId(assetBundleDownloaderProgressBar_, PopupDownloadAssetRoot),
              di::WithId(downloadButton_, PopupDownloadAssetMainButton),
              di::WithId(downloadAssetMainText_, PopupDownloadAssetMainText), popupCurrentStateStream_,
              localizationManager_, localizationManagerInitializedStream_, popupController_, currentUserSave_,
              levelClickedController_, userAttributesController_, gameConfiguration_)
    std::shared_ptr<engine::Camera> popupCamera_;
    std::shared_ptr<engine::Canvas> popupCanvas_;
    std::shared_ptr<engine::Transform> choicePopupRoot_;
    // A vector, so it collects every text bound under PopupChoiceMainText instead of a single one.
    std::vector<std::shared_ptr<engine::RichText>> choiceMainText_;
    std::shared_ptr<engine::RichText> rewardedTitleText_;
    std::shared_ptr<engine::RichText> rewardedMainText_;
    std::shared_ptr<engine::Transform> notificationPopupRoot_;
    // One field for all the notices; each opening overwrites the previous notice.
    std::shared_ptr<engine::RichText> notificationMainText_;
    std::shared_ptr<engine::Transform> gdprPopupRoot_;
    std::shared_ptr<engine::Transform> privacyPolicyRoot_;
    std::shared_ptr<engine::Transform> rewardedPopupRoot_;
    std::shared_ptr<engine::RectTransform> rewardedIconEndGame_;
    std::shared_ptr<engine::RectTransform> rewardedIconLevelUnlock_;
    std::shared_ptr<engine::Transform> ratePopupRoot_;
    std::shared_ptr<engine::Transform> downloadAssetPopupRoot_;
    // The download popup's progress bar, which the downloader on the download root drives.
    std::shared_ptr<ui::ProgressBarScript> assetBundleDownloaderProgressBar_;
    std::shared_ptr<ui::FeedbackButtonScript> downloadButton_;
    std::shared_ptr<engine::RichText> downloadAssetMainText_;
    // Serves as the trigger only; the state itself is read from popupController_.
    std::shared_ptr<rx::IObservable<PopupState<PopupType>>> popupCurrentStateStream_;
    std::shared_ptr<data::ILocalizationManager> localizationManager_;
    std::shared_ptr<rx::IObservable<gameplay::LocalizationInitializedInfo>> localizationManagerInitializedStream_;
    std::shared_ptr<IPopupController<PopupType>> popupController_;
    std::shared_ptr<CurrentSave> currentUserSave_;
    // Supplies the level behind the download size and the levels-to-complete count, so the tap
    // must be recorded before the popup opens.
    std::shared_ptr<levels::ILevelClickedController<TLevelConfigData>> levelClickedController_;
    // Not read.
    std::shared_ptr<gameplay::IUserAttributesController> userAttributesController_;
    std::shared_ptr<CurrentCatalogue> gameConfiguration_;
};

}  // namespace screens
