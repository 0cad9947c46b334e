/*
 * Keeps the player's money and tool levels and turns running carving phases, taps, offline absence
 * and end-game bonuses into money. Start-up attributes fill the levels and the answer is replayed
 * to late subscribers; until then the economy stays at 0. While the in-game menu is open, frames
 * accrue money into a fractional running total, and a hand-over copies that total to the value the
 * save carries. Purchases spend from the same total, and rewarded results start boosters or pay
 * extra. A second, smaller stream turns level changes after start-up into purchase signals.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "carving/super_mesh_shaper_settings.h"
#include "contracts/ads/ad_show_streams.h"
#include "contracts/ads/rewarded_ad_source_type.h"
#include "contracts/data/user_save_data.h"
#include "contracts/gameplay/running_levels.h"
#include "contracts/gameplay/user_attributes.h"
#include "contracts/gameplay/user_attributes_controller.h"
#include "contracts/levels/level_config_data.h"
#include "contracts/levels/level_save_data.h"
#include "contracts/screens/level_flow_streams.h"
#include "contracts/screens/menu_state_streams.h"
#include "data/remote_config/config_values_service.h"
#include "framework/abstract_controller.h"
#include "framework/abstract_streams.h"
#include "gameplay/economy/economy_saves.h"
#include "gameplay/rewards/end_game_reward_streams.h"
#include "gameplay/rewards/in_game_click_sculpture.h"
#include "platform/di/injection.h"
#include "platform/rx/disposable.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/subject.h"

// The incremental economy: tool and offline levels, money and its accrual while a carving phase runs, the
// upgrades and the boosters.

namespace gameplay {

class UserAttributesController final : public framework::AbstractController,
                                       public IUserAttributesController,
                                       public virtual rx::IObservable<UserAttributesInitializedInfo>,
                                       public IBoosterStateStream,
                                       public IBoosterMoneyGainStream {
public:
    using Contracts =
        di::Contracts<IUserAttributesController, IEndGameMoneyBonus, rx::IObservable<UserAttributesInitializedInfo>,
                      IBoosterStateStream, IBoosterMoneyGainStream>;
    using LoadGameLevelStream = screens::ILoadGameLevelStream<levels::LevelConfigData, levels::LevelSaveData>;
    using Source = ads::RewardedAdSourceType;
    using CurrentSave = rx::IReadOnlyReactiveProperty<data::CurrentUserSaveData<levels::LevelSaveData>>;
    using ClickConfiguration = rx::IReadOnlyReactiveProperty<InGameClickSculptureConfiguration>;

    // Fifteen nines lie below 2^53, so the double that holds the money can still represent every
    // whole number up to this value exactly.
    static constexpr std::int64_t MAX_NUMBER_VALUE = 999999999999999;
    static constexpr std::int64_t MAX_ATTRIBUTE_VALUE = 999;

    UserAttributesController();
    ~UserAttributesController() override;
    UserAttributesController(const UserAttributesController&) = delete;
    UserAttributesController& operator=(const UserAttributesController&) = delete;

    // The controller made last, while it lives; for the debug options.
    static UserAttributesController* Instance();

    // The three overloads differ by the observer's value type. This one is backed by a replay
    // subject, so a subscriber that comes after start-up still gets the answer.
    rx::Subscription Subscribe(rx::ObserverPtr<UserAttributesInitializedInfo> observer) override {
        return userAttributesInitialized_.Subscribe(std::move(observer));
    }
    // A plain subject stands behind this one, so a late subscriber hears nothing about a booster
    // that is already running and has to ask the InGame...Booster() methods.
    rx::Subscription Subscribe(rx::ObserverPtr<BoosterState> observer) override {
        return boosterStateSubject_.Subscribe(std::move(observer));
    }
    rx::Subscription Subscribe(rx::ObserverPtr<std::pair<BoosterType, double>> observer) override {
        return boosterMoneyGainSubject_.Subscribe(std::move(observer));
    }

    // Pays the price of the next level and raises the level. At the maximum, or with too little
    // money, nothing changes: for a price of 600, 599 is refused and 600 leaves 0.
    void IncreasePicksStrength(std::int32_t increase) override;
    void IncreasePicksNumber(std::int32_t increase) override;
    void IncreasePicksSpeed(std::int32_t increase) override;
    void IncreaseMoneyBase(std::int64_t increase) override;
    void IncreasePicksMoneyPerPieces(std::int32_t increase) override;
    void IncreaseMoneyOffline(std::int32_t increase) override;

    // Current level times the tool's configured ratio times the configured time per level, rounded
    // half to even. Strength level 10 with ratio 6 and 600 gives 36000.
    std::int64_t PricePicksStrengthNextLevel() override;
    std::int64_t PricePicksNumberNextLevel() override;
    std::int64_t PricePicksSpeedNextLevel() override;
    std::int64_t PricePicksMoneyPerPiecesNextLevel() override;
    std::int64_t PriceMoneyOfflineNextLevel() override;

    bool MaxPicksStrengthReached() override;
    bool MaxPicksNumberReached() override;
    bool MaxPicksSpeedReached() override;
    bool MaxPicksMoneyPerPiecesReached() override;
    // This maximum comes from the remote values, unlike the 999 of a tool: 86400 s at most with
    // 1800 s per level makes 48.
    bool MaxMoneyOfflineReached() override;

    // Replaces the running total without a hand-over, so the saved money stays as it was until the
    // next one.
    void SetMoneyValue(std::int64_t newMoneyValue) override;

    // A multiplier of 1 means no booster, so a booster configured with the value 1 would read as
    // off even while its time runs.
    bool InGameMoneyBooster() override { return moneyBooster_ > 1; }
    bool InGameSpeedBooster() override { return speedBooster_ > 1; }
    bool InGameStrengthBooster() override { return strengthBooster_ > 1; }
    bool InGameMoneyPerPiecesBooster() override { return moneyPerPiecesBooster_ > 1; }
    // Already contained in the money once start-up has answered; adding it again pays it twice,
    // which is what the completed offline double does.
    std::int64_t OfflineEarnings() override { return offlineEarnings_; }
    std::int64_t InGameMoneyBoosterValue() override { return moneyBooster_; }

    std::int64_t PicksStrengthValue(bool boosted) override;
    float PicksSpeedValue(bool boosted) override;
    std::int64_t PicksNumberValue(bool boosted) override;
    std::int64_t PicksMoneyPerPiecesValue(bool boosted) override;
    // The paid part of the absence, not its full length: 7200 s away at offline level 1 gives the
    // capacity of 1800 s.
    std::chrono::seconds OfflineTimeSpan() override;

    LevelProperty PicksStrengthLevel() override { return picksStrengthLevel_.AsReadOnly(); }
    LevelProperty PicksSpeedLevel() override { return picksSpeedLevel_.AsReadOnly(); }
    LevelProperty PicksNumberLevel() override { return picksNumberLevel_.AsReadOnly(); }
    LevelProperty PicksMoneyPerPiecesLevel() override { return picksMoneyPerPiecesLevel_.AsReadOnly(); }
    LevelProperty MoneyOfflineLevel() override { return moneyOfflineLevel_.AsReadOnly(); }
    // The money of the last hand-over, which is what the save holds; it lags behind
    // MoneyCurrentValue() while money accrues.
    LevelProperty MoneyLastValue() override { return moneyLastValue_.AsReadOnly(); }
    LevelProperty OfflineTimeStamp() override { return offlineTimeStamp_.AsReadOnly(); }

    // Handed out writable, because the phases are driven from outside. With every phase at 0 a
    // frame earns nothing, but booster time still passes.
    rx::ReactiveProperty<double>& FirstPhaseValue() override { return firstPhaseValue_; }
    rx::ReactiveProperty<double>& SecondPhaseValue() override { return secondPhaseValue_; }
    rx::ReactiveProperty<double>& ThirdPhaseValue() override { return thirdPhaseValue_; }

    std::int64_t MoneyCurrentValue() override;
    // Current money minus the money at level start, plus what was spent since and the gain saved
    // from an earlier visit. Start 600, earn 1000, spend 600, saved 400: 1000 - 600 + 600 + 400 =
    // 1400.
    std::int64_t MoneyGainLastLevel() override;
    std::int64_t MoneyBonusEndGameValue() override;
    std::int64_t EndGameRewardedMultiplier() override;

    // The offline earnings of an absence from `offlineTimeStamp` (local ticks) to `nowTicks` with the levels held
    // now; 0 below the minimum absence and for a timestamp in the future.
    std::int64_t ComputeOfflineEarnings(std::int64_t nowTicks);
    // The money of one tap on the sculpture.
    void ClickSculpture();

    void StartBoosterMoneyMultiplier();
    void StartBoosterStrength();
    void StartBoosterSpeed();
    void StartBoosterMoneyPerPieces();
    // Raises the total without touching the level's start value, so the amount counts towards the
    // level's gain and its bonus.
    void AddMoney(double toAdd) { moneyCurrentValue_ += toAdd; }

    // The accrual of one frame of `deltaTime` scaled seconds, as the frame handler runs it.
    void AccrueFrame(float deltaTime);

protected:
    void InitializeController() override;

private:
    // Adds the offline earnings to the money and the save, while the published answer keeps the
    // saved money alone, so a listener can tell the two apart.
    void AnswerStartUp(const UserAttributes& attributes);
    // Makes the present money the base of the gain and looks up the gain saved for this level id;
    // a level without a running save starts from 0.
    void StartLevel(const std::string& levelId);
    void HandOverMoney();
    void CollectEndGameBonus(std::int64_t multiplier);
    // Falls back to 2 with a warning when the configured divider is not above 0, so the bonus
    // never divides by 0 or turns negative through it.
    double EndGameBonusDivider();
    void CheckBoosters(float deltaTime);
    // Works on references to one booster's multiplier and time, so the same code serves the four
    // pairs. Pass both from the same booster, with its matching type.
    void CountDown(std::int64_t& multiplier, float& time, BoosterType type, float deltaTime);
    void StartBooster(std::int64_t& multiplier, float& time, std::int64_t value, float duration, BoosterType type);
    std::int64_t Price(const rx::ReactiveProperty<std::int64_t>& level, const char* ratioKey);
    // The price and the maximum check arrive as values worked out before the level changes; the
    // price depends on the level, so it must not be taken again after the raise.
    void Buy(rx::ReactiveProperty<std::int64_t>& level, std::int64_t price, bool atMaximum, std::int32_t increase);

    DI_INJECT(wantToShowRewarded_, adRewardedResult_, loadedUserAttributes_, currentMenuState_, loadGameLevel_,
              allSavesRunningLevels_, configValues_, settings_, clickInGameSculpture_, currentUserSaveData_,
              clickConfiguration_, endGameCollectRewarded_, endGameCollectNoRewarded_)
    std::shared_ptr<ads::IWantToShowRewardedStream<Source>> wantToShowRewarded_;
    std::shared_ptr<ads::IAdRewardedResultStream<Source>> adRewardedResult_;
    std::shared_ptr<ILoadedUserAttributesStream> loadedUserAttributes_;
    std::shared_ptr<screens::ICurrentMenuStateController> currentMenuState_;
    std::shared_ptr<LoadGameLevelStream> loadGameLevel_;
    std::shared_ptr<IAllSavesRunningLevels> allSavesRunningLevels_;
    std::shared_ptr<data::IConfigValuesService> configValues_;
    std::shared_ptr<carving::SuperMeshShaperFromIndependentMeshSettings> settings_;
    std::shared_ptr<IClickInGameSculptureStream> clickInGameSculpture_;
    std::shared_ptr<CurrentSave> currentUserSaveData_;
    std::shared_ptr<ClickConfiguration> clickConfiguration_;
    std::shared_ptr<IEndGameCollectRewardedStream> endGameCollectRewarded_;
    std::shared_ptr<IEndGameCollectNoRewardedStream> endGameCollectNoRewarded_;

    rx::ReactiveProperty<std::int64_t> picksStrengthLevel_{0};
    rx::ReactiveProperty<std::int64_t> picksSpeedLevel_{0};
    rx::ReactiveProperty<std::int64_t> picksNumberLevel_{0};
    rx::ReactiveProperty<std::int64_t> picksMoneyPerPiecesLevel_{0};
    rx::ReactiveProperty<std::int64_t> moneyOfflineLevel_{0};
    rx::ReactiveProperty<std::int64_t> moneyLastValue_{0};
    rx::ReactiveProperty<std::int64_t> offlineTimeStamp_{0};
    rx::ReactiveProperty<double> firstPhaseValue_{0.0};
    rx::ReactiveProperty<double> secondPhaseValue_{0.0};
    rx::ReactiveProperty<double> thirdPhaseValue_{0.0};

    // Fractional on purpose: at level 1 a frame of 0.1 s earns 0.4, which whole numbers would lose
    // frame by frame.
    double moneyCurrentValue_ = 0.0;
    double moneyStartLevelValue_ = 0.0;
    double moneySpendLevelValue_ = 0.0;
    double moneyGainSaved_ = 0.0;
    std::int64_t offlineEarnings_ = 0;
    // Factors, so the neutral value is 1; 0 would wipe out what they multiply.
    std::int64_t moneyBooster_ = 1;
    std::int64_t strengthBooster_ = 1;
    std::int64_t speedBooster_ = 1;
    std::int64_t moneyPerPiecesBooster_ = 1;
    float moneyBoosterTime_ = 0.0f;
    float strengthBoosterTime_ = 0.0f;
    float speedBoosterTime_ = 0.0f;
    float moneyPerPiecesBoosterTime_ = 0.0f;
    float lastBoosterSentTime_ = 0.0f;
    // Gain gathered between two reports and sent as one sum per interval. For the money multiplier
    // it is the gain before multiplying.
    double boosterMoneyGainIntervalValue_ = 0.0;
    // Holds from a rewarded request until its result, whatever the result. Accrual and booster
    // time stop meanwhile, taps still pay.
    bool pausedCausedByRewarded_ = false;

    rx::ReplaySubject<UserAttributesInitializedInfo> userAttributesInitialized_;
    rx::Subject<BoosterState> boosterStateSubject_;
    rx::Subject<std::pair<BoosterType, double>> boosterMoneyGainSubject_;
};

// After the start-up answer one value at once, then one after every bought tool level. Replays the last.
class UserBoughtUpgradeStream final : public framework::AbstractReplayLastStream<rx::Unit>,
                                      public IUserBoughtUpgradeStream {
public:
    using Contracts = di::Contracts<IUserBoughtUpgradeStream>;

protected:
    // Has to wait for the start-up answer, since start-up itself moves the levels from 0 to their
    // saved values and would otherwise look like purchases. The offline level is not among the
    // watched ones.
    rx::Observable<rx::Unit> Describe() override;

private:
    DI_INJECT(userAttributesController_, initialized_)
    std::shared_ptr<IUserAttributesController> userAttributesController_;
    std::shared_ptr<rx::IObservable<UserAttributesInitializedInfo>> initialized_;
};

}  // namespace gameplay
