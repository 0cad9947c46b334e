#pragma once

#include <memory>

#include "platform/engine/component.h"
#include "platform/rx/rx.h"

namespace ui {

// The interface kit's standard button. A click counts when the button's press animation enters its pressed-over
// state, not when the finger lands.
class FeedbackButtonScript : public engine::Behaviour {
public:
    FeedbackButtonScript() = default;
    // A copy reports its own clicks.
    FeedbackButtonScript(const FeedbackButtonScript& other) : engine::Behaviour(other) {}

    // One empty value per click.
    rx::Observable<rx::Unit> OnClickAsObservable() const { return clicked->AsObservable(); }

    // Called when the press animation enters its pressed-over state.
    void PressedOverEntered() { clicked->OnNext(rx::Unit{}); }

private:
    std::shared_ptr<rx::Subject<rx::Unit>> clicked = std::make_shared<rx::Subject<rx::Unit>>();
};

}  // namespace ui
