/*
 * Reacts to popup state changes by switching the popup layer on or off, writing the content for
 * the popup's kind and activating the matching root. Nothing is written until localisation has
 * been initialised; from then on each popup state signal runs Act, which reads the current state
 * from the popup controller. Act fills content only in the Opening state, through WriteContent,
 * which takes its texts from the localisation manager and its pictures from GetChoicePopupGO. The
 * closed state clears the shared body for the next popup.
 */
#pragma once

#include <memory>
#include <string>

#include "contracts/data/localization_manager.h"
#include "contracts/data/user_save_data.h"
#include "contracts/gameplay/startup_signals.h"
#include "contracts/levels/level_clicked_info.h"
#include "contracts/screens/popup_state.h"
#include "framework/abstract_controller.h"
#include "framework/exceptions.h"
#include "platform/di/injection.h"
#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "platform/engine/graphics.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/scene_object.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "screens/popups/popup_identifiers.h"
#include "screens/popups/popup_notice_texts.h"
#include "template/missions/mission_popup_item.h"
#include "template/popups/choice_popup_images.h"
#include "template/popups/popup_button_script.h"
#include "template/popups/popup_identifiers.h"
#include "template/popups/popup_type.h"
#include "ui/choice_popup.h"

namespace baselode {

// Gives the template's popups their content: most kinds fill the shared two-choice body, the notices the notice
// root; the popup layer's camera and canvas are on while a popup is up, and a closed popup leaves the body
// cleared. Every localisation signal adds one more subscription to the popup state.
template <class TLevelSaveData, class TLevelConfigData>
class BaselodePopupController final : public framework::AbstractController {
public:
    using CurrentSave = rx::IReadOnlyReactiveProperty<data::CurrentUserSaveData<TLevelSaveData>>;

    // A new copy of the picture template of that value, at the origin with no rotation.
    std::shared_ptr<engine::SceneObject> GetChoicePopupGO(ChoicePopupPrefabsEnum prefab) const {
        // The static cast has no runtime check, so the configuration object on the popup must
        // really be a ChoicePopupImagesConfigurationScript.
        const auto images = std::static_pointer_cast<ChoicePopupImagesConfigurationScript>(
            choicePopup_->ChoicePopupImagesConfiguration);
        std::shared_ptr<engine::SceneObject> original;
        switch (prefab) {
            case ChoicePopupPrefabsEnum::DescriptionVideoImage:
                original = images->VideoImage;
                break;
            case ChoicePopupPrefabsEnum::DescriptionRateTheGameImage:
                original = images->RateTheGameImage;
                break;
            case ChoicePopupPrefabsEnum::ButtonIconVideo:
                original = images->VideoIcon;
                break;
            // A value without a template throws here, before anything is instantiated.
            default:
                throw framework::ArgumentOutOfRangeException(
                    "prefab", std::to_string(static_cast<std::int32_t>(prefab)), "Unknown choice popup prefab");
        }
        // The template is copied because the same picture is needed again each time such a popup
        // opens; the original stays unchanged in the configuration.
        auto copy = engine::Instantiate(*original);
        copy->GetTransform().SetPosition(glm::vec3(0.0f));
        // glm's quaternion constructor takes w first, so 1, 0, 0, 0 is the identity rotation.
        copy->GetTransform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        return copy;
    }

protected:
    // The popup subscription is made inside the localisation callback because Act looks up
    // translated texts. Both subscriptions go into Disposable, since their callbacks capture this
    // controller.
    void InitializeController() override {
        Disposable->Add(
            rx::From(localizationManagerInitializedStream_)
                .Subscribe([this](const gameplay::LocalizationInitializedInfo&) {
                    // The state passed to the callback serves only as a trigger; Act fetches the
                    // value itself.
                    Disposable->Add(
                        rx::From(popupCurrentStateStream_).Subscribe([this](const screens::PopupState<PopupType>&) {
                            Act();
                        }));
                }));
    }

private:
    // Works in three stages: layer visibility for every state, cleanup for Closed, and content
    // with root selection for Opening. Any other state changes nothing beyond the camera and
    // canvas.
    void Act() {
        using screens::PopupTransitionState;
        const screens::PopupState<PopupType> state = popupController_->CurrentPopupState()->Value();
        // Every state except Closed counts as up, so the layer stays visible through the
        // transitions in and out.
        const bool up = state.TransitionState != PopupTransitionState::Closed;
        popupCamera_->SetEnabled(up);
        popupCanvas_->SetEnabled(up);
        // Only the choice body is cleared and the missions root switched off. The other roots keep
        // their active flag until the next Opening sets them, hidden meanwhile with the layer's
        // canvas and camera.
        if (state.TransitionState == PopupTransitionState::Closed) {
            choicePopup_->Clear();
            missionsPopupExposer_->Owner().SetActive(false);
            return;
        }
        // Content is written during Opening only, so later states of the same popup neither
        // rewrite texts nor instantiate pictures again.
        if (state.TransitionState != PopupTransitionState::Opening)
            return;
        const PopupType kind = state.CustomInfo;
        // Runs before the roots are switched, so a root being activated already has its new texts
        // and pictures.
        WriteContent(kind);
        using enum PopupType;
        // Every root is set on each opening, to on or off, so nothing from the previous popup
        // stays active. No kind appears in more than one of the five content roots' conditions.
        // For Missions, the choice, notice, GDPR and privacy roots go off, while the missions root
        // and the close button go on.
        choicePopup_->Owner().SetActive(kind == InGameRewarded || kind == ApplicationQuit ||
                                        kind == RateApplicationAfterEndGameRetry ||
                                        kind == RateApplicationAfterEndGameSplash ||
                                        kind == RateApplicationAfterEndGameNext || kind == UnlockLevelRewardedAd);
        // These kinds only inform the player and share one root and one text field. A new notice
        // kind has to be added here as well as given a text, or its root stays off.
        notificationPopupRoot_->Owner().SetActive(kind == InGameRewardedUnavailable || kind == SocialLoginError ||
                                                  kind == UnlockLevelRewardedAdUnavailable || kind == RewardedAdError ||
                                                  kind == MustCompleteMoreLevels);
        gdprPopupRoot_->Owner().SetActive(kind == GDPR);
        privacyPolicyRoot_->Owner().SetActive(kind == PrivacyPolicy);
        missionsPopupExposer_->Owner().SetActive(kind == Missions);
        // The separate close button serves only the privacy policy and missions roots.
        popupCloseButton_->Owner().SetActive(kind == PrivacyPolicy || kind == Missions);
    }

    // Fills in content without activating anything; Act does that afterwards. A new kind for the
    // choice body needs a case here and an entry in Act's condition for that body.
    void WriteContent(PopupType kind) {
        using enum PopupType;
        using ui::ChoicePopupButtonsConfiguration;
        const auto& texts = *localizationManager_;
        switch (kind) {
            case InGameRewarded:
                choicePopup_->SetButtonsConfiguration(ChoicePopupButtonsConfiguration::AcceptAndCloseButton);
                // AcceptButton() is evaluated before the arguments, so if it throws, no icon copy
                // has been made yet.
                AcceptButton().Initialize(texts.Get("InGame_Hint_Popup_ButtonText"),
                                          GetChoicePopupGO(ChoicePopupPrefabsEnum::ButtonIconVideo));
                choicePopup_->SetChoicePopupTexts(texts.Get("InGame_Reward_Popup_Title"),
                                                  texts.Get("InGame_Reward_Popup_Text"));
                choicePopup_->SetChoicePopupDescriptionImage(
                    GetChoicePopupGO(ChoicePopupPrefabsEnum::DescriptionVideoImage));
                break;
            // The quit question sets the buttons and a single text, with no picture and no label
            // for the accept button.
            case ApplicationQuit:
                choicePopup_->SetButtonsConfiguration(ChoicePopupButtonsConfiguration::AcceptAndDeclineButton);
                choicePopup_->SetChoicePopupTexts(texts.Get("Splash_ConfirmExitGameDescription"));
                break;
            // The three rating kinds differ in name only as far as content goes, so they share one
            // case. The accept button gets a label without an icon.
            case RateApplicationAfterEndGameRetry:
            case RateApplicationAfterEndGameSplash:
            case RateApplicationAfterEndGameNext:
                choicePopup_->SetButtonsConfiguration(ChoicePopupButtonsConfiguration::AcceptAndCloseButton);
                AcceptButton().Initialize(texts.Get("EvaluationPopup_Button"));
                choicePopup_->SetChoicePopupTexts(
                    texts.Get("ChoicePopup_RateTheGame"),
                    texts.Get("EvaluationPopup_Description", "Souhaitez-vous prendre un moment pour évaluer ce jeu ?"));
                choicePopup_->SetChoicePopupDescriptionImage(
                    GetChoicePopupGO(ChoicePopupPrefabsEnum::DescriptionRateTheGameImage));
                break;
            case UnlockLevelRewardedAd:
                // The button configuration is left as the previous choice content set it.
                choicePopup_->SetChoicePopupTexts(texts.Get("UnlockLevelByWatchingAdPopup_title"),
                                                  texts.Get("UnlockLevelByWatchingAdPopup_text"));
                AcceptButton().Initialize(texts.Get("UnlockLevelByWatchingAdPopup_buttonText"),
                                          GetChoicePopupGO(ChoicePopupPrefabsEnum::ButtonIconVideo));
                choicePopup_->SetChoicePopupDescriptionImage(
                    GetChoicePopupGO(ChoicePopupPrefabsEnum::DescriptionVideoImage));
                break;
            default:
                // The notices are the game's; the consent, privacy-policy and missions roots carry their own
                // content.
                if (const auto text = screens::SharedNoticeText(kind, texts, [this] {
                        // Reads both values at the moment of the call, so the count reflects the
                        // latest clicked level and the current save.
                        return screens::LevelsStillToComplete(
                            levelClickedController_->LastClickedLevel()->Value().LevelConfiguration,
                            currentUserSave_->Value().UserSaveData);
                    }))
                    notificationMainText_->SetText(*text);
                break;
        }
    }

    // Gives access to the script behind the body's accept button, whose Initialize takes the label
    // and the optional icon. The reference is to a button the popup holds, so callers use it at
    // once and do not keep it.
    PopupButtonScript& AcceptButton() const {
        auto* button = dynamic_cast<PopupButtonScript*>(choicePopup_->AcceptButton.Get());
        // Null covers both an unset button and one of another type; either way the popup cannot be
        // filled, so it throws.
        if (button == nullptr)
            throw framework::InvalidOperationException("The two-choice body's accept button is no PopupButtonScript");
        return *button;
    }

    // Several dependencies have the same type, such as the three Transform roots and the four
    // RectTransform images, so their ids are what tells them apart. Swapping two ids would still
    // compile.
    DI_INJECT(choicePopup_, di::WithId(popupCamera_, screens::PopupCamera),
              di::WithId(popupCanvas_, screens::PopupCanvas), missionsPopupExposer_,
              di::WithId(notificationPopupRoot_, screens::PopupNotificationRoot),
              di::WithId(notificationMainText_, screens::PopupNotificationMainText),
              di::WithId(gdprPopupRoot_, screens::PopupGdprRoot),
              di::WithId(privacyPolicyRoot_, screens::PopupPrivacyPolicyRoot),
              di::WithId(popupCloseButton_, PopupCloseButton), popupCurrentStateStream_, localizationManager_,
              localizationManagerInitializedStream_, popupController_, currentUserSave_, levelClickedController_,
              di::WithId(buttonVideoIcon_, ChoicePopupButtonVideoIcon),
              di::WithId(rateTheGameDescriptionImage_, ChoicePopupRateTheGameDescriptionImage),
              di::WithId(unlockLevelByWatchingAd_, ChoicePopupUnlockLevelByWatchingAd),
              di::WithId(inGameRewardImage_, ChoicePopupInGameRewardImage))
    std::shared_ptr<ui::ChoicePopup> choicePopup_;
    std::shared_ptr<engine::Camera> popupCamera_;
    std::shared_ptr<engine::Canvas> popupCanvas_;
    std::shared_ptr<MissionsPopupExposer> missionsPopupExposer_;
    std::shared_ptr<engine::Transform> notificationPopupRoot_;
    std::shared_ptr<engine::RichText> notificationMainText_;
    std::shared_ptr<engine::Transform> gdprPopupRoot_;
    std::shared_ptr<engine::Transform> privacyPolicyRoot_;
    std::shared_ptr<ui::FeedbackButtonScript> popupCloseButton_;
    // Tells the controller when to act; popupController_ below supplies the state it acts on.
    std::shared_ptr<rx::IObservable<screens::PopupState<PopupType>>> popupCurrentStateStream_;
    std::shared_ptr<data::ILocalizationManager> localizationManager_;
    std::shared_ptr<rx::IObservable<gameplay::LocalizationInitializedInfo>> localizationManagerInitializedStream_;
    std::shared_ptr<screens::IPopupController<PopupType>> popupController_;
    std::shared_ptr<CurrentSave> currentUserSave_;
    std::shared_ptr<levels::ILevelClickedController<TLevelConfigData>> levelClickedController_;
    // Received, not read.
    std::shared_ptr<engine::RectTransform> buttonVideoIcon_;
    std::shared_ptr<engine::RectTransform> rateTheGameDescriptionImage_;
    std::shared_ptr<engine::RectTransform> unlockLevelByWatchingAd_;
    std::shared_ptr<engine::RectTransform> inGameRewardImage_;
};

}  // namespace baselode
