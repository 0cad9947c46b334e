#pragma once

#include "platform/engine/component.h"

namespace ui {

// Whether an element takes part in its parent's layout: an icon taken out leaves no gap beside the text.
class LayoutElement : public engine::Behaviour {
public:
    LayoutElement() = default;
    LayoutElement(const LayoutElement&) = default;

    bool IgnoreLayout() const { return ignoreLayout_; }
    void SetIgnoreLayout(bool ignore) { ignoreLayout_ = ignore; }

private:
    bool ignoreLayout_ = false;
};

}  // namespace ui
