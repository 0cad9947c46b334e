#pragma once

#include <utility>

#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/rect_transform.h"

namespace engine {

// A scroll view: a content rectangle that drags move inside the view, on the axes that are switched on. Nothing
// is simulated beyond that (no inertia, no elastic ends): the owner of the content places it.
class ScrollRect : public Behaviour {
public:
    ScrollRect() = default;
    ScrollRect(const ScrollRect&) = default;

    engine::Ref<RectTransform> Content() const { return content_; }
    void SetContent(engine::Ref<RectTransform> content) { content_ = std::move(content); }

    bool Vertical() const { return vertical_; }
    void SetVertical(bool vertical) { vertical_ = vertical; }
    bool Horizontal() const { return horizontal_; }
    void SetHorizontal(bool horizontal) { horizontal_ = horizontal; }

    // A drag by `delta` canvas units: moves the content on the axes that scroll, while the view is active and
    // enabled. False when nothing moved.
    bool Drag(const glm::vec2& delta);

protected:
    void RemapReferences(const ReferenceMap& map) override { map.Remap(content_); }

private:
    engine::Ref<RectTransform> content_;
    bool vertical_ = true;
    bool horizontal_ = true;
};

}  // namespace engine
