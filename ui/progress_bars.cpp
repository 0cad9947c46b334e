/*
 * Drives three scene widgets by writing to the transforms, texts and tweens they reference. Values
 * shown at once go through RequireSceneReference, which throws when the referenced object is gone,
 * while animated changes hand the references to tweens. The double bar clamps its progress and
 * reports the end of an animation through a shared subject. The toggle keeps its state apart from
 * its picture: enabling it redraws the stored state at the end of the frame, and a change while it
 * is active plays a tween sequence, whose predecessor has to be killed first.
 */
#include "ui/progress_bars.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "platform/tween/ease.h"
#include "platform/tween/shortcuts.h"
#include "ui/scene_reference.h"

namespace ui {

namespace {

// A NaN progress would make the fill's scale NaN; it counts as empty.
float Clamp01(float value) {
    // NaN needs its own test because std::clamp's comparisons with it are false and would hand it
    // back unchanged. The infinities need none: they end at 0 and 1.
    if (std::isnan(value))
        return 0.0f;
    return std::clamp(value, 0.0f, 1.0f);
}

}  // namespace

// --- DoubleColorProgressBarScript ------------------------------------------------------------------------------

// A copy reports its own animations.
DoubleColorProgressBarScript::DoubleColorProgressBarScript(const DoubleColorProgressBarScript& other)
    : engine::Behaviour(other),
      backgroundRoot(other.backgroundRoot),
      firstColorFillRoot(other.firstColorFillRoot),
      secondColorFillRoot(other.secondColorFillRoot),
      ProgressText(other.ProgressText),
      progress_(other.progress_) {}

// The value must already be within 0..1, as nothing is clamped here. `field` serves to name the
// missing reference in the exception.
void DoubleColorProgressBarScript::SetFillScale(const engine::Ref<engine::RectTransform>& fill, const char* field,
                                                float value) const {
    RequireSceneReference(fill, *this, "DoubleColorProgressBarScript", field)->SetLocalScale({value, 1.0f, 1.0f});
}

void DoubleColorProgressBarScript::SetProgress(float progressValue) {
    progress_ = Clamp01(progressValue);
    SetFillScale(firstColorFillRoot, "firstColorFillRoot", progress_);
    SetFillScale(secondColorFillRoot, "secondColorFillRoot", progress_);
}

// With (0.2, 0.7, 1) both fills jump to 0.2, Progress() already returns 0.7, and the second fill
// grows to 0.7 within one second. The first fill stays at 0.2 until a later call moves it.
void DoubleColorProgressBarScript::SetProgress(float startProgress, float endProgress, float animationDuration) {
    progress_ = Clamp01(endProgress);
    const float start = Clamp01(startProgress);
    SetFillScale(firstColorFillRoot, "firstColorFillRoot", start);
    SetFillScale(secondColorFillRoot, "secondColorFillRoot", start);
    // The completion callback holds the subject rather than the bar, so reporting the end does not
    // touch the component.
    const auto subject = progressAnimationCompleteSubject_;
    tween::ScaleX(secondColorFillRoot, progress_, animationDuration).SetEase(tween::Ease::InQuad).OnComplete([subject] {
        subject->OnNext(rx::Unit{});
    });
}

// A scene reference added to the class needs a line here as well as one in the copy constructor.
void DoubleColorProgressBarScript::RemapReferences(const engine::ReferenceMap& map) {
    map.Remap(backgroundRoot);
    map.Remap(firstColorFillRoot);
    map.Remap(secondColorFillRoot);
    map.Remap(ProgressText);
}

// --- ProgressBarScript -----------------------------------------------------------------------------------------

void ProgressBarScript::UpdatePercent(const std::string& message, float percent) {
    // References are checked one at a time, just before their use, so an exception further down
    // leaves the message already changed.
    RequireSceneReference(messageText, *this, "ProgressBarScript", "messageText")->SetText(message);
    if (!localizationManager_)
        throw framework::MissingSceneReferenceException("ProgressBarScript", OwnerName(*this), "localizationManager");
    RequireSceneReference(percentText, *this, "ProgressBarScript", "percentText")
        ->SetText(localizationManager_->GetNumberStringFormat(static_cast<double>(percent * 100.0f)) + " %");
    RequireSceneReference(progressTransform, *this, "ProgressBarScript", "progressTransform")
        ->SetLocalScale({percent, 1.0f, 1.0f});
}

void ProgressBarScript::RemapReferences(const engine::ReferenceMap& map) {
    map.Remap(progressTransform);
    map.Remap(messageText);
    map.Remap(percentText);
}

// --- ToggleButtonScript ----------------------------------------------------------------------------------------

// A copy starts without the original's running animation.
ToggleButtonScript::ToggleButtonScript(const ToggleButtonScript& other)
    : engine::Behaviour(other),
      onButtonColor(other.onButtonColor),
      offButtonColor(other.offButtonColor),
      onTextColor(other.onTextColor),
      offTextColor(other.offTextColor),
      onText(other.onText),
      offText(other.offText),
      backgroundOn(other.backgroundOn),
      backgroundOff(other.backgroundOff),
      buttonImage(other.buttonImage),
      buttonTransform(other.buttonTransform),
      text(other.text),
      MainButton(other.MainButton),
      mainTransform(other.mainTransform),
      animationDuration(other.animationDuration),
      buttonSize(other.buttonSize),
      mainSize(other.mainSize),
      localizationManager_(other.localizationManager_),
      currentState_(other.currentState_) {}

void ToggleButtonScript::OnEnable() {
    (void)StartRoutine(ShowAtEndOfFrame());
}

engine::Routine ToggleButtonScript::ShowAtEndOfFrame() {
    // The state is read after the wait, so a status set earlier in the same frame is the one
    // drawn.
    co_await engine::WaitForEndOfFrame();
    ShowInstant(currentState_);
}

void ToggleButtonScript::SetNewStatus(bool enable) {
    if (IsActiveAndEnabled())
        PlayAnimated(enable);
    else
        currentState_ = enable;
}

// Both callers check first that the state's translation key is not empty. ShowInstant passes alpha
// 1; PlayAnimated passes 0 because its fade-in follows.
void ToggleButtonScript::WriteLabel(bool on, float alpha) {
    const auto label = RequireSceneReference(text, *this, "ToggleButtonScript", "text");
    if (!localizationManager_)
        throw framework::MissingSceneReferenceException("ToggleButtonScript", OwnerName(*this), "localizationManager");
    label->SetText(localizationManager_->Get(on ? onText : offText));
    // The on label sits left of the knob at the right end, the off label right of it; both on the text's midline.
    label->SetAlignment(on ? engine::TextAlignment::Left : engine::TextAlignment::Right);
    label->SetVerticalAlignment(engine::TextVerticalAlignment::Midline);
    label->SetColor(on ? onTextColor : offTextColor);
    // Set after the colour, so that the requested alpha is the one that stays.
    label->SetAlpha(alpha);
}

void ToggleButtonScript::ShowInstant(bool on) {
    const auto knob = RequireSceneReference(buttonTransform, *this, "ToggleButtonScript", "buttonTransform");
    // The knob moves half the free width to either side: mainSize 100 and buttonSize 40 give x =
    // 30 for on and -30 for off. The y set in the scene is kept.
    knob->SetAnchoredPosition({KnobX(on), knob->AnchoredPosition().y});
    RequireSceneReference(backgroundOn, *this, "ToggleButtonScript", "backgroundOn")->SetAlpha(on ? 1.0f : 0.0f);
    RequireSceneReference(backgroundOff, *this, "ToggleButtonScript", "backgroundOff")->SetAlpha(on ? 0.0f : 1.0f);
    RequireSceneReference(buttonImage, *this, "ToggleButtonScript", "buttonImage")
        ->SetColor(on ? onButtonColor : offButtonColor);
    // Without a key the old text stays in place and is hidden by its alpha, so the localization
    // manager is not needed for that state.
    if (!(on ? onText : offText).empty())
        WriteLabel(on, 1.0f);
    else
        RequireSceneReference(text, *this, "ToggleButtonScript", "text")->SetAlpha(0.0f);
    currentState_ = on;
}

void ToggleButtonScript::KillRunningSequence() {
    // The handle can outlive its sequence: the callback that clears it belongs to the label's
    // fade-in, which is left out for a state without a label. Hence the test for activity before
    // the kill.
    if (currentSequence_ && currentSequence_->IsActive())
        currentSequence_->Kill();
    currentSequence_.reset();
}

void ToggleButtonScript::PlayAnimated(bool on) {
    // CurrentState() reports the target from the first moment of the animation, not from its end.
    currentState_ = on;
    // Must come before the new tweens are built; otherwise two sequences would drive the same
    // knob, backgrounds and text.
    KillRunningSequence();
    const float half = animationDuration / 2.0f;
    // The callbacks lock this reference when they run, so a sequence does not keep the component
    // alive.
    const engine::Ref<ToggleButtonScript> self(*this);

    // The label uses two halves of the duration: with 0.5 s the old text fades out for 0.25 s, is
    // replaced while invisible, and the new one fades in for 0.25 s. It thus ends together with
    // the knob and backgrounds.
    tween::Sequence label = tween::MakeSequence().Append(tween::Fade(text, 0.0f, half));
    if (!(on ? onText : offText).empty()) {
        label
            .AppendCallback([self, on] {
                if (auto alive = self.Lock())
                    alive->WriteLabel(on, 0.0f);
            })
            .Append(tween::Fade(text, 1.0f, half))
            .AppendCallback([self] {
                if (auto alive = self.Lock()) {
                    if (auto shown = alive->text.Lock())
                        shown->SetAlpha(1.0f);
                    // Drops the handle once the fade-in is over, so IsAnimating() turns false.
                    alive->currentSequence_.reset();
                }
            });
    }

    tween::Sequence sequence = tween::MakeSequence();
    // The joined tweens, label included, start together with this first one.
    sequence.Append(tween::Fade(backgroundOn, on ? 1.0f : 0.0f, animationDuration))
        .Join(tween::Fade(backgroundOff, on ? 0.0f : 1.0f, animationDuration))
        .Join(tween::Tint(buttonImage, on ? onButtonColor : offButtonColor, animationDuration))
        .Join(tween::AnchorPosX(buttonTransform, KnobX(on), animationDuration))
        .Join(label);
    currentSequence_ = sequence;
}

void ToggleButtonScript::OnDestroy() {
    // The sequence belongs to the tween system and would otherwise go on after the component is
    // gone.
    KillRunningSequence();
}

void ToggleButtonScript::RemapReferences(const engine::ReferenceMap& map) {
    map.Remap(backgroundOn);
    map.Remap(backgroundOff);
    map.Remap(buttonImage);
    map.Remap(buttonTransform);
    map.Remap(text);
    map.Remap(MainButton);
    map.Remap(mainTransform);
}

}  // namespace ui
