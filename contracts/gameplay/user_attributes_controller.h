#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <utility>

#include "contracts/gameplay/end_game_bonus.h"
#include "contracts/gameplay/user_attributes.h"
#include "platform/rx/observer.h"
#include "platform/rx/subject.h"

// What the economy offers the rest of the game: the tool and offline levels, the money, the upgrades with their
// prices, the boosters and the carving-phase flags that the carving writes.

namespace gameplay {

// The end-of-level bonus and its multiplier come from IEndGameMoneyBonus.
class IUserAttributesController : public IEndGameMoneyBonus {
public:
    using LevelProperty = std::shared_ptr<rx::IReadOnlyReactiveProperty<std::int64_t>>;

    ~IUserAttributesController() override = default;

    // Buying: nothing happens without enough money or at the upgrade's maximum.
    virtual void IncreasePicksStrength(std::int32_t increase) = 0;
    virtual void IncreasePicksNumber(std::int32_t increase) = 0;
    virtual void IncreasePicksSpeed(std::int32_t increase) = 0;
    virtual void IncreaseMoneyBase(std::int64_t increase) = 0;
    virtual void IncreasePicksMoneyPerPieces(std::int32_t increase) = 0;
    virtual void IncreaseMoneyOffline(std::int32_t increase) = 0;

    virtual std::int64_t PricePicksStrengthNextLevel() = 0;
    virtual std::int64_t PricePicksNumberNextLevel() = 0;
    virtual std::int64_t PricePicksSpeedNextLevel() = 0;
    virtual std::int64_t PricePicksMoneyPerPiecesNextLevel() = 0;
    virtual std::int64_t PriceMoneyOfflineNextLevel() = 0;

    virtual bool MaxPicksStrengthReached() = 0;
    virtual bool MaxPicksNumberReached() = 0;
    virtual bool MaxPicksSpeedReached() = 0;
    virtual bool MaxPicksMoneyPerPiecesReached() = 0;
    virtual bool MaxMoneyOfflineReached() = 0;

    virtual void SetMoneyValue(std::int64_t newMoneyValue) = 0;

    virtual bool InGameMoneyBooster() = 0;
    virtual bool InGameSpeedBooster() = 0;
    virtual bool InGameStrengthBooster() = 0;
    virtual bool InGameMoneyPerPiecesBooster() = 0;

    // The offline earnings computed at start-up, internal units.
    virtual std::int64_t OfflineEarnings() = 0;
    virtual std::int64_t InGameMoneyBoosterValue() = 0;

    virtual std::int64_t PicksStrengthValue(bool boosted) = 0;
    virtual float PicksSpeedValue(bool boosted) = 0;
    virtual std::int64_t PicksNumberValue(bool boosted) = 0;
    virtual std::int64_t PicksMoneyPerPiecesValue(bool boosted) = 0;
    // The offline capacity: seconds per offline level times the offline level.
    virtual std::chrono::seconds OfflineTimeSpan() = 0;

    // Every write notifies, also of an unchanged value, so that it reaches the economy save.
    virtual LevelProperty PicksStrengthLevel() = 0;
    virtual LevelProperty PicksSpeedLevel() = 0;
    virtual LevelProperty PicksNumberLevel() = 0;
    virtual LevelProperty PicksMoneyPerPiecesLevel() = 0;
    virtual LevelProperty MoneyOfflineLevel() = 0;
    virtual LevelProperty MoneyLastValue() = 0;
    virtual LevelProperty OfflineTimeStamp() = 0;

    // The carving-phase flags: 1 while that phase runs, else 0.
    virtual rx::ReactiveProperty<double>& FirstPhaseValue() = 0;
    virtual rx::ReactiveProperty<double>& SecondPhaseValue() = 0;
    virtual rx::ReactiveProperty<double>& ThirdPhaseValue() = 0;

    // The live money, rounded half to even.
    virtual std::int64_t MoneyCurrentValue() = 0;
    // The money gained in the current level, earlier visits included.
    virtual std::int64_t MoneyGainLastLevel() = 0;
};

// After the economy's start-up answer: the current record at once, then a new one after every write of any of
// the seven integer properties (the money is MoneyLastValue, not the live money). Replays the last record.
class IUserAttributesUpdateStream : public virtual rx::IObservable<UserAttributes> {};

// After the start-up answer one value at once, then one after every bought level of the four tools (the
// offline level is not watched).
class IUserBoughtUpgradeStream : public virtual rx::IObservable<rx::Unit> {};

// A booster started or ended.
class IBoosterStateStream : public virtual rx::IObservable<BoosterState> {};

// At each interval while a booster runs: the running boosters and the money they earned since the last one.
class IBoosterMoneyGainStream : public virtual rx::IObservable<std::pair<BoosterType, double>> {};

}  // namespace gameplay
