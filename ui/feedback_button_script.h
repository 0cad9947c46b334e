#pragma once

#include <memory>
#include <string>

#include "contracts/ui/click_stream.h"
#include "platform/engine/audio.h"
#include "platform/engine/component.h"
#include "platform/engine/graphics.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_object.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "ui/animator/generated/button_feedback_ac.h"
#include "ui/scene_reference.h"

namespace ui {

// The interface kit's standard button. A press fires the press animation's `pressed` trigger (and plays the
// optional click sound); the click the rest of the game sees is the animation entering its pressed-over state,
// so the player always sees the button react before anything changes. Consumers of its clicks take it as an
// IClickStream (a scene binds it under that contract), so they do not depend on the component.
//
// Header-only on purpose: folders that only subscribe to clicks use it without linking this one.
class FeedbackButtonScript : public engine::Behaviour, public IClickStream {
public:
    using DispatcherType = GeneratedEventDispatcher::ButtonFeedbackAC::ButtonFeedbackACDispatcher;
    using ReceiverType = GeneratedParameterManipulation::ButtonFeedbackAC::ButtonFeedbackACReceiver;

    FeedbackButtonScript() = default;
    FeedbackButtonScript(const FeedbackButtonScript&) = default;

    // Source of the raw presses; owners may read its raw click or change its interactability.
    engine::Ref<engine::Button> Button;
    engine::Ref<ReceiverType> Receiver;
    // Mutable: a button built without one finds or adds its dispatcher on first use.
    mutable engine::Ref<DispatcherType> Dispatcher;
    // Empty: the button is silent.
    engine::Ref<engine::AudioSource> SoundToPlayWhenClick;

    // One value per entry into the pressed-over state; hot, never completes. Usable before the button's object
    // is active, since the dispatcher's subject exists as soon as the dispatcher does.
    [[nodiscard]] rx::Observable<rx::Unit> OnClickAsObservable() const override {
        return ClickDispatcher()->BaseLayerDummyFeedbackPressedOverEnterSubject.AsObservable();
    }

    // Reports a click as the pressed-over state's entry does; for scenes built in code without a press animation.
    void PressedOverEntered() const { ClickDispatcher()->BaseLayerDummyFeedbackPressedOverEnterSubject.OnNext(); }

protected:
    void Start() override {
        const auto button = RequireSceneReference(Button, *this, "FeedbackButtonScript", "Button");
        const auto receiver = RequireSceneReference(Receiver, *this, "FeedbackButtonScript", "Receiver");
        ClickDispatcher();
        WarnIfClicksAreLost(*receiver);
        engine::AddTo(button->OnClick().Subscribe([this](rx::Unit) { OnRawClick(); }), Owner());
    }

    void RemapReferences(const engine::ReferenceMap& map) override {
        map.Remap(Button);
        map.Remap(Receiver);
        map.Remap(Dispatcher);
        map.Remap(SoundToPlayWhenClick);
    }

private:
    void OnRawClick() {
        RequireSceneReference(Receiver, *this, "FeedbackButtonScript", "Receiver")->pressedSet();
        if (const auto sound = SoundToPlayWhenClick.Lock())
            sound->Play();
    }

    // The dispatcher set in the scene; a button built without one uses the dispatcher on its own object, adding
    // one there when there is none, so that its clicks always have a channel.
    std::shared_ptr<DispatcherType> ClickDispatcher() const {
        if (auto alive = Dispatcher.Lock())
            return alive;
        if (IsDestroyed())
            throw framework::MissingSceneReferenceException("FeedbackButtonScript", OwnerName(*this), "Dispatcher");
        auto found = GetComponent<DispatcherType>();
        if (!found)
            found = Owner().AddComponent<DispatcherType>();
        Dispatcher = found;
        dispatcherOfOwnObject_ = true;
        return found;
    }

    // The state behaviours report on the dispatcher of the animator's object. A button that took the one of its own
    // object while the animator sits on another never hears a click: said once, as nothing else would tell.
    void WarnIfClicksAreLost(const ReceiverType& receiver) {
        if (!dispatcherOfOwnObject_ || warnedLostClicks_.done)
            return;
        const auto animator = receiver.GetAnimator();
        if (!animator || &animator->Owner() == &Owner())
            return;
        warnedLostClicks_.done = true;
        engine::Log::Warning("FeedbackButtonScript on '" + engine::Printable(OwnerName(*this)) +
                             "': Dispatcher is not set and the animator is on '" +
                             engine::Printable(OwnerName(*animator)) +
                             "', so no click will be reported (set Dispatcher to the dispatcher of the animator's "
                             "object)");
    }

    // A copy is another button, which says so for itself.
    struct OnceFlag {
        bool done = false;
        OnceFlag() = default;
        OnceFlag(const OnceFlag&) {}
        OnceFlag& operator=(const OnceFlag&) { return *this; }
    };

    mutable bool dispatcherOfOwnObject_ = false;
    OnceFlag warnedLostClicks_;
};

// The feedback button with a label that its owners write.
class FeedbackTextButtonScript : public FeedbackButtonScript {
public:
    FeedbackTextButtonScript() = default;
    FeedbackTextButtonScript(const FeedbackTextButtonScript&) = default;

    engine::Ref<engine::RichText> Textfield;

    // Writes the label. Derived buttons that show more than the label (an icon) reset that part here as well.
    virtual void SetText(const std::string& text) {
        RequireSceneReference(Textfield, *this, "FeedbackTextButtonScript", "Textfield")->SetText(text);
    }

protected:
    void RemapReferences(const engine::ReferenceMap& map) override {
        FeedbackButtonScript::RemapReferences(map);
        map.Remap(Textfield);
    }
};

}  // namespace ui
