/*
 * Holds the player's money and tool levels during play: it earns money frame by frame, pays for
 * time away, runs timed boosters and sells upgrades. InitializeController connects the input
 * streams, and AnswerStartUp then fills the state from the loaded record. Gains and purchases
 * change moneyCurrentValue_, a double that keeps fractions, and HandOverMoney publishes the
 * rounded amount at set moments, such as entering or leaving the game or losing focus. Prices,
 * durations and limits are read from the remote config when they are needed. A small stream at the
 * end turns tool level changes after start-up into plain signals.
 */
#include "gameplay/economy/user_attributes_controller.h"

#include <algorithm>
#include <limits>
#include <string>

#include <fmt/format.h>

#include "framework/date_time_helper.h"
#include "gameplay/economy/economy_math.h"
#include "platform/engine/clock.h"
#include "platform/engine/frame_loop.h"
#include "platform/engine/log.h"
#include "platform/rx/rx.h"

namespace gameplay {

namespace {

bool IsInGameOpen(const screens::MenuState& state) {
    return state.IsOpen(screens::MenuType::InGameMenu);
}

// Offline earnings subtract a stored stamp from this value, so the stamps written on quitting and
// the time read at start-up must both be local time.
std::int64_t LocalNowTicks() {
    return framework::DateTime::FromTimePoint(engine::WallClock::LocalNow()).TicksSinceYearOne();
}

// A multiplier times a level, saturated: a booster on a level near the top never wraps.
std::int64_t Multiply(std::int64_t level, std::int64_t factor) {
    std::int64_t product = 0;
    // The builtin returns true on overflow. Factors of different sign then mean the product fell
    // below the range, otherwise it went above: 4 times 2^62 gives the maximum. A zero factor
    // cannot overflow, so the sign test is enough.
    if (__builtin_mul_overflow(level, factor, &product))
        return (level < 0) != (factor < 0) ? std::numeric_limits<std::int64_t>::min()
                                           : std::numeric_limits<std::int64_t>::max();
    return product;
}

std::int64_t SaturatedAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    // A sum overflows only when both operands have the same sign, so the sign of b alone tells
    // which end was passed.
    if (__builtin_add_overflow(a, b, &sum))
        return b < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    return sum;
}

constexpr double kTicksPerSecond = 10'000'000.0;
// This and the next constant step in when the remote divisor is zero or negative, so the earnings
// are never divided by zero or turned negative by it.
constexpr std::int64_t kBuiltInOfflineDivision = 10;
constexpr std::int64_t kBuiltInEndGameBonusDivider = 2;

// Points to the controller built last and does not own it.
UserAttributesController* instance = nullptr;

}  // namespace

UserAttributesController::UserAttributesController() {
    // Counts the first booster interval from now, so the first message waits a full interval.
    // Without a frame loop the member keeps its initial value.
    if (engine::FrameLoop* loop = engine::FrameLoop::TryCurrent())
        lastBoosterSentTime_ = loop->UnscaledTime();
    instance = this;
}

UserAttributesController::~UserAttributesController() {
    // An older controller destroyed after a newer one was built must not clear the pointer to the
    // newer one.
    if (instance == this)
        instance = nullptr;
}

UserAttributesController* UserAttributesController::Instance() {
    return instance;
}

// The callbacks capture this, so each subscription goes into Disposable; one left out could still
// call a controller that is gone.
void UserAttributesController::InitializeController() {
    // Earning stops once a rewarded ad is requested and resumes on whatever result comes. The
    // result type is not checked here, because an ad that was not completed would otherwise stop
    // earning for good.
    Disposable->Add(rx::From(wantToShowRewarded_).Subscribe([this](const Source&) { pausedCausedByRewarded_ = true; }));
    Disposable->Add(rx::From(adRewardedResult_).Subscribe([this](const ads::AdRewardedResult<Source>&) {
        pausedCausedByRewarded_ = false;
    }));
    Disposable->Add(rx::From(loadedUserAttributes_).Subscribe([this](const UserAttributes& attributes) {
        AnswerStartUp(attributes);
    }));
    auto menuState = currentMenuState_->CurrentMenuState();
    // The menu state is looked up anew on every update, so money accrues and booster time runs
    // only while the in-game menu is open.
    Disposable->Add(rx::EveryUpdate()
                        .Where([menuState](std::int64_t) { return IsInGameOpen(menuState->Value()); })
                        .Subscribe([this](std::int64_t) { AccrueFrame(engine::FrameLoop::Current().DeltaTime()); }));
    Disposable->Add(
        rx::From(loadGameLevel_)
            .Subscribe([this](const screens::LoadedLevelData<levels::LevelConfigData, levels::LevelSaveData>& loaded) {
                StartLevel(loaded.LevelConfiguration->Id());
            }));
    // The state is reduced to one bool and repeats are dropped, so money is handed over on
    // entering and leaving the game, but not on a change between two other menus.
    Disposable->Add(rx::From(menuState)
                        .Select([](const screens::MenuState& state) { return !IsInGameOpen(state); })
                        .DistinctUntilChanged()
                        .Subscribe([this](bool) { HandOverMoney(); }));
    if (engine::FrameLoop* loop = engine::FrameLoop::TryCurrent()) {
        // Quitting and losing focus are both mapped to false so that they can share one handler;
        // regaining focus is filtered out. The handler ignores the value.
        Disposable->Add(loop->OnApplicationQuit()
                            .Select([](const rx::Unit&) { return false; })
                            .Merge(loop->OnApplicationFocus().Where([](bool focused) { return !focused; }))
                            .Subscribe([this](bool) {
                                // The time is taken before any subscriber runs. The stamp goes out
                                // after the money, so a subscriber that reacts to the stamp
                                // already finds the current amount in moneyLastValue_.
                                const std::int64_t now = LocalNowTicks();
                                HandOverMoney();
                                offlineTimeStamp_.SetValueAndForceNotify(now);
                            }));
    }
    Disposable->Add(rx::From(adRewardedResult_)
                        .Where([](const ads::AdRewardedResult<Source>& result) {
                            return result.ResultType == ads::AdRewardedResultType::Completed;
                        })
                        .Subscribe([this](const ads::AdRewardedResult<Source>& result) {
                            switch (result.SourceInfo) {
                                case Source::InGameMultiplier:
                                    StartBoosterMoneyMultiplier();
                                    break;
                                case Source::InGameStrength:
                                    StartBoosterStrength();
                                    break;
                                case Source::InGameSpeed:
                                    StartBoosterSpeed();
                                    break;
                                case Source::InGameMoneyPerPieces:
                                    StartBoosterMoneyPerPieces();
                                    break;
                                case Source::OfflineDouble:
                                    // AnswerStartUp has already paid the offline earnings once, so
                                    // adding them again doubles them: 300 earned becomes 600 in
                                    // all.
                                    moneyCurrentValue_ += static_cast<double>(offlineEarnings_);
                                    HandOverMoney();
                                    break;
                                default:
                                    break;
                            }
                        }));
    Disposable->Add(rx::From(clickInGameSculpture_).Subscribe([this](const glm::vec3&) { ClickSculpture(); }));
    Disposable->Add(rx::From(endGameCollectRewarded_).Subscribe([this](const rx::Unit&) {
        CollectEndGameBonus(EndGameRewardedMultiplier());
    }));
    Disposable->Add(rx::From(endGameCollectNoRewarded_).Subscribe([this](const rx::Unit&) { CollectEndGameBonus(1); }));
}

// The order matters. The levels and the stamp must be in their properties before the offline
// earnings are computed, and the initialized signal goes last so that its listeners find complete
// state. Notifications are forced because a loaded value may equal the one already there.
void UserAttributesController::AnswerStartUp(const UserAttributes& attributes) {
    picksNumberLevel_.SetValueAndForceNotify(attributes.picksNumberLevel);
    picksSpeedLevel_.SetValueAndForceNotify(attributes.picksSpeedLevel);
    picksStrengthLevel_.SetValueAndForceNotify(attributes.picksStrengthLevel);
    picksMoneyPerPiecesLevel_.SetValueAndForceNotify(attributes.picksMoneyPerPiecesLevel);
    moneyOfflineLevel_.SetValueAndForceNotify(attributes.moneyOfflineLevel);
    offlineTimeStamp_.SetValueAndForceNotify(attributes.offlineTimeStamp);
    // Works from the properties set above, not from the record; called earlier, it would use the
    // old levels and the old stamp.
    offlineEarnings_ = ComputeOfflineEarnings(LocalNowTicks());
    const std::int64_t money = SaturatedAdd(offlineEarnings_, attributes.moneyLastMoneyValue);
    moneyLastValue_.SetValueAndForceNotify(money);
    moneyCurrentValue_ = static_cast<double>(money);
    // The record is passed on as loaded, so its money does not include the offline earnings. With
    // 100 stored and 20 earned, the record says 100 while moneyLastValue_ holds 120.
    userAttributesInitialized_.OnNext(UserAttributesInitializedInfo{attributes});
}

// Sets the baseline from which the level's gain is measured. Gain stored for this level in an
// earlier run is carried on, and a level without a stored entry begins at 0.
void UserAttributesController::StartLevel(const std::string& levelId) {
    moneyStartLevelValue_ = moneyCurrentValue_;
    moneySpendLevelValue_ = 0.0;
    moneyGainSaved_ = 0.0;
    for (const SaveRunningLevelPtr& save : allSavesRunningLevels_->AllSaves()) {
        if (save->LevelId() == levelId) {
            moneyGainSaved_ = static_cast<double>(save->MoneyGain());
            break;
        }
    }
}

// Only the published value is rounded. moneyCurrentValue_ keeps its fraction, otherwise the small
// gains of single frames would be lost. Subscribers are told even when the amount has not changed.
void UserAttributesController::HandOverMoney() {
    moneyLastValue_.SetValueAndForceNotify(MoneyCurrentValue());
}

std::int64_t UserAttributesController::MoneyCurrentValue() {
    return RoundToInt64(moneyCurrentValue_);
}

// Money spent on upgrades is added back, so buying does not lower the gain. Starting with 100,
// spending 30, standing at 150 now and with 20 saved earlier, the gain is 150 - 100 + 30 + 20 =
// 100.
std::int64_t UserAttributesController::MoneyGainLastLevel() {
    return RoundToInt64(moneyCurrentValue_ - moneyStartLevelValue_ + moneySpendLevelValue_ + moneyGainSaved_);
}

// Divides the unrounded gain, so rounding happens once, at the end: a gain of 100 with a divider
// of 2 gives 50.
std::int64_t UserAttributesController::MoneyBonusEndGameValue() {
    const double gain = moneyCurrentValue_ - moneyStartLevelValue_ + moneySpendLevelValue_ + moneyGainSaved_;
    return RoundToInt64(gain / EndGameBonusDivider());
}

std::int64_t UserAttributesController::EndGameRewardedMultiplier() {
    return configValues_->GetLongValue("end_game_rewarded_multiplier");
}

// Falls back to the built-in divider unless the remote value is above 0. The warning is logged on
// each call for as long as the remote value stays unusable.
double UserAttributesController::EndGameBonusDivider() {
    const std::int64_t divider = configValues_->GetLongValue("end_game_bonus_divider");
    if (divider > 0)
        return static_cast<double>(divider);
    engine::Log::Warning(
        fmt::format("UserAttributesController - end_game_bonus_divider is not above 0; the built-in {0} is used",
                    kBuiltInEndGameBonusDivider));
    return static_cast<double>(kBuiltInEndGameBonusDivider);
}

// With a bonus of 50, a multiplier of 3 adds 150 and the plain collect, with 1, adds 50. The added
// money itself counts as gain of the level until StartLevel sets a new baseline, so the bonus has
// to be computed first.
void UserAttributesController::CollectEndGameBonus(std::int64_t multiplier) {
    moneyCurrentValue_ += static_cast<double>(Multiply(MoneyBonusEndGameValue(), multiplier));
    HandOverMoney();
}

void UserAttributesController::ClickSculpture() {
    const auto& save = currentUserSaveData_->Value().UserSaveData;
    // Without a save the player counts as having completed no level. The size is limited before
    // the cast, because a larger count would not fit into 32 bits.
    const std::size_t completed = save ? save->LevelSaveData.size() : 0;
    const auto count = static_cast<std::int32_t>(
        std::min<std::size_t>(completed, static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())));
    // The money booster applies to clicks as well, but click money is not added to the amount
    // reported in booster messages.
    moneyCurrentValue_ +=
        clickConfiguration_->Value().GetClickMoneyFromNbCompletedLevel(count) * static_cast<double>(moneyBooster_);
}

// --- Offline earnings ----------------------------------------------------------------------------------------

std::chrono::seconds UserAttributesController::OfflineTimeSpan() {
    // The longest absence that is paid grows with the offline level: 1200 seconds per level at
    // level 3 gives 3600 seconds.
    return std::chrono::seconds(
        Multiply(configValues_->GetLongValue("user_attributes_offline_seconds_per_level"), moneyOfflineLevel_.Value()));
}

// Pays the time away, cut to the offline capacity, at a rate built from the tool levels. Away for
// 7200 seconds with a capacity of 3600, strength 3, number 2, speed 4 and money per piece 1, the
// rate is 1 + 1 + 4 + 0 = 6, and a division of 10 gives 3600 * 6 / 10 = 2160.
std::int64_t UserAttributesController::ComputeOfflineEarnings(std::int64_t nowTicks) {
    std::int64_t ticks = 0;
    // A difference outside the 64-bit range keeps its direction: a stamp far in the future becomes
    // -1 and pays nothing, and one far in the past becomes the longest time, which the capacity
    // then cuts.
    if (__builtin_sub_overflow(nowTicks, offlineTimeStamp_.Value(), &ticks))
        ticks = offlineTimeStamp_.Value() > nowTicks ? -1 : std::numeric_limits<std::int64_t>::max();
    const double away = static_cast<double>(ticks) / kTicksPerSecond;
    // A clock set back gives a timestamp in the future: nothing was earned.
    if (away < 0.0 || away < configValues_->GetIntValue("user_attributes_offline_min_seconds"))
        return 0;
    // A negative capacity from the config becomes 0, so time away can never cost money.
    const double capacity = std::max<double>(static_cast<double>(OfflineTimeSpan().count()), 0.0);
    const double time = std::min(capacity, away);
    const auto level = [](const rx::ReactiveProperty<std::int64_t>& property) {
        return static_cast<double>(property.Value());
    };
    // Speed counts in full while the other three count only above level 1, so a player with all
    // tools at 1 has a rate of exactly 1. The lower bound catches levels below that.
    const double rate = std::max((level(picksStrengthLevel_) - 1) * 0.5 + (level(picksNumberLevel_) - 1) +
                                     level(picksSpeedLevel_) + (level(picksMoneyPerPiecesLevel_) - 1) * 0.5,
                                 1.0);
    std::int64_t division = configValues_->GetIntValue("user_attributes_offline_division");
    if (division <= 0) {
        engine::Log::Warning(fmt::format(
            "UserAttributesController - user_attributes_offline_division is not above 0; the built-in {0} is used",
            kBuiltInOfflineDivision));
        division = kBuiltInOfflineDivision;
    }
    // The cap is applied while the amount is still a double, before it becomes an integer.
    return RoundToInt64(std::min(time * rate / static_cast<double>(division), static_cast<double>(MAX_NUMBER_VALUE)));
}

// --- Tool values ---------------------------------------------------------------------------------------------

std::int64_t UserAttributesController::PicksStrengthValue(bool boosted) {
    // CountDown sets the multiplier back to 1 when the booster ends, so the boosted value then
    // equals the plain level again.
    return boosted ? Multiply(picksStrengthLevel_.Value(), strengthBooster_) : picksStrengthLevel_.Value();
}

float UserAttributesController::PicksSpeedValue(bool boosted) {
    return static_cast<float>(Multiply(picksSpeedLevel_.Value(), boosted ? speedBooster_ : 1));
}

// No booster acts on the number of picks, so the flag has no effect here.
std::int64_t UserAttributesController::PicksNumberValue(bool) {
    return picksNumberLevel_.Value();
}

std::int64_t UserAttributesController::PicksMoneyPerPiecesValue(bool boosted) {
    return boosted ? Multiply(picksMoneyPerPiecesLevel_.Value(), moneyPerPiecesBooster_)
                   : picksMoneyPerPiecesLevel_.Value();
}

// --- Accrual -------------------------------------------------------------------------------------------------

void UserAttributesController::AccrueFrame(float deltaTime) {
    // Leaving here also skips CheckBoosters, so a booster loses no time while a rewarded ad is
    // pending.
    if (pausedCausedByRewarded_)
        return;
    const std::int64_t strength = PicksStrengthValue(true);
    const std::int64_t number = PicksNumberValue(false);
    const float speed = PicksSpeedValue(true);
    const std::int64_t moneyPerPieces = PicksMoneyPerPiecesValue(true);

    // Single precision, as the tuning was made.
    const float weightStrength = std::max(static_cast<float>(strength - 1) * 0.5f, 1.0f);
    // Number counts in full, while the other weights start from the level minus 1 and are halved
    // except for speed. None goes below 1, so each tool contributes from the first level: strength
    // 5, number 3, speed 4 and money per piece 1 give the weights 2, 3, 3 and 1.
    const double weightNumber = static_cast<double>(std::max<std::int64_t>(number, 1));
    const float weightSpeed = std::max(speed - 1.0f, 1.0f);
    const float weightMoneyPerPieces = std::max(static_cast<float>(moneyPerPieces - 1) * 0.5f, 1.0f);

    const double phases = firstPhaseValue_.Value() + secondPhaseValue_.Value() + thirdPhaseValue_.Value();
    const double t = deltaTime;
    const double gainStrength = phases * weightStrength * t;
    const double gainNumber = phases * weightNumber * t;
    const double gainSpeed = phases * weightSpeed * t;
    const double gainMoneyPerPieces = phases * weightMoneyPerPieces * t;
    // With phases adding up to 2, a frame of 0.5 seconds and weights of 2, 3, 3 and 1, the total
    // is 2 * 0.5 * 9 = 9; a money booster of 2 then adds 18.
    const double total = gainStrength + gainNumber + gainSpeed + gainMoneyPerPieces;
    moneyCurrentValue_ += total * static_cast<double>(moneyBooster_);

    // From here on only the figure reported to listeners is built; the money itself has already
    // been added. This part takes the gains of the tools whose own booster is running.
    const double boosted = (speedBooster_ > 1 ? gainSpeed : 0.0) + (strengthBooster_ > 1 ? gainStrength : 0.0) +
                           (moneyPerPiecesBooster_ > 1 ? gainMoneyPerPieces : 0.0);
    bool publish = true;
    if (moneyBooster_ >= 2) {
        boosterMoneyGainIntervalValue_ += total + boosted;
    } else {
        boosterMoneyGainIntervalValue_ += boosted;
        // With no money booster, a message is due only while some tool booster runs.
        publish = strengthBooster_ > 1 || speedBooster_ > 1 || moneyPerPiecesBooster_ > 1;
    }
    if (publish) {
        const float now = engine::FrameLoop::Current().UnscaledTime();
        // Messages are spaced by more than the configured interval of unscaled time, and the gains
        // of the frames in between are summed. Only a sent message resets the sum and the
        // interval.
        if (now > lastBoosterSentTime_ + settings_->boostMoneyGainInterval) {
            BoosterType flags = BoosterType::None;
            if (moneyBooster_ > 1)
                flags = flags | BoosterType::MoneyMultiplier;
            if (speedBooster_ > 1)
                flags = flags | BoosterType::Speed;
            if (strengthBooster_ > 1)
                flags = flags | BoosterType::Strength;
            if (moneyPerPiecesBooster_ > 1)
                flags = flags | BoosterType::MoneyPerPieces;
            boosterMoneyGainSubject_.OnNext({flags, boosterMoneyGainIntervalValue_});
            boosterMoneyGainIntervalValue_ = 0.0;
            lastBoosterSentTime_ = engine::FrameLoop::Current().UnscaledTime();
        }
    }
    // Boosters are counted down after the gain, so the frame in which one runs out is still paid
    // at the boosted rate.
    CheckBoosters(deltaTime);
}

// --- Boosters ------------------------------------------------------------------------------------------------

void UserAttributesController::CheckBoosters(float deltaTime) {
    CountDown(moneyBooster_, moneyBoosterTime_, BoosterType::MoneyMultiplier, deltaTime);
    CountDown(speedBooster_, speedBoosterTime_, BoosterType::Speed, deltaTime);
    CountDown(strengthBooster_, strengthBoosterTime_, BoosterType::Strength, deltaTime);
    CountDown(moneyPerPiecesBooster_, moneyPerPiecesBoosterTime_, BoosterType::MoneyPerPieces, deltaTime);
}

void UserAttributesController::CountDown(std::int64_t& multiplier, float& time, BoosterType type, float deltaTime) {
    constexpr float kEpsilon = std::numeric_limits<float>::denorm_min();
    // A time of 0 means that no booster of this kind is running. Returning here makes the end
    // signal go out once, in the frame that reaches 0, and not again in each later frame.
    if (time <= kEpsilon)
        return;
    // With 0.02 seconds left and a frame of 0.03, the time stops at 0 instead of going negative,
    // and the multiplier returns to 1 in the same frame.
    time = std::max(0.0f, time - deltaTime);
    if (time <= kEpsilon) {
        multiplier = 1;
        boosterStateSubject_.OnNext(BoosterState(type, false));
    }
}

// Starting a booster that is already running replaces its multiplier and its remaining time; the
// times do not add up. With 10 seconds left and a duration of 30, it runs for 30 and not 40. Both
// values are set before listeners hear of the start.
void UserAttributesController::StartBooster(std::int64_t& multiplier, float& time, std::int64_t value, float duration,
                                            BoosterType type) {
    multiplier = value;
    time = duration;
    boosterStateSubject_.OnNext(BoosterState(type, true));
}

// The strength and the duration are read at each start, here and in the three methods below, so a
// changed remote value reaches the next booster but not one already running.
void UserAttributesController::StartBoosterMoneyMultiplier() {
    StartBooster(moneyBooster_, moneyBoosterTime_, configValues_->GetIntValue("in_game_booster_multiplier"),
                 static_cast<float>(configValues_->GetLongValue("in_game_booster_money_time")),
                 BoosterType::MoneyMultiplier);
}

void UserAttributesController::StartBoosterStrength() {
    StartBooster(strengthBooster_, strengthBoosterTime_, configValues_->GetLongValue("in_game_booster_strength"),
                 static_cast<float>(configValues_->GetLongValue("in_game_booster_strength_time")),
                 BoosterType::Strength);
}

void UserAttributesController::StartBoosterSpeed() {
    StartBooster(speedBooster_, speedBoosterTime_, configValues_->GetLongValue("in_game_booster_speed"),
                 static_cast<float>(configValues_->GetLongValue("in_game_booster_speed_time")), BoosterType::Speed);
}

void UserAttributesController::StartBoosterMoneyPerPieces() {
    StartBooster(moneyPerPiecesBooster_, moneyPerPiecesBoosterTime_,
                 configValues_->GetLongValue("in_game_booster_money_per_pieces"),
                 static_cast<float>(configValues_->GetLongValue("in_game_booster_money_per_pieces_time")),
                 BoosterType::MoneyPerPieces);
}

// --- Upgrades ------------------------------------------------------------------------------------------------

std::int64_t UserAttributesController::Price(const rx::ReactiveProperty<std::int64_t>& level, const char* ratioKey) {
    // The price grows in proportion to the level the player has now, not the one being bought: at
    // level 4, a ratio of 1.5 and a factor of 10 give 4 * 15 = 60.
    const double ratio = configValues_->GetDoubleValue(ratioKey);
    const double factor = configValues_->GetDoubleValue("in_game_time_per_level_target_at_equilibrium");
    return RoundToInt64(static_cast<double>(level.Value()) * (ratio * factor));
}

std::int64_t UserAttributesController::PricePicksStrengthNextLevel() {
    return Price(picksStrengthLevel_, "in_game_tool_strength_price_ratio");
}
std::int64_t UserAttributesController::PricePicksNumberNextLevel() {
    return Price(picksNumberLevel_, "in_game_tool_quantity_price_ratio");
}
std::int64_t UserAttributesController::PricePicksSpeedNextLevel() {
    return Price(picksSpeedLevel_, "in_game_tool_speed_price_ratio");
}
std::int64_t UserAttributesController::PricePicksMoneyPerPiecesNextLevel() {
    return Price(picksMoneyPerPiecesLevel_, "in_game_tool_money_per_piece_price_ratio");
}
std::int64_t UserAttributesController::PriceMoneyOfflineNextLevel() {
    return Price(moneyOfflineLevel_, "in_game_tool_offline_price_ratio");
}

// For whole numbers this is the same as having reached MAX_ATTRIBUTE_VALUE. A level above it, for
// instance from a loaded record, counts as reached too.
bool UserAttributesController::MaxPicksStrengthReached() {
    return picksStrengthLevel_.Value() > MAX_ATTRIBUTE_VALUE - 1;
}
bool UserAttributesController::MaxPicksNumberReached() {
    return picksNumberLevel_.Value() > MAX_ATTRIBUTE_VALUE - 1;
}
bool UserAttributesController::MaxPicksSpeedReached() {
    return picksSpeedLevel_.Value() > MAX_ATTRIBUTE_VALUE - 1;
}
bool UserAttributesController::MaxPicksMoneyPerPiecesReached() {
    return picksMoneyPerPiecesLevel_.Value() > MAX_ATTRIBUTE_VALUE - 1;
}
// The offline level has a second limit, the time it pays for. With 600 seconds per level and a
// maximum of 3600, level 6 is the last one, long before the general limit matters.
bool UserAttributesController::MaxMoneyOfflineReached() {
    const std::int64_t level = moneyOfflineLevel_.Value();
    const std::int64_t capacity =
        Multiply(level, configValues_->GetLongValue("user_attributes_offline_seconds_per_level"));
    return capacity >= configValues_->GetLongValue("user_attributes_offline_max_time_seconds") ||
           level > MAX_ATTRIBUTE_VALUE - 1;
}

// Callers work out the price and the limit before the call, both from the level as it stands.
// Without enough money, or at the maximum, nothing changes and nobody is notified. With 100 in
// hand and a price of 60 at level 4, an increase of 1 leaves 40 and gives level 5.
void UserAttributesController::Buy(rx::ReactiveProperty<std::int64_t>& level, std::int64_t price, bool atMaximum,
                                   std::int32_t increase) {
    // Having exactly the price is enough to buy.
    if (moneyCurrentValue_ < static_cast<double>(price) || atMaximum)
        return;
    moneyCurrentValue_ -= static_cast<double>(price);
    // The spent sum balances the money just taken, so the level's gain stays the same after a
    // purchase. The new level is published below at once, while the lower amount reaches
    // moneyLastValue_ only with the next HandOverMoney.
    moneySpendLevelValue_ += static_cast<double>(std::min(price, MAX_NUMBER_VALUE));
    // The level is at most 998 here, so the sum cannot overflow.
    level.SetValueAndForceNotify(std::min(level.Value() + increase, MAX_ATTRIBUTE_VALUE));
}

void UserAttributesController::IncreasePicksStrength(std::int32_t increase) {
    Buy(picksStrengthLevel_, PricePicksStrengthNextLevel(), MaxPicksStrengthReached(), increase);
}
void UserAttributesController::IncreasePicksNumber(std::int32_t increase) {
    Buy(picksNumberLevel_, PricePicksNumberNextLevel(), MaxPicksNumberReached(), increase);
}
void UserAttributesController::IncreasePicksSpeed(std::int32_t increase) {
    Buy(picksSpeedLevel_, PricePicksSpeedNextLevel(), MaxPicksSpeedReached(), increase);
}
void UserAttributesController::IncreasePicksMoneyPerPieces(std::int32_t increase) {
    Buy(picksMoneyPerPiecesLevel_, PricePicksMoneyPerPiecesNextLevel(), MaxPicksMoneyPerPiecesReached(), increase);
}
void UserAttributesController::IncreaseMoneyOffline(std::int32_t increase) {
    Buy(moneyOfflineLevel_, PriceMoneyOfflineNextLevel(), MaxMoneyOfflineReached(), increase);
}

// The sum is made in double and capped, so a huge increase cannot overflow an integer. As the
// level's baseline does not move, the added money counts as gain of the level.
void UserAttributesController::IncreaseMoneyBase(std::int64_t increase) {
    moneyCurrentValue_ =
        std::min(moneyCurrentValue_ + static_cast<double>(increase), static_cast<double>(MAX_NUMBER_VALUE));
}

// Replaces the amount but not the level's baseline, so MoneyGainLastLevel shifts by the
// difference. Subscribers of moneyLastValue_ learn of it at the next hand-over.
void UserAttributesController::SetMoneyValue(std::int64_t newMoneyValue) {
    moneyCurrentValue_ = static_cast<double>(std::min(newMoneyValue, MAX_NUMBER_VALUE));
}

// --- UserBoughtUpgradeStream ---------------------------------------------------------------------------------

rx::Observable<rx::Unit> UserBoughtUpgradeStream::Describe() {
    // The lambdas capture this copy, so they do not depend on the stream object itself.
    auto controller = userAttributesController_;
    // AnswerStartUp sets the levels before it sends this signal, so the loaded levels are already
    // in place when the inner stream begins and are not taken for purchases.
    return rx::From(initialized_).SelectLatest([controller](const UserAttributesInitializedInfo&) {
        auto bought = [](const IUserAttributesController::LevelProperty& level) {
            // A property first delivers its present value to a new subscriber; skipping that one
            // leaves only the later changes.
            return rx::From(level).Skip(1).Select([](std::int64_t) { return rx::Unit{}; });
        };
        // Merges the four tool levels; the offline level is not among them. The unit placed in
        // front gives listeners one signal right after start-up, so they can evaluate their state
        // before anything is bought.
        return bought(controller->PicksStrengthLevel())
            .Merge(bought(controller->PicksNumberLevel()))
            .Merge(bought(controller->PicksSpeedLevel()))
            .Merge(bought(controller->PicksMoneyPerPiecesLevel()))
            .StartWith(rx::Unit{});
    });
}

}  // namespace gameplay
