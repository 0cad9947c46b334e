#pragma once

#include <cstdint>
#include <string>

#include "framework/date_time_helper.h"
#include "platform/engine/clock.h"
#include "platform/engine/paths.h"

// The economy record as saved in "userAttributes.json" and as carried by the start-up answer, and the booster
// records that the economy publishes.

namespace gameplay {

struct UserAttributes {
    std::int64_t picksStrengthLevel = 0;
    std::int64_t picksNumberLevel = 0;
    std::int64_t picksSpeedLevel = 0;
    std::int64_t picksMoneyPerPiecesLevel = 0;
    // Internal units, as last handed to the save.
    std::int64_t moneyLastMoneyValue = 0;
    std::int64_t moneyOfflineLevel = 0;
    // Ticks of 100 ns since 0001-01-01 00:00 of local time.
    std::int64_t offlineTimeStamp = 0;

    UserAttributes() = default;
    UserAttributes(std::int64_t strength, std::int64_t number, std::int64_t speed, std::int64_t moneyPerPieces,
                   std::int64_t money, std::int64_t offlineLevel, std::int64_t timeStamp)
        : picksStrengthLevel(strength),
          picksNumberLevel(number),
          picksSpeedLevel(speed),
          picksMoneyPerPiecesLevel(moneyPerPieces),
          moneyLastMoneyValue(money),
          moneyOfflineLevel(offlineLevel),
          offlineTimeStamp(timeStamp) {}

    // A new player: tool levels 1, the given start money (the remote value
    // "user_attributes_start_money_amount"), offline level 1, stamped now.
    static UserAttributes CreateDefault(std::int64_t startMoney) {
        return {1,
                1,
                1,
                1,
                startMoney,
                1,
                framework::DateTime::FromTimePoint(engine::WallClock::LocalNow()).TicksSinceYearOne()};
    }

    // Tool levels below 1 are raised to 1; nothing else is bounded.
    void Check() {
        for (std::int64_t* level :
             {&picksStrengthLevel, &picksNumberLevel, &picksSpeedLevel, &picksMoneyPerPiecesLevel})
            if (*level < 1)
                *level = 1;
    }

    std::int64_t PicksStrengthLevel() const { return picksStrengthLevel; }
    std::int64_t PicksNumberLevel() const { return picksNumberLevel; }
    std::int64_t PicksSpeedLevel() const { return picksSpeedLevel; }
    std::int64_t PicksMoneyPerPiecesLevel() const { return picksMoneyPerPiecesLevel; }
    std::int64_t MoneyLastMoneyValue() const { return moneyLastMoneyValue; }
    std::int64_t MoneyOfflineLevel() const { return moneyOfflineLevel; }
    std::int64_t OfflineTimeStamp() const { return offlineTimeStamp; }

    // "userAttributes.json" in the persistent data folder. Built at each call: tests point the folder elsewhere.
    static std::string ConfigPath() {
        return engine::Paths::Join(engine::Paths::PersistentDataFolder(), "userAttributes.json");
    }

    bool operator==(const UserAttributes&) const = default;
};

// The answer of the user-attributes start-up step.
struct UserAttributesInitializedInfo {
    gameplay::UserAttributes UserAttributes;
    bool operator==(const UserAttributesInitializedInfo&) const = default;
};

enum class BoosterType : std::int32_t {
    None = 0,
    MoneyMultiplier = 2,
    Speed = 4,
    Strength = 8,
    MoneyPerPieces = 16,
};

constexpr BoosterType operator|(BoosterType a, BoosterType b) {
    return static_cast<BoosterType>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr BoosterType operator&(BoosterType a, BoosterType b) {
    return static_cast<BoosterType>(static_cast<std::int32_t>(a) & static_cast<std::int32_t>(b));
}

// A booster started (State true) or ended (false).
struct BoosterState {
    BoosterType Booster = BoosterType::None;
    bool State = false;

    BoosterState() = default;
    BoosterState(BoosterType booster, bool state) : Booster(booster), State(state) {}
    bool operator==(const BoosterState&) const = default;
};

}  // namespace gameplay
