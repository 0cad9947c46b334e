/*
 * Checks which intent the controller publishes for a tap and for an unlocked category. ClickWorld
 * builds a complete menu world around the real controller and records what LastClickedLevel emits
 * after its initial value. Tests push levels in through Tap or straight into LastRawClickedLevel,
 * then compare the recorded entries and, for failures, the captured log.
 */
#include "levels/menu/level_clicked_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/di_container_extensions.h"
#include "levels/testing/menu_world.h"
#include "platform/engine/log.h"
#include "platform/engine/testing/scoped_log.h"
#include "screens/testing/screen_fakes.h"

namespace levels {
namespace {

using Clicks = LevelClickedController<LevelConfigData, CategoryConfigurationData, LevelSaveData>;
using Info = LevelClickedInfo<LevelConfigData>;
using screens::MenuType;
using screens::TransitionState;

// L2 and I1 carry thresholds of 3 and 9 saved levels. B holds two levels, so that the unlock test
// can tell the first from the other.
constexpr const char* kCatalogue = R"({"version": "1",
    "categories": [{"id": "A"}, {"id": "B"}, {"id": "Imported"}],
    "levels": [{"id": "L1", "cid": "A"}, {"id": "L2", "cid": "A", "rcl": 3},
               {"id": "L7", "cid": "B"}, {"id": "L8", "cid": "B"}, {"id": "I1", "cid": "Imported", "rcl": 9}]})";

// A level of another catalogue, of a category that the game's catalogue may lack.
std::shared_ptr<testing::Level> ForeignLevel(const std::string& id, const std::string& category) {
    // Parsing a separate catalogue gives an object that is not the one the game's catalogue holds,
    // even for an equal id. That lets a test tell by pointer which of the two was published.
    const auto other =
        testing::ParseCatalogue(R"({"version": "1", "categories": [{"id": ")" + category +
                                R"("}], "levels": [{"id": ")" + id + R"(", "cid": ")" + category + R"("}]})");
    return other->LevelConfigurations().find(id)->second;
}

// Each test builds its own world, so the recorded entries start out empty.
struct ClickWorld : testing::MenuWorld {
    std::shared_ptr<Clicks> clicks;
    std::vector<Info> published;
    rx::Subscription recording;

    explicit ClickWorld(const std::string& catalogue = kCatalogue) : MenuWorld(catalogue) {
        // Bundles are shipped before the container starts, so that a tap on a level of these
        // categories can come out as LevelIsPlayable and not as MustBeDownloaded.
        for (const char* category : {"a", "b", "imported"})
            ShipBundle(category, "1");
        framework::DiContainerExtensions::BindController<Clicks>(container);
        container.Start();
        clicks = container.Resolve<Clicks>();
        // Skip(1) leaves out the value present at subscription, so published holds only what
        // happens afterwards.
        recording = rx::From(clicks->LastClickedLevel()).Skip(1).Subscribe([this](const Info& info) {
            published.push_back(info);
        });
    }
    // The subscription writes into published through this, so it is ended before the members are
    // destroyed.
    ~ClickWorld() { recording->Dispose(); }

    // The forced write makes two taps on one id count as two.
    void Tap(const std::string& id) { clicks->LastRawClickedLevel().SetValueAndForceNotify(LevelOf(id)); }
    std::vector<ClickedLevelIntent> Intents() const {
        std::vector<ClickedLevelIntent> intents;
        for (const auto& info : published)
            intents.push_back(info.ClickedLevelIntent);
        return intents;
    }
};

TEST(LevelsLevelClicked, ATapDuringAScreenChangeIsDroppedAndNotKept) {
    ClickWorld world;
    EXPECT_EQ(world.clicks->LastClickedLevel()->Value(), Info{});
    // The filter compares with Done alone, so every other phase, the cast value included, must
    // drop the tap.
    for (const auto phase : {TransitionState::Opening, TransitionState::Closing, static_cast<TransitionState>(6),
                             TransitionState::TryingToShowInterstitial}) {
        world.menuState->Set(MenuType::SplashMenu, MenuType::InGameMenu, phase);
        world.Tap("L1");
    }
    EXPECT_TRUE(world.published.empty());
    // Reaching Done must not replay the four dropped taps; the new tap below gives the single
    // entry.
    world.menuState->Set(MenuType::InGameMenu, MenuType::SplashMenu, TransitionState::Done);
    EXPECT_TRUE(world.published.empty());
    world.Tap("L1");
    EXPECT_EQ(world.Intents(), (std::vector<ClickedLevelIntent>{ClickedLevelIntent::LevelIsPlayable}));
}

TEST(LevelsLevelClicked, TappingThePlayableLevelTwiceNotifiesTwiceWithTheCataloguesObject) {
    ClickWorld world;
    world.Tap("L1");
    world.Tap("L1");
    ASSERT_EQ(world.published.size(), 2u);
    // Pointer comparison: the entry must hold the catalogue's object, not a copy.
    EXPECT_EQ(world.published[1].LevelConfiguration, world.LevelOf("L1"));
}

TEST(LevelsLevelClicked, TheImportedCategoryPlaysAnyLevelAndAMissingCategoryOnlyWarns) {
    engine::ScopedLogCapture log;
    ClickWorld world;
    // I1 requires 9 saved levels, yet the imported check comes before the count and gives
    // LevelIsPlayable.
    world.Tap("I1");  // far below its threshold
    ASSERT_EQ(world.Intents(), (std::vector<ClickedLevelIntent>{ClickedLevelIntent::LevelIsPlayable}));

    // A level object from outside the catalogue: the tapped object itself is published.
    const auto foreign = ForeignLevel("new", "Imported");
    world.clicks->LastRawClickedLevel().SetValueAndForceNotify(foreign);
    ASSERT_EQ(world.published.size(), 2u);
    EXPECT_EQ(world.published[1].LevelConfiguration, foreign);

    // The count stays at 2, because an unknown category ends the decision before anything is
    // published.
    world.clicks->LastRawClickedLevel().SetValueAndForceNotify(ForeignLevel("X1", "Unknown"));
    EXPECT_EQ(world.published.size(), 2u);
    EXPECT_TRUE(
        log.Sink().Contains(engine::LogLevel::Warning, "Impossible to find a category (id Unknown) for level id X1"));
}

// Shows that the category check comes before the imported shortcut: with only A in the catalogue,
// the imported level is refused like any other.
TEST(LevelsLevelClicked, WithoutAnImportedCategoryItsLevelOnlyWarns) {
    engine::ScopedLogCapture log;
    ClickWorld world(R"({"version": "1", "categories": [{"id": "A"}], "levels": [{"id": "L1", "cid": "A"}]})");
    world.clicks->LastRawClickedLevel().SetValueAndForceNotify(ForeignLevel("I1", "Imported"));
    EXPECT_TRUE(world.published.empty());
    EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Warning, "Impossible to find a category (id Imported)"));
}

TEST(LevelsLevelClicked, ALevelTheCurrentCatalogueLacksIsAnErrorAndNoDecision) {
    engine::ScopedLogCapture log;
    ClickWorld world;
    // Taken before the catalogue changes, so the tap carries an object of version 1.
    const auto old = world.LevelOf("L1");
    // Version 2 keeps category A but lists only L5. The tap therefore passes the category check
    // and fails later, when L1 is looked up by id for publishing.
    world.currentCatalogue.SetValue(testing::Game{testing::ParseCatalogue(
        R"({"version": "2", "categories": [{"id": "A"}], "levels": [{"id": "L5", "cid": "A"}]})")});
    world.clicks->LastRawClickedLevel().SetValueAndForceNotify(old);
    EXPECT_TRUE(world.published.empty());
    EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Error, "Impossible to find level in LevelClickedController"));
}

TEST(LevelsLevelClicked, AnUnlockedCategoryAnnouncesItsFirstLevelOneFrameLater) {
    ClickWorld world;
    world.categoryStore->UnlockContent("B", UnlockSource::SoftCurrency);
    EXPECT_TRUE(world.published.empty());
    // The announcement waits for one frame, so nothing may be recorded before this step and
    // exactly one entry after it.
    world.scope.Step();
    ASSERT_EQ(world.published.size(), 1u);
    EXPECT_EQ(world.published[0].LevelConfiguration, world.LevelOf("L7"));
    EXPECT_EQ(world.published[0].ClickedLevelIntent, ClickedLevelIntent::LevelJustUnlocked);

    // A category without levels announces nothing.
    world.categoryStore->UnlockContent("Empty", UnlockSource::SoftCurrency);
    // Two frames are more than the delay of one, so an announcement that was merely late would be
    // seen here.
    world.scope.Step(2);
    EXPECT_EQ(world.published.size(), 1u);
}

}  // namespace
}  // namespace levels
