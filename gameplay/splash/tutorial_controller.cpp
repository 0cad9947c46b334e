#include "gameplay/splash/tutorial_controller.h"

#include <utility>

#include "platform/engine/input.h"
#include "platform/engine/scene_object.h"
#include "platform/rx/rx.h"
#include "platform/tween/shortcuts.h"

namespace gameplay {

void TutorialController::InitializeController() {
    Disposable->Add(run_);
    Disposable->Add(rx::Disposable::Create([this] { StopSequence(); }));
    Disposable->Add(rx::From(loadGameLevelStream_)
                        .Where([](const LoadGameLevelStream::ObservedType& loaded) {
                            return loaded.LevelConfiguration && loaded.LevelConfiguration->LevelIndex() == 1;
                        })
                        .Subscribe([this](const LoadGameLevelStream::ObservedType&) { StartRun(); }));
}

void TutorialController::StartRun() {
    // A new run replaces the old one without its ending step; its sequence would fight the new one over the
    // hints' opacity, so it stops.
    run_->SetDisposable(rx::Disposable::Empty());
    StopSequence();
    auto run = std::make_shared<rx::CompositeDisposable>();
    touchWait_ = std::make_shared<rx::SerialDisposable>();
    run->Add(touchWait_);
    run_->SetDisposable(run);

    slideCanvas_->SetAlpha(0.0f);
    zoomCanvas_->SetAlpha(0.0f);
    SetHintActive(slideCanvas_, true);
    SetHintActive(zoomCanvas_, true);
    Play(tween::MakeSequence().AppendInterval(TimeBeforeStart).Append(tween::Fade(slideCanvas_, 1.0f, TimeAnimation)),
         nullptr);

    // Tested throughout the run; the present screen state comes first.
    run->Add(rx::From(currentMenuStateStream_)
                 .Where([](const screens::MenuState& state) {
                     return state.IsOpening(screens::MenuType::SplashMenu | screens::MenuType::EndGameMenu);
                 })
                 .First()
                 .Subscribe([this](const screens::MenuState&) { EndRun(); }));
    WaitForTouch(&TutorialController::OnSlideTouch);
}

void TutorialController::EndRun() {
    StopSequence();
    SetHintActive(slideCanvas_, false);
    SetHintActive(zoomCanvas_, false);
    run_->SetDisposable(rx::Disposable::Empty());
}

void TutorialController::WaitForTouch(void (TutorialController::*then)()) {
    // Frame callbacks added now start with the next frame, so the touch that ended the previous wait is not
    // taken again.
    touchWait_->SetDisposable(rx::EveryUpdate()
                                  .Where([this](std::int64_t) { return QualifyingTouch(); })
                                  .First()
                                  .Subscribe([this, then](std::int64_t) { (this->*then)(); }));
}

void TutorialController::OnSlideTouch() {
    StopSequence();
    Play(tween::MakeSequence()
             .Append(tween::Fade(slideCanvas_, 0.0f, TimeAnimation))
             .Append(tween::Fade(zoomCanvas_, 1.0f, TimeAnimation)),
         slideCanvas_);
    WaitForTouch(&TutorialController::OnZoomTouch);
}

void TutorialController::OnZoomTouch() {
    StopSequence();
    auto zoom = zoomCanvas_;
    Play(tween::MakeSequence().Append(tween::Fade(zoomCanvas_, 0.0f, TimeAnimation)).AppendCallback([zoom] {
        SetHintActive(zoom, false);
    }),
         zoomCanvas_);
    // The hints are done; the run waits for its ending condition.
}

bool TutorialController::QualifyingTouch() const {
    if (popupController_->CurrentPopupTransitionState() != screens::PopupTransitionState::Closed)
        return false;
    if (engine::Input::TouchCount() < 1)
        return false;
    const engine::Touch touch = engine::Input::GetTouch(0);
    return engine::RectTransformUtility::RectangleContainsScreenPoint(*touchRotationZone_, touch.position,
                                                                      inGameMenuCamera_.get()) &&
           touch.phase == engine::TouchPhase::Ended;
}

void TutorialController::StopSequence() {
    if (currentSequence_) {
        // Stopped where it stands; its on-kill empties the field.
        tween::Sequence running = *currentSequence_;
        running.Kill();
    }
    currentSequence_.reset();
}

void TutorialController::Play(tween::Sequence sequence, std::shared_ptr<engine::CanvasGroup> resetOnEnd) {
    const std::uint64_t id = ++sequenceId_;
    // Ended or stopped, the sequence is forgotten, and only if it is still the one kept. The callback names it by
    // number: a handle in its own callback would keep it alive for ever.
    sequence.OnKill([this, id, resetOnEnd] {
        if (resetOnEnd)
            resetOnEnd->SetAlpha(0.0f);
        if (sequenceId_ == id)
            currentSequence_.reset();
    });
    currentSequence_ = std::move(sequence);
}

void TutorialController::SetHintActive(const std::shared_ptr<engine::CanvasGroup>& hint, bool active) {
    hint->Owner().SetActive(active);
}

}  // namespace gameplay
