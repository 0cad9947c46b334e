#pragma once

#include <deque>
#include <memory>
#include <string_view>
#include <utility>

#include "contracts/screens/menu_state.h"
#include "contracts/screens/menu_state_streams.h"
#include "contracts/screens/popup_state.h"
#include "framework/abstract_controller.h"
#include "platform/di/injection.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/rx/combining.h"
#include "platform/rx/disposable.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/operators.h"
#include "platform/rx/subject.h"
#include "screens/state/screen_identifiers.h"
#include "screens/state/trampoline.h"
#include "ui/animator/generated/show_hide_ac.h"

namespace screens {

// Runs the one popup root: at most one popup is up, shown and hidden by the root's show/hide animator. Phases:
// Closed -> Opening (shown) -> Opened (the animator entered Shown) -> Closing (hide request) -> Closed (the
// animator entered Hidden). A show request is displayed at once only while no popup is up and none waits;
// otherwise it joins a first-in first-out queue, whose head opens once the popup before it is Closed. A hide
// request is taken only while a popup is Opened; a screen change that starts closing a screen closes an Opened
// popup as NotClosedByUser.
//
// Every step runs to its end before the next one starts: a request raised by a subscriber of a published popup
// state (or any other step that arrives meanwhile) waits until the publication is over, so every subscriber
// sees the states in order. T is the game's enumeration of popup kinds; its zero value names no popup.
template <class T>
class PopupController final : public framework::AbstractController,
                              public IPopupController<T>,
                              public rx::IObservable<PopupState<T>>,
                              public ICurrentPopupTransitionState {
public:
    using Contracts = di::Contracts<IPopupController<T>, rx::IObservable<PopupState<T>>, ICurrentPopupTransitionState>;
    using ShowHideACDispatcher = ui::GeneratedEventDispatcher::ShowHideAC::ShowHideACDispatcher;
    using ShowHideACReceiver = ui::GeneratedParameterManipulation::ShowHideAC::ShowHideACReceiver;

    PopupController() : steps_([this](const Step& step) { Run(step); }) {}

    std::shared_ptr<rx::IReadOnlyReactiveProperty<PopupState<T>>> CurrentPopupState() const override {
        return currentPopupState_.AsReadOnly();
    }
    // The popup state: the present one at once, then every change.
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<PopupState<T>> observer) override {
        return currentPopupState_.Subscribe(std::move(observer));
    }
    PopupTransitionState CurrentPopupTransitionState() const override {
        return currentPopupState_.Value().TransitionState;
    }

protected:
    void InitializeController() override {
        const auto menuState = currentMenuStateController_->CurrentMenuState();
        auto screenRule =
            rx::From(menuState)
                .Where([this](const MenuState& state) {
                    return state.HasState(TransitionState::Closing) && Phase() == PopupTransitionState::Opened;
                })
                .Select([](const MenuState&) { return WantToHidePopup{PopupClosingReason::NotClosedByUser}; });
        Disposable->Add(
            rx::From(wantToHidePopupStream_).Merge(screenRule).Subscribe([this](const WantToHidePopup& hide) {
                steps_.Post(Step{StepKind::Hide, T{}, hide.Reason});
            }));
        Disposable->Add(rx::From(wantToShowPopupStream_).Subscribe([this](const WantToShowPopup<T>& show) {
            steps_.Post(Step{StepKind::Show, show.CustomInfo, {}});
        }));
        Disposable->Add(popupDispatcher_->BaseLayerHiddenEnterSubject.Subscribe([this](rx::Unit) {
            steps_.Post(Step{StepKind::Hidden, T{}, {}});
        }));
        Disposable->Add(popupDispatcher_->BaseLayerShownEnterSubject.Subscribe([this](rx::Unit) {
            steps_.Post(Step{StepKind::Shown, T{}, {}});
        }));
        Disposable->Add(
            currentPopupState_.AsObservable()
                .Where([](const PopupState<T>& state) { return state.TransitionState == PopupTransitionState::Closed; })
                .Subscribe([this](const PopupState<T>&) {
                    steps_.Post(Step{StepKind::Dequeue, T{}, {}});
                }));
    }

private:
    enum class StepKind { Show, Hide, Hidden, Shown, Dequeue };
    struct Step {
        StepKind kind;
        T customInfo;
        PopupClosingReason reason;
    };

    PopupTransitionState Phase() const { return currentPopupState_.Value().TransitionState; }

    void Run(const Step& step) {
        switch (step.kind) {
            case StepKind::Show:
                Show(WantToShowPopup<T>{step.customInfo});
                break;
            case StepKind::Hide:
                Hide(step.reason);
                break;
            case StepKind::Hidden:
                if (Phase() == PopupTransitionState::Closing)
                    SetPhase(PopupTransitionState::Closed);
                else
                    Warn("Danger ! Animator in hidden state while Popup was not in closing state !");
                break;
            case StepKind::Shown:
                if (Phase() == PopupTransitionState::Opening)
                    SetPhase(PopupTransitionState::Opened);
                else
                    Warn("Danger ! Animator in Shown State while popup was not in Opening state !");
                break;
            case StepKind::Dequeue:
                // The present phase decides: a popup displayed since the Closed state was published keeps its
                // turn.
                if (Phase() == PopupTransitionState::Closed && !popupToDisplay_.empty()) {
                    WantToShowPopup<T> next = popupToDisplay_.front();
                    popupToDisplay_.pop_front();
                    Display(next);
                }
                break;
        }
    }

    // A popup that is still closing must reach Closed, or its requester never learns how it closed; and a
    // request may not overtake those already waiting.
    void Show(const WantToShowPopup<T>& request) {
        if (currentMenuStateController_->CurrentMenuState()->Value().TransitionState != TransitionState::Done)
            Warn("Danger ! Trying to open Popup while in menu transition !");
        if (Phase() == PopupTransitionState::Closed && popupToDisplay_.empty())
            Display(request);
        else
            popupToDisplay_.push_back(request);
    }

    void Display(const WantToShowPopup<T>& request) {
        popupReceiver_->ShowSet();
        currentPopupState_.SetValue(PopupState<T>{PopupClosingReason::NotClosedByUser, PopupTransitionState::Opening,
                                                  currentMenuStateController_->CurrentMenuState()->Value().Current,
                                                  request.CustomInfo});
    }

    void Hide(PopupClosingReason reason) {
        if (Phase() != PopupTransitionState::Opened) {
            Warn("Danger ! Trying to hide Popup while it is not opened !");
            return;
        }
        popupReceiver_->HideSet();
        PopupState<T> next = currentPopupState_.Value();
        next.ClosingReason = reason;
        next.TransitionState = PopupTransitionState::Closing;
        currentPopupState_.SetValue(next);
    }

    void SetPhase(PopupTransitionState phase) {
        PopupState<T> next = currentPopupState_.Value();
        next.TransitionState = phase;
        currentPopupState_.SetValue(next);
    }

    static void Warn(std::string_view message) {
        if (engine::Application::IsDebugBuild())
            engine::Log::Warning(message);
    }

    rx::ReactiveProperty<PopupState<T>> currentPopupState_{PopupState<T>{}};
    std::deque<WantToShowPopup<T>> popupToDisplay_;
    Trampoline<Step> steps_;

    DI_INJECT(wantToShowPopupStream_, wantToHidePopupStream_, currentMenuStateController_,
              di::WithId(popupDispatcher_, PopupAnimationRoot), di::WithId(popupReceiver_, PopupAnimationRoot))
    std::shared_ptr<rx::IObservable<WantToShowPopup<T>>> wantToShowPopupStream_;
    std::shared_ptr<rx::IObservable<WantToHidePopup>> wantToHidePopupStream_;
    std::shared_ptr<ICurrentMenuStateController> currentMenuStateController_;
    std::shared_ptr<ShowHideACDispatcher> popupDispatcher_;
    std::shared_ptr<ShowHideACReceiver> popupReceiver_;
};

}  // namespace screens
