/*
 * Runs the template's main scene frame by frame under controlled time and checks its start, its
 * wiring, the first-start consent and one level played to its end. The fixture's helpers build on
 * each other: one loads the scene and checks the log, and another goes on from there through the
 * consent and missions popups to the splash screen. Tests then resolve objects from the container,
 * press buttons, step enough frames for the transitions and read the resulting state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "contracts/screens/game_completed_stream.h"
#include "contracts/screens/menu_state_streams.h"
#include "contracts/screens/popup_state.h"
#include "platform/engine/frame_loop.h"
#include "platform/engine/log.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/engine/testing/scoped_paths.h"
#include "platform/engine/testing/scoped_time.h"
#include "platform/prefs/testing/scoped_preference_store.h"
#include "platform/rx/rx.h"
#include "template/gallery/category_list.h"
#include "template/gallery/level_list.h"
#include "template/main_scene/plugin_initialization_order_controller.h"
#include "template/main_scene/template_scenes.h"
#include "template/main_scene/testing/golden_file.h"
#include "template/popups/popup_type.h"
#include "template/records/level_records.h"
#include "ui/animator/generated/common_button_ac.h"

namespace baselode {
namespace {

using namespace std::chrono_literals;
using screens::MenuType;
using CategoryRow = CategoryListItemExposer<LevelConfigData, CategoryConfigurationData, LevelSaveData>;
using CategoryList = CategoryListConfiguration<LevelConfigData, CategoryConfigurationData, LevelSaveData, PopupType>;
using LevelRow = TwoLevelsListItemExposer<LevelConfigData, CategoryConfigurationData, LevelSaveData>;
using LevelList = LevelListConfiguration<LevelConfigData, CategoryConfigurationData, LevelSaveData, PopupType>;
using Result = screens::EndGameResult<LevelConfigData, LevelResultData>;

// Members are destroyed in reverse order of declaration, so the scene manager and the frame loop
// go before the scoped time, log, folders and preferences they run on. Keep the scoped members
// first.
class TemplateMainScene : public ::testing::Test {
protected:
    engine::ScopedVirtualTime time;
    engine::ScopedLogCapture log;
    engine::ScopedTempDataFolder data;
    prefs::ScopedPreferenceStore preferences;
    // The template build's own assets: its catalogue beside the shared table and configuration asset.
    engine::ScopedAssetsFolder content{std::string(TESS_CONTENT_DIR) + "/template"};
    engine::FrameLoop loop;
    engine::SceneManager scenes;

    // Joins the captured error messages, one per line, and is empty if there are none. Comparing
    // the text with "" makes a failing test print the messages themselves.
    std::string Errors() {
        std::string all;
        for (const auto& message : log.Sink().Messages(engine::LogLevel::Error))
            all += message + "\n";
        return all;
    }

    // Loads the main scene and returns its container, which belongs to the active scene and not to
    // the caller. The checks on the name, the container and the log run for every test that starts
    // here.
    di::Container& Load() {
        RegisterTemplateScenes(scenes);
        scenes.LoadScene(MainSceneIndex);
        // One frame is stepped before the active scene is read, so that the load has taken effect
        // by then.
        loop.Step(10ms);
        EXPECT_EQ(scenes.ActiveScene().Name(), "Main");
        EXPECT_NE(scenes.ActiveScene().GetContainer(), nullptr);
        EXPECT_EQ(Errors(), "");
        return *scenes.ActiveScene().GetContainer();
    }

    // Steps frames of 16 ms. The usual 120 make 1.92 seconds, while a show or hide of 0.3 seconds
    // takes 19 frames, so several transitions in a row fit in one call.
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            loop.Step(16ms);
    }

    // Loads the scene and lets a first start through: the consent popup is accepted once it is shown.
    di::Container& Started() {
        di::Container& container = Load();
        Frames(120);
        // The click is set on the animation receiver directly and not through the button, whose
        // own click would lead to the same call.
        container
            .Resolve<ui::GeneratedParameterManipulation::CommonButtonAC::CommonButtonACReceiver>(
                "Popup/Gdpr/AcceptButton")
            ->ClickSet();
        Frames(120);
        // A first start has new missions to show: their popup opens on the splash screen and is closed.
        const auto popup = container.Resolve<screens::IPopupController<PopupType>>()->CurrentPopupState();
        // The popup state is a live handle: the same one shows the missions popup here and the
        // closed state after the button is pressed.
        EXPECT_EQ(popup->Value().CustomInfo, PopupType::Missions);
        EXPECT_TRUE(container.Resolve<engine::Button>("MissionPopup/OKButton")->Press());
        Frames(120);
        EXPECT_EQ(popup->Value().TransitionState, screens::PopupTransitionState::Closed);
        return container;
    }
};

TEST_F(TemplateMainScene, StartsWithEveryFeatureAndNoError) {
    // The checks are those in Load, so loading without a logged error is the whole test.
    Load();
}

// The wiring of the main scene, kept in the repository so that a change to it shows in review.
TEST_F(TemplateMainScene, WiringMatchesTheGoldenFile) {
    di::Container& container = Load();
    std::ostringstream graph;
    container.WriteWiringGraph(graph);
    // The directory and the file name are joined as adjacent string literals, so the macro must
    // expand to a literal and not to a variable.
    testing::ExpectMatchesGoldenFile(graph.str(), TESS_TEMPLATE_TESTING_DIR "/main_scene_wiring.dot");
}

// A first start: the loading screen opens, the chain asks for consent and waits on the consent popup; accepting
// it lets the other steps answer in order, and the splash screen opens.
TEST_F(TemplateMainScene, AFirstStartWaitsForConsentThenOpensTheSplashScreen) {
    di::Container& container = Load();
    std::vector<float> progress;
    std::vector<screens::MenuState> states;
    int completed = 0;
    // The callbacks write to local variables by reference, so the subscriptions must not outlive
    // the test body; they are disposed at its end, before those locals go, while the container
    // lives on in the fixture.
    auto progressWatch = rx::From(container.Resolve<ILoadingProgressionStream>()).Subscribe([&](float value) {
        progress.push_back(value);
    });
    auto stateWatch =
        rx::From(container.Resolve<screens::ICurrentMenuStateStream>()).Subscribe([&](const screens::MenuState& state) {
            states.push_back(state);
        });
    auto completedWatch =
        rx::From(container.Resolve<gameplay::ILoadingCompletedStream>()).Subscribe([&](rx::Unit) { ++completed; });
    const auto popup = container.Resolve<screens::IPopupController<PopupType>>()->CurrentPopupState();
    std::vector<screens::PopupState<PopupType>> popups;
    auto popupWatch =
        rx::From(popup).Subscribe([&](const screens::PopupState<PopupType>& value) { popups.push_back(value); });

    Frames(120);
    EXPECT_EQ(popup->Value().CustomInfo, PopupType::GDPR);
    EXPECT_EQ(popup->Value().TransitionState, screens::PopupTransitionState::Opened);
    ASSERT_FALSE(progress.empty());
    // Progress stands at one tenth while consent is pending: the first of ten steps has answered
    // and the chain goes no further.
    EXPECT_FLOAT_EQ(progress.back(), 1.0f / 10.0f);
    EXPECT_EQ(completed, 0);
    ASSERT_FALSE(states.empty());
    EXPECT_TRUE(states.back().IsOpen(MenuType::LoadingMenu));

    container
        .Resolve<ui::GeneratedParameterManipulation::CommonButtonAC::CommonButtonACReceiver>("Popup/Gdpr/AcceptButton")
        ->ClickSet();
    Frames(120);
    // The history of popup states is searched because the current state is no use by now: the
    // missions popup opens after consent and replaces the consent popup's closed state.
    const auto gdprClosed = std::find_if(popups.begin(), popups.end(), [](const screens::PopupState<PopupType>& value) {
        return value.CustomInfo == PopupType::GDPR && value.TransitionState == screens::PopupTransitionState::Closed;
    });
    EXPECT_NE(gdprClosed, popups.end());
    // Ten steps give eleven values, from 0.0 at the start through 0.1, 0.2 and so on to 1.0. The
    // exact count also catches a value sent twice.
    ASSERT_EQ(progress.size(), 11U);
    for (std::size_t k = 0; k < progress.size(); ++k)
        EXPECT_FLOAT_EQ(progress[k], static_cast<float>(k) / 10.0f) << k;
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(states.back().IsOpen(MenuType::SplashMenu));
    EXPECT_EQ(Errors(), "");
    progressWatch->Dispose();
    stateWatch->Dispose();
    completedWatch->Dispose();
    popupWatch->Dispose();
}

// The gallery to the end of a level: a tap on the first category opens its levels, a tap on its first level
// opens the game screen with the placeholder game, and its end button gives the end-of-level screen and the
// level's result.
TEST_F(TemplateMainScene, ALevelTappedInTheGalleryPlaysThePlaceholderGameToItsEnd) {
    di::Container& container = Started();
    const auto state = container.Resolve<screens::ICurrentMenuStateController>();
    ASSERT_TRUE(state->CurrentMenuState()->Value().IsOpen(MenuType::SplashMenu));
    std::vector<Result> results;
    auto resultWatch = rx::From(container.Resolve<screens::IGameCompletedStream<LevelConfigData, LevelResultData>>())
                           .Subscribe([&](const Result& result) { results.push_back(result); });

    // The container hands out the list by its interface; the cast reaches the concrete
    // configuration, whose subject lets the test visit the rows.
    const auto categories = std::dynamic_pointer_cast<CategoryList>(
        container.Resolve<ui::IInfiniteListConfiguration<CategoryRow>>("Splash/CategoryList"));
    ASSERT_NE(categories, nullptr);
    std::shared_ptr<CategoryRow> firstCategory;
    // The callback must run before OnNext returns, as the row it stores is checked right after.
    // Inactive rows are passed over, since they are not on show.
    categories->ListApplyOnAllListElementsIntentSubject.OnNext([&](const auto& items) {
        for (const auto& [index, row] : items) {
            if (index == 0 && row->Owner().ActiveSelf())
                firstCategory = row;
        }
    });
    ASSERT_NE(firstCategory, nullptr);
    ASSERT_TRUE(firstCategory->SelectCategoryButton.Lock()->Press());
    Frames(120);

    const auto levels = std::dynamic_pointer_cast<LevelList>(
        container.Resolve<ui::IInfiniteListConfiguration<LevelRow>>("Splash/LevelList"));
    ASSERT_NE(levels, nullptr);
    ASSERT_TRUE(levels->IsActive()->Value());
    // The category's first level, on the row of the lowest index shown.
    std::shared_ptr<LevelRow> firstRow;
    std::int32_t firstIndex = 0;
    levels->ListApplyOnAllListElementsIntentSubject.OnNext([&](const auto& items) {
        for (const auto& [index, row] : items) {
            // The first active row is taken whatever its index, and a later one only if its index
            // is lower: active rows 3, 1 and 2 leave row 1. Until a row is stored, firstIndex has
            // no meaning.
            if (row->Owner().ActiveSelf() && (!firstRow || index < firstIndex)) {
                firstRow = row;
                firstIndex = index;
            }
        }
    });
    ASSERT_NE(firstRow, nullptr) << Errors();
    const auto tile = firstRow->TileAt(0);
    ASSERT_NE(tile, nullptr);
    ASSERT_NE(tile->LevelConf(), nullptr);
    // The identifier confirms that the tapped tile is the first level, so a change in the list's
    // order fails here and not later in the game.
    EXPECT_EQ(tile->LevelConf()->Id(), "1");
    ASSERT_TRUE(tile->Button.Lock()->Press());
    Frames(120);
    EXPECT_TRUE(state->CurrentMenuState()->Value().IsOpen(MenuType::InGameMenu));

    // The game is ended without any score being added, which is why the result below is a loss
    // with 0 and the text reads "Lose - (0%)".
    ASSERT_TRUE(container.Resolve<engine::Button>("Game/EndGameButton")->Press());
    Frames(120);
    EXPECT_TRUE(state->CurrentMenuState()->Value().IsOpen(MenuType::EndGameMenu));
    // Exactly one result may arrive for one finished level; the size is asserted first because the
    // lines below index into the vector.
    ASSERT_EQ(results.size(), 1U);
    EXPECT_EQ(results[0].UserLevelStatus, screens::UserLevelStatus::Lose);
    EXPECT_EQ(results[0].ResultData, 0.0f);
    EXPECT_EQ(container.Resolve<engine::Text>("EndGameMenu/EndGameText")->GetText(), "Lose - (0%)");
    EXPECT_EQ(Errors(), "");
    resultWatch->Dispose();
}

}  // namespace
}  // namespace baselode
