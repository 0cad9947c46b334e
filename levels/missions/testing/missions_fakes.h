#pragma once

// Fakes of what the missions read: streams fed by a subject, the end-of-level bonus, scripted random picks and a
// remote configuration of texts.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "contracts/gameplay/end_game_bonus.h"
#include "contracts/gameplay/splash_popup.h"
#include "data/remote_config/config_values_service.h"
#include "data/remote_config/remote_config_default_values_service.h"
#include "levels/missions/missions_random.h"
#include "platform/rx/disposable.h"
#include "platform/rx/observer.h"
#include "platform/rx/subject.h"

namespace levels::testing {

// An interface over IObservable<T> whose values the test sends.
template <class TInterface, class T>
class SubjectStream final : public TInterface {
public:
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<T> observer) override {
        return subject.Subscribe(std::move(observer));
    }
    void Send(const T& value) { subject.OnNext(value); }

    rx::Subject<T> subject;
};

class FakeEndGameMoneyBonus final : public gameplay::IEndGameMoneyBonus {
public:
    std::int64_t bonus = 0;
    std::int64_t multiplier = 2;
    std::int64_t MoneyBonusEndGameValue() override { return bonus; }
    std::int64_t EndGameRewardedMultiplier() override { return multiplier; }
};

// The splash popups' state as the test sets it.
class FakeSplashPopups final : public gameplay::ISplashPopupController {
public:
    using State = screens::PopupState<gameplay::SplashPopupType>;

    std::shared_ptr<rx::IReadOnlyReactiveProperty<State>> SplashPopupState() const override {
        return state.AsReadOnly();
    }
    void Set(gameplay::SplashPopupType kind, screens::PopupTransitionState phase) {
        State next;
        next.CustomInfo = kind;
        next.TransitionState = phase;
        state.SetValue(next);
    }

    rx::ReactiveProperty<State> state{State{}};
};

// Hands out the scripted picks in order; a pick asked for beyond the script, or out of the asked range, fails
// the test through an exception.
class ScriptedMissionsRandom final : public IMissionsRandom {
public:
    std::deque<std::int32_t> picks;
    std::vector<std::int32_t> askedCounts;

    std::int32_t Range(std::int32_t count) override {
        askedCounts.push_back(count);
        if (picks.empty())
            throw std::logic_error("no scripted pick left");
        const std::int32_t pick = picks.front();
        picks.pop_front();
        if (pick < 0 || pick >= count)
            throw std::logic_error("scripted pick out of range");
        return pick;
    }
};

// The missions configuration as given (the built-in one unless set); other keys are not read by the missions.
class MissionsRemoteConfig final : public data::IConfigValuesService {
public:
    std::string missionsConfiguration{data::RemoteConfigDefaultValuesService::MissionsConfigurationJson};

    std::string GetStringValue(std::string_view key) override {
        if (key != "missions_configuration")
            throw std::out_of_range("unexpected key");
        return missionsConfiguration;
    }
    std::int64_t GetLongValue(std::string_view) override { return 0; }
    std::int32_t GetIntValue(std::string_view) override { return 0; }
    double GetDoubleValue(std::string_view) override { return 0.0; }
    bool GetBoolValue(std::string_view) override { return false; }
    void InitializeDefaultValue() override {}
};

}  // namespace levels::testing
