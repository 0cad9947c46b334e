/*
 * Stands in for the button, advert readiness and popup states that reward code listens to. Each
 * fake keeps a subject or a reactive property; the test pushes into it, and the code under test
 * sees the change through the contract's read side. The popup fakes publish even when the new
 * state equals the old one, so a repeated step is still heard.
 */
#pragma once

#include <memory>

#include "contracts/ads/rewarded_ad_readiness.h"
#include "contracts/gameplay/splash_popup.h"
#include "contracts/screens/popup_state.h"
#include "contracts/screens/popup_type.h"
#include "contracts/ui/click_stream.h"
#include "platform/rx/rx.h"

namespace gameplay::testing {

// A button clicked by hand.
class FakeButton final : public ui::IClickStream {
public:
    [[nodiscard]] rx::Observable<rx::Unit> OnClickAsObservable() const override { return clicks_.AsObservable(); }
    // A click is not kept: whoever subscribes afterwards does not receive it.
    void Click() { clicks_.OnNext(rx::Unit{}); }

private:
    rx::Subject<rx::Unit> clicks_;
};

// No rewarded video is ready until the test sets `ready` to true.
class FakeRewardedReadiness final : public ads::IAdIsRewardedVideoReadyController {
public:
    std::shared_ptr<rx::IReadOnlyReactiveProperty<bool>> IsRewardedVideoReady() const override {
        return ready.AsReadOnly();
    }
    rx::ReactiveProperty<bool> ready{false};
};

// The single popup's state, set by hand: the current value first, then each change.
class FakePopupStates final : public rx::IObservable<screens::PopupState<screens::PopupType>>,
                              public screens::IPopupController<screens::PopupType> {
public:
    using State = screens::PopupState<screens::PopupType>;
    // Subscribing here and reading CurrentPopupState both go to the one `state`, so the two
    // interfaces cannot disagree.
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<State> observer) override {
        return state.Subscribe(std::move(observer));
    }
    std::shared_ptr<rx::IReadOnlyReactiveProperty<State>> CurrentPopupState() const override {
        return state.AsReadOnly();
    }
    void Set(screens::PopupType kind, screens::PopupTransitionState phase,
             screens::PopupClosingReason reason = screens::PopupClosingReason::NotClosedByUser) {
        state.SetValueAndForceNotify(State{reason, phase, screens::MenuType::InGameMenu, kind});
    }
    // Shown, then closed for `reason`.
    void OpenAndClose(screens::PopupType kind, screens::PopupClosingReason reason) {
        // Observers get two notifications: Opened with the default reason NotClosedByUser, then
        // Closed with the given one.
        Set(kind, screens::PopupTransitionState::Opened);
        Set(kind, screens::PopupTransitionState::Closed, reason);
    }

    rx::ReactiveProperty<State> state;
};

class FakeSplashPopup final : public ISplashPopupController {
public:
    using State = screens::PopupState<SplashPopupType>;
    std::shared_ptr<rx::IReadOnlyReactiveProperty<State>> SplashPopupState() const override {
        return state.AsReadOnly();
    }
    void Set(SplashPopupType kind, screens::PopupTransitionState phase) {
        state.SetValueAndForceNotify(
            State{screens::PopupClosingReason::NotClosedByUser, phase, screens::MenuType::SplashMenu, kind});
    }
    // Starts as closed with no kind, so an early subscriber first sees that no splash is up.
    rx::ReactiveProperty<State> state{State{screens::PopupClosingReason::NotClosedByUser,
                                            screens::PopupTransitionState::Closed, screens::MenuType::SplashMenu,
                                            SplashPopupType::None}};
};

}  // namespace gameplay::testing
