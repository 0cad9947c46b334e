/*
 * Turns two inputs, the end of loading and mission rewards, into one running balance, and passes
 * each change to three listeners. One listener writes the balance to the preferences, one reports
 * it to analytics and one shows it on the game menu. The stream alone computes balances; the
 * listeners read the final amount, the change, the reason and the type from its signal. The
 * installer binds the stream, the listeners and the models that hold the scene's texts and icon.
 */
#include "template/currency/user_soft_currency.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

#include <glm/glm.hpp>

#include "data/preferences/preferences_helper.h"
#include "framework/di_container_extensions.h"
#include "framework/exceptions.h"
#include "platform/engine/application.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/prefs/preference_store.h"
#include "platform/rx/rx.h"
#include "platform/tween/shortcuts.h"
#include "ui/soft_currency_flights.h"

namespace baselode {

namespace {

using Reason = UserSoftCurrencyUpdateReason;
using Type = gameplay::UserSoftCurrencyUpdateType;

// The balance after adding a signed amount, kept in the int range.
std::int32_t SaturatedSum(std::int32_t balance, std::int64_t amount) {
    // The sum is made in 64 bits so that it cannot overflow before the clamp: 2147483640 plus 100
    // gives 2147483740, which is cut to 2147483647.
    const std::int64_t sum = static_cast<std::int64_t>(balance) + amount;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

// Each input becomes a function from the previous signal to the next, so that two different
// sources can be merged and folded by one Scan. With 25 stored and a reward of 5, the results are
// a balance of 25 with change 0, then a balance of 30 with change 5.
rx::Observable<SoftCurrencySignal> UserSoftCurrencyStream::Describe() {
    using Update = std::function<SoftCurrencySignal(const SoftCurrencySignal&)>;
    // The callback captures this copy of the pointer instead of the stream object, so it holds the
    // config service by itself.
    auto config = configValues_;
    // The loaded balance replaces the running one, whatever it was.
    auto loaded = rx::From(loadingCompleted_).Select([config](const rx::Unit&) -> Update {
        // The test is for the key and not for the value, so a player whose stored balance is 0
        // gets 0 back and not a second welcome pack. The store is read when loading completes, not
        // when the stream is set up.
        if (prefs::Preferences::HasKey(PrefKey)) {
            const std::int32_t stored = prefs::Preferences::GetInt(PrefKey);
            return [stored](const SoftCurrencySignal&) {
                return SoftCurrencySignal{stored, 0, Reason::RetrieveFromUserPrefs, Type::Credit};
            };
        }
        const std::int32_t welcome = config->GetIntValue(WelcomePackKey);
        return [welcome](const SoftCurrencySignal&) {
            return SoftCurrencySignal{welcome, welcome, Reason::WelcomePack, Type::Credit};
        };
    });
    auto missions =
        rx::From(missions_).Select([](const levels::IncrementSoftCurrencyFromMissionSignal& signal) -> Update {
            // Copied out because the returned function runs after this callback has ended, when
            // the signal reference may no longer be valid.
            const std::int32_t amount = signal.Amount;
            return [amount](const SoftCurrencySignal& previous) {
                return SoftCurrencySignal{SaturatedSum(previous.FinalAmount, amount), amount, Reason::EarnFromMission,
                                          Type::Credit};
            };
        });
    return loaded.Merge(missions).Scan(
        SoftCurrencySignal{0, 0, Reason::Initialize, Type::Credit},
        [](const SoftCurrencySignal& previous, const Update& update) { return update(previous); });
}

// A restored balance is written back unchanged. Writing the welcome pack creates the key, which
// makes the next start take the restore branch.
void UserSoftCurrencyController::InitializeController() {
    Disposable->Add(rx::From(userSoftCurrency_).Subscribe([](const SoftCurrencySignal& signal) {
        data::PreferencesHelper::SetAndSaveInt(UserSoftCurrencyStream::PrefKey, signal.FinalAmount);
    }));
}

// The injected instance is optional; without one, the default instance is fetched at first use and
// kept.
sdk::Analytics& UserSoftCurrencyAnalyticController::Analytics() {
    if (!analytics_)
        analytics_ = sdk::Analytics::DefaultInstance();
    return *analytics_;
}

void UserSoftCurrencyAnalyticController::InitializeController() {
    Disposable->Add(rx::From(userSoftCurrency_).Subscribe([this](const SoftCurrencySignal& signal) {
        // Checked at each signal and not once at subscription, so a switch into the editor takes
        // effect at once. A direct call to Send skips this check.
        if (!engine::Application::IsEditor())
            Send(signal);
    }));
}

void UserSoftCurrencyAnalyticController::Send(const SoftCurrencySignal& signal) {
    // The property is set before the reasons are sorted out, so a restored balance updates it
    // although it logs no event.
    if (signal.Reason != Reason::Initialize)
        Analytics().SetUserProperty("stock_coins", std::to_string(signal.FinalAmount));
    std::string reason;
    switch (signal.Reason) {
        case Reason::Initialize:
        case Reason::RetrieveFromUserPrefs:
            return;
        case Reason::WelcomePack:
            reason = "WelcomePack";
            break;
        case Reason::EarnFromMission:
            reason = "Mission";
            break;
        default:
            throw framework::ArgumentOutOfRangeException("Reason");
    }
    // Widened before taking the absolute value, because the magnitude of -2147483648 does not fit
    // in 32 bits.
    const std::int64_t magnitude = std::llabs(static_cast<std::int64_t>(signal.EarnedOrSpentAmount));
    std::int64_t amount = 0;
    // The sign comes from the type alone: a debit of 5 and a debit of -5 are both reported as -5.
    switch (signal.Type) {
        case Type::Credit:
            amount = magnitude;
            break;
        case Type::Debit:
            amount = -magnitude;
            break;
        default:
            throw framework::ArgumentOutOfRangeException("Type");
    }
    Analytics().LogEvent("virtual_currency", {{"reason", reason},
                                              {"currency", std::string("Coins")},
                                              {"amount", amount},
                                              {"total_amount", static_cast<std::int64_t>(signal.FinalAmount)}});
}

void CurrencyAnimationController::InitializeController() {
    Disposable->Add(rx::From(userSoftCurrency_).Subscribe([this](const SoftCurrencySignal& signal) { Show(signal); }));
    // This subscription only moves the icon; the number is driven by the balance signal, so the
    // two need not arrive together.
    Disposable->Add(rx::From(incrementAnimation_).Subscribe([this](const ui::IncrementSoftCurrencySignal&) {
        if (const auto& icon = model_->GameMenuSoftCurrencyIcon) {
            icon->PlayDustAnimation();
            icon->Bounce(1.5f, 0.1f);
        }
    }));
}

// The text may be absent from the scene, and then nothing is shown. A double holds any amount of
// this size exactly.
void CurrencyAnimationController::SetText(std::int64_t amount) {
    if (model_->GameMenuSoftCurrencyText)
        model_->GameMenuSoftCurrencyText->SetText(localization_->GetNumberStringFormat(static_cast<double>(amount)));
}

// Each known reason returns from the switch, so the throw after it is reached only by a value
// outside the enumeration, such as 5.
void CurrencyAnimationController::Show(const SoftCurrencySignal& signal) {
    switch (signal.Reason) {
        case Reason::Initialize:
        case Reason::RetrieveFromUserPrefs:
        case Reason::WelcomePack:
            SetText(signal.FinalAmount);
            return;
        case Reason::EarnFromMission:
            Animate(signal);
            return;
    }
    throw framework::ArgumentOutOfRangeException("Reason");
}

void CurrencyAnimationController::Animate(const SoftCurrencySignal& signal) {
    // A count still running is killed without completing, since two counts would write to the same
    // text in turn.
    if (currentSequence_) {
        currentSequence_->Kill(false);
        currentSequence_.reset();
    }
    const std::int64_t end = signal.FinalAmount;
    // The start is worked back from the new balance and not read from the screen: a balance of 50
    // after a reward of 40 counts from 10.
    const std::int64_t start = end - std::llabs(static_cast<std::int64_t>(signal.EarnedOrSpentAmount));
    // The counter is shared by the getter and the setter and must outlive this call, because the
    // tween goes on after it returns.
    auto shown = std::make_shared<std::int64_t>(start);
    // Shown at once, so the text does not keep an older number until the first tween step.
    SetText(start);
    tween::Sequence sequence = tween::MakeSequence();
    sequence.Append(tween::To([shown] { return *shown; },
                              [this, shown](const std::int64_t& value) {
                                  *shown = value;
                                  SetText(value);
                              },
                              end, CountDuration));
    const auto text = model_->GameMenuSoftCurrencyText;
    if (text)
        sequence.Join(tween::PunchScale(text->Owner().GetTransform(), glm::vec3(0.35f, 0.35f, 1.0f), 0.3f, 10, 1.0f));
    // A punch cut short would leave the text at an odd size, so the scale is set back to exactly 1
    // whether the sequence completes or is killed.
    const auto reset = [this, text] {
        if (text)
            text->Owner().GetTransform().SetLocalScale(glm::vec3(1.0f));
        currentSequence_.reset();
    };
    sequence.OnComplete(reset).OnKill(reset);
    currentSequence_ = sequence;
}

// One line for each reference field in the header; a field added there needs its line here to be
// remapped too.
void CurrencyGameInstaller::RemapReferences(const engine::ReferenceMap& map) {
    map.Remap(splashMenuSoftCurrencyText);
    map.Remap(gameMenuSoftCurrencyText);
    map.Remap(gameMenuSoftCurrencyIcon);
    map.Remap(softCurrencyIcon);
    map.Remap(softCurrencyIconsContainer);
}

void CurrencyGameInstaller::InstallBindings() {
    using Extensions = framework::DiContainerExtensions;
    di::Container& container = GetContainer();
    Extensions::BindStream<UserSoftCurrencyStream>(container);
    Extensions::BindController<CurrencyAnimationController>(container);
    Extensions::BindController<UserSoftCurrencyAnalyticController>(container);
    Extensions::BindController<UserSoftCurrencyController>(container);

    auto animationModel = std::make_shared<CurrencyAnimationModel>();
    // The references are locked once, at installation, so a text assigned to the installer later
    // does not reach the model. An unset one gives a null pointer, which the animation controller
    // checks for before use.
    animationModel->GameMenuSoftCurrencyText = gameMenuSoftCurrencyText.Lock();
    animationModel->GameMenuSoftCurrencyIcon = gameMenuSoftCurrencyIcon.Lock();
    Extensions::BindModel(container, animationModel);
    auto softCurrencyModel = std::make_shared<UserSoftCurrencyModel>();
    softCurrencyModel->SplashMenuSoftCurrencyText = splashMenuSoftCurrencyText.Lock();
    Extensions::BindModel(container, softCurrencyModel);

    ui::BindSoftCurrencyFlights(container, softCurrencyIcon, softCurrencyIconsContainer, PoolInitialSize,
                                "CurrencyGameInstaller");
}

}  // namespace baselode
