#include "platform/engine/scroll_rect.h"

namespace engine {

bool ScrollRect::Drag(const glm::vec2& delta) {
    const auto content = content_.Lock();
    if (!content || IsDestroyed() || !IsActiveAndEnabled())
        return false;
    const glm::vec2 step(horizontal_ ? delta.x : 0.0f, vertical_ ? delta.y : 0.0f);
    if (step == glm::vec2(0.0f))
        return false;
    content->SetAnchoredPosition(content->AnchoredPosition() + step);
    return true;
}

}  // namespace engine
