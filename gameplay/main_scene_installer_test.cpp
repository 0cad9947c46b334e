/*
 * Runs the real main scene, with the program's own content, on virtual time and checks that its
 * features work together. The fixture replaces the clock, log, data folder and preferences, then
 * Load registers the scenes, loads the main one and steps one frame before handing out its
 * container. The tests resolve services from that container, step frames by hand and watch the
 * streams. Any error logged by a feature fails the test that checks for it, even when the values
 * are right.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "contracts/screens/menu_state_streams.h"
#include "contracts/screens/popup_state.h"
#include "contracts/screens/popup_type.h"
#include "gameplay/debug/debug_options.h"
#include "gameplay/economy/user_attributes_controller.h"
#include "gameplay/game_scenes.h"
#include "gameplay/rewards/tap_money_controllers.h"
#include "gameplay/startup/loading_progression_stream.h"
#include "levels/missions/missions_controller.h"
#include "platform/engine/frame_loop.h"
#include "platform/engine/log.h"
#include "platform/engine/paths.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/engine/testing/scoped_paths.h"
#include "platform/engine/testing/scoped_time.h"
#include "platform/prefs/testing/scoped_preference_store.h"
#include "platform/rx/rx.h"
#include "ui/animator/generated/common_button_ac.h"

#include <vector>

namespace gameplay {
namespace {

using namespace std::chrono_literals;

class GameplayMainScene : public ::testing::Test {
protected:
    // Members are built from top to bottom and destroyed in reverse, so the replaced clock, log,
    // folders and preferences are in place before the loop and scenes exist and stay until both
    // are gone.
    engine::ScopedVirtualTime time;
    engine::ScopedLogCapture log;
    engine::ScopedTempDataFolder data;
    prefs::ScopedPreferenceStore preferences;
    engine::ScopedAssetsFolder content{std::string(TESS_CONTENT_DIR)};
    engine::FrameLoop loop;
    engine::SceneManager scenes;

    // Joins the messages into one text, so that comparing it with an empty string prints the
    // actual errors when a test fails.
    std::string Errors() {
        std::string all;
        for (const auto& message : log.Sink().Messages(engine::LogLevel::Error))
            all += message + "\n";
        return all;
    }

    di::Container& Load() {
        RegisterGameScenes(scenes);
        scenes.LoadScene(MainSceneIndex);
        // The scene is loaded and started by this frame, not by LoadScene alone, so the checks
        // come after it.
        loop.Step(10ms);
        // These are EXPECT checks because the ASSERT forms return without a value and cannot be
        // used in a function that returns a reference.
        EXPECT_EQ(scenes.ActiveScene().Name(), "Main");
        EXPECT_NE(scenes.ActiveScene().GetContainer(), nullptr);
        EXPECT_EQ(Errors(), "");
        return *scenes.ActiveScene().GetContainer();
    }
};

TEST_F(GameplayMainScene, StartsWithEveryFeatureAndNoError) {
    // The checks are the ones inside Load: the scene's name, its container and an empty error log.
    Load();
}

// A consumer of the tap table injects the property and gets the controller's own object: a value set there is
// seen without injecting again.
TEST_F(GameplayMainScene, TheTapTableIsTheControllersOwnProperty) {
    di::Container& container = Load();
    const auto controller = container.Resolve<InGameClickSculptureController>();
    const auto forwarded = container.Resolve<UserAttributesController::ClickConfiguration>();
    // Compares addresses, not contents: a copy with equal values would fail, since a later change
    // to the controller's property would not reach it.
    EXPECT_EQ(forwarded.get(), controller->InGameClickSculptureConfiguration().get());
    EXPECT_EQ(container.Resolve<UserAttributesController::ClickConfiguration>().get(), forwarded.get());
}

// A first start: the loading screen opens, the chain asks for consent and waits on the consent popup; accepting
// it lets the other eleven steps answer, and the splash screen opens.
TEST_F(GameplayMainScene, AFirstStartWaitsForConsentThenOpensTheSplashScreen) {
    using screens::MenuType;
    using screens::TransitionState;
    di::Container& container = Load();
    std::vector<float> progress;
    std::vector<screens::MenuState> states;
    auto progressWatch = rx::From(container.Resolve<ILoadingProgressionStream>()).Subscribe([&](float value) {
        progress.push_back(value);
    });
    auto stateWatch =
        rx::From(container.Resolve<screens::ICurrentMenuStateStream>()).Subscribe([&](const screens::MenuState& state) {
            states.push_back(state);
        });
    const auto popup = container.Resolve<screens::IPopupController<screens::PopupType>>()->CurrentPopupState();
    const auto step = [this](int frames) {
        for (int i = 0; i < frames; ++i)
            loop.Step(16ms);
    };

    // 120 frames of 16 ms are 1.92 seconds of virtual time, enough for the consent popup to finish
    // opening.
    step(120);
    EXPECT_EQ(popup->Value().CustomInfo, screens::PopupType::GDPR);
    EXPECT_EQ(popup->Value().TransitionState, screens::PopupTransitionState::Opened);
    // Has to stop the test here, because calling back() on an empty vector is undefined.
    ASSERT_FALSE(progress.empty());
    // One of the thirteen steps has answered; the consent step is the second and holds the chain
    // at 1/13.
    EXPECT_FLOAT_EQ(progress.back(), 1.0f / 13.0f);
    ASSERT_FALSE(states.empty());
    EXPECT_TRUE(states.back().IsOpen(MenuType::LoadingMenu));

    // Presses the button through its animator's Click trigger, so the test needs no pointer input.
    container
        .Resolve<ui::GeneratedParameterManipulation::CommonButtonAC::CommonButtonACReceiver>("Popup/Gdpr/AcceptButton")
        ->ClickSet();
    step(120);
    EXPECT_EQ(popup->Value().TransitionState, screens::PopupTransitionState::Closed);
    EXPECT_EQ(popup->Value().ClosingReason, screens::PopupClosingReason::Close);
    // Fourteen values: the starting 0, then one for each of the thirteen steps, 1/13 up to 13/13.
    // The exact count and the loop below rule out a skipped or repeated step.
    ASSERT_EQ(progress.size(), 14U);
    for (std::size_t k = 0; k < progress.size(); ++k)
        EXPECT_FLOAT_EQ(progress[k], static_cast<float>(k) / 13.0f) << k;
    EXPECT_TRUE(states.back().IsOpen(MenuType::SplashMenu));
    EXPECT_EQ(Errors(), "");
    // The scene's streams outlive this body, while the callbacks hold references to its local
    // vectors, so the subscriptions end here.
    progressWatch->Dispose();
    stateWatch->Dispose();
}

// The debug menu's missions reset reaches the running missions controller: a new set replaces the one a new
// player was given.
TEST_F(GameplayMainScene, TheDebugMissionsResetMakesANewSet) {
    di::Container& container = Load();
    const auto step = [this](int frames) {
        for (int i = 0; i < frames; ++i)
            loop.Step(16ms);
    };
    // Consent is given first, as on a first start, so that the startup chain can finish before the
    // missions are read.
    step(120);
    container
        .Resolve<ui::GeneratedParameterManipulation::CommonButtonAC::CommonButtonACReceiver>("Popup/Gdpr/AcceptButton")
        ->ClickSet();
    step(120);
    const auto running =
        container.Resolve<levels::MissionsController<levels::MissionLevelConfigurationData>>()->RunningMissions();
    ASSERT_TRUE(running->Value().HasValue);
    // The controller keeps one set object and fills it again: the missions in it are new.
    const auto before = running->Value().Value->Missions;
    ASSERT_FALSE(before.empty());
    int published = 0;
    // Skip(1) drops the value delivered on subscribing, so the counter sees only what is published
    // afterwards.
    auto watch = rx::From(running).Skip(1).Subscribe([&](const auto&) { ++published; });

    DebugOptions::Instance().ResetMissions();
    // No frame is stepped in between, so the new set has to be published within the reset call
    // itself, and exactly once.
    EXPECT_EQ(published, 1);
    const auto after = running->Value().Value->Missions;
    ASSERT_FALSE(after.empty());
    for (const auto& mission : after)
        EXPECT_EQ(std::find(before.begin(), before.end(), mission), before.end());
    watch->Dispose();
    EXPECT_EQ(Errors(), "");
}

}  // namespace
}  // namespace gameplay
