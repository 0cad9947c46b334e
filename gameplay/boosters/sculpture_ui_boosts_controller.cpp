/*
 * Runs the in-game upgrade bar. Subscriptions made in InitializeController bring in level starts,
 * clicks, menu phases, attribute records and booster states. While the in-game menu is open, each
 * late update moves the arrows and the printed money, then sets which buttons look available and
 * runs the timers that offer one booster at a time. Clicks go to the economy, and the texts follow
 * the records at the end of the frame. A rewarded request holds the late update work until its
 * result arrives. StartCurrentLevel puts the booster display and the delay back for a new level.
 */
#include "gameplay/boosters/sculpture_ui_boosts_controller.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>

#include <fmt/format.h>

#include "contracts/screens/enum_text.h"
#include "framework/collection_extensions.h"
#include "framework/exceptions.h"
#include "platform/engine/frame_loop.h"
#include "platform/engine/random.h"
#include "platform/engine/scene_object.h"
#include "platform/rx/rx.h"
#include "platform/tween/shortcuts.h"

namespace gameplay {

namespace {

// Not owned. The controller constructed last is the one registered.
SculptureUIBoostsController* instance = nullptr;

// Takes the phase test as a member pointer, so the open, opening and closing checks share one menu
// type.
bool InGame(const screens::MenuState& state, bool (screens::MenuState::*phase)(screens::MenuType) const) {
    return (state.*phase)(screens::MenuType::InGameMenu);
}

std::string BoosterText(BoosterType type) {
    return screens::detail::FlagsText(static_cast<std::int32_t>(type),
                                      {{0, "None"},
                                       {static_cast<std::int32_t>(BoosterType::MoneyMultiplier), "MoneyMultiplier"},
                                       {static_cast<std::int32_t>(BoosterType::Speed), "Speed"},
                                       {static_cast<std::int32_t>(BoosterType::Strength), "Strength"},
                                       {static_cast<std::int32_t>(BoosterType::MoneyPerPieces), "MoneyPerPieces"}});
}

// Being noreturn lets ButtonOf end its default case without a value to return.
[[noreturn]] void UnknownBoosterType(BoosterType type) {
    throw framework::ArgumentOutOfRangeException("boosterType", BoosterText(type),
                                                 "Specified argument was out of the range of valid values.");
}

}  // namespace

// Only the boosters offered in turn are listed; MoneyMultiplier has its own receiver and is
// handled apart. The order here lasts until the first level shuffles it.
SculptureUIBoostsController::SculptureUIBoostsController()
    : boosterList_{BoosterType::Speed, BoosterType::Strength, BoosterType::MoneyPerPieces} {
    instance = this;
}

SculptureUIBoostsController::~SculptureUIBoostsController() {
    // An older controller destroyed after a newer one was built must not unregister the newer one.
    if (instance == this)
        instance = nullptr;
}

SculptureUIBoostsController* SculptureUIBoostsController::Instance() {
    return instance;
}

void SculptureUIBoostsController::InitializeController() {
    const auto menuState = currentMenuState_->CurrentMenuState();
    // Reads the menu state at each call, so the filters below judge by the state at the time of
    // the click or frame, not at subscription.
    const auto inGameOpen = [menuState] { return InGame(menuState->Value(), &screens::MenuState::IsOpen); };

    Disposable->Add(rx::From(currentLevel_).Subscribe([this](const auto&) { StartCurrentLevel(); }));
    Disposable->Add(
        picksScrollRect_->OnBeginDragAsObservable().Subscribe([this](const rx::Unit&) { StartTabAlphaSequence(); }));
    // The texts follow the latest record once per frame, at its end, however many records the frame brought.
    Disposable->Add(rx::From(userAttributesUpdate_).Subscribe([this](const UserAttributes& attributes) {
        pendingAttributes_ = attributes;
    }));
    Disposable->Add(rx::EveryEndOfFrame().Subscribe([this](std::int64_t) {
        if (!pendingAttributes_)
            return;
        // Copied and cleared before the refresh, so a record arriving while the texts are being
        // set stays pending for the next frame and is not wiped.
        const UserAttributes attributes = *pendingAttributes_;
        pendingAttributes_.reset();
        RefreshButtonTexts(attributes);
    }));
    Disposable->Add(
        rx::From(menuState)
            .Where([](const screens::MenuState& state) { return InGame(state, &screens::MenuState::IsClosing); })
            .Subscribe([this](const screens::MenuState&) { moneyField_->Stop(true); }));
    Disposable->Add(rx::EveryLateUpdate()
                        .Where([inGameOpen](std::int64_t) { return inGameOpen(); })
                        .Subscribe([this](std::int64_t) { OnFrame(true); }));
    // Refreshes arrows and money as the menu opens, so they are current before the first open
    // frame; false leaves out the availability checks and the booster timers.
    Disposable->Add(
        rx::From(menuState)
            .Where([](const screens::MenuState& state) { return InGame(state, &screens::MenuState::IsOpening); })
            .Subscribe([this](const screens::MenuState&) { OnFrame(false); }));

    // The attribute to raise is passed as a member function pointer, so four buttons share this
    // wiring. A click outside the open phase is dropped before it can restart the fade or reach
    // the economy.
    const auto upgrade = [this, inGameOpen](const std::shared_ptr<AttributesButtonScript>& button, auto increase) {
        Disposable->Add(button->OnClickAsObservable()
                            .Where([inGameOpen](const rx::Unit&) { return inGameOpen(); })
                            .Subscribe([this, increase](const rx::Unit&) {
                                StartTabAlphaSequence();
                                ((*userAttributes_).*increase)(1);
                            }));
    };
    upgrade(picksSpeed_, &IUserAttributesController::IncreasePicksSpeed);
    upgrade(picksNumber_, &IUserAttributesController::IncreasePicksNumber);
    upgrade(picksStrength_, &IUserAttributesController::IncreasePicksStrength);
    upgrade(picksMoneyPerPieces_, &IUserAttributesController::IncreasePicksMoneyPerPieces);
    // The offline buttons stand for one and the same upgrade, so their clicks are merged and a
    // click on one of them raises it by one level.
    std::vector<rx::Observable<rx::Unit>> offlineClicks;
    for (const auto& button : moneyOffline_)
        offlineClicks.push_back(button->OnClickAsObservable());
    Disposable->Add(rx::Merge(std::move(offlineClicks))
                        .Where([inGameOpen](const rx::Unit&) { return inGameOpen(); })
                        .Subscribe([this](const rx::Unit&) {
                            StartTabAlphaSequence();
                            userAttributes_->IncreaseMoneyOffline(1);
                        }));

    // The pause ends with the next result, whatever that result says.
    Disposable->Add(rx::From(wantToShowRewarded_).Subscribe([this](const Source&) { pausedCausedByRewarded_ = true; }));
    Disposable->Add(rx::From(adRewardedResult_).Subscribe([this](const ads::AdRewardedResult<Source>&) {
        pausedCausedByRewarded_ = false;
    }));
    Disposable->Add(rx::From(boosterState_).Subscribe([this](const BoosterState& state) {
        if (state.State)
            ShowActiveBooster(state.Booster);
        else
            HideActiveBooster(state.Booster);
    }));
}

// The place in the rotation is not reset: an index of 2 goes on as 2 in the newly shuffled list,
// which is valid because shuffling keeps the length.
void SculptureUIBoostsController::StartCurrentLevel() {
    framework::IEnumerableExtensions::ShuffleList(boosterList_);
    elemBooster_->Owner().SetActive(false);
    picksScrollRect_->SetHorizontalNormalizedPosition(0.0f);
    const std::string multiplier = "x" + std::to_string(configValues_->GetIntValue("in_game_booster_multiplier"));
    for (const auto& text : rewardedMoneyBoosterText_)
        text->SetText(multiplier);
    // The money offer is hidden while its booster already runs. Each branch also resets the
    // opposite trigger, so that one left waiting cannot undo the change.
    if (userAttributes_->InGameMoneyBooster()) {
        moneyBoosterReceiver_->ShowReset();
        moneyBoosterReceiver_->HideSet();
        moneyField_->Play(true);
    } else {
        moneyBoosterReceiver_->ShowSet();
        moneyBoosterReceiver_->HideReset();
        moneyField_->Stop(true);
    }
    // Offers and flames vanish without an animation. If a tool booster is still running,
    // CheckBoosters lights its flame again in the next open frame.
    moneyPerPiecesBoosterReceiver_->HideInstantSet();
    picksMoneyPerPieces_->HideFlameInstant();
    speedBoosterReceiver_->HideInstantSet();
    picksSpeed_->HideFlameInstant();
    strengthBoosterReceiver_->HideInstantSet();
    picksStrength_->HideFlameInstant();
    timeLeftShowNextBooster_ = NextBoosterDelay();
    currentBoosterShow_ = BoosterType::None;
    StartTabAlphaSequence();
}

// The bounds are integers, so the delay is a whole number; it is in seconds, as CheckBoosters
// takes the frame's delta time from it.
float SculptureUIBoostsController::NextBoosterDelay() const {
    // Random::Range gives the lower bound when the range is empty (max <= min).
    return static_cast<float>(
        engine::Random::Range(configValues_->GetIntValue("in_game_booster_time_between_booster_min"),
                              configValues_->GetIntValue("in_game_booster_time_bewteen_booster_max")));
}

// Brings the tab to full alpha, holds it there and fades it back to AlphaAnimFade. Each click or
// drag starts this over, so the tab stays bright while it is in use.
void SculptureUIBoostsController::StartTabAlphaSequence() {
    // The field is emptied before Kill, because the kill callback may run inside that call and
    // must not find the old sequence still recorded.
    if (currentTabAlphaSequence_.HasValue) {
        tween::Sequence running = currentTabAlphaSequence_.Value;
        currentTabAlphaSequence_ = {};
        running.Kill(false);
    }
    // Ties the callbacks to their own run. If run 1 is replaced by run 2, a late callback from run
    // 1 compares 1 with 2 and leaves the newer sequence recorded.
    const std::uint64_t generation = ++tabSequenceGeneration_;
    const auto ended = [this, generation] {
        if (generation == tabSequenceGeneration_)
            currentTabAlphaSequence_ = {};
    };
    tween::Sequence sequence = tween::MakeSequence();
    sequence.Append(tween::Fade(picksScrollViewImage_, 1.0f, TimeAnimFade));
    sequence.AppendInterval(IntervalAnimFade);
    sequence.Append(tween::Fade(picksScrollViewImage_, AlphaAnimFade, TimeAnimFade));
    // A run can end either way, so both clear the field; clearing it twice changes nothing.
    sequence.OnComplete(ended);
    sequence.OnKill(ended);
    currentTabAlphaSequence_ = framework::Optionals::Of(sequence);
}

void SculptureUIBoostsController::OnFrame(bool check) {
    // Between a rewarded request and its result nothing moves, so the time of a shown offer does
    // not run out meanwhile.
    if (pausedCausedByRewarded_)
        return;
    // With a small positive ArrowSensibility, position 0 shows only the right arrow, position 1
    // only the left, and the middle both.
    const float position = picksScrollRect_->HorizontalNormalizedPosition();
    UpdateArrow(position > ArrowSensibility, arrowPicksLeft_, *picksArrowLeftCanvas_);
    UpdateArrow(position < 1.0f - ArrowSensibility, arrowPicksRight_, *picksArrowRightCanvas_);

    const double target =
        static_cast<double>(userAttributes_->MoneyCurrentValue()) * static_cast<double>(MoneyVisualMultiplier);
    // The printed money chases the real amount with a speed of gap squared / 100 per second, at
    // least 10. A gap of 100 gives 100 per second, or 2 in a frame of 0.02 s; a gap of 5 gives the
    // minimum, or 0.2. The step is capped at the gap, so a large gap closes in one frame without
    // overshooting, and a gap of 0 stays put.
    const double gap = target - currentPrintedMoney_;
    const double speed = std::max(gap * gap / 100.0, 10.0);
    const double step = std::min(std::abs(gap), speed * static_cast<double>(engine::FrameLoop::Current().DeltaTime()));
    currentPrintedMoney_ += gap > 0.0 ? step : (gap < 0.0 ? -step : 0.0);
    // Only the text is rounded. The field keeps its fraction, since steps such as 0.2 would
    // otherwise be lost each frame and the number would stand still.
    textMoneyCurrent_->SetText(localization_->GetNumberStringFormat(std::nearbyint(currentPrintedMoney_)) + " $");
    textMoneyBigFormat_->SetText(localization_->GetNumberStringBigUnitsFormat(currentPrintedMoney_, DecimalDigits));

    elemBooster_->Owner().SetActive(userAttributes_->InGameMoneyBooster());
    if (check) {
        CheckButtonsAvailable();
        CheckBoosters();
    }
}

// Acts only on a change, so a running fade is not restarted every frame. The earlier fade on the
// same canvas is killed first, or two of them would write its alpha at once.
void SculptureUIBoostsController::UpdateArrow(bool wish, bool& shown, engine::CanvasGroup& canvas) {
    if (wish == shown)
        return;
    tween::Tweens::Instance().Kill(&canvas);
    (void)tween::Fade(canvas, wish ? 1.0f : 0.0f, TimeAnimFade);
    shown = wish;
}

void SculptureUIBoostsController::CheckButtonsAvailable() {
    IUserAttributesController& economy = *userAttributes_;
    // Money and prices are compared in the economy's own units; MoneyVisualMultiplier is applied
    // only to what is printed.
    const std::int64_t money = economy.MoneyCurrentValue();
    // Having exactly the price is enough here and for the offline upgrade: with 500 money and a
    // price of 500 this button lights up, while picksNumber_ would need 501.
    picksSpeed_->SetInteractable(money >= economy.PricePicksSpeedNextLevel() && !economy.MaxPicksSpeedReached());
    // Strictly greater for these three, as the shop always showed them.
    picksNumber_->SetInteractable(money > economy.PricePicksNumberNextLevel() && !economy.MaxPicksNumberReached());
    picksStrength_->SetInteractable(money > economy.PricePicksStrengthNextLevel() &&
                                    !economy.MaxPicksStrengthReached());
    picksMoneyPerPieces_->SetInteractable(money > economy.PricePicksMoneyPerPiecesNextLevel() &&
                                          !economy.MaxPicksMoneyPerPiecesReached());
    const bool offline = money >= economy.PriceMoneyOfflineNextLevel() && !economy.MaxMoneyOfflineReached();
    for (const auto& button : moneyOffline_)
        button->SetInteractable(offline);
}

void SculptureUIBoostsController::CheckBoosters() {
    const float dt = engine::FrameLoop::Current().DeltaTime();
    // Both timers run down together and stop at 0, but only one is looked at: the show time while
    // an offer is up, the delay otherwise. The delay is drawn anew when an offer goes, so what it
    // lost meanwhile does not matter.
    timeLeftShowNextBooster_ = std::max(0.0f, timeLeftShowNextBooster_ - dt);
    timeShowCurrentBooster_ = std::max(0.0f, timeShowCurrentBooster_ - dt);
    if (currentBoosterShow_ != BoosterType::None) {
        if (timeShowCurrentBooster_ <= 0.0f)
            HideBoosterButton();
    } else if (timeLeftShowNextBooster_ <= 0.0f && !boosterList_.empty()) {
        const BoosterType next = boosterList_[static_cast<std::size_t>(nextIndexBoosterToShow_)];
        // Starts as true so that a type without a case below is passed over and not offered.
        bool running = true;
        switch (next) {
            case BoosterType::Speed:
                running = userAttributes_->InGameSpeedBooster();
                break;
            case BoosterType::Strength:
                running = userAttributes_->InGameStrengthBooster();
                break;
            case BoosterType::MoneyPerPieces:
                running = userAttributes_->InGameMoneyPerPiecesBooster();
                break;
            default:
                break;
        }
        // A running booster is not offered, but the index moves on all the same: with three
        // boosters it goes 0, 1, 2, 0. The delay is still 0 after a skip, so the next booster is
        // tried in the next frame.
        if (!running)
            ShowBoosterButton(next);
        nextIndexBoosterToShow_ = (nextIndexBoosterToShow_ + 1) % static_cast<int>(boosterList_.size());
    }
    // Asks the economy every frame, so the flames are right even without a booster event, for
    // instance after a level start put them out.
    picksSpeed_->ShowFlame(userAttributes_->InGameSpeedBooster());
    picksStrength_->ShowFlame(userAttributes_->InGameStrengthBooster());
    picksMoneyPerPieces_->ShowFlame(userAttributes_->InGameMoneyPerPiecesBooster());
}

// None and MoneyMultiplier have no receiver here and throw. HideBoosterButton therefore checks for
// None first, and the money booster is driven directly.
SculptureUIBoostsController::Receiver& SculptureUIBoostsController::ReceiverOf(BoosterType type) const {
    switch (type) {
        case BoosterType::Speed:
            return *speedBoosterReceiver_;
        case BoosterType::Strength:
            return *strengthBoosterReceiver_;
        case BoosterType::MoneyPerPieces:
            return *moneyPerPiecesBoosterReceiver_;
        default:
            throw framework::ArgumentOutOfRangeException("toShow", "Unknown booster to show");
    }
}

// Callers deal with MoneyMultiplier before they get here, as it has no upgrade button.
AttributesButtonScript& SculptureUIBoostsController::ButtonOf(BoosterType type) const {
    switch (type) {
        case BoosterType::Speed:
            return *picksSpeed_;
        case BoosterType::Strength:
            return *picksStrength_;
        case BoosterType::MoneyPerPieces:
            return *picksMoneyPerPieces_;
        default:
            UnknownBoosterType(type);
    }
}

void SculptureUIBoostsController::ShowBoosterButton(BoosterType toShow) {
    // Looked up before anything changes, so an unknown type throws and leaves the current offer as
    // it was.
    Receiver& receiver = ReceiverOf(toShow);
    receiver.HideReset();
    receiver.ShowSet();
    currentBoosterShow_ = toShow;
    timeShowCurrentBooster_ = static_cast<float>(configValues_->GetIntValue("in_game_booster_time_show_booster"));
}

// The delay to the next offer starts when this one goes, not when it was shown.
// currentBoosterShow_ is cleared last because the receiver is found through it.
void SculptureUIBoostsController::HideBoosterButton() {
    if (currentBoosterShow_ == BoosterType::None)
        return;
    Receiver& receiver = ReceiverOf(currentBoosterShow_);
    receiver.ShowReset();
    receiver.HideSet();
    timeLeftShowNextBooster_ = NextBoosterDelay();
    currentBoosterShow_ = BoosterType::None;
}

void SculptureUIBoostsController::ShowActiveBooster(BoosterType boosterType) {
    if (boosterType == BoosterType::MoneyMultiplier) {
        moneyBoosterReceiver_->ShowReset();
        moneyBoosterReceiver_->HideSet();
        moneyField_->Play(true);
        return;
    }
    ButtonOf(boosterType).ShowFlame(true);
    // Withdraws the current offer even if it is for a different booster, and so starts a new
    // delay. With no offer up, the call returns at once and the delay runs on.
    HideBoosterButton();
}

// The money offer comes back as soon as its booster ends. A tool booster only loses its flame;
// CheckBoosters may offer it again when its turn comes.
void SculptureUIBoostsController::HideActiveBooster(BoosterType boosterType) {
    if (boosterType == BoosterType::MoneyMultiplier) {
        moneyBoosterReceiver_->HideReset();
        moneyBoosterReceiver_->ShowSet();
        moneyField_->Stop(true);
        return;
    }
    ButtonOf(boosterType).ShowFlame(false);
}

// Uses the same multiplier as the printed money, so that price and balance can be compared on the
// screen.
std::string SculptureUIBoostsController::PriceText(std::int64_t price) const {
    return localization_->GetNumberStringBigUnitsFormat(
               static_cast<double>(price) * static_cast<double>(MoneyVisualMultiplier), DecimalDigits) +
           " $";
}

// The levels come from the record, but the prices and limits are asked from the economy at this
// moment, so the two agree only if the economy already reflects the record.
void SculptureUIBoostsController::RefreshButtonTexts(const UserAttributes& attributes) {
    IUserAttributesController& economy = *userAttributes_;
    const std::string maxText = localization_->Get("InGame_Tools_Max");
    const auto refresh = [&](AttributesButtonScript& button, std::int64_t level, bool maxReached,
                             std::int64_t nextPrice) {
        button.SetCurrentValueAndPrice(fmt::format("{}", level), maxReached ? maxText : PriceText(nextPrice));
    };
    refresh(*picksNumber_, attributes.picksNumberLevel, economy.MaxPicksNumberReached(),
            economy.PricePicksNumberNextLevel());
    refresh(*picksSpeed_, attributes.picksSpeedLevel, economy.MaxPicksSpeedReached(),
            economy.PricePicksSpeedNextLevel());
    refresh(*picksStrength_, attributes.picksStrengthLevel, economy.MaxPicksStrengthReached(),
            economy.PricePicksStrengthNextLevel());
    refresh(*picksMoneyPerPieces_, attributes.picksMoneyPerPiecesLevel, economy.MaxPicksMoneyPerPiecesReached(),
            economy.PricePicksMoneyPerPiecesNextLevel());

    // Splits the capacity into whole hours and the minutes left over, and drops the seconds: 5459
    // s is 1 h and 1859 s, shown as 01:30. Hours do not wrap at a day, so 93600 s is shown as
    // 26:00.
    const std::chrono::seconds capacity = economy.OfflineTimeSpan();
    const auto hours = std::chrono::duration_cast<std::chrono::hours>(capacity);
    const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(capacity - hours);
    const std::string offlineValue = fmt::format("{:02}:{:02}", hours.count(), minutes.count());
    const std::string offlinePrice =
        economy.MaxMoneyOfflineReached() ? maxText : PriceText(economy.PriceMoneyOfflineNextLevel());
    for (const auto& button : moneyOffline_)
        button->SetCurrentValueAndPrice(offlineValue, offlinePrice);
}

}  // namespace gameplay
