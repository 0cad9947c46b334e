#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "contracts/ads/ad_show_streams.h"
#include "contracts/ads/interstitial_streams.h"
#include "contracts/screens/menu_state.h"
#include "contracts/screens/menu_state_streams.h"
#include "contracts/screens/popup_state.h"
#include "platform/rx/disposable.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/subject.h"

// Test doubles for the screens' neighbours.

namespace screens::testing {

// Any observable interface, fed by hand through a plain subject.
template <class TInterface, class T = typename TInterface::ObservedType>
class SubjectStream final : public TInterface {
public:
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<T> observer) override {
        return subject_.Subscribe(std::move(observer));
    }
    void Emit(const T& value = T{}) { subject_.OnNext(value); }
    bool HasObservers() const { return subject_.HasObservers(); }

private:
    rx::Subject<T> subject_;
};

template <class TInterface>
std::shared_ptr<SubjectStream<TInterface>> MakeStream() {
    return std::make_shared<SubjectStream<TInterface>>();
}

// Any observable interface that replays its last value, fed by hand.
template <class TInterface, class T = typename TInterface::ObservedType>
class ReplayStream final : public TInterface {
public:
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<T> observer) override {
        return subject_.Subscribe(std::move(observer));
    }
    void Emit(const T& value) { subject_.OnNext(value); }

private:
    rx::ReplaySubject<T> subject_{1};
};

// The advertising layer as the screen machine sees it: whether an interstitial is ready (each read counted),
// the show requests it received, and the results it sends. With `answerAtOnce` set it answers every show
// request inside the request, as an SDK that fails at once does.
class FakeInterstitialAds final : public ads::IAdIsInterstitialReadyController,
                                  public ads::IAdInterstitialResultStream {
public:
    std::shared_ptr<rx::IReadOnlyReactiveProperty<bool>> IsInterstitialReady() const override {
        ++readyReads;
        return ready.AsReadOnly();
    }
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<ads::AdInterstitialResultType> observer) override {
        return results.Subscribe(std::move(observer));
    }

    // Listens to the machine's show requests.
    void Watch(const std::shared_ptr<rx::IObservable<rx::Unit>>& showRequests) {
        subscription = rx::From(showRequests).Subscribe([this](rx::Unit) {
            ++showRequestCount;
            if (answerAtOnce)
                results.OnNext(*answerAtOnce);
        });
    }
    void Finish(ads::AdInterstitialResultType result) { results.OnNext(result); }

    rx::ReactiveProperty<bool> ready{false};
    mutable int readyReads = 0;
    int showRequestCount = 0;
    std::optional<ads::AdInterstitialResultType> answerAtOnce;
    rx::Subject<ads::AdInterstitialResultType> results;
    rx::Subscription subscription;
};

// A screen state set by hand, for the features that only read it.
class FakeCurrentMenuState final : public ICurrentMenuStateController, public ICurrentMenuStateStream {
public:
    std::shared_ptr<rx::IReadOnlyReactiveProperty<MenuState>> CurrentMenuState() const override {
        return state.AsReadOnly();
    }
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<MenuState> observer) override {
        return state.Subscribe(std::move(observer));
    }
    void Set(MenuType previous, MenuType current, TransitionState phase, bool interstitial = false) {
        state.SetValue(MenuState{previous, current, phase, interstitial});
    }

    rx::ReactiveProperty<MenuState> state{MenuState::Start()};
};

// The popup root's phase set by hand.
class FakePopupPhase final : public ICurrentPopupTransitionState {
public:
    PopupTransitionState CurrentPopupTransitionState() const override { return phase; }
    PopupTransitionState phase = PopupTransitionState::Closed;
};

// Everything a stream published, in order.
template <class T>
class Recorder {
public:
    template <class TSource>
    explicit Recorder(const TSource& source)
        : subscription_(rx::From(source).Subscribe([this](const T& value) { values.push_back(value); })) {}

    std::vector<T> values;

private:
    rx::Subscription subscription_;
};

}  // namespace screens::testing
