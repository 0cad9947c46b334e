/*
 * Creates the buttons, event dispatchers, request streams and fakes that popup requests depend on,
 * and registers them in a container under the types their readers ask for. A test clicks a button,
 * emits on a stream or sets a fake through the struct's members, and the code under test sees it
 * because the container was given the same instance. Streams built with MakeStream do not replay,
 * so the code under test has to subscribe before the test emits.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "contracts/ads/ad_show_streams.h"
#include "contracts/ads/rewarded_ad_source_type.h"
#include "contracts/gameplay/rewarded_request_streams.h"
#include "contracts/levels/category_configuration_data.h"
#include "contracts/levels/category_to_unlock_clicked.h"
#include "contracts/levels/level_config_data.h"
#include "contracts/levels/missions_reset_rewarded_stream.h"
#include "contracts/screens/back_key_and_quit.h"
#include "contracts/services/gdpr_consent_type.h"
#include "contracts/services/social_login.h"
#include "platform/di/container.h"
#include "platform/engine/graphics.h"
#include "platform/engine/scene_object.h"
#include "screens/popups/popup_identifiers.h"
#include "screens/state/screen_identifiers.h"
#include "screens/testing/neighbour_fakes.h"
#include "screens/testing/screen_fakes.h"
#include "ui/animator/generated/common_button_ac.h"
#include "ui/animator/generated/end_game_animator.h"
#include "ui/feedback_button_script.h"

// The objects and neighbours the game's popup requests read, built in code and bound under their identifiers.
// Feedback buttons are clicked with PressedOverEntered, plain buttons with Press.

namespace screens::testing {

// Puts the script, a button and an event receiver on one scene object, then connects the latter
// two through the script's public fields. The script is returned, and the plain button stays
// reachable through its Button field. The function is inline because it is defined in a header
// that more than one source file may include.
inline std::shared_ptr<ui::FeedbackButtonScript> MakeFeedbackButton(const std::string& name) {
    auto object = engine::SceneObject::Create(name);
    auto button = object->AddComponent<ui::FeedbackButtonScript>();
    button->Button = object->AddComponent<engine::Button>();
    button->Receiver = object->AddComponent<ui::FeedbackButtonScript::ReceiverType>();
    return button;
}

// Every object is created by a member initializer, so a fresh struct is complete before Bind, and
// two separately built structs have separate objects. Copying a struct copies the shared pointers,
// so the copy drives the same buttons and streams.
struct PopupNeighbours {
    using EndGameDispatcher = ui::GeneratedEventDispatcher::EndGameAnimator::EndGameAnimatorDispatcher;
    using CommonButtonDispatcher = ui::GeneratedEventDispatcher::CommonButtonAC::CommonButtonACDispatcher;

    // Scene objects.
    std::shared_ptr<ui::FeedbackButtonScript> privacyPolicyButton =
        MakeFeedbackButton(std::string(OptionsMenuOpenPrivacyPolicyPopupButton));
    // A plain engine::Button, bound under that type, whereas the next-level button is a feedback
    // button bound as ui::IClickStream. A reader has to request each one by its own type.
    std::shared_ptr<engine::Button> endGameRetryButton =
        engine::SceneObject::Create(std::string(EndGameMenuRetryButton))->AddComponent<engine::Button>();
    std::shared_ptr<ui::FeedbackButtonScript> endGameNextButton =
        MakeFeedbackButton(std::string(EndGameMenuNextLevelButton));
    // Bound without an identifier, so its type alone selects it. It is bound even when
    // screenStandIns is false.
    std::shared_ptr<EndGameDispatcher> endGameDispatcher =
        engine::SceneObject::Create("EndGameMenu/Panel")->AddComponent<EndGameDispatcher>();
    std::shared_ptr<ui::FeedbackButtonScript> acceptButton = MakeFeedbackButton(std::string(PopupAcceptButton));
    std::shared_ptr<ui::FeedbackButtonScript> declineButton = MakeFeedbackButton(std::string(PopupDeclineButton));
    std::shared_ptr<ui::FeedbackButtonScript> nextButton = MakeFeedbackButton(std::string(PopupNextButton));
    // Bind registers both buttons under the one identifier PopupCloseButtons, so the names given
    // here serve the scene objects and not the lookup. Another close button needs just an entry
    // here, as Bind loops over the vector.
    std::vector<std::shared_ptr<ui::FeedbackButtonScript>> closeButtons{
        MakeFeedbackButton("Popup/Notification/CloseButton"), MakeFeedbackButton("Popup/Rewarded/CloseButton")};
    // A generated dispatcher and not a feedback button, so Bind registers it under its own type
    // with an identifier instead of as ui::IClickStream.
    std::shared_ptr<CommonButtonDispatcher> gdprAcceptButton =
        engine::SceneObject::Create(std::string(PopupGdprAcceptButton))->AddComponent<CommonButtonDispatcher>();
    std::shared_ptr<ui::FeedbackButtonScript> rewardedMainButton =
        MakeFeedbackButton(std::string(PopupRewardedMainButton));
    std::shared_ptr<ui::FeedbackButtonScript> rateButton = MakeFeedbackButton(std::string(PopupRateRateButton));
    std::shared_ptr<ui::FeedbackButtonScript> downloadCloseButton =
        MakeFeedbackButton(std::string(PopupDownloadAssetCloseButtons));

    // Neighbours.
    std::shared_ptr<SubjectStream<IWantToBackStream>> back = MakeStream<IWantToBackStream>();
    // One object stands behind both the controller and the stream contract, so a call to Set
    // reaches code that reads CurrentMenuState as well as code that subscribes to the stream.
    std::shared_ptr<FakeCurrentMenuState> menu = std::make_shared<FakeCurrentMenuState>();
    // A bare subject, since the contract here is rx::IObservable of the message type. The test
    // publishes with OnNext, where the MakeStream members use Emit.
    std::shared_ptr<rx::Subject<services::WantToShowGdprPopup>> gdprPopup =
        std::make_shared<rx::Subject<services::WantToShowGdprPopup>>();
    std::shared_ptr<rx::Subject<services::WantToShowSocialLoginErrorPopup>> socialLoginError =
        std::make_shared<rx::Subject<services::WantToShowSocialLoginErrorPopup>>();
    std::shared_ptr<FakeRateFlag> rate = std::make_shared<FakeRateFlag>();
    std::shared_ptr<FakeLevelClickedController<levels::LevelConfigData>> clicks =
        std::make_shared<FakeLevelClickedController<levels::LevelConfigData>>();
    // Carries results that the test emits by hand; a request emitted on one of the rewarded
    // streams below puts nothing here on its own.
    std::shared_ptr<SubjectStream<ads::IAdRewardedResultStream<ads::RewardedAdSourceType>>> rewardedResults =
        MakeStream<ads::IAdRewardedResultStream<ads::RewardedAdSourceType>>();
    std::shared_ptr<FakeSplashPopupController> splashPopups = std::make_shared<FakeSplashPopupController>();
    std::shared_ptr<FakeConfigValues> config = std::make_shared<FakeConfigValues>();
    // On this and the other MakeStream members, Emit() without an argument publishes a
    // default-constructed value, which is enough when the content does not matter to the test.
    // HasObservers tells whether anything is subscribed at that moment.
    std::shared_ptr<SubjectStream<gameplay::IWantToRequestInGameRewardedStream>> inGameRewarded =
        MakeStream<gameplay::IWantToRequestInGameRewardedStream>();
    std::shared_ptr<SubjectStream<gameplay::IWantToShowOfflineDoubleRewardedStream>> offlineDouble =
        MakeStream<gameplay::IWantToShowOfflineDoubleRewardedStream>();
    std::shared_ptr<SubjectStream<gameplay::IWantToRequestEndGameRewardedStream>> endGameRewarded =
        MakeStream<gameplay::IWantToRequestEndGameRewardedStream>();
    std::shared_ptr<SubjectStream<gameplay::IWantToRequestUnlockLevelRewardedStream>> unlockLevelRewarded =
        MakeStream<gameplay::IWantToRequestUnlockLevelRewardedStream>();
    std::shared_ptr<SubjectStream<gameplay::IWantToShowInGameRewardedPopupStream>> inGameRewardedPopup =
        MakeStream<gameplay::IWantToShowInGameRewardedPopupStream>();
    std::shared_ptr<SubjectStream<levels::IWantToRequestMissionsResetRewardedStream>> missionsReset =
        MakeStream<levels::IWantToRequestMissionsResetRewardedStream>();
    std::shared_ptr<SubjectStream<gameplay::IWantToRequestInGameSpeedRewardedStream>> speed =
        MakeStream<gameplay::IWantToRequestInGameSpeedRewardedStream>();
    std::shared_ptr<SubjectStream<gameplay::IWantToRequestInGameStrengthRewardedStream>> strength =
        MakeStream<gameplay::IWantToRequestInGameStrengthRewardedStream>();
    std::shared_ptr<SubjectStream<gameplay::IWantToRequestInGameMoneyPerPiecesRewardedStream>> moneyPerPieces =
        MakeStream<gameplay::IWantToRequestInGameMoneyPerPiecesRewardedStream>();
    std::shared_ptr<SubjectStream<gameplay::IWantToRequestInGameDiamondBonusRewardedStream>> diamondBonus =
        MakeStream<gameplay::IWantToRequestInGameDiamondBonusRewardedStream>();
    // The contract is keyed by both the level type and the category type. A different pair names
    // an unrelated contract, so the code under test must request exactly this one to receive the
    // taps.
    std::shared_ptr<SubjectStream<
        levels::ICategoryToUnlockClickedStream<levels::LevelConfigData, levels::CategoryConfigurationData>>>
        categoryTaps = MakeStream<
            levels::ICategoryToUnlockClickedStream<levels::LevelConfigData, levels::CategoryConfigurationData>>();
    std::shared_ptr<FakeDownloadController> download = std::make_shared<FakeDownloadController>();
    std::shared_ptr<FakeRewardedReady> rewardedReady = std::make_shared<FakeRewardedReady>();

    // Everything but the popup controller, which the test binds (a fake or the real one). `screenStandIns`
    // false leaves the screen state, the back key and the end-of-level buttons to the real screen machinery.
    void Bind(di::Container& container, bool screenStandIns = true) const {
        container.Bind<ui::IClickStream>()
            .FromInstance(privacyPolicyButton)
            .WithId(std::string(OptionsMenuOpenPrivacyPolicyPopupButton));
        // ScreensScene::Bind registers its own end-of-level buttons under these same types and
        // identifiers. When both bind into one container, pass false here, or each of the two
        // identifiers would have two bindings.
        if (screenStandIns) {
            container.Bind<engine::Button>()
                .FromInstance(endGameRetryButton)
                .WithId(std::string(EndGameMenuRetryButton));
            container.Bind<ui::IClickStream>()
                .FromInstance(endGameNextButton)
                .WithId(std::string(EndGameMenuNextLevelButton));
        }
        container.Bind<EndGameDispatcher>().FromInstance(endGameDispatcher);
        container.Bind<ui::IClickStream>().FromInstance(acceptButton).WithId(std::string(PopupAcceptButton));
        container.Bind<ui::IClickStream>().FromInstance(declineButton).WithId(std::string(PopupDeclineButton));
        container.Bind<ui::IClickStream>().FromInstance(nextButton).WithId(std::string(PopupNextButton));
        // Both buttons get the same type and identifier, so a reader of PopupCloseButtons must
        // expect two matches and not a single one.
        for (const auto& button : closeButtons)
            container.Bind<ui::IClickStream>().FromInstance(button).WithId(std::string(PopupCloseButtons));
        container.Bind<CommonButtonDispatcher>()
            .FromInstance(gdprAcceptButton)
            .WithId(std::string(PopupGdprAcceptButton));
        container.Bind<ui::IClickStream>()
            .FromInstance(rewardedMainButton)
            .WithId(std::string(PopupRewardedMainButton));
        container.Bind<ui::IClickStream>().FromInstance(rateButton).WithId(std::string(PopupRateRateButton));
        container.Bind<ui::IClickStream>()
            .FromInstance(downloadCloseButton)
            .WithId(std::string(PopupDownloadAssetCloseButtons));

        // With screenStandIns false, back and menu still exist in the struct but are not put in
        // the container, so driving them does not reach code that resolved its neighbours from it.
        if (screenStandIns) {
            container.Bind<IWantToBackStream>().FromInstance(back);
            container.Bind<ICurrentMenuStateController, ICurrentMenuStateStream>().FromInstance(menu);
        }
        // The bindings from here on are made in both modes and carry no identifier: each contract
        // has one instance, so the type is enough to find it. Observables of different message
        // types count as different contracts.
        container.Bind<rx::IObservable<services::WantToShowGdprPopup>>().FromInstance(gdprPopup);
        container.Bind<rx::IObservable<services::WantToShowSocialLoginErrorPopup>>().FromInstance(socialLoginError);
        container.Bind<services::IRateApplicationPopupShouldBeShownController>().FromInstance(rate);
        container.Bind<levels::ILevelClickedController<levels::LevelConfigData>>().FromInstance(clicks);
        container.Bind<ads::IAdRewardedResultStream<ads::RewardedAdSourceType>>().FromInstance(rewardedResults);
        container.Bind<gameplay::ISplashPopupController>().FromInstance(splashPopups);
        container.Bind<data::IConfigValuesService>().FromInstance(config);
        container.Bind<gameplay::IWantToRequestInGameRewardedStream>().FromInstance(inGameRewarded);
        container.Bind<gameplay::IWantToShowOfflineDoubleRewardedStream>().FromInstance(offlineDouble);
        container.Bind<gameplay::IWantToRequestEndGameRewardedStream>().FromInstance(endGameRewarded);
        container.Bind<gameplay::IWantToRequestUnlockLevelRewardedStream>().FromInstance(unlockLevelRewarded);
        container.Bind<gameplay::IWantToShowInGameRewardedPopupStream>().FromInstance(inGameRewardedPopup);
        container.Bind<levels::IWantToRequestMissionsResetRewardedStream>().FromInstance(missionsReset);
        container.Bind<gameplay::IWantToRequestInGameSpeedRewardedStream>().FromInstance(speed);
        container.Bind<gameplay::IWantToRequestInGameStrengthRewardedStream>().FromInstance(strength);
        container.Bind<gameplay::IWantToRequestInGameMoneyPerPiecesRewardedStream>().FromInstance(moneyPerPieces);
        container.Bind<gameplay::IWantToRequestInGameDiamondBonusRewardedStream>().FromInstance(diamondBonus);
        container
            .Bind<levels::ICategoryToUnlockClickedStream<levels::LevelConfigData, levels::CategoryConfigurationData>>()
            .FromInstance(categoryTaps);
        container.Bind<levels::IDownloadAssetBundleController>().FromInstance(download);
        container.Bind<ads::IAdIsRewardedVideoReadyController>().FromInstance(rewardedReady);
    }
};

}  // namespace screens::testing
