/*
 * Checks which inputs ask for a popup, which ones close it and with what reason, and what each
 * kind writes into the popup objects. TemplatePopups builds a scene and a container around the
 * real template streams and controller, with fakes and subjects as their sources. A test sets the
 * state by hand, fires inputs, and then reads either the requests gathered by Shown and Hidden or
 * the scene objects themselves. Order matters: conditions are set before the input that depends on
 * them, and popup content is written only after the localisation signal.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "contracts/screens/level_flow_streams.h"
#include "data/catalogue/game_configuration.h"
#include "data/localization/localization_manager.h"
#include "framework/di_container_extensions.h"
#include "framework/exceptions.h"
#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "platform/engine/testing/engine_scope.h"
#include "platform/rx/rx.h"
#include "screens/testing/neighbour_fakes.h"
#include "screens/testing/popup_world.h"
#include "screens/testing/screen_fakes.h"
#include "template/popups/baselode_popup_installer.h"
#include "template/records/level_records.h"

namespace baselode {
namespace {

using Kind = PopupType;
using Phase = screens::PopupTransitionState;
using Reason = screens::PopupClosingReason;
using screens::MenuType;
using screens::testing::MakeFeedbackButton;
using screens::testing::MakeStream;
using screens::testing::SubjectStream;
using Level = screens::LevelConfigurationPtr<LevelConfigData>;

// Lets a test write the splash view directly. The interface hands out a read-only view of the same
// property, so a SetValue on the public member is what the code under test sees.
class FakeSplashMenuState final : public ISplashMenuStateController {
public:
    std::shared_ptr<rx::IReadOnlyReactiveProperty<SplashMenuState>> CurrentState() const override {
        return state.AsReadOnly();
    }
    // Starts in Category, the view in which the back key asks for the quit popup; a case must
    // switch to Level to see the key ignored.
    rx::ReactiveProperty<SplashMenuState> state{SplashMenuState::Category};
};

// Sets the references that PopupButtonScript::Initialize goes through: it writes to Textfield and
// walks the children of IconContainer's owner. Label and icon container are sibling objects
// because Initialize destroys everything under the container, and a label placed there would go
// with the old icon.
std::shared_ptr<PopupButtonScript> MakePopupButton(const std::string& name) {
    auto object = engine::SceneObject::Create(name);
    auto button = object->AddComponent<PopupButtonScript>();
    button->Button = object->AddComponent<engine::Button>();
    button->Receiver = object->AddComponent<ui::FeedbackButtonScript::ReceiverType>();
    button->Textfield = object->CreateChild("Label")->AddComponent<engine::RichText>();
    button->IconContainer = object->CreateChild("Icon")->AddComponent<engine::RectTransform>();
    return button;
}

// A plain engine button without a feedback script. Tests fire it with Press(), while the feedback
// buttons are fired with PressedOverEntered().
std::shared_ptr<engine::Button> MakeButton(std::string_view name) {
    return engine::SceneObject::Create(std::string(name))->AddComponent<engine::Button>();
}

// The template's popup requests, closings and content over a popup state set by hand.
struct TemplatePopups {
    // Must stay the first member: members are built in declaration order and destroyed in reverse,
    // so the scope exists before the initialisers below create scene objects and outlives those
    // members.
    engine::testing::EngineScope engine;
    std::shared_ptr<screens::testing::FakePopupController<Kind>> popups =
        std::make_shared<screens::testing::FakePopupController<Kind>>();
    std::shared_ptr<screens::testing::FakeCurrentMenuState> menu =
        std::make_shared<screens::testing::FakeCurrentMenuState>();
    std::shared_ptr<FakeSplashMenuState> splashState = std::make_shared<FakeSplashMenuState>();
    std::shared_ptr<SubjectStream<screens::IWantToBackStream>> back = MakeStream<screens::IWantToBackStream>();
    std::shared_ptr<rx::Subject<services::WantToShowGdprPopup>> gdpr =
        std::make_shared<rx::Subject<services::WantToShowGdprPopup>>();
    std::shared_ptr<rx::Subject<services::WantToShowSocialLoginErrorPopup>> socialLoginError =
        std::make_shared<rx::Subject<services::WantToShowSocialLoginErrorPopup>>();
    // Not due until a case sets it, so an end-of-level press asks for nothing at first.
    std::shared_ptr<screens::testing::FakeRateFlag> rate = std::make_shared<screens::testing::FakeRateFlag>();
    // Starts without a video; a case that needs one sets ready to true before its input.
    std::shared_ptr<screens::testing::FakeRewardedReady> ready =
        std::make_shared<screens::testing::FakeRewardedReady>();
    std::shared_ptr<screens::testing::FakeLevelClickedController<LevelConfigData>> clicks =
        std::make_shared<screens::testing::FakeLevelClickedController<LevelConfigData>>();
    std::shared_ptr<SubjectStream<ads::IAdRewardedResultStream<RewardedAdSourceType>>> results =
        MakeStream<ads::IAdRewardedResultStream<RewardedAdSourceType>>();
    std::shared_ptr<SubjectStream<levels::IWantToShowMissionPopupStream>> missionRequests =
        MakeStream<levels::IWantToShowMissionPopupStream>();
    std::shared_ptr<rx::Subject<gameplay::LocalizationInitializedInfo>> localized =
        std::make_shared<rx::Subject<gameplay::LocalizationInitializedInfo>>();
    rx::ReactiveProperty<data::CurrentUserSaveData<LevelSaveData>> save{
        data::CurrentUserSaveData<LevelSaveData>(data::UserSaveData<LevelSaveData>::CreateDefault())};
    std::shared_ptr<data::LocalizationManager> localization = std::make_shared<data::LocalizationManager>();

    std::shared_ptr<engine::Button> increaseScore = MakeButton(GameIncreaseScoreWithAdButton);
    std::shared_ptr<ui::FeedbackButtonScript> quitButton =
        MakeFeedbackButton(std::string(SplashMenuQuitApplicationButton));
    std::shared_ptr<ui::FeedbackButtonScript> privacyButton =
        MakeFeedbackButton(std::string(screens::OptionsMenuOpenPrivacyPolicyPopupButton));
    std::shared_ptr<engine::Button> endGameRetry = MakeButton(screens::EndGameMenuRetryButton);
    std::shared_ptr<engine::Button> endGameNext = MakeButton(screens::EndGameMenuNextLevelButton);
    std::shared_ptr<engine::Button> endGameHome = MakeButton(EndGameMenuHomeButton);
    std::shared_ptr<ui::FeedbackButtonScript> closeButton = MakeFeedbackButton(std::string(PopupCloseButton));
    std::shared_ptr<ui::GeneratedEventDispatcher::CommonButtonAC::CommonButtonACDispatcher> gdprAccept =
        engine::SceneObject::Create(std::string(screens::PopupGdprAcceptButton))
            ->AddComponent<ui::GeneratedEventDispatcher::CommonButtonAC::CommonButtonACDispatcher>();
    std::shared_ptr<PopupButtonScript> nextButton = MakePopupButton(std::string(screens::PopupNextButton));
    std::shared_ptr<PopupButtonScript> missionOk = MakePopupButton(std::string(MissionPopupOkButton));

    // The popup layer.
    std::shared_ptr<engine::SceneObject> stored = engine::SceneObject::CreateStored("Pictures");
    // Empty until the constructor fills it, because the body's title, description and picture
    // holder are children of an object that is made there. The decline button is also built there.
    std::shared_ptr<ui::ChoicePopup> choice;
    std::shared_ptr<PopupButtonScript> accept = MakePopupButton("ChoicePopup/Accept");
    std::shared_ptr<ui::FeedbackTextButtonScript> decline;
    std::shared_ptr<ui::FeedbackButtonScript> choiceClose = MakeFeedbackButton("ChoicePopup/Close");
    std::shared_ptr<engine::Camera> camera =
        engine::SceneObject::Create(std::string(screens::PopupCamera))->AddComponent<engine::Camera>();
    std::shared_ptr<engine::Canvas> canvas =
        engine::SceneObject::Create(std::string(screens::PopupCanvas))->AddComponent<engine::Canvas>();
    // Fetched and not added: a new scene object already has its Transform, unlike the Camera and
    // Canvas above, which are added.
    std::shared_ptr<engine::Transform> notificationRoot =
        engine::SceneObject::Create(std::string(screens::PopupNotificationRoot))->GetComponent<engine::Transform>();
    std::shared_ptr<engine::RichText> notificationText =
        engine::SceneObject::Create(std::string(screens::PopupNotificationMainText))->AddComponent<engine::RichText>();
    std::shared_ptr<engine::Transform> gdprRoot =
        engine::SceneObject::Create(std::string(screens::PopupGdprRoot))->GetComponent<engine::Transform>();
    std::shared_ptr<engine::Transform> privacyRoot =
        engine::SceneObject::Create(std::string(screens::PopupPrivacyPolicyRoot))->GetComponent<engine::Transform>();
    std::shared_ptr<MissionsPopupExposer> missionsPopup =
        engine::SceneObject::Create("MissionPopup")->AddComponent<MissionsPopupExposer>();
    // Declared after everything bound into it, so it is destroyed first, while the bound objects
    // and the engine scope still exist.
    di::Container container;

    TemplatePopups() {
        // One header row, then one row for each key with its en_US text. Adjacent literals join,
        // so a row may run over two source lines: "InGame_Hint_Popup_ButtonText," and "Hint" form
        // one row. Most texts expected by the content tests come from here, so a change to a row
        // must be matched there.
        localization->LoadFromString(
            "key,en_US\nChoicePopup_Accept_Button,Yes\nChoicePopup_Decline_Button,No\nInGame_Hint_Popup_ButtonText,"
            "Hint\nInGame_Reward_Popup_Title,Reward\nInGame_Reward_Popup_Text,Watch for a point\n"
            "Splash_ConfirmExitGameDescription,Quit?\nEvaluationPopup_Button,Rate\nChoicePopup_RateTheGame,Rate us\n"
            "UnlockLevelByWatchingAdPopup_title,Unlock\nUnlockLevelByWatchingAdPopup_text,Watch to unlock\n"
            "UnlockLevelByWatchingAdPopup_buttonText,Watch\nWarningPopup_BonusVideo_NoVideoLeft,No video left\n"
            "WarningPopup_BonusVideo_NoInternet,No internet\nWarningPopup_BonusVideo_Error,Video error\n");
        // The name in the header's second column, whose texts the tests expect.
        localization->SetLanguage("en_US");

        auto body = engine::SceneObject::Create("ChoicePopup");
        choice = body->AddComponent<ui::ChoicePopup>();
        // The pictures are created under a stored object because they serve as templates: the
        // popup content shows copies of them, and these originals stay with the fixture for the
        // next copy.
        auto images = std::make_shared<ChoicePopupImagesConfigurationScript>();
        images->VideoImage = stored->CreateChild("VideoImage");
        images->RateTheGameImage = stored->CreateChild("RateTheGameImage");
        images->VideoIcon = stored->CreateChild("VideoIcon");
        choice->ChoicePopupImagesConfiguration = images;
        choice->AcceptButton = accept;
        auto declineObject = engine::SceneObject::Create("ChoicePopup/Decline");
        // Assembled by hand because decline is a plain text button. MakePopupButton would make a
        // PopupButtonScript with an icon container, which this type does not have.
        decline = declineObject->AddComponent<ui::FeedbackTextButtonScript>();
        decline->Button = declineObject->AddComponent<engine::Button>();
        decline->Receiver = declineObject->AddComponent<ui::FeedbackButtonScript::ReceiverType>();
        decline->Textfield = declineObject->CreateChild("Label")->AddComponent<engine::RichText>();
        choice->DeclineButton = decline;
        choice->CloseButton = choiceClose;
        choice->descriptionImageContainerRoot = body->CreateChild("Picture")->AddComponent<engine::RectTransform>();
        // The title gets an object of its own because a kind without a title hides it: the content
        // test reads this object's ActiveSelf to tell a hidden title from a shown one.
        choice->titleTextfield = body->CreateChild("Title")->AddComponent<engine::RichText>();
        choice->descriptionTextfield = body->CreateChild("Description")->AddComponent<engine::RichText>();

        auto& c = container;
        // One fake under two contracts, the controller interface and the observable of popup
        // states, so a single Set reaches users of either one with the same state.
        c.Bind<screens::IPopupController<Kind>, rx::IObservable<screens::PopupState<Kind>>>().FromInstance(popups);
        c.Bind<screens::ICurrentMenuStateController>().FromInstance(menu);
        c.Bind<ISplashMenuStateController>().FromInstance(splashState);
        c.Bind<screens::IWantToBackStream>().FromInstance(back);
        c.Bind<rx::IObservable<services::WantToShowGdprPopup>>().FromInstance(gdpr);
        c.Bind<rx::IObservable<services::WantToShowSocialLoginErrorPopup>>().FromInstance(socialLoginError);
        c.Bind<services::IRateApplicationPopupShouldBeShownController>().FromInstance(rate);
        c.Bind<ads::IAdIsRewardedVideoReadyController>().FromInstance(ready);
        c.Bind<levels::ILevelClickedController<LevelConfigData>>().FromInstance(clicks);
        c.Bind<ads::IAdRewardedResultStream<RewardedAdSourceType>>().FromInstance(results);
        c.Bind<levels::IWantToShowMissionPopupStream>().FromInstance(missionRequests);
        c.Bind<rx::IObservable<gameplay::LocalizationInitializedInfo>>().FromInstance(localized);
        // The container gets a read-only view of the fixture's property, so a later save.SetValue
        // in a test is visible through this binding.
        c.Bind<rx::IReadOnlyReactiveProperty<data::CurrentUserSaveData<LevelSaveData>>>().FromInstance(
            save.AsReadOnly());
        c.Bind<data::ILocalizationManager>().FromInstance(localization);
        // Several objects share the engine::Button contract, so the identifier is what tells them
        // apart. The same holds for the click streams, transforms and popup buttons below.
        c.Bind<engine::Button>().FromInstance(increaseScore).WithId(std::string(GameIncreaseScoreWithAdButton));
        c.Bind<ui::IClickStream>().FromInstance(quitButton).WithId(std::string(SplashMenuQuitApplicationButton));
        c.Bind<ui::IClickStream>()
            .FromInstance(privacyButton)
            .WithId(std::string(screens::OptionsMenuOpenPrivacyPolicyPopupButton));
        c.Bind<engine::Button>().FromInstance(endGameRetry).WithId(std::string(screens::EndGameMenuRetryButton));
        c.Bind<engine::Button>().FromInstance(endGameNext).WithId(std::string(screens::EndGameMenuNextLevelButton));
        c.Bind<engine::Button>().FromInstance(endGameHome).WithId(std::string(EndGameMenuHomeButton));
        // The close button is bound twice under one identifier, as a click stream and as its
        // script type. Both must name the same object, since the tests press it and also read
        // whether it is shown.
        c.Bind<ui::IClickStream>().FromInstance(closeButton).WithId(std::string(PopupCloseButton));
        c.Bind<ui::FeedbackButtonScript>().FromInstance(closeButton).WithId(std::string(PopupCloseButton));
        c.Bind<ui::GeneratedEventDispatcher::CommonButtonAC::CommonButtonACDispatcher>()
            .FromInstance(gdprAccept)
            .WithId(std::string(screens::PopupGdprAcceptButton));
        c.Bind<PopupButtonScript>().FromInstance(nextButton).WithId(std::string(screens::PopupNextButton));
        c.Bind<PopupButtonScript>().FromInstance(missionOk).WithId(std::string(MissionPopupOkButton));
        c.Bind<ui::ChoicePopup>().FromInstance(choice);
        c.Bind<engine::Camera>().FromInstance(camera).WithId(std::string(screens::PopupCamera));
        c.Bind<engine::Canvas>().FromInstance(canvas).WithId(std::string(screens::PopupCanvas));
        c.Bind<engine::Transform>().FromInstance(notificationRoot).WithId(std::string(screens::PopupNotificationRoot));
        c.Bind<engine::RichText>()
            .FromInstance(notificationText)
            .WithId(std::string(screens::PopupNotificationMainText));
        c.Bind<engine::Transform>().FromInstance(gdprRoot).WithId(std::string(screens::PopupGdprRoot));
        c.Bind<engine::Transform>().FromInstance(privacyRoot).WithId(std::string(screens::PopupPrivacyPolicyRoot));
        c.Bind<MissionsPopupExposer>().FromInstance(missionsPopup);
        // No test reads these four objects, so they are created in the loop and get no member in
        // the fixture.
        for (auto id : {ChoicePopupButtonVideoIcon, ChoicePopupRateTheGameDescriptionImage,
                        ChoicePopupUnlockLevelByWatchingAd, ChoicePopupInGameRewardImage})
            c.Bind<engine::RectTransform>()
                .FromInstance(engine::SceneObject::Create(std::string(id))->AddComponent<engine::RectTransform>())
                .WithId(std::string(id));
        using Bind = framework::DiContainerExtensions;
        // The same three template bindings that BaselodePopupInstaller makes. Its last step,
        // installing screens::PopupInstaller, is left out because the fake popup controller bound
        // above supplies the state.
        Bind::BindStream<WantToShowPopupStream<LevelConfigData>>(c);
        Bind::BindStream<WantToHidePopupStream>(c);
        Bind::BindController<BaselodePopupController<LevelSaveData, LevelConfigData>>(c);
        // The body was made with AddComponent and not by the container, so it is injected
        // explicitly, after the bindings it may ask for are in place.
        c.Inject(choice);
        // Comes last: whatever runs at start may resolve any binding above, and the tests fire
        // their inputs only once the constructor is done.
        container.Start();
    }

    // Returns the kinds requested while fire runs, in order, and an empty vector if there are
    // none. It subscribes before calling fire, so the first request is caught; only the kind is
    // kept from each request.
    std::vector<Kind> Shown(const std::function<void(TemplatePopups&)>& fire) {
        std::vector<Kind> kinds;
        auto subscription = rx::From(container.Resolve<rx::IObservable<screens::WantToShowPopup<Kind>>>())
                                .Subscribe([&kinds](const screens::WantToShowPopup<Kind>& request) {
                                    kinds.push_back(request.CustomInfo);
                                });
        fire(*this);
        // The callback holds a reference to the local vector, so the subscription must end before
        // the function returns, or a later request would write to a vector that is gone.
        subscription->Dispose();
        return kinds;
    }
    // The counterpart of Shown for closings. It keeps only the reason, so the caller must set the
    // popup's kind and phase before the call.
    std::vector<Reason> Hidden(const std::function<void(TemplatePopups&)>& fire) {
        std::vector<Reason> reasons;
        auto subscription =
            rx::From(container.Resolve<rx::IObservable<screens::WantToHidePopup>>())
                .Subscribe([&reasons](const screens::WantToHidePopup& request) { reasons.push_back(request.Reason); });
        fire(*this);
        subscription->Dispose();
        return reasons;
    }
    // Levels made here differ only in the required count. The missing-levels notice shows it: with
    // the default save, MakeLevel(5) leads to "Must complete 5 more levels!".
    Level MakeLevel(int required) const {
        return std::make_shared<data::LevelConfiguration<LevelConfigData>>(1, "L1", "c1", LevelConfigData{}, false,
                                                                           required, false);
    }
};

// Compares the whole ordered list of requests, so an unwanted popup fails a case just as a missing
// one does. Inputs that must stay silent are placed next to ones that must not, and leave no entry
// in the expected list.
TEST(TemplatePopupRequests, EachSourceAsksForItsKindUnderItsCondition) {
    struct Case {
        const char* name;
        std::function<void(TemplatePopups&)> fire;
        std::vector<Kind> kinds;
    };
    using enum MenuType;
    const std::vector<Case> cases = {
        {"1 consent", [](TemplatePopups& t) { t.gdpr->OnNext({}); }, {Kind::GDPR}},
        {"2 privacy policy", [](TemplatePopups& t) { t.privacyButton->PressedOverEntered(); }, {Kind::PrivacyPolicy}},
        {"3 quit button", [](TemplatePopups& t) { t.quitButton->PressedOverEntered(); }, {Kind::ApplicationQuit}},
        {"4 back key in the category view, on the options screen, whatever the phase or popup",
         [](TemplatePopups& t) {
             // The menu change is still running here, and the next line opens another popup. The
             // quit popup is asked for all the same, so neither of them holds the request back.
             t.menu->Set(LoadingMenu, SplashMenu,
                         screens::TransitionState::Closing | screens::TransitionState::Opening);
             t.popups->Set(Kind::RewardedAdError, Phase::Opened);
             t.back->Emit();
             // The same key again, now on the options screen with the transition done. Each Emit
             // gives one request, hence two ApplicationQuit entries.
             t.menu->Set(SplashMenu, OptionMenu, screens::TransitionState::Done);
             t.back->Emit();
         },
         {Kind::ApplicationQuit, Kind::ApplicationQuit}},
        {"4 back key in the level view, in game",
         [](TemplatePopups& t) {
             // The splash menu is current, as in the case before, but the level view is set next,
             // and that alone keeps the first Emit silent.
             t.menu->Set(LoadingMenu, SplashMenu, screens::TransitionState::Done);
             t.splashState->state.SetValue(SplashMenuState::Level);
             t.back->Emit();
             // The view goes back to Category before the menu changes, so the silence of the
             // second Emit comes from being in game and not from the view.
             t.splashState->state.SetValue(SplashMenuState::Category);
             t.menu->Set(SplashMenu, InGameMenu, screens::TransitionState::Done);
             t.back->Emit();
         },
         {}},
        {"5 to 7 end-of-level buttons, rate popup not due then due",
         [](TemplatePopups& t) {
             // Pressed while the rate popup is not due, so it leaves no entry. The three expected
             // kinds come from the three presses after due turns true, in the order retry, next,
             // home; home gives the Splash kind.
             t.endGameRetry->Press();
             t.rate->due.SetValue(true);
             t.endGameRetry->Press();
             t.endGameNext->Press();
             t.endGameHome->Press();
         },
         {Kind::RateApplicationAfterEndGameRetry, Kind::RateApplicationAfterEndGameNext,
          Kind::RateApplicationAfterEndGameSplash}},
        {"8 sign-in error", [](TemplatePopups& t) { t.socialLoginError->OnNext({}); }, {Kind::SocialLoginError}},
        {"9 the hint button without a video, then with one",
         [](TemplatePopups& t) {
             // Without a video the button asks for the unavailable notice. The second press, with
             // a video ready, asks for no popup, so one entry remains.
             t.increaseScore->Press();
             t.ready->ready.SetValue(true);
             t.increaseScore->Press();
         },
         {Kind::InGameRewardedUnavailable}},
        {"10 and 11 taps: a rewarded level without a video, a level that needs more levels",
         [](TemplatePopups& t) {
             // The first two taps each give a popup: no video for a rewarded level, then a level
             // that needs 3 others. After the video becomes ready, the same rewarded tap asks for
             // nothing, and neither does a playable level.
             t.clicks->Tap(t.MakeLevel(0), levels::ClickedLevelIntent::DisplayRewardedAd);
             t.clicks->Tap(t.MakeLevel(3), levels::ClickedLevelIntent::MustCompleteMoreLevels);
             t.ready->ready.SetValue(true);
             t.clicks->Tap(t.MakeLevel(0), levels::ClickedLevelIntent::DisplayRewardedAd);
             t.clicks->Tap(t.MakeLevel(0), levels::ClickedLevelIntent::LevelIsPlayable);
         },
         {Kind::UnlockLevelRewardedAdUnavailable, Kind::MustCompleteMoreLevels}},
        {"12 a rewarded video that ended with an error",
         [](TemplatePopups& t) {
             // A skipped video asks for no popup; the single expected entry comes from the Error
             // result after it.
             t.results->Emit({RewardedAdSourceType::InGameHint, ads::AdRewardedResultType::Skipped});
             t.results->Emit({RewardedAdSourceType::LevelUnlock, ads::AdRewardedResultType::Error});
         },
         {Kind::RewardedAdError}},
        {"13 the missions popup", [](TemplatePopups& t) { t.missionRequests->Emit(); }, {Kind::Missions}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, because cases leave flags such as due and ready switched
        // on, and these would change the requests of the next case.
        TemplatePopups run;
        EXPECT_EQ(run.Shown(c.fire), c.kinds);
    }
}

// Sets an open or opening popup by hand, fires buttons or the back key, and compares the reasons
// in order. Where a case changes the kind or phase halfway, the later presses are expected to be
// ignored.
TEST(TemplatePopupRequests, EachButtonAndTheBackKeyCloseWithTheirReason) {
    struct Case {
        const char* name;
        Kind kind;
        Phase phase;
        // Affects the accept button on a rewarded offer: it decides between Accept and
        // AcceptError.
        bool videoReady;
        std::function<void(TemplatePopups&)> fire;
        std::vector<Reason> reasons;
    };
    // The first four cases pin down AcceptError, which needs three things at once: a rewarded
    // offer, the Opened phase and no video. Change one and the reason is Accept: a ready video in
    // the second case, the Opening phase in the third, the quit popup in the fourth.
    const std::vector<Case> cases = {
        {"accept on an open rewarded offer without a video",
         Kind::UnlockLevelRewardedAd,
         Phase::Opened,
         false,
         [](TemplatePopups& t) { t.accept->PressedOverEntered(); },
         {Reason::AcceptError}},
        {"accept on the in-game offer with a video",
         Kind::InGameRewarded,
         Phase::Opened,
         true,
         [](TemplatePopups& t) { t.accept->PressedOverEntered(); },
         {Reason::Accept}},
        {"accept on an offer still opening",
         Kind::InGameRewarded,
         Phase::Opening,
         false,
         [](TemplatePopups& t) { t.accept->PressedOverEntered(); },
         {Reason::Accept}},
        {"accept on the quit popup",
         Kind::ApplicationQuit,
         Phase::Opened,
         false,
         [](TemplatePopups& t) { t.accept->PressedOverEntered(); },
         {Reason::Accept}},
        {"decline and the body's close button",
         Kind::ApplicationQuit,
         Phase::Opened,
         false,
         [](TemplatePopups& t) {
             // The body's own close button counts as a refusal and gives Decline; the reason Close
             // belongs to the generic close button. The state is set by hand, so the popup is
             // still open for the second press.
             t.decline->PressedOverEntered();
             t.choiceClose->PressedOverEntered();
         },
         {Reason::Decline, Reason::Decline}},
        {"next",
         Kind::SocialLoginError,
         Phase::Opened,
         false,
         [](TemplatePopups& t) { t.nextButton->PressedOverEntered(); },
         {Reason::Next}},
        {"the generic close button, not on the consent popup",
         Kind::PrivacyPolicy,
         Phase::Opened,
         false,
         [](TemplatePopups& t) {
             // Closes the privacy policy popup. The second press, after the kind changes to GDPR,
             // gives nothing, so the consent popup cannot be left this way.
             t.closeButton->PressedOverEntered();
             t.popups->Set(Kind::GDPR, Phase::Opened);
             t.closeButton->PressedOverEntered();
         },
         {Reason::Close}},
        {"the consent accept button leaving its Clicked state",
         Kind::GDPR,
         Phase::Opened,
         false,
         [](TemplatePopups& t) { t.gdprAccept->BaseLayerClickedExitSubject.OnNext(); },
         {Reason::Close}},
        {"the missions OK button, on the missions popup only",
         Kind::Missions,
         Phase::Opened,
         false,
         [](TemplatePopups& t) {
             // Gives Close while the missions popup is open. The same button under another kind is
             // ignored, which leaves a single reason.
             t.missionOk->PressedOverEntered();
             t.popups->Set(Kind::RewardedAdError, Phase::Opened);
             t.missionOk->PressedOverEntered();
         },
         {Reason::Close}},
        {"back on an open popup, not opening, not the consent popup",
         Kind::RewardedAdError,
         Phase::Opened,
         false,
         [](TemplatePopups& t) {
             // Three back presses and one reason: the first finds an open notice, the second finds
             // it still opening, and the third finds the consent popup, which the back key does
             // not close.
             t.back->Emit();
             t.popups->Set(Kind::RewardedAdError, Phase::Opening);
             t.back->Emit();
             t.popups->Set(Kind::GDPR, Phase::Opened);
             t.back->Emit();
         },
         {Reason::Back}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemplatePopups run;
        // Kind, phase and video flag are set before Hidden subscribes, so nothing that these
        // changes cause can end up among the reasons.
        run.popups->Set(c.kind, c.phase);
        run.ready->ready.SetValue(c.videoReady);
        EXPECT_EQ(run.Hidden(c.fire), c.reasons);
    }
}

// Opens each kind on a fresh fixture and checks which of six objects are active, then the texts,
// picture and icon of the two-choice body if that body is shown.
TEST(TemplatePopupContent, EachKindFillsItsBodyAndShowsItsRoot) {
    struct Case {
        Kind kind;
        // What is shown: the two-choice body, the notice, consent, privacy-policy and missions roots, the close
        // button.
        std::vector<bool> shown;
        std::string title;  // "" when hidden
        std::string description;
        std::string acceptLabel;
        bool declineShown;
        bool picture;
        // Objects under the accept button's icon container, not counting the container itself: 1
        // when the kind adds a video icon, 0 when the button has only its label.
        std::size_t acceptIcons;
    };
    const std::vector<Case> cases = {
        {Kind::InGameRewarded,
         {true, false, false, false, false, false},
         "Reward",
         "Watch for a point",
         "Hint",
         false,
         true,
         1},
        {Kind::ApplicationQuit, {true, false, false, false, false, false}, "", "Quit?", "Yes", true, false, 0},
        {Kind::RateApplicationAfterEndGameNext,
         {true, false, false, false, false, false},
         "Rate us",
         "Souhaitez-vous prendre un moment pour évaluer ce jeu ?",
         "Rate",
         false,
         true,
         0},
        // The button configuration is not set: a fresh body keeps the scene's, both buttons shown.
        {Kind::UnlockLevelRewardedAd,
         {true, false, false, false, false, false},
         "Unlock",
         "Watch to unlock",
         "Watch",
         true,
         true,
         1},
        {Kind::GDPR, {false, false, true, false, false, false}, "", "", "Yes", false, false, 0},
        {Kind::PrivacyPolicy, {false, false, false, true, false, true}, "", "", "Yes", false, false, 0},
        {Kind::Missions, {false, false, false, false, true, true}, "", "", "Yes", false, false, 0},
        {Kind::SaveLevelImageSuccess, {false, false, false, false, false, false}, "", "", "Yes", false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToString(c.kind));
        TemplatePopups run;
        // Must come before Set: without the localisation signal no content is written and the
        // checks would see the untouched scene.
        run.localized->OnNext({});
        // Opening is enough, since the content is filled when the popup starts to open and not
        // when it is fully open.
        run.popups->Set(c.kind, Phase::Opening);
        // The order must match Case::shown: choice body, notice, consent, privacy policy,
        // missions, close button. For Missions the last two are true.
        const std::vector<bool> shown = {
            run.choice->Owner().ActiveSelf(),        run.notificationRoot->Owner().ActiveSelf(),
            run.gdprRoot->Owner().ActiveSelf(),      run.privacyRoot->Owner().ActiveSelf(),
            run.missionsPopup->Owner().ActiveSelf(), run.closeButton->Owner().ActiveSelf()};
        EXPECT_EQ(shown, c.shown);
        // The camera and canvas are on for each kind in the table, even for SaveLevelImageSuccess,
        // which shows none of the six objects.
        EXPECT_TRUE(run.camera->Enabled());
        EXPECT_TRUE(run.canvas->Enabled());
        // Kinds without the two-choice body, such as GDPR, stop here, so the title, label and
        // count fields in their rows are not compared.
        if (c.shown[0]) {
            // A hidden title counts as "", whatever text it still holds. That is how the quit
            // popup's row expects an empty title.
            EXPECT_EQ(run.choice->titleTextfield->Owner().ActiveSelf() ? run.choice->titleTextfield->GetText() : "",
                      c.title);
            EXPECT_EQ(run.choice->descriptionTextfield->GetText(), c.description);
            EXPECT_EQ(run.accept->Textfield->GetText(), c.acceptLabel);
            EXPECT_EQ(run.decline->Owner().ActiveSelf(), c.declineShown);
            EXPECT_EQ(run.choice->CurrentDescriptionImage() != nullptr, c.picture);
            // Can be counted without ending the frame: the container starts empty and a single
            // localisation signal gives a single handler, so no destroyed icon is still waiting to
            // leave.
            EXPECT_EQ(run.accept->IconContainer->Owner().ChildCount(), c.acceptIcons);
        }
    }
}

// The unlock offer does not choose its own buttons, so what it shows depends on the popup before
// it. The test reaches it from two sides: after the quit popup with accept and decline, and after
// the rate popup with accept and close.
TEST(TemplatePopupContent, TheUnlockOfferKeepsTheButtonsOfThePreviousChoiceAndClosedClearsTheBody) {
    TemplatePopups run;
    run.localized->OnNext({});
    // Runs the quit popup through to its closing, so that its button choice is in place and the
    // closing has switched the camera off again.
    run.popups->OpenAndClose(Kind::ApplicationQuit, Reason::Decline);
    EXPECT_FALSE(run.camera->Enabled());
    EXPECT_EQ(run.accept->Textfield->GetText(), "Yes") << "Closed writes the default labels";
    run.popups->Set(Kind::UnlockLevelRewardedAd, Phase::Opening);
    EXPECT_TRUE(run.decline->Owner().ActiveSelf()) << "accept and decline, as the quit popup left them";
    EXPECT_FALSE(run.choiceClose->Owner().ActiveSelf());
    EXPECT_TRUE(run.choice->CurrentDescriptionImage());
    // Only the phase changes, so the missing picture below is the work of Closed and not of
    // another kind's content.
    run.popups->Set(Kind::UnlockLevelRewardedAd, Phase::Closed);
    EXPECT_FALSE(run.choice->CurrentDescriptionImage()) << "the picture goes with the closing";
    EXPECT_FALSE(run.missionsPopup->Owner().ActiveSelf());

    // The rate popup swaps the pair of buttons: decline is now hidden and close shown, the reverse
    // of what the quit popup left. The unlock offer that follows must show this new pair.
    run.popups->OpenAndClose(Kind::RateApplicationAfterEndGameRetry, Reason::Accept);
    run.popups->Set(Kind::UnlockLevelRewardedAd, Phase::Opening);
    EXPECT_FALSE(run.decline->Owner().ActiveSelf()) << "accept and close, as the rate popup left them";
    EXPECT_TRUE(run.choiceClose->Owner().ActiveSelf());
}

// Follows the notice text through three kinds on one fixture, first with the popup already opening
// before the localisation signal has come.
TEST(TemplatePopupContent, NoticesWriteTheirTextAndNothingHappensBeforeLocalisation) {
    TemplatePopups run;
    run.popups->Set(Kind::RewardedAdError, Phase::Opening);
    EXPECT_EQ(run.notificationText->GetText(), "") << "before the localisation answer";
    // No new Set follows: the signal alone must make the content catch up with the popup that is
    // already opening.
    run.localized->OnNext({});
    EXPECT_EQ(run.notificationText->GetText(), "Video error") << "the present state is handled at once";
    EXPECT_TRUE(run.notificationRoot->Owner().ActiveSelf());

    run.save.SetValue(data::CurrentUserSaveData<LevelSaveData>(data::UserSaveData<LevelSaveData>::CreateDefault()));
    // The tap comes before the notice opens because the notice's number depends on the tapped
    // level: 5 required levels against a default save gives 5 more.
    run.clicks->Tap(run.MakeLevel(5), levels::ClickedLevelIntent::MustCompleteMoreLevels);
    run.popups->Set(Kind::MustCompleteMoreLevels, Phase::Opening);
    EXPECT_EQ(run.notificationText->GetText(), "Must complete 5 more levels!");
    // Set without a Closed in between, so one notice must replace the text of another. The
    // expected sentence is not in the fixture's localisation table.
    run.popups->Set(Kind::SocialLoginError, Phase::Opening);
    EXPECT_EQ(run.notificationText->GetText(),
              "An Error Occurred while trying to log in on Google Play Games, please check your internet "
              "connectivity and your Google Play Games Account.");
}

// Covers two details of the controller: repeated localisation signals add up and do not replace
// each other, and a picture is chosen by the exact enum value.
TEST(TemplatePopupContent, EveryLocalisationSignalAddsAHandlerAndPicturesAreCopiedByTheirValue) {
    TemplatePopups run;
    run.localized->OnNext({});
    run.localized->OnNext({});
    // Two handlers: the in-game offer's icon is initialised twice, the second time after the first one's icon
    // was destroyed with the label write.
    run.popups->Set(Kind::InGameRewarded, Phase::Opening);
    // Ends the frame so that the destroyed icon really leaves its parent. The first handler adds
    // an icon, and the second destroys it and adds another; until the step both are children,
    // giving 2, and afterwards 1.
    run.engine.Step();
    EXPECT_EQ(run.accept->IconContainer->Owner().ChildCount(), 1u);

    auto controller = run.container.Resolve<BaselodePopupController<LevelSaveData, LevelConfigData>>();
    // Value 2 selects RateTheGameImage. The "(Clone)" in the name checked next shows that a copy
    // came back and not the stored template.
    const auto copy = controller->GetChoicePopupGO(ChoicePopupPrefabsEnum::DescriptionRateTheGameImage);
    EXPECT_EQ(copy->Name(), "RateTheGameImage(Clone)");
    // The exception is caught by hand because its parameter name and value are checked as well as
    // its type. The enum has 1, 2 and 4, so 3 is no member, and it must be refused rather than
    // read as 1 and 2 combined. The cast itself is well defined because the enum has a fixed
    // underlying type.
    try {
        (void)controller->GetChoicePopupGO(static_cast<ChoicePopupPrefabsEnum>(3));
        FAIL() << "no exception";
    } catch (const framework::ArgumentOutOfRangeException& error) {
        EXPECT_EQ(error.ParamName(), "prefab");
        EXPECT_EQ(error.ActualValue(), "3");
    }
}

}  // namespace
}  // namespace baselode
