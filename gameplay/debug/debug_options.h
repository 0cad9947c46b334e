#pragma once

#include <cstdint>
#include <string>

#include "platform/rx/rx.h"

namespace gameplay {

// The options the debug options panel lists: grants of money and soft currency, a mission reset, the switch that
// lets locked levels be played, and commands that start boosters or show their offers at once. Not in the
// container: it reaches the controllers through their Instance accessors, and an option whose controller does
// not exist yet does nothing.
class DebugOptions {
public:
    // The one set, made at first use, for the whole run.
    static DebugOptions& Instance();

    DebugOptions(const DebugOptions&) = delete;
    DebugOptions& operator=(const DebugOptions&) = delete;

    double MoneyToAdd() const { return moneyToAdd_; }
    void SetMoneyToAdd(double value);
    std::int32_t Soft() const { return softToAdd_; }
    void SetSoft(std::int32_t value);
    // The level-click controller's flag, kept for the run and never stored.
    bool CanPlayLockLevel() const;
    void SetCanPlayLockLevel(bool value);

    // The name of each property a setter stored ("MoneyToAdd", "Soft", "CanPlayLockLevel"), for the panel.
    rx::Observable<std::string> OnPropertyChanged() const { return propertyChanged_.AsObservable(); }

    void AddMoney();
    void AddDiamonds();
    void ResetMissions();
    void StartBoosterSpeed();
    void StartBoosterStrength();
    void StartBoosterMoneyPerPieces();
    void StartBoosterMoneyMultiplier();
    void ShowBoosterButtonSpeed();
    void ShowBoosterButtonStrength();
    void ShowBoosterButtonMoneyPerPieces();

private:
    DebugOptions() = default;

    double moneyToAdd_ = 1000000.0;
    std::int32_t softToAdd_ = 10;
    rx::Subject<std::string> propertyChanged_;
};

}  // namespace gameplay
