/*
 * Plays short scripts against a small menu and checks which objects are tapped, what the journal
 * records and which errors come out. ScriptScene holds the engine, the container, the journal and
 * one button whose clicks it counts. Play runs a script frame by frame: the engine steps, then
 * PointerClicks reads the input, then the player acts. The lookup tests also call FindScriptTarget
 * directly.
 */
#include "app/tessaroon/script_player.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/tessaroon/game_journal.h"
#include "app/tessaroon/input_script.h"
#include "app/tessaroon/pointer_clicks.h"
#include "platform/di/container.h"
#include "platform/engine/canvas.h"
#include "platform/engine/graphics.h"
#include "platform/engine/input.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/testing/engine_scope.h"
#include "platform/rx/rx.h"

namespace tessaroon {
namespace {

using ::testing::HasSubstr;

// An overlay canvas "Menu" with a button "Menu/Panel/Play" at (100, 100)-(300, 200), also bound as "Menu/PlayButton".
struct ScriptScene {
    engine::testing::EngineScope engine;
    di::Container container;
    std::ostringstream out;
    // The journal writes to out and its clock reads engine, so both are declared above it and
    // outlive it.
    GameJournal journal{out, [this] { return static_cast<double>(engine.loop.UnscaledTime()); }};
    PointerClicks clicks;
    std::shared_ptr<engine::SceneObject> menu = engine::SceneObject::Create("Menu");
    std::shared_ptr<engine::SceneObject> play;
    std::shared_ptr<engine::Button> button;
    int clicked = 0;
    rx::CompositeDisposable subscriptions;

    ScriptScene() {
        engine::InputFeeder::Reset();
        menu->AddComponent<engine::Canvas>();
        auto panel = engine::SceneObject::Create("Panel", menu.get());
        auto panelRect = panel->AddComponent<engine::RectTransform>();
        // Anchors at the parent's corners with no extra size make the panel fill the canvas, so
        // positions inside it are also screen pixels.
        panelRect->SetAnchorMin({0.0f, 0.0f});
        panelRect->SetAnchorMax({1.0f, 1.0f});
        panelRect->SetSizeDelta({0.0f, 0.0f});
        play = engine::SceneObject::Create("Play", panel.get());
        auto rect = play->AddComponent<engine::RectTransform>();
        // The button is placed by its lower-left corner. It spans 100 to 300 across and 100 to 200
        // up, so its centre, where taps land, is (200, 150).
        rect->SetAnchorMin({0.0f, 0.0f});
        rect->SetAnchorMax({0.0f, 0.0f});
        rect->SetPivot({0.0f, 0.0f});
        rect->SetAnchoredPosition({100.0f, 100.0f});
        rect->SetSizeDelta({200.0f, 100.0f});
        button = play->AddComponent<engine::Button>();
        subscriptions.Add(button->OnClick().Subscribe([this](rx::Unit) { ++clicked; }));
        // No object is named "PlayButton", so this identifier can be found through the binding
        // alone.
        container.Bind<engine::Button>().FromInstance(button).WithId("Menu/PlayButton");
        container.Start();
    }
    ~ScriptScene() { engine::InputFeeder::Reset(); }

    // Plays the script to its end, a frame at a time; the number of frames it took.
    int Play(const char* text) {
        // Each call starts a new player, but the scene, the click count and the journal text carry
        // over from one call to the next.
        ScriptPlayer player(ParseInputScript(text, "play.txt"), journal);
        int frames = 0;
        // The limit ends a script whose wait never comes true; the caller then gets 100 instead of
        // a hanging test.
        while (!player.Finished() && frames < 100) {
            engine.Step();
            ++frames;
            // Clicks are read before the player acts, so a tap fed in this frame reaches the
            // button in a later one, after the engine has stepped.
            clicks.Update(engine.scenes);
            player.Update(engine.scenes, &container, engine.loop.FrameCount(), engine.loop.UnscaledTime());
        }
        return frames;
    }
};

TEST(ScriptPlayer, FindsATargetByItsBindingItsPathOrTheEndOfItsPath) {
    ScriptScene scene;
    struct Row {
        const char* identifier;
        bool found;
    };
    const Row rows[] = {
        {"Menu/PlayButton", true},  // bound under that identifier
        {"Menu/Panel/Play", true},  // the path from a root
        {"Panel/Play", true},       // the path's last names
        {"Play", true},
        {"Menu/Play", false},  // not a path from the root, and no "Play" sits right under a "Menu"
        {"Panel/Missing", false},
        {"Menu//Play", false},
        {"", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.identifier);
        const auto found = FindScriptTarget(scene.engine.scenes, &scene.container, row.identifier);
        // The rows marked true must all lead to the same Play object, whichever way it was found.
        EXPECT_EQ(found, row.found ? scene.play : nullptr);
    }
    // The root is named Menu, so "Panel/Play" is no path from a root and only the search by the
    // end of a path can match it. That search passes over inactive objects.
    scene.play->SetActive(false);
    EXPECT_EQ(FindScriptTarget(scene.engine.scenes, &scene.container, "Panel/Play"), nullptr)
        << "the end of a path names only active objects";
}

TEST(ScriptPlayer, AShownTextPicksTheObjectThatShowsIt) {
    ScriptScene scene;
    // Two tiles with one name; only the second reads "2", and an inactive one reads "3".
    std::vector<std::shared_ptr<engine::SceneObject>> tiles;
    for (const char* number : {"1", "2", "3"}) {
        auto tile = engine::SceneObject::Create("Tile", scene.menu.get());
        tile->AddComponent<engine::RectTransform>();
        // The text sits on a child, so a tile matches through what is shown below it.
        engine::SceneObject::Create("Number", tile.get())->AddComponent<engine::Text>()->SetText(number);
        tiles.push_back(tile);
    }
    tiles[2]->SetActive(false);
    // The first tile matches the path too but shows "1", so the search must go on to its sibling.
    EXPECT_EQ(FindScriptTarget(scene.engine.scenes, &scene.container, "Menu/Tile", "2"), tiles[1]);
    EXPECT_EQ(FindScriptTarget(scene.engine.scenes, &scene.container, "Tile", "1"), tiles[0]);
    // The third tile does show "3", but it is inactive and its branch is not searched.
    EXPECT_EQ(FindScriptTarget(scene.engine.scenes, &scene.container, "Tile", "3"), nullptr);
    EXPECT_EQ(FindScriptTarget(scene.engine.scenes, &scene.container, "Number", "4"), nullptr);
    try {
        // The same miss through a whole script: the exception leaves Play, and its message names
        // the script line and the text looked for.
        scene.Play("tap Tile showing 4\n");
        ADD_FAILURE() << "tapped nothing";
    } catch (const ScriptRunError& error) {
        EXPECT_STREQ(error.what(), "play.txt:1: the scene has no object \"Tile\" showing \"4\"");
    }
}

TEST(ScriptPlayer, ATapGoesThroughTheInputToTheButtonUnderIt) {
    ScriptScene scene;
    scene.engine.Step();
    // One tap goes by the binding and one by the path, so two clicks are expected. The final wait
    // keeps the run going until the second press has been read; without it the script would be
    // finished in the frame that feeds that tap.
    scene.Play("tap Menu/PlayButton\ntap Panel/Play\nwait 1 frames\n");
    EXPECT_EQ(scene.clicked, 2);
    EXPECT_THAT(scene.out.str(), HasSubstr("input: tap Menu/PlayButton at (200, 150)"));

    // The button is there but something above it takes the tap: no click, as on a phone.
    auto cover = engine::SceneObject::Create("Cover", scene.menu.get());
    // The cover is made after the panel, so it is drawn above the button. It has no button itself,
    // and the count stays at 2.
    cover->AddComponent<engine::Image>()->GetRectTransform().SetSizeDelta({2000.0f, 3000.0f});
    scene.Play("tap Panel/Play\nwait 2 frames\n");
    EXPECT_EQ(scene.clicked, 2);
}

TEST(ScriptPlayer, AnInactiveOrMissingTargetStopsTheScriptAtItsLine) {
    ScriptScene scene;
    scene.engine.Step();
    scene.play->SetActive(false);
    try {
        scene.Play("wait 1 frames\ntap Menu/PlayButton\n");
        ADD_FAILURE() << "tapped an inactive object";
    } catch (const ScriptRunError& error) {
        EXPECT_STREQ(error.what(), "play.txt:2: the object \"Menu/PlayButton\" is not active, so it cannot be tapped");
    }
    try {
        scene.Play("tap Nowhere\n");
        ADD_FAILURE() << "tapped nothing";
    } catch (const ScriptRunError& error) {
        EXPECT_STREQ(error.what(), "play.txt:1: the scene has no object \"Nowhere\"");
    }
}

TEST(ScriptPlayer, WaitsForFramesSecondsAndAFrameThenPressesBack) {
    ScriptScene scene;
    bool backSeen = false;
    // The key counts as going down for a moment only, so the watcher looks in each Update phase
    // and the flag stays set once it was seen.
    const auto watch = scene.engine.loop.OnPhase(engine::FrameLoop::Phase::Update, [&] {
        backSeen = backSeen || engine::Input::GetKeyDown(engine::KeyCode::Escape);
    });
    // Frames of 20 ms: 3 frames, then 0.1 s (5 frames), then up to frame 12, then the back key (two frames).
    EXPECT_EQ(scene.Play("wait 3 frames\nwait 0.1 seconds\nat frame 12\nback\nwait 1 frame\n"), 15);
    EXPECT_TRUE(backSeen);
    EXPECT_THAT(scene.out.str(), HasSubstr("input: back key"));
}

}  // namespace
}  // namespace tessaroon
