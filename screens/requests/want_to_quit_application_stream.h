/*
 * Turns popup states into quit requests. Describe() builds one pipeline over the injected popup
 * stream: a filter lets the accepted closing of the quit popup through, and a mapping replaces
 * that state with an empty signal, so subscribers learn nothing about the popup itself.
 */
#pragma once

#include <memory>

#include "contracts/screens/back_key_and_quit.h"
#include "contracts/screens/popup_state.h"
#include "contracts/screens/popup_type.h"
#include "framework/abstract_streams.h"
#include "platform/di/injection.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/operators.h"

namespace screens {

// One quit request each time the quit popup closes with Accept, whatever screen it came from.
class WantToQuitApplicationStream final : public framework::AbstractHotStream<WantToQuitApplicationSignal> {
public:
    using Contracts = di::Contracts<rx::IObservable<WantToQuitApplicationSignal>>;

protected:
    rx::Observable<WantToQuitApplicationSignal> Describe() override {
        return rx::From(popupCurrentStateStream_)
            .Where([](const PopupState<PopupType>& state) {
                // The three tests must hold in the same state value: a quit popup closed for
                // another reason, or another popup closed with Accept, gives no signal.
                return state.TransitionState == PopupTransitionState::Closed &&
                       state.CustomInfo == PopupType::ApplicationQuit &&
                       state.ClosingReason == PopupClosingReason::Accept;
            })
            .Select([](const PopupState<PopupType>&) { return WantToQuitApplicationSignal{}; });
    }

private:
    DI_INJECT(popupCurrentStateStream_)
    std::shared_ptr<rx::IObservable<PopupState<PopupType>>> popupCurrentStateStream_;
};

}  // namespace screens
