#pragma once

#include <memory>
#include <optional>
#include <string>

#include "contracts/data/localization_manager.h"
#include "platform/di/injection.h"
#include "platform/engine/canvas.h"
#include "platform/engine/color.h"
#include "platform/engine/component.h"
#include "platform/engine/graphics.h"
#include "platform/engine/object.h"
#include "platform/engine/rect_transform.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/subject.h"
#include "platform/tween/tween.h"

namespace ui {

// A bar with two fills: the first shows the progress reached, the second grows to a new progress during an
// animated change. A fill shows a progress p by its local scale (p, 1, 1).
class DoubleColorProgressBarScript : public engine::Behaviour {
public:
    DoubleColorProgressBarScript() = default;
    DoubleColorProgressBarScript(const DoubleColorProgressBarScript& other);

    engine::Ref<engine::RectTransform> backgroundRoot;
    engine::Ref<engine::RectTransform> firstColorFillRoot;
    engine::Ref<engine::RectTransform> secondColorFillRoot;
    engine::Ref<engine::RichText> ProgressText;

    float Progress() const { return progress_; }
    // At once; clamped to 0..1.
    void SetProgress(float progressValue);
    // Progress becomes endProgress at once; the second fill grows from startProgress to it with a quadratic
    // ease-in. A change still running is not stopped: both drive the second fill and both report their end.
    void SetProgress(float startProgress, float endProgress, float animationDuration);
    // One value at the end of each animated change; hot.
    rx::Observable<rx::Unit> OnProgressAnimationComplete() const {
        return progressAnimationCompleteSubject_->AsObservable();
    }

protected:
    void RemapReferences(const engine::ReferenceMap& map) override;

private:
    void SetFillScale(const engine::Ref<engine::RectTransform>& fill, const char* field, float value) const;

    float progress_ = 0.0f;
    std::shared_ptr<rx::Subject<rx::Unit>> progressAnimationCompleteSubject_ =
        std::make_shared<rx::Subject<rx::Unit>>();
};

// A single bar with a message and a percentage.
class ProgressBarScript : public engine::Behaviour {
public:
    ProgressBarScript() = default;
    ProgressBarScript(const ProgressBarScript&) = default;

    engine::Ref<engine::RectTransform> progressTransform;
    engine::Ref<engine::RichText> messageText;
    engine::Ref<engine::RichText> percentText;

    // `percent` is a fraction (0.456 shows "46 %"); the bar uses it unclamped.
    void UpdatePercent(const std::string& message, float percent);

protected:
    void RemapReferences(const engine::ReferenceMap& map) override;

private:
    DI_INJECT(localizationManager_)
    std::shared_ptr<data::ILocalizationManager> localizationManager_;
};

// An on/off switch: a sliding knob, cross-faded backgrounds and translated labels.
class ToggleButtonScript : public engine::Behaviour {
public:
    ToggleButtonScript() = default;
    ToggleButtonScript(const ToggleButtonScript& other);

    engine::Color onButtonColor = engine::Color::White();
    engine::Color offButtonColor = engine::Color::White();
    engine::Color onTextColor = engine::Color::White();
    engine::Color offTextColor = engine::Color::White();
    // Translation keys; empty: no label in that state.
    std::string onText;
    std::string offText;
    engine::Ref<engine::CanvasGroup> backgroundOn;
    engine::Ref<engine::CanvasGroup> backgroundOff;
    engine::Ref<engine::Image> buttonImage;
    engine::Ref<engine::RectTransform> buttonTransform;
    engine::Ref<engine::RichText> text;
    // The touch area; owners subscribe to its raw click.
    engine::Ref<engine::Button> MainButton;
    engine::Ref<engine::RectTransform> mainTransform;
    float animationDuration = 0.5f;
    float buttonSize = 0.0f;
    float mainSize = 0.0f;

    bool CurrentState() const { return currentState_; }
    bool IsAnimating() const { return currentSequence_.has_value() && currentSequence_->IsActive(); }

    // Animated while the switch is shown; otherwise only remembered, and shown at once when it is enabled.
    void SetNewStatus(bool enable);

protected:
    void OnEnable() override;
    void OnDestroy() override;
    void RemapReferences(const engine::ReferenceMap& map) override;

private:
    engine::Routine ShowAtEndOfFrame();
    void ShowInstant(bool on);
    void PlayAnimated(bool on);
    float KnobX(bool on) const {
        return on ? mainSize / 2.0f - buttonSize / 2.0f : buttonSize / 2.0f - mainSize / 2.0f;
    }
    void WriteLabel(bool on, float alpha);
    void KillRunningSequence();

    DI_INJECT(localizationManager_)
    std::shared_ptr<data::ILocalizationManager> localizationManager_;
    bool currentState_ = false;
    std::optional<tween::Sequence> currentSequence_;
};

}  // namespace ui
