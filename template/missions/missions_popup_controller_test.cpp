/*
 * Drives the template's missions popup on a scene built by hand and checks its countdown, its
 * rows, the payment of a collected mission and the requests to show it. PopupRun builds the scene
 * and the container. A test calls Start, sets the scripted picks, calls Load to get a set created,
 * and toggles popupRoot to show or hide the popup. The picks must be in place before Load, since
 * creating the set uses them. Wait steps the engine loop to let time pass.
 */
#include "template/missions/missions_popup_controller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "data/localization/localization_manager.h"
#include "framework/di_container_extensions.h"
#include "levels/missions/testing/mission_popup_scene.h"
#include "levels/missions/testing/missions_fakes.h"
#include "platform/engine/animator.h"
#include "platform/engine/canvas.h"
#include "platform/engine/particles.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/testing/engine_scope.h"
#include "platform/prefs/testing/scoped_preference_store.h"
#include "platform/rx/rx.h"
#include "screens/testing/popup_world.h"
#include "screens/testing/screen_fakes.h"
#include "template/missions/game_missions_installer.h"
#include "template/remote_config/remote_config_default_values_service.h"
#include "ui/testing/soft_currency_icon_fixture.h"

namespace baselode {
namespace {

using Data = MissionLevelConfigurationData;
using Receiver = MissionPopupItem::Receiver;
using Dispatcher = MissionPopupItem::Dispatcher;
using levels::testing::SubjectStream;

// The generated state behaviours passed here belong to the same animator controller as the
// Receiver and Dispatcher types that MakeRow adds to the row.
std::shared_ptr<engine::AnimatorController> RowController() {
    return levels::testing::MakeMissionRowController<Receiver>(
        "MissionPopupItemControllerAC",
        &ui::GeneratedEventDispatcher::MissionPopupItemControllerAC::AddStateBehaviours);
}

// Assigns by hand the references the row needs. MissionPopupItem writes to its two texts and to
// the bar's progress text without testing them, and PlayCoins dereferences the row's icon, so a
// reference left unset here would break the tests that show rows.
std::shared_ptr<MissionPopupItem> MakeRow(engine::SceneObject* parent) {
    auto object = engine::SceneObject::Create("Row", parent);
    auto row = object->AddComponent<MissionPopupItem>();
    row->missionText = object->CreateChild("Title")->AddComponent<engine::RichText>();
    row->rewardAmountText = object->CreateChild("Reward")->AddComponent<engine::RichText>();
    auto barObject = object->CreateChild("Bar");
    auto bar = barObject->AddComponent<ui::DoubleColorProgressBarScript>();
    bar->firstColorFillRoot = barObject->CreateChild("First")->AddComponent<engine::RectTransform>();
    bar->secondColorFillRoot = barObject->CreateChild("Second")->AddComponent<engine::RectTransform>();
    bar->ProgressText = barObject->CreateChild("Progress")->AddComponent<engine::RichText>();
    row->progressBar = bar;
    auto animator = object->AddComponent<engine::Animator>();
    animator->SetController(RowController());
    auto receiver = object->AddComponent<Receiver>();
    receiver->SetAnimator(animator);
    row->receiver = receiver;
    row->dispatcher = object->AddComponent<Dispatcher>();
    row->SoftCurrencyIcon = ui::testing::MakeSoftCurrencyIcon("RowIcon", object.get());
    return row;
}

// The template's missions with their popup, its scene and its neighbours; the popup's object is shown and
// hidden by hand, as the template's popup content does for the Missions kind.
struct PopupRun {
    // Declared first so that the engine scope exists before the scene objects created by the
    // initializers below, and is destroyed after them.
    engine::testing::EngineScope engine;
    prefs::ScopedPreferenceStore preferences;
    // A replaying subject also gives its values to observers that subscribe after they were sent.
    std::shared_ptr<rx::ReplaySubject<gameplay::WantToInitializeMissionsInfo>> wantToInitialize =
        std::make_shared<rx::ReplaySubject<gameplay::WantToInitializeMissionsInfo>>();
    std::shared_ptr<SubjectStream<gameplay::ILoadingCompletedStream, rx::Unit>> loadingCompleted =
        std::make_shared<SubjectStream<gameplay::ILoadingCompletedStream, rx::Unit>>();
    // Uses the default missions configuration of the template, so the titles, rewards and step
    // totals expected by the tests follow from it and change with it.
    std::shared_ptr<levels::testing::MissionsRemoteConfig> remote = [] {
        auto config = std::make_shared<levels::testing::MissionsRemoteConfig>();
        config->missionsConfiguration = std::string(RemoteConfigDefaultValuesService::MissionsConfigurationJson);
        return config;
    }();
    rx::ReactiveProperty<data::CurrentUserSaveData<LevelSaveData>> save{
        data::CurrentUserSaveData<LevelSaveData>(data::UserSaveData<LevelSaveData>::CreateDefault())};
    // Takes the place of the clock-seeded picks, so a test decides which candidate a random choice
    // takes.
    std::shared_ptr<levels::testing::ScriptedMissionsRandom> random =
        std::make_shared<levels::testing::ScriptedMissionsRandom>();
    std::shared_ptr<screens::testing::FakeCurrentMenuState> menu =
        std::make_shared<screens::testing::FakeCurrentMenuState>();
    std::shared_ptr<ui::FeedbackButtonScript> currencyButton =
        screens::testing::MakeFeedbackButton(MissionsPopupIds::SplashCurrencyButton);
    std::shared_ptr<data::LocalizationManager> localization = std::make_shared<data::LocalizationManager>();

    std::shared_ptr<engine::SceneObject> canvas = engine::SceneObject::Create("PopupCanvas");
    std::shared_ptr<engine::SceneObject> popupRoot;
    std::shared_ptr<MissionsPopupExposer> exposer;
    std::shared_ptr<engine::SceneObject> stored = engine::SceneObject::CreateStored("Stored");
    std::shared_ptr<ui::SoftCurrencyIcon> splashIcon;
    std::shared_ptr<ui::SoftCurrencyIcon> iconSource;
    std::shared_ptr<ui::SoftCurrencyIcon::Pool> icons = std::make_shared<ui::SoftCurrencyIcon::Pool>();
    std::shared_ptr<ui::SoftCurrencyIncrementAnimatorScript> coinAnimator;
    // Members are destroyed in reverse order, so the container goes before the streams, scene
    // objects and icons declared above it.
    di::Container container;
    std::shared_ptr<levels::MissionsController<Data>> missions;
    std::shared_ptr<MissionsPopupController> popup;
    // Collects the amount of every soft currency payment in order, so a test sees a repeated
    // payment as a second entry.
    std::vector<std::int32_t> paid;
    rx::Subscription pay;

    PopupRun() {
        canvas->AddComponent<engine::Canvas>();
        popupRoot = engine::SceneObject::Create("MissionPopup", canvas.get());
        // The popup starts hidden, so the controller does not open it during Start and each test
        // chooses the moment of showing it.
        popupRoot->SetActive(false);
        exposer = popupRoot->AddComponent<MissionsPopupExposer>();
        exposer->ItemsContainer = popupRoot->CreateChild("Items");
        exposer->RemainingTimeText = popupRoot->CreateChild("RemainingTime")->AddComponent<engine::RichText>();
        exposer->missionAnimationCurve =
            tween::AnimationCurve({{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 0.1f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
        exposer->itemTemplate = MakeRow(stored.get());
        splashIcon = ui::testing::MakeSoftCurrencyIcon("SplashIcon", canvas.get());
        iconSource = ui::testing::MakeSoftCurrencyIcon("IconSource", stored.get());
        // New icons start inactive under the canvas. The factory keeps a pointer to this PopupRun,
        // which therefore must not be copied or moved once built.
        icons->SetFactory([this] {
            auto copy = engine::Instantiate(*iconSource, canvas.get());
            copy->Owner().SetActive(false);
            return copy;
        });
        coinAnimator = std::make_shared<ui::SoftCurrencyIncrementAnimatorScript>(icons);
        // The numbers in the title keys are the MissionType values 1 to 3. The remaining-time
        // translation differs from RemainingTimeFallback, so an expected text also proves that the
        // translation was loaded.
        localization->LoadFromString(
            "key,en_US\nMissions_Type1_Title,Complete {0} levels\nMissions_Type2_Title,Connect to the game\n"
            "Missions_Type3_Title,Watch {0} videos\nMissionsPopup_RemainingTimeText,New missions in {0}\n");
        localization->SetLanguage("en_US");

        auto cameras = engine::SceneObject::Create("Cameras");
        auto& c = container;
        c.Bind<rx::IObservable<gameplay::WantToInitializeMissionsInfo>>().FromInstance(wantToInitialize);
        c.Bind<gameplay::ILoadingCompletedStream>().FromInstance(loadingCompleted);
        c.Bind<data::IConfigValuesService>().FromInstance(remote);
        c.Bind<rx::IReadOnlyReactiveProperty<data::CurrentUserSaveData<LevelSaveData>>>().FromInstance(
            save.AsReadOnly());
        // This stream and the rewarded ad stream below only satisfy dependencies. PopupRun keeps
        // no pointer to either, so the tests send nothing on them, and the progress they see comes
        // from the ConnectToGame mission.
        c.Bind<screens::IGameCompletedStream<LevelConfigData, LevelResultData>>().FromInstance(
            std::make_shared<SubjectStream<screens::IGameCompletedStream<LevelConfigData, LevelResultData>,
                                           screens::EndGameResult<LevelConfigData, LevelResultData>>>());
        c.Bind<ads::IAdRewardedResultStream<RewardedAdSourceType>>().FromInstance(
            std::make_shared<SubjectStream<ads::IAdRewardedResultStream<RewardedAdSourceType>,
                                           ads::AdRewardedResult<RewardedAdSourceType>>>());
        c.Bind<data::ILocalizationManager>().FromInstance(localization);
        c.Bind<screens::ICurrentMenuStateController>().FromInstance(menu);
        // The ids must match those in the controllers' DI_INJECT lists; for the cameras, which
        // share one type, the id is what tells them apart.
        c.Bind<ui::IClickStream>().FromInstance(currencyButton).WithId(MissionsPopupIds::SplashCurrencyButton);
        c.Bind<MissionsPopupExposer>().FromInstance(exposer);
        c.Bind<engine::Camera>()
            .FromInstance(cameras->CreateChild("Popup")->AddComponent<engine::Camera>())
            .WithId(MissionsPopupIds::PopupCamera);
        c.Bind<engine::Camera>()
            .FromInstance(cameras->CreateChild("Splash")->AddComponent<engine::Camera>())
            .WithId(MissionsPopupIds::SplashCamera);
        c.Bind<engine::Camera>()
            .FromInstance(cameras->CreateChild("Foreground")->AddComponent<engine::Camera>())
            .WithId("Foreground/Camera");
        c.Bind<ui::SoftCurrencyIcon>().FromInstance(splashIcon).WithId(MissionsPopupIds::SplashSoftCurrencyIcon);
        c.Bind<ui::SoftCurrencyIncrementAnimatorScript>().FromInstance(coinAnimator);
        c.Install<levels::MissionsInstaller<Data>>();
        // GameMissionsInstaller is not installed, because it would bind the clock-seeded picks.
        // The four controllers it binds are repeated below, so a controller added to the installer
        // has to be added here as well.
        c.Bind<levels::IMissionsRandom>().FromInstance(random);
        using Bind = framework::DiContainerExtensions;
        Bind::BindController<GameMissionsController>(c);
        Bind::BindController<GameMissionsProgressionController>(c);
        Bind::BindController<MissionsPopupController>(c);
        Bind::BindController<MissionsPopupVisibilityController>(c);
    }

    // Starts the container before resolving from it, and subscribes to the payments before Load
    // can create a mission, so that none is missed. The step of zero milliseconds runs the loop
    // once without advancing the time.
    void Start() {
        container.Start();
        missions = container.Resolve<levels::MissionsController<Data>>();
        popup = container.Resolve<MissionsPopupController>();
        pay = rx::From(std::static_pointer_cast<levels::IIncrementSoftCurrencyFromMissionStream>(missions))
                  .Subscribe(
                      [this](const levels::IncrementSoftCurrencyFromMissionSignal& s) { paid.push_back(s.Amount); });
        engine.loop.Step(std::chrono::milliseconds(0));
    }
    // Asks for the missions first, then reports loading as completed, at which point the popup
    // controller reads its translated text. Before this call there is no running set.
    void Load() {
        wantToInitialize->OnNext({});
        loadingCompleted->Send(rx::Unit{});
    }
    std::string RemainingText() const { return exposer->RemainingTimeText->GetText(); }
    // Steps in frames of 20 ms and rounds up: 1000 ms takes 50 steps, 1010 ms takes 51. Zero or a
    // negative time takes no step.
    void Wait(std::chrono::milliseconds time) {
        for (auto left = time; left.count() > 0; left -= std::chrono::milliseconds(20))
            engine.loop.Step(std::chrono::milliseconds(20));
    }
};

TEST(TemplateMissionsPopup, ShowsTheTimeLeftEachSecondAndNoMissionsWithoutASet) {
    PopupRun run;
    // A fixed clock keeps the real time out of the countdown, so the expected texts can be exact
    // to the second.
    run.engine.time.Clock().SetUtcNow(std::chrono::system_clock::time_point{std::chrono::hours{12}});
    run.Start();
    run.popupRoot->SetActive(true);
    // Without a set, RemainingTime returns NoMissionsText and leaves the kept text and its
    // translation aside.
    EXPECT_EQ(run.RemainingText(), "*No missions for now*");
    run.popupRoot->SetActive(false);

    run.random->picks = {0};
    run.Load();
    run.popupRoot->SetActive(true);
    // No time has passed since the set was created, so the full duration is left. It reads as 24
    // hours because the hours are not wrapped into a day.
    EXPECT_EQ(run.RemainingText(), "New missions in 24:00:00") << "once at opening, with the translation";
    run.Wait(std::chrono::milliseconds(1000));
    EXPECT_EQ(run.RemainingText(), "New missions in 23:59:59");
    run.Wait(std::chrono::milliseconds(1000));
    EXPECT_EQ(run.RemainingText(), "New missions in 23:59:58");
    run.popupRoot->SetActive(false);
    // Hiding ended the tick, so the last text stays. A tick still running would have brought it to
    // 23:59:56.
    run.Wait(std::chrono::milliseconds(2000));
    EXPECT_EQ(run.RemainingText(), "New missions in 23:59:58") << "only while the popup is shown";
}

TEST(TemplateMissionsPopup, RowsAreRefilledAtOnceAndACompletedMissionIsCollectedWithItsCoins) {
    PopupRun run;
    run.Start();
    // Two picks are scripted for the first set; they decide which missions and tiers the rows
    // below show.
    run.random->picks = {0, 1};
    run.Load();
    run.popupRoot->SetActive(true);
    const auto rows = run.popup->ShownRows();
    // Stops the test on a wrong count, because the lines below index the rows directly.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->missionText->GetText(), "Connect to the game");
    EXPECT_EQ(rows[0]->rewardAmountText->GetText(), "10");
    // The connection already counts as the mission's one step, so the mission is complete when the
    // popup first shows it.
    EXPECT_EQ(rows[0]->progressBar->ProgressText->GetText(), "1 / 1");
    EXPECT_EQ(rows[1]->missionText->GetText(), "Complete 10 levels");
    EXPECT_EQ(rows[2]->progressBar->ProgressText->GetText(), "0 / 5");

    // The ConnectToGame row plays its progress, then its completion, then its coins fly: the reward is paid.
    run.Wait(std::chrono::milliseconds(1100));
    run.Wait(std::chrono::milliseconds(1200));
    // Called by hand to start the coins at a known moment. The payment must equal the reward text
    // of the row, 10, and a second payment would add an entry and fail the comparison.
    rows[0]->InformStartPlaySoftCurrencyAnimation();
    EXPECT_EQ(run.paid, std::vector<std::int32_t>{10});
    EXPECT_TRUE(run.missions->RunningMissions()->Value().Value->Missions[0]->Collected());

    // A new set refills the rows at once, without a fade.
    run.random->picks = {0};
    // The popup is still open, so its subscription to the running set refills the rows within this
    // call. The rows are fetched again below because the earlier vector still points to those of
    // the first set.
    run.container.Resolve<GameMissionsController>()->CreateNewMissions();
    EXPECT_EQ(run.popup->ShownRows().size(), 3u);
    EXPECT_EQ(run.popup->ShownRows()[1]->missionText->GetText(), "Watch 5 videos");
}

TEST(TemplateMissionsPopup, RequestedOnTheOpenSplashScreenWithNewsAndByTheCurrencyButton) {
    PopupRun run;
    run.Start();
    // Declared before the subscription that refers to it, so the counter is destroyed after it.
    struct {
        int count = 0;
    } requests;
    const auto counting =
        rx::From(run.container.Resolve<levels::IWantToShowMissionPopupStream>()).Subscribe([&requests](rx::Unit) {
            ++requests.count;
        });
    // The splash screen is fully open here, which shows that an open screen without a running set
    // sends no request.
    run.menu->Set(screens::MenuType::LoadingMenu, screens::MenuType::SplashMenu, screens::TransitionState::Done);
    EXPECT_EQ(requests.count, 0) << "no set yet";
    run.random->picks = {0};
    // Loading publishes a set but brings no new menu state, so it causes no request by itself.
    run.Load();
    // With the transition still closing one screen and opening the other, IsOpen does not hold for
    // the splash screen.
    run.menu->Set(screens::MenuType::LoadingMenu, screens::MenuType::SplashMenu,
                  screens::TransitionState::Closing | screens::TransitionState::Opening);
    EXPECT_EQ(requests.count, 0) << "not open yet";
    // The popup was never shown, so the completed step is still undisplayed and the reward
    // uncollected: both halves of the condition in Check hold, yet one request is sent.
    run.menu->Set(screens::MenuType::LoadingMenu, screens::MenuType::SplashMenu, screens::TransitionState::Done);
    EXPECT_EQ(requests.count, 1) << "the ConnectToGame progress is new";
    // The click adds its own request, whatever the state of the missions.
    run.currencyButton->PressedOverEntered();
    EXPECT_EQ(requests.count, 2);
}

}  // namespace
}  // namespace baselode
