/*
 * Runs one panel through Opening, Opened, Closing and Closed, with either the offline earnings or
 * the missions in it. Requests, buttons and the back key lead to Open and Close, which publish a
 * phase and then set the panel's animator going. The animator answers with its shown and hidden
 * events, and OnShown and OnHidden complete the phase. The guards read splashPopupState_, so a
 * phase has to be written before the animation that depends on it starts.
 */
#include "gameplay/splash/splash_popup_controller.h"

#include <fmt/format.h>

#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/rx/rx.h"

namespace gameplay {

using screens::PopupClosingReason;
using screens::PopupTransitionState;

std::string ToString(SplashPopupType type) {
    switch (type) {
        case SplashPopupType::None:
            return "None";
        case SplashPopupType::OfflineEarnings:
            return "OfflineEarnings";
        case SplashPopupType::Missions:
            return "Missions";
    }
    // Reached by a value without a case above, which is then logged as its number. Leaving out a
    // default lets the compiler point to a kind that lacks a case.
    return std::to_string(static_cast<std::int32_t>(type));
}

// The kind is None only until the first opening; later a closed popup keeps the kind it last
// showed.
SplashPopupController::SplashPopupController()
    : splashPopupState_(State{PopupClosingReason::NotClosedByUser, PopupTransitionState::Closed,
                              screens::MenuType::SplashMenu, SplashPopupType::None}) {}

// The lambdas capture this, so the subscriptions go into Disposable and end with the controller.
void SplashPopupController::InitializeController() {
    Disposable->Add(rx::From(wantToShowOfflineEarningsStream_).Subscribe([this](rx::Unit) {
        Open(SplashPopupType::OfflineEarnings);
    }));
    Disposable->Add(
        rx::From(wantToShowMissionPopupStream_).Subscribe([this](rx::Unit) { Open(SplashPopupType::Missions); }));
    Disposable->Add(splashPopupDispatcher_->BaseLayerShownEnterSubject.Subscribe([this](rx::Unit) { OnShown(); }));
    Disposable->Add(splashPopupDispatcher_->BaseLayerHiddenEnterSubject.Subscribe([this](rx::Unit) { OnHidden(); }));

    // The player collected the offline earnings, with or without the doubling video.
    Disposable->Add(
        rx::Merge(splashOfflinePopupDispatcher_->BaseLayerCollectNoRewardedCompleteEnterSubject.AsObservable(),
                  splashOfflinePopupDispatcher_->BaseLayerCollectRewardedCompleteEnterSubject.AsObservable())
            .Subscribe([this](rx::Unit) { Close(SplashPopupType::OfflineEarnings); }));
    Disposable->Add(
        missionPopupOKButton_->OnClickAsObservable().Subscribe([this](rx::Unit) { Close(SplashPopupType::Missions); }));
    // The back key closes only the missions content, and not while a regular popup is over it.
    Disposable->Add(rx::From(wantToBackStream_)
                        .Where([this](rx::Unit) {
                            // Tested here and not left to Close, which would log a warning at each
                            // back key press that has nothing to close.
                            const State& state = splashPopupState_.Value();
                            return state.CustomInfo == SplashPopupType::Missions &&
                                   state.TransitionState == PopupTransitionState::Opened &&
                                   popupController_->CurrentPopupTransitionState() == PopupTransitionState::Closed;
                        })
                        .Subscribe([this](rx::Unit) { Close(SplashPopupType::Missions); }));
}

void SplashPopupController::Open(SplashPopupType kind) {
    // Opening must be set before ShowSet, because OnShown ignores a shown event in any other
    // phase.
    SetState(PopupClosingReason::NotClosedByUser, PopupTransitionState::Opening, kind);
    // Switches one content on and the other off, so a request that replaces another leaves nothing
    // of the old kind behind.
    SetContents(kind == SplashPopupType::OfflineEarnings, kind == SplashPopupType::Missions);
    splashPopupReceiver_->ShowSet();
}

void SplashPopupController::Close(SplashPopupType kind) {
    const State state = splashPopupState_.Value();
    // Phase and kind must both fit. The missions' OK button, for example, can't close the offline
    // earnings even when they are fully shown.
    if (state.TransitionState != PopupTransitionState::Opened || state.CustomInfo != kind) {
        engine::Log::Warning(fmt::format("Trying to close splash popup {0} while current is {1} and {2}",
                                         ToString(kind), ToString(state.CustomInfo),
                                         screens::ToString(state.TransitionState)));
        return;
    }
    // Closing comes first, as OnHidden accepts the hidden event only in that phase. The content
    // stays active until then, so it remains visible while the panel hides.
    SetState(PopupClosingReason::Close, PopupTransitionState::Closing, kind);
    splashPopupReceiver_->HideSet();
}

void SplashPopupController::OnShown() {
    const State state = splashPopupState_.Value();
    // A shown event that arrives after Close must not turn Closing back into Opened, so it is
    // dropped without a log line.
    if (state.TransitionState == PopupTransitionState::Opening)
        SetState(state.ClosingReason, PopupTransitionState::Opened, state.CustomInfo);
}

void SplashPopupController::OnHidden() {
    const State state = splashPopupState_.Value();
    // Without this return, a stray hidden event would switch off content that is opening or shown.
    // The warning depends on the build, the return does not.
    if (state.TransitionState != PopupTransitionState::Closing) {
        if (engine::Application::IsDebugBuild())
            engine::Log::Warning("Danger ! Animator in Hidden State while splash popup was not in Closing state !");
        return;
    }
    // The content goes off before Closed is published, so whoever waits for Closed finds it
    // inactive.
    SetContents(false, false);
    // Reason and kind are carried over from Closing, so an observer can still tell which popup
    // closed and why.
    SetState(state.ClosingReason, PopupTransitionState::Closed, state.CustomInfo);
}

void SplashPopupController::SetContents(bool offlineEarnings, bool missions) {
    splashOfflinePopupDispatcher_->Owner().SetActive(offlineEarnings);
    missionsPopupExposer_->Owner().SetActive(missions);
}

// After the constructor, the state is written only here, which keeps the menu type at SplashMenu
// in each published state.
void SplashPopupController::SetState(PopupClosingReason reason, PopupTransitionState phase, SplashPopupType kind) {
    splashPopupState_.SetValue(State{reason, phase, screens::MenuType::SplashMenu, kind});
}

}  // namespace gameplay
