/*
 * Checks the debug options against the one shared instance: that each setter stores its value and
 * announces its name, and that commands do nothing while no controller exists. The fixture records
 * the values before each test and restores them afterwards, which lets the tests run in any order.
 */
#include "gameplay/debug/debug_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contracts/levels/category_configuration_data.h"
#include "contracts/levels/level_config_data.h"
#include "contracts/levels/level_save_data.h"
#include "gameplay/boosters/sculpture_ui_boosts_controller.h"
#include "gameplay/economy/user_attributes_controller.h"
#include "levels/menu/level_clicked_controller.h"
#include "levels/missions/game_missions_controller.h"

namespace gameplay {
namespace {

using LevelClicks =
    levels::LevelClickedController<levels::LevelConfigData, levels::CategoryConfigurationData, levels::LevelSaveData>;

// The set lives for the run: each test puts back what it changed.
class GameplayDebugOptions : public ::testing::Test {
protected:
    // Must stay the first member: members are initialised in declaration order, and the saved
    // amounts below are read through it.
    DebugOptions& options = DebugOptions::Instance();
    const double money = options.MoneyToAdd();
    const std::int32_t soft = options.Soft();
    const bool lockLevels = LevelClicks::allowPlayLockeLevel;

    // Runs after a failed assertion too, so one failing test does not leave its values to the
    // next.
    void TearDown() override {
        options.SetMoneyToAdd(money);
        options.SetSoft(soft);
        LevelClicks::allowPlayLockeLevel = lockLevels;
    }
};

TEST_F(GameplayDebugOptions, PropertiesStoreTheirValueAndNameThemselves) {
    EXPECT_EQ(&DebugOptions::Instance(), &options);
    // Expects the built-in defaults, which holds only while nothing earlier in the run has left
    // other values behind.
    EXPECT_EQ(money, 1000000.0);
    EXPECT_EQ(soft, 10);
    std::vector<std::string> changed;
    auto subscription =
        options.OnPropertyChanged().Subscribe([&](const std::string& name) { changed.push_back(name); });
    options.SetMoneyToAdd(2.5);
    options.SetSoft(-3);
    options.SetCanPlayLockLevel(true);
    EXPECT_EQ(options.MoneyToAdd(), 2.5);
    EXPECT_EQ(options.Soft(), -3);
    EXPECT_TRUE(LevelClicks::allowPlayLockeLevel) << "the level clicks read the same flag";
    // Changes the flag without the setter to show that the getter keeps no copy. Nothing is
    // published for it, so the list below names CanPlayLockLevel once.
    LevelClicks::allowPlayLockeLevel = false;
    EXPECT_FALSE(options.CanPlayLockLevel());
    options.SetSoft(-3);  // the same value still says so
    EXPECT_EQ(changed, (std::vector<std::string>{"MoneyToAdd", "Soft", "CanPlayLockLevel", "Soft"}));
    // The options outlive this test, so the handler must be detached before the vector it captures
    // by reference is destroyed.
    subscription->Dispose();
}

TEST_F(GameplayDebugOptions, OperationsWithoutTheirControllersDoNothing) {
    // Fatal assertions, so the commands below are not run against live controllers. After that the
    // test passes simply by getting through every call; AddDiamonds needs no controller and just
    // publishes to the debug subject.
    ASSERT_EQ(UserAttributesController::Instance(), nullptr);
    ASSERT_EQ(SculptureUIBoostsController::Instance(), nullptr);
    ASSERT_EQ(levels::GameMissionsController::Instance(), nullptr);
    options.AddMoney();
    options.AddDiamonds();
    options.ResetMissions();
    options.StartBoosterSpeed();
    options.StartBoosterStrength();
    options.StartBoosterMoneyPerPieces();
    options.StartBoosterMoneyMultiplier();
    options.ShowBoosterButtonSpeed();
    options.ShowBoosterButtonStrength();
    options.ShowBoosterButtonMoneyPerPieces();
}

}  // namespace
}  // namespace gameplay
