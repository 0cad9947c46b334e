#pragma once

#include <utility>

#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/rect_transform.h"
#include "platform/rx/subject.h"

namespace engine {

// A scroll view: a content rectangle that drags move inside the view, on the axes that are switched on. Nothing
// is simulated beyond that (no inertia, no elastic ends): the owner of the content places it.
class ScrollRect : public Behaviour {
public:
    ScrollRect() = default;
    // A copy has its own drag event, with no subscribers.
    ScrollRect(const ScrollRect& other)
        : Behaviour(other), content_(other.content_), vertical_(other.vertical_), horizontal_(other.horizontal_) {}

    engine::Ref<RectTransform> Content() const { return content_; }
    void SetContent(engine::Ref<RectTransform> content) { content_ = std::move(content); }

    bool Vertical() const { return vertical_; }
    void SetVertical(bool vertical) { vertical_ = vertical; }
    bool Horizontal() const { return horizontal_; }
    void SetHorizontal(bool horizontal) { horizontal_ = horizontal; }

    // A drag by `delta` canvas units: moves the content on the axes that scroll, while the view is active and
    // enabled. False when nothing moved.
    bool Drag(const glm::vec2& delta);
    // The start of a drag gesture, before its first Drag; published on OnBeginDragAsObservable.
    void BeginDrag() { beginDrag_.OnNext(rx::Unit{}); }
    rx::Observable<rx::Unit> OnBeginDragAsObservable() const { return beginDrag_.AsObservable(); }

    // Where the view stands along the content's width: 0 with the content's left edge on the view's, 1 with the
    // right edges together. The view is this object's rectangle. Content no wider than the view reads 0 (1 once
    // its left edge has moved left of the view's); no content or no view rectangle reads 0.
    float HorizontalNormalizedPosition() const;
    // Moves the content so that the position reads `position` (clamped to 0..1); nothing without content, a view
    // rectangle or room to scroll.
    void SetHorizontalNormalizedPosition(float position);

protected:
    void RemapReferences(const ReferenceMap& map) override { map.Remap(content_); }

private:
    engine::Ref<RectTransform> content_;
    bool vertical_ = true;
    bool horizontal_ = true;
    rx::Subject<rx::Unit> beginDrag_;
};

}  // namespace engine
