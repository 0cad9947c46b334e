/*
 * Passes each command of the debug panel to the object that does the work. The setters store an
 * amount or a flag and then publish the property's name, and the grants use whatever amount is
 * stored when they are called. Most commands look up a live controller through WithInstance, while
 * soft currency goes through a static function of its stream.
 */
#include "gameplay/debug/debug_options.h"

#include "contracts/levels/category_configuration_data.h"
#include "contracts/levels/level_config_data.h"
#include "contracts/levels/level_save_data.h"
#include "gameplay/boosters/sculpture_ui_boosts_controller.h"
#include "gameplay/currency/user_soft_currency_stream.h"
#include "gameplay/economy/user_attributes_controller.h"
#include "levels/menu/level_clicked_controller.h"
#include "levels/missions/game_missions_controller.h"

namespace gameplay {

namespace {

using LevelClicks =
    levels::LevelClickedController<levels::LevelConfigData, levels::CategoryConfigurationData, levels::LevelSaveData>;

// Looks the controller up at every call and keeps no pointer, so a controller created or destroyed
// between two commands is handled. The controller type must be named by the caller, since it
// cannot be deduced from the action.
template <class TController, class Action>
void WithInstance(Action action) {
    if (TController* controller = TController::Instance())
        action(*controller);
}

}  // namespace

DebugOptions& DebugOptions::Instance() {
    // The language guarantees a single construction, even when first calls overlap.
    static DebugOptions options;
    return options;
}

// Stores before publishing, so a handler that reads the property back sees the new value. The name
// is published even when the value did not change.
void DebugOptions::SetMoneyToAdd(double value) {
    moneyToAdd_ = value;
    propertyChanged_.OnNext("MoneyToAdd");
}

void DebugOptions::SetSoft(std::int32_t value) {
    softToAdd_ = value;
    propertyChanged_.OnNext("Soft");
}

// Reads the controller's flag directly and keeps no copy, so a change made elsewhere shows up here
// too.
bool DebugOptions::CanPlayLockLevel() const {
    return LevelClicks::allowPlayLockeLevel;
}

void DebugOptions::SetCanPlayLockLevel(bool value) {
    LevelClicks::allowPlayLockeLevel = value;
    propertyChanged_.OnNext("CanPlayLockLevel");
}

// Capturing this is fine because the action runs before WithInstance returns and is not stored.
void DebugOptions::AddMoney() {
    WithInstance<UserAttributesController>(
        [this](UserAttributesController& economy) { economy.AddMoney(moneyToAdd_); });
}

// The amount is passed on with its sign: with -3 stored, a balance of 10 becomes 7, still reported
// as a credit.
void DebugOptions::AddDiamonds() {
    // The soft-currency stream books it under EarnFromDebug; no running stream, no credit.
    UserSoftCurrencyStream::AddCurrencyDebug(softToAdd_);
}

void DebugOptions::ResetMissions() {
    WithInstance<levels::GameMissionsController>(
        [](levels::GameMissionsController& missions) { missions.CreateNewMissions(); });
}

void DebugOptions::StartBoosterSpeed() {
    WithInstance<UserAttributesController>([](UserAttributesController& economy) { economy.StartBoosterSpeed(); });
}

void DebugOptions::StartBoosterStrength() {
    WithInstance<UserAttributesController>([](UserAttributesController& economy) { economy.StartBoosterStrength(); });
}

void DebugOptions::StartBoosterMoneyPerPieces() {
    WithInstance<UserAttributesController>(
        [](UserAttributesController& economy) { economy.StartBoosterMoneyPerPieces(); });
}

void DebugOptions::StartBoosterMoneyMultiplier() {
    WithInstance<UserAttributesController>(
        [](UserAttributesController& economy) { economy.StartBoosterMoneyMultiplier(); });
}

// The show commands go to the boosts panel's controller and not to the economy, so they depend on
// a different instance than the start commands.
void DebugOptions::ShowBoosterButtonSpeed() {
    WithInstance<SculptureUIBoostsController>(
        [](SculptureUIBoostsController& panel) { panel.ShowBoosterButtonSpeed(); });
}

void DebugOptions::ShowBoosterButtonStrength() {
    WithInstance<SculptureUIBoostsController>(
        [](SculptureUIBoostsController& panel) { panel.ShowBoosterButtonStrength(); });
}

void DebugOptions::ShowBoosterButtonMoneyPerPieces() {
    WithInstance<SculptureUIBoostsController>(
        [](SculptureUIBoostsController& panel) { panel.ShowBoosterButtonMoneyPerPieces(); });
}

}  // namespace gameplay
