/*
 * Turns play into player-level progress and a full level into soft currency. Upgrades, finished
 * games and booster starts are merged into one hot stream of step counts; the controller adds them
 * to a record kept in the preferences and publishes updates for the reward stream and the splash
 * panel. Start-up has two stages, the request to initialize and then the end of loading, and steps
 * that arrive before the request are not counted. Counting alone publishes nothing: progress is
 * shown and paid once the splash screen has settled.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "contracts/gameplay/soft_currency.h"
#include "contracts/gameplay/splash_popup.h"
#include "contracts/gameplay/startup_signals.h"
#include "contracts/gameplay/user_attributes.h"
#include "contracts/gameplay/user_attributes_controller.h"
#include "contracts/screens/game_completed_stream.h"
#include "contracts/screens/menu_state_streams.h"
#include "data/remote_config/config_values_service.h"
#include "framework/abstract_controller.h"
#include "framework/abstract_streams.h"
#include "framework/optional.h"
#include "gameplay/player_level/player_current_level.h"
#include "levels/missions/mission_entities.h"
#include "levels/missions/missions_controller.h"
#include "platform/di/injection.h"
#include "platform/rx/combining.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/operators.h"
#include "platform/rx/subject.h"

namespace gameplay {

class IPlayerLevelController {
public:
    virtual ~IPlayerLevelController() = default;
    // The held record; empty before loading completes when none was stored.
    virtual framework::Optional<gameplay::PlayerCurrentLevel> PlayerCurrentLevel() const = 0;
};

// Step counts earned: upgrades, finished levels and booster starts.
class IIncrementPlayerLevelStream : public virtual rx::IObservable<std::int32_t> {};

// Holds the player level, answers its start-up step, counts steps and pays a full level at the first settled
// splash screen with no splash popup up and no mission needing attention.
class PlayerLevelController final : public framework::AbstractController,
                                    public IPlayerLevelController,
                                    public virtual rx::IObservable<PlayerLevelInitializedInfo>,
                                    public virtual rx::IObservable<UpdatePlayerLevelSignal> {
public:
    using Contracts = di::Contracts<IPlayerLevelController, rx::IObservable<PlayerLevelInitializedInfo>,
                                    rx::IObservable<UpdatePlayerLevelSignal>>;
    using MissionsController = levels::MissionsController<levels::MissionLevelConfigurationData>;
    // Preference key of the record's JSON text. Saved records are found under this exact string,
    // so a rename would start those players again at level 1.
    static constexpr const char* CurrentPlayerLevel = "current_player_level";

    // The class has two observable bases, so the observer's type picks the overload. This one is
    // backed by a replay subject: whoever subscribes after the answer still gets it.
    rx::Subscription Subscribe(rx::ObserverPtr<PlayerLevelInitializedInfo> observer) override {
        return initialized_.Subscribe(std::move(observer));
    }
    // Nothing is replayed here, so a listener has to subscribe before loading completes to see the
    // first update.
    rx::Subscription Subscribe(rx::ObserverPtr<UpdatePlayerLevelSignal> observer) override {
        return updates_.Subscribe(std::move(observer));
    }

    framework::Optional<gameplay::PlayerCurrentLevel> PlayerCurrentLevel() const override { return held_; }

    void CheckAndShow();
    // No running mission has unseen progress or an uncollected completion.
    bool NoMissionRunning() const;

protected:
    void InitializeController() override;

private:
    void ReadFromPrefs();
    // Creates level 1 when no record is held, then publishes the held one without animation or
    // payment, even when it is full: a stored level 3 with 13 of 13 steps is shown here and paid
    // later.
    void LoadingCompleted();
    void Store();

    DI_INJECT(wantToInitialize_, loadingCompleted_, incrementPlayerLevel_, currentMenuState_, splashPopupController_,
              missions_, configValues_)
    std::shared_ptr<rx::IObservable<WantToInitializePlayerLevelInfo>> wantToInitialize_;
    std::shared_ptr<ILoadingCompletedStream> loadingCompleted_;
    std::shared_ptr<IIncrementPlayerLevelStream> incrementPlayerLevel_;
    std::shared_ptr<screens::ICurrentMenuStateStream> currentMenuState_;
    std::shared_ptr<ISplashPopupController> splashPopupController_;
    std::shared_ptr<MissionsController> missions_;
    // Supplies the reward of a newly created level; a stored one keeps its own, so level 3 pays
    // its 9 while level 4 is created with the configured 5.
    std::shared_ptr<data::IConfigValuesService> configValues_;

    framework::Optional<gameplay::PlayerCurrentLevel> held_;
    rx::ReplaySubject<PlayerLevelInitializedInfo> initialized_;
    rx::Subject<UpdatePlayerLevelSignal> updates_;
};

// The steps: each upgrade level written after the stream connects, each completed game, each booster start,
// worth the current remote value of its key.
template <class TLevelConfigData, class TLevelResultData>
class IncrementPlayerLevelStream final : public framework::AbstractHotStream<std::int32_t>,
                                         public IIncrementPlayerLevelStream {
public:
    using Contracts = di::Contracts<IIncrementPlayerLevelStream>;

protected:
    rx::Observable<std::int32_t> Describe() override {
        auto config = configValues_;
        // The value is read when an event arrives, not here, so a remote change counts from the
        // next event on. The event's content is ignored: an upgrade that jumps two levels is still
        // worth one gain.
        auto gain = [config](const char* key) {
            return [config, key](const auto&) { return config->GetIntValue(key); };
        };
        // The property hands over its current level on subscription. Without the skip, connecting
        // would add five gains that nobody earned, one for each upgrade merged below.
        auto upgrade = [&](const IUserAttributesController::LevelProperty& level) {
            return rx::From(level).Skip(1).Select(gain("player_level_gain_per_upgrade"));
        };
        auto& economy = *userAttributesController_;
        // Booster events also arrive when a booster ends; the filter keeps starts with a real
        // type, so a Speed start and its end count once.
        return upgrade(economy.PicksNumberLevel())
            .Merge(upgrade(economy.PicksSpeedLevel()))
            .Merge(upgrade(economy.PicksStrengthLevel()))
            .Merge(upgrade(economy.PicksMoneyPerPiecesLevel()))
            .Merge(upgrade(economy.MoneyOfflineLevel()))
            .Merge(rx::From(gameCompleted_).Select(gain("player_level_gain_per_completed_level")))
            .Merge(
                rx::From(boosterState_)
                    .Where([](const BoosterState& state) { return state.Booster != BoosterType::None && state.State; })
                    .Select(gain("player_level_gain_per_booster")));
    }

private:
    DI_INJECT(userAttributesController_, gameCompleted_, boosterState_, configValues_)
    std::shared_ptr<IUserAttributesController> userAttributesController_;
    std::shared_ptr<screens::IGameCompletedStream<TLevelConfigData, TLevelResultData>> gameCompleted_;
    std::shared_ptr<IBoosterStateStream> boosterState_;
    std::shared_ptr<data::IConfigValuesService> configValues_;
};

// A paid player level becomes a soft-currency credit.
class IncrementSoftCurrencyFromPlayerLevelStream final
    : public framework::AbstractHotStream<IncrementSoftCurrencyFromLevelSignal>,
      public IIncrementSoftCurrencyFromPlayerLevelStream {
public:
    using Contracts = di::Contracts<IIncrementSoftCurrencyFromPlayerLevelStream>;

protected:
    rx::Observable<IncrementSoftCurrencyFromLevelSignal> Describe() override;

private:
    DI_INJECT(updates_)
    std::shared_ptr<rx::IObservable<UpdatePlayerLevelSignal>> updates_;
};

}  // namespace gameplay
