/*
 * Answers the economy's questions from plain fields that a test writes directly, with no rules
 * linking them. Levels, money and phases are reactive, so setting one reaches whoever observes it;
 * prices, limits and booster flags are read afresh at each call. A purchase adds to one shared
 * counter and leaves levels and money as they were, so a test that needs the effect of a purchase
 * must set it itself.
 */
#pragma once

#include <chrono>
#include <cstdint>

#include "contracts/gameplay/user_attributes_controller.h"
#include "platform/rx/rx.h"

namespace gameplay::testing {

// The economy's levels, money, prices and booster flags set by hand; purchases are recorded, nothing is paid.
class FakeEconomy final : public IUserAttributesController {
public:
    // Levels start at one, while money and the time stamp start at zero.
    rx::ReactiveProperty<std::int64_t> strength{1}, speed{1}, number{1}, moneyPerPieces{1}, offline{1}, money{0},
        timeStamp{0};
    rx::ReactiveProperty<double> phase1{0.0}, phase2{0.0}, phase3{0.0};
    std::int64_t currentMoney = 0;
    // One price and one `maxReached` flag serve all five upgrades, so a test cannot make one dear
    // or full while the others are not.
    std::int64_t price = 600;
    bool maxReached = false;
    bool moneyBooster = false, speedBooster = false, strengthBooster = false, moneyPerPiecesBooster = false;
    int bought = 0;
    std::int64_t bonus = 0;
    std::int64_t offlineEarnings = 0;

    // The amount is ignored: a call for three levels still adds one to `bought`, which counts
    // calls and not levels.
    void IncreasePicksStrength(std::int32_t) override { ++bought; }
    void IncreasePicksNumber(std::int32_t) override { ++bought; }
    void IncreasePicksSpeed(std::int32_t) override { ++bought; }
    // Not a purchase, so `bought` stays as it is.
    void IncreaseMoneyBase(std::int64_t) override {}
    void IncreasePicksMoneyPerPieces(std::int32_t) override { ++bought; }
    void IncreaseMoneyOffline(std::int32_t) override { ++bought; }
    std::int64_t PricePicksStrengthNextLevel() override { return price; }
    std::int64_t PricePicksNumberNextLevel() override { return price; }
    std::int64_t PricePicksSpeedNextLevel() override { return price; }
    std::int64_t PricePicksMoneyPerPiecesNextLevel() override { return price; }
    std::int64_t PriceMoneyOfflineNextLevel() override { return price; }
    bool MaxPicksStrengthReached() override { return maxReached; }
    bool MaxPicksNumberReached() override { return maxReached; }
    bool MaxPicksSpeedReached() override { return maxReached; }
    bool MaxPicksMoneyPerPiecesReached() override { return maxReached; }
    bool MaxMoneyOfflineReached() override { return maxReached; }
    // Writes the plain field that MoneyCurrentValue reads. The reactive `money` behind
    // MoneyLastValue is separate and its observers hear nothing of this.
    void SetMoneyValue(std::int64_t value) override { currentMoney = value; }
    bool InGameMoneyBooster() override { return moneyBooster; }
    bool InGameSpeedBooster() override { return speedBooster; }
    bool InGameStrengthBooster() override { return strengthBooster; }
    bool InGameMoneyPerPiecesBooster() override { return moneyPerPiecesBooster; }
    std::int64_t OfflineEarnings() override { return offlineEarnings; }
    std::int64_t InGameMoneyBoosterValue() override { return moneyBooster ? 2 : 1; }
    // The flag argument is ignored here and in the other value getters: the value is the level
    // itself, with no booster applied.
    std::int64_t PicksStrengthValue(bool) override { return strength.Value(); }
    float PicksSpeedValue(bool) override { return static_cast<float>(speed.Value()); }
    std::int64_t PicksNumberValue(bool) override { return number.Value(); }
    std::int64_t PicksMoneyPerPiecesValue(bool) override { return moneyPerPieces.Value(); }
    // Half an hour for each level: level 1 gives 1800 seconds, level 3 gives 5400.
    std::chrono::seconds OfflineTimeSpan() override { return std::chrono::seconds(1800 * offline.Value()); }
    LevelProperty PicksStrengthLevel() override { return strength.AsReadOnly(); }
    LevelProperty PicksSpeedLevel() override { return speed.AsReadOnly(); }
    LevelProperty PicksNumberLevel() override { return number.AsReadOnly(); }
    LevelProperty PicksMoneyPerPiecesLevel() override { return moneyPerPieces.AsReadOnly(); }
    LevelProperty MoneyOfflineLevel() override { return offline.AsReadOnly(); }
    LevelProperty MoneyLastValue() override { return money.AsReadOnly(); }
    LevelProperty OfflineTimeStamp() override { return timeStamp.AsReadOnly(); }
    // The phases are handed out as writable properties, so the code under test can change them and
    // the test can read the result.
    rx::ReactiveProperty<double>& FirstPhaseValue() override { return phase1; }
    rx::ReactiveProperty<double>& SecondPhaseValue() override { return phase2; }
    rx::ReactiveProperty<double>& ThirdPhaseValue() override { return phase3; }
    std::int64_t MoneyCurrentValue() override { return currentMoney; }
    std::int64_t MoneyGainLastLevel() override { return 0; }
    std::int64_t MoneyBonusEndGameValue() override { return bonus; }
    std::int64_t EndGameRewardedMultiplier() override { return 2; }
};

}  // namespace gameplay::testing
