/*
 * Turns pointer input into a vertical position for a scrolling list's container, as a chain of
 * observable stages. The glide after a release is merged with the drag, the result loses its
 * sideways part, is limited to a step of one minimum element size, held between the list's end
 * items, relayed while the camera comes and goes, and written to the transform. The stages measure
 * against the container's live position, so each write feeds the next value. Streams are described
 * at the first subscription, and several descriptions capture their object by raw pointer, so it
 * must outlive its subscriptions.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>

#include <glm/glm.hpp>

#include "framework/abstract_streams.h"
#include "platform/di/container.h"
#include "platform/di/injection.h"
#include "platform/di/lifecycle.h"
#include "platform/engine/camera.h"
#include "platform/engine/frame_loop.h"
#include "platform/engine/input.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/scene_object.h"
#include "platform/rx/combining.h"
#include "platform/rx/creation.h"
#include "platform/rx/disposable.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/operators.h"
#include "platform/rx/timed.h"
#include "ui/streamlist/stream_list_entities.h"
#include "ui/streamlist/stream_list_signals.h"

namespace ui {

// Wished world positions of the container, one interface per stage of the chain.
class IContainerPositionStream : public virtual rx::IObservable<glm::vec3> {};
// The stage interfaces carry the same value type, so their distinct types are what lets injection
// and each constructor-free stage name the exact predecessor it reads.
class IContainerPositionWithInertiaStream : public virtual rx::IObservable<glm::vec3> {};
class IDoNotAllowHorizontalScrollContainerPositionStream : public virtual rx::IObservable<glm::vec3> {};
class IClampContainerPositionMovementWithMinElementSizeStream : public virtual rx::IObservable<glm::vec3> {};
class ILimitContainerBetweenFirstAndLastItemVerticallyWithElasticityTopDownStream
    : public virtual rx::IObservable<glm::vec3> {};
class ILimitContainerBetweenFirstAndLastItemVerticallyWithElasticityBottomUpStream
    : public virtual rx::IObservable<glm::vec3> {};
class IScrollToElementPositionStream : public virtual rx::IObservable<glm::vec3> {};
// True ends a running glide; false has no effect there and does not resume one.
class IFirstElementIsAtLimitStream : public virtual rx::IObservable<bool> {};

namespace detail {

// A null camera counts as off, so callers may test and then dereference in one condition.
inline bool ActiveAndEnabled(const std::shared_ptr<engine::Camera>& camera) {
    return camera && camera->IsActiveAndEnabled();
}

// Takes a reference, so the caller's transform pointer must already be set.
inline bool ActiveInHierarchy(const engine::RectTransform& rect) {
    return rect.Owner().ActiveInHierarchy();
}

// The latest first and last items, from the pop controller's notifications; both start empty.
template <class TItem>
struct TrackedEnds {
    // Shared ownership keeps a tracked item alive until it is replaced or cleared, even if its
    // owner lets go earlier.
    std::shared_ptr<TItem> first;
    std::shared_ptr<TItem> last;
};

// Keeps the ends current and calls onChange after each update, so the callback already sees the
// new value. A depop clears its slot without comparing items, so the old end must be depopped
// before the new one is popped: pop A, pop B, depop A would leave the slot empty although B is the
// end.
template <class TItem, class Streams, class OnChange>
void TrackEnds(rx::CompositeDisposable& into, const Streams& streams, const std::shared_ptr<TrackedEnds<TItem>>& ends,
               OnChange onChange) {
    using Item = std::shared_ptr<TItem>;
    into.Add(rx::Observable<Item>(streams.poppedFirst).Subscribe([ends, onChange](const Item& item) {
        ends->first = item;
        onChange();
    }));
    into.Add(rx::Observable<Item>(streams.depoppedFirst).Subscribe([ends, onChange](const Item&) {
        ends->first = nullptr;
        onChange();
    }));
    into.Add(rx::Observable<Item>(streams.poppedLast).Subscribe([ends, onChange](const Item& item) {
        ends->last = item;
        onChange();
    }));
    into.Add(rx::Observable<Item>(streams.depoppedLast).Subscribe([ends, onChange](const Item&) {
        ends->last = nullptr;
        onChange();
    }));
}

// Callers fill this with brace lists by position, so the order of the fields is part of its use:
// popped first, popped last, depopped first, depopped last.
template <class TItem>
struct EndStreams {
    std::shared_ptr<IPoppedFirstStream<TItem>> poppedFirst;
    std::shared_ptr<IPoppedLastStream<TItem>> poppedLast;
    std::shared_ptr<IDepoppedFirstStream<TItem>> depoppedFirst;
    std::shared_ptr<IDepoppedLastStream<TItem>> depoppedLast;
};

// Limits the value to the range from -|bound| to |bound|; the sign of the bound does not matter.
// Clamp(-12, -5) takes 5 as its limit and gives -5.
inline float Clamp(float value, float bound) {
    const float limit = std::abs(bound);
    return std::max(-limit, std::min(limit, value));
}

}  // namespace detail

// The drag under the pointer, merged with the glide. A press inside the mask opens a drag; while the button is
// held the container follows the pointer's offset from the press point, plus the latest correction, once the
// container has been active in the hierarchy for more than a second.
class ContainerPositionStream final : public IContainerPositionStream {
public:
    using Contracts = di::Contracts<IContainerPositionStream, rx::IObservable<glm::vec3>>;

    // The description waits for the first subscriber and is then reused. Each subscriber still
    // gets its own drag state, but all of them share startTime_.
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<glm::vec3> observer) override {
        if (!stream_)
            stream_ = Describe();
        return stream_.Subscribe(std::move(observer));
    }

    // -1 while the container is inactive, otherwise the frame time at which it was first seen
    // active.
    float StartTime() const { return startTime_; }

private:
    // Both starting points are frozen at the press, so the container follows the total offset and
    // rounding errors do not add up from frame to frame.
    struct Drag {
        bool open = false;
        glm::vec3 initialPointer = glm::vec3(0.0f);
        glm::vec3 initialContainer = glm::vec3(0.0f);
        bool emitted = false;
    };

    // The pointer as a world point in the container's plane. It is empty when the utility finds no
    // such point, and callers then leave the drag as it is.
    std::optional<glm::vec3> PointerPoint() const {
        return engine::RectTransformUtility::ScreenPointToWorldPointInRectangle(
            *rectContainerTransform_, engine::Input::MousePosition(), camera_.get());
    }

    rx::Observable<glm::vec3> Describe() {
        auto drag = rx::Create<glm::vec3>([this](rx::ObserverPtr<glm::vec3> observer) -> rx::Subscription {
            auto lifetime = std::make_shared<rx::CompositeDisposable>();
            auto state = std::make_shared<Drag>();
            // Zero until the first correction arrives, so a drag works without one. A new value
            // replaces the old one; corrections do not add up.
            auto correction = std::make_shared<glm::vec3>(0.0f);
            // Adds the pointer's travel to the starting position. With the container at y 100 when
            // pressed, the press point at 40, the pointer at 55 and a correction of 10, the result
            // is 100 + 10 + 55 - 40 = 125.
            auto emit = [this, state, correction, observer](const glm::vec3& pointer) {
                state->emitted = true;
                observer->OnNext(state->initialContainer + *correction + pointer - state->initialPointer);
            };
            // The order within a frame matters: the activity clock first, then the release, then
            // the press, then the movement. A frame holding both a release and a press thus closes
            // the old drag and opens a new one.
            lifetime->Add(rx::EveryUpdate().Subscribe([this, state, emit](std::int64_t) {
                const float now = engine::FrameLoop::Current().Time();
                if (detail::ActiveInHierarchy(*rectContainerTransform_)) {
                    // The exact comparison works because the field holds either the literal -1 or
                    // a frame time. The first active frame sets it and later ones leave it alone,
                    // so it marks the start of the active stretch.
                    if (startTime_ == -1.0f)
                        startTime_ = now;
                } else {
                    startTime_ = -1.0f;
                }
                // From here on a correction no longer moves the container, and the glide takes
                // over.
                if (state->open && engine::Input::GetMouseButtonUp(0))
                    state->open = false;
                // A press counts only inside the mask; once opened, the drag goes on even if the
                // pointer leaves it.
                if (detail::ActiveInHierarchy(*rectContainerTransform_) && engine::Input::GetMouseButtonDown(0) &&
                    detail::ActiveAndEnabled(camera_) &&
                    engine::RectTransformUtility::RectangleContainsScreenPoint(
                        *rectMaskTransform_, engine::Input::MousePosition(), camera_.get())) {
                    // The whole state is replaced, which also clears the emitted flag, so
                    // corrections wait again until this drag has placed the container.
                    if (const auto pointer = PointerPoint()) {
                        *state = Drag{true, *pointer, rectContainerTransform_->Position(), false};
                    }
                }
                // The limit is strict: active since 12.0, nothing is sent at 13.0 but a value is
                // sent at 13.1. A drag opened within that second stays open, so its first value
                // carries the whole offset gathered since the press.
                if (state->open && engine::Input::GetMouseButton(0) && detail::ActiveAndEnabled(camera_) &&
                    now - startTime_ > 1.0f) {
                    if (const auto pointer = PointerPoint())
                        emit(*pointer);
                }
            }));
            // The correction is stored even with no drag open, and the next drag then starts with
            // it.
            lifetime->Add(rx::Observable<glm::vec3>(containerPositionCorrectionStream_)
                              .Subscribe([this, state, correction, emit](const glm::vec3& value) {
                                  *correction = value;
                                  // A new correction alone moves an open drag, once it has placed the container.
                                  if (state->open && state->emitted) {
                                      if (const auto pointer = PointerPoint())
                                          emit(*pointer);
                                  }
                              }));
            // Disposing the returned composite ends the frame loop and the correction subscription
            // together.
            return lifetime;
        });
        // The glide is subscribed first, so its per-frame reading of the container comes before the drag moves
        // it: the release frame then reads the last drag step as the release speed.
        return rx::Observable<glm::vec3>(containerPositionStream_).Merge(drag);
    }

    // The container and the mask have the same type, so the ids are what tells them apart.
    DI_INJECT(containerPositionStream_, containerPositionCorrectionStream_,
              di::WithId(rectContainerTransform_, stream_list_ids::Container),
              di::WithId(rectMaskTransform_, stream_list_ids::Mask), di::WithId(camera_, stream_list_ids::Camera))
    std::shared_ptr<IContainerPositionWithInertiaStream> containerPositionStream_;
    std::shared_ptr<IContainerPositionCorrectionStream> containerPositionCorrectionStream_;
    std::shared_ptr<engine::RectTransform> rectContainerTransform_;
    std::shared_ptr<engine::RectTransform> rectMaskTransform_;
    std::shared_ptr<engine::Camera> camera_;
    // Lives in the object and not in the drag state, because it belongs to the container's
    // activity and must survive from one drag to the next.
    float startTime_ = -1.0f;
    rx::Observable<glm::vec3> stream_;
};

// The glide after a release: the last frame's movement, decaying by 0.97 a frame.
template <class TItem>
class ContainerPositionWithInertiaStream final : public IContainerPositionWithInertiaStream {
public:
    using Contracts = di::Contracts<IContainerPositionWithInertiaStream, rx::IObservable<glm::vec3>>;
    // Applied per frame and not per second, so the glide's length in time follows the frame rate.
    // A release speed of 10 gives steps of 9.7, 9.409 and so on, about 323 units over some 300
    // frames.
    static constexpr float Inertia = 0.97f;

    // Each subscription has its own measured position and glide, since both are created inside the
    // description.
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<glm::vec3> observer) override {
        if (!stream_)
            stream_ = Describe();
        return stream_.Subscribe(std::move(observer));
    }

    // No glide when the release would carry an end item further past the mask's edge it already crossed.
    glm::vec3 SquashInertiaIfAboveLimit(const glm::vec3& speed, const std::shared_ptr<TItem>& first,
                                        const std::shared_ptr<TItem>& last) const {
        using stream_list_geometry::BottomEdge;
        using stream_list_geometry::TopEdge;
        // Being tracked as the first item is not enough: it must also report IsFirst(). An item
        // with more of the list beyond it sets no limit, and neither does a null one.
        if (first && first->IsFirst() && TopEdge(*first->RectTransform()) - speed.y < TopEdge(*rectMaskTransform_))
            return glm::vec3(0.0f);
        if (last && last->IsLast() && BottomEdge(*last->RectTransform()) - speed.y > BottomEdge(*rectMaskTransform_))
            return glm::vec3(0.0f);
        // The full vector is returned, although the glide uses just its y.
        return speed;
    }

private:
    // The position is empty until the first frame, which makes the first movement zero instead of
    // a jump measured from the origin.
    struct State {
        std::optional<glm::vec3> position;
        glm::vec3 delta = glm::vec3(0.0f);
        bool gliding = false;
        std::int64_t glideFrame = 0;
        float speed = 0.0f;
    };

    rx::Observable<glm::vec3> Describe() {
        return rx::Create<glm::vec3>([this](rx::ObserverPtr<glm::vec3> observer) -> rx::Subscription {
            auto lifetime = std::make_shared<rx::CompositeDisposable>();
            auto state = std::make_shared<State>();
            auto ends = std::make_shared<detail::TrackedEnds<TItem>>();
            // The callback does nothing because the ends are read just once per glide, at the
            // release.
            detail::TrackEnds<TItem>(*lifetime,
                                     detail::EndStreams<TItem>{poppedFirstStream_, poppedLastStream_,
                                                               depoppedFirstStream_, depoppedLastStream_},
                                     ends, [] {});
            // Without this the glide would go on pushing the container past the end, against the
            // elastic return.
            lifetime->Add(rx::Observable<bool>(firstElementIsAtLimitStream_).Subscribe([state](bool atLimit) {
                if (atLimit)
                    state->gliding = false;
            }));
            // Measuring comes before gliding and releasing, so the release reads the movement
            // since the previous frame, not one altered by this frame's glide step.
            lifetime->Add(rx::EveryUpdate().Subscribe([this, state, ends, observer](std::int64_t) {
                const glm::vec3 position = containerRectTransform_->Position();
                // Taken from the transform, so it includes movement from any source. A container
                // at y 100 in the last frame and 112 now gives a y of 12, which becomes the speed
                // if the button goes up in this frame.
                state->delta = state->position ? position - *state->position : glm::vec3(0.0f);
                state->position = position;
                const std::int64_t frame = engine::FrameLoop::Current().FrameCount();
                // Handled before the release below, so a glide started in this frame takes its
                // first step in a later one.
                if (state->gliding) {
                    // Holding the button or hiding the container ends the glide for good. A camera
                    // that is off merely pauses it: the speed is kept and does not decay.
                    if (engine::Input::GetMouseButton(0) || !detail::ActiveInHierarchy(*containerRectTransform_)) {
                        state->gliding = false;
                    } else if (frame > state->glideFrame && detail::ActiveAndEnabled(camera_)) {
                        // The decay comes before the step, so the first step is already 0.97 of
                        // the release speed.
                        state->speed *= Inertia;
                        // Decay alone would never reach zero, so a step of 0.001 world units or
                        // less ends the glide without being sent.
                        if (std::abs(state->speed) <= 0.001f)
                            state->gliding = false;
                        else
                            observer->OnNext(position + glm::vec3(0.0f, state->speed, 0.0f));
                    }
                }
                // Any release counts, also one whose press was outside the mask, because the speed
                // comes from the container itself. One made with the container at rest yields zero
                // and starts nothing.
                if (detail::ActiveAndEnabled(camera_) && engine::Input::GetMouseButtonUp(0)) {
                    const glm::vec3 speed = SquashInertiaIfAboveLimit(state->delta, ends->first, ends->last);
                    // NaN counts as no speed.
                    state->gliding = std::abs(speed.y) > 0.0f;
                    // The sign is kept, so the glide goes on in the direction of the drag.
                    state->speed = speed.y;
                    state->glideFrame = frame;
                }
            }));
            return lifetime;
        });
    }

    DI_INJECT(firstElementIsAtLimitStream_, di::WithId(containerRectTransform_, stream_list_ids::Container),
              di::WithId(rectMaskTransform_, stream_list_ids::Mask), poppedFirstStream_, poppedLastStream_,
              depoppedFirstStream_, depoppedLastStream_, di::WithId(camera_, stream_list_ids::Camera))
    std::shared_ptr<IFirstElementIsAtLimitStream> firstElementIsAtLimitStream_;
    std::shared_ptr<engine::RectTransform> containerRectTransform_;
    std::shared_ptr<engine::RectTransform> rectMaskTransform_;
    std::shared_ptr<IPoppedFirstStream<TItem>> poppedFirstStream_;
    std::shared_ptr<IPoppedLastStream<TItem>> poppedLastStream_;
    std::shared_ptr<IDepoppedFirstStream<TItem>> depoppedFirstStream_;
    std::shared_ptr<IDepoppedLastStream<TItem>> depoppedLastStream_;
    std::shared_ptr<engine::Camera> camera_;
    rx::Observable<glm::vec3> stream_;
};

// The wished position with the container's own x.
class DoNotAllowHorizontalScrollContainerPositionStream final
    : public IDoNotAllowHorizontalScrollContainerPositionStream {
public:
    using Contracts = di::Contracts<IDoNotAllowHorizontalScrollContainerPositionStream, rx::IObservable<glm::vec3>>;

    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<glm::vec3> observer) override {
        if (!stream_) {
            // A copy of the pointer is captured instead of this, so the stored description keeps
            // the transform alive by itself.
            auto rect = rectTransform_;
            stream_ = rx::Observable<glm::vec3>(containerPositionStream_).Select([rect](const glm::vec3& p) {
                // x is read anew for each value, so a container moved sideways by other code keeps
                // its new place.
                return glm::vec3(rect->Position().x, p.y, p.z);
            });
        }
        return stream_.Subscribe(std::move(observer));
    }

private:
    DI_INJECT(containerPositionStream_, di::WithId(rectTransform_, stream_list_ids::Container))
    std::shared_ptr<IContainerPositionStream> containerPositionStream_;
    std::shared_ptr<engine::RectTransform> rectTransform_;
    rx::Observable<glm::vec3> stream_;
};

// Each value moves the container by at most one minimum element size; nothing passes before a size is known.
class ClampContainerPositionMovementWithMinElementSizeStream final
    : public IClampContainerPositionMovementWithMinElementSizeStream {
public:
    using Contracts =
        di::Contracts<IClampContainerPositionMovementWithMinElementSizeStream, rx::IObservable<glm::vec3>>;

    // Shares one description among all subscribers, built once the injected streams are in place.
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<glm::vec3> observer) override {
        if (!stream_) {
            auto rect = rectTransform_;
            stream_ =
                rx::Observable<float>(minElementSizeStream_)
                    .CombineLatest(rx::Observable<glm::vec3>(containerPositionStream_), [rect](float size,
                                                                                               const glm::vec3& p) {
                        // An inactive container lets the wish through unlimited. This function
                        // also runs when the size changes, so the latest wish is then measured
                        // again against the container's present position.
                        if (!detail::ActiveInHierarchy(*rect))
                            return p;
                        const glm::vec3 container = rect->Position();
                        // The size is laid along the container's local x axis and turned into
                        // world space. The result can be negative for a turned container, which is
                        // why Clamp takes its absolute value.
                        const float w = rect->TransformDirection(glm::vec3(size, 0.0f, 0.0f)).x;
                        // With the container at y 100, a wish of 180 and a bound of 50, the result
                        // is 150. The rest is not remembered; it is covered when later wishes
                        // still lie beyond. z comes from the container too, so the wish adds only
                        // its y.
                        return glm::vec3(container.x, container.y + detail::Clamp(p.y - container.y, w), container.z);
                    });
        }
        return stream_.Subscribe(std::move(observer));
    }

private:
    DI_INJECT(minElementSizeStream_, containerPositionStream_, di::WithId(rectTransform_, stream_list_ids::Container))
    std::shared_ptr<IMinElementSizeStream> minElementSizeStream_;
    std::shared_ptr<IDoNotAllowHorizontalScrollContainerPositionStream> containerPositionStream_;
    std::shared_ptr<engine::RectTransform> rectTransform_;
    rx::Observable<glm::vec3> stream_;
};

namespace detail {

// The end limits of one orientation: the clamp path on every new combination of the ends and the wished
// position, the elastic return on every frame while the pointer is up.
template <class TItem, bool TopDown>
class EndLimits {
public:
    // The largest elastic step per frame, measured along the mask's up direction before conversion
    // to world units.
    static constexpr float ELASTICITY_DEFAULT_VALUE = 60.0f;
    // How close the first edge must be to the mask's edge to count as resting on it.
    static constexpr float EPSILON = 0.001f;
    using Item = std::shared_ptr<TItem>;

    // In both checks a is the item's edge now, b the mask's edge and c where the wish would bring
    // the item's edge. Top down with b = 500, a = 510, the container at 200 and a wish of 180, c
    // is 490, below 500, so the released result is 500 + 200 - 510 = 190. An empty result means
    // that nothing is to be sent.
    std::optional<glm::vec3> ClampContainerPositionAlongFirstAndLastItems(const Item& first, const Item& last,
                                                                          const glm::vec3& p) const {
        const float containerY = container_->Position().y;
        if (first && first->IsFirst()) {
            const float a = FirstEdge(*first->RectTransform());
            const float b = FirstEdge(*mask_);
            const float c = a + (p.y - containerY);
            // A strict comparison: a wish that lands exactly on the mask's edge is not pulled.
            if (TopDown ? c < b : c > b)
                return Pull(p, a, b, c, containerY);
            // The first item rests on its edge and the list's last item is present as well, so the
            // list is popped from end to end. The wish is dropped, which keeps such a list from
            // scrolling away from its start.
            if (last && std::abs(a - b) < EPSILON && last->IsLast())
                return std::nullopt;
        }
        // Reached when the first end has not decided, so the first end wins if both would be
        // crossed. Top down, a last edge at 90, a mask edge at 100 and a wish 25 higher give c =
        // 115, and the pull moves the container by just 10.
        if (last && last->IsLast()) {
            const float a = LastEdge(*last->RectTransform());
            const float b = LastEdge(*mask_);
            const float c = a + (p.y - containerY);
            if (TopDown ? c > b : c < b)
                return Pull(p, a, b, c, containerY);
        }
        // Within the limits, or with no end item known, the wish passes unchanged.
        return p;
    }

    // Looks at where the edges are now and not at a wish, so it also corrects an overshoot that no
    // new input follows. The first end again takes precedence.
    std::optional<glm::vec3> ReturnWithElasticity(const Item& first, const Item& last, std::int64_t) const {
        if (first && first->IsFirst()) {
            const float a = FirstEdge(*first->RectTransform());
            const float b = FirstEdge(*mask_);
            if (TopDown ? a < b : a > b)
                return Move(a, b);
            // The same test as in the clamp: a fully popped list resting on its first edge is left
            // there, even if its last edge falls short of the mask.
            if (last && std::abs(a - b) < EPSILON && last->IsLast())
                return std::nullopt;
        }
        if (last && last->IsLast()) {
            const float a = LastEdge(*last->RectTransform());
            const float b = LastEdge(*mask_);
            if (TopDown ? a > b : a < b)
                return Move(a, b);
        }
        // Nothing is past an end, so the frame sends nothing and the container stays free for the
        // drag and the glide.
        return std::nullopt;
    }

    // The closure keeps copies of the streams but a raw pointer to this object, whose mask_ and
    // container_ must be set before the first value arrives.
    rx::Observable<glm::vec3> Describe(const rx::Observable<glm::vec3>& wished, const EndStreams<TItem>& streams) {
        return rx::Create<glm::vec3>([this, wished, streams](rx::ObserverPtr<glm::vec3> observer) -> rx::Subscription {
            auto lifetime = std::make_shared<rx::CompositeDisposable>();
            // Two independent trackings, one per path.
            auto clampEnds = std::make_shared<TrackedEnds<TItem>>();
            auto returnEnds = std::make_shared<TrackedEnds<TItem>>();
            // Empty until the first wish, so early item notifications send nothing. Afterwards a
            // changed end reruns the clamp with the last wish.
            auto latest = std::make_shared<std::optional<glm::vec3>>();
            auto clamp = [this, clampEnds, latest, observer] {
                if (!*latest)
                    return;
                // The ends may be null here; the clamp itself checks them.
                if (const auto position =
                        ClampContainerPositionAlongFirstAndLastItems(clampEnds->first, clampEnds->last, **latest))
                    observer->OnNext(*position);
            };
            // Subscribed before the wishes, so an end delivered during subscription is already
            // known when the first wish is clamped.
            TrackEnds<TItem>(*lifetime, streams, clampEnds, clamp);
            TrackEnds<TItem>(*lifetime, streams, returnEnds, [] {});
            lifetime->Add(wished.Subscribe([latest, clamp](const glm::vec3& p) {
                *latest = p;
                // The wish must be stored first, since the clamp reads it from there.
                clamp();
            }));
            // Runs without any new wish, so the return still proceeds once the drag and the glide
            // have gone quiet.
            lifetime->Add(rx::EveryUpdate().Subscribe([this, returnEnds, observer](std::int64_t tick) {
                const auto position = ReturnWithElasticity(returnEnds->first, returnEnds->last, tick);
                // While the button is held the rubber band in Pull rules alone; returning as well
                // would cancel its overshoot.
                if (position && !engine::Input::GetMouseButton(0))
                    observer->OnNext(*position);
            }));
            return lifetime;
        });
    }

    // Filled by the owner's Limits() before use; the methods dereference both pointers unchecked.
    std::shared_ptr<engine::RectTransform> mask_;
    std::shared_ptr<engine::RectTransform> container_;

private:
    // Swapping the edges here covers half of the mirroring. The comparisons in the two methods
    // above turn round as well, and both must agree.
    static float FirstEdge(const engine::RectTransform& rect) {
        return TopDown ? stream_list_geometry::TopEdge(rect) : stream_list_geometry::BottomEdge(rect);
    }
    static float LastEdge(const engine::RectTransform& rect) {
        return TopDown ? stream_list_geometry::BottomEdge(rect) : stream_list_geometry::TopEdge(rect);
    }
    // Adding b - a to the container's y puts the item's edge exactly on the mask's edge. While
    // held, tanh(c - b) is added, which has the sign of the overshoot: 0.5 too far gives about
    // 0.46, and 5 gives nearly 1. The held column thus yields a little and then stops.
    static glm::vec3 Pull(const glm::vec3& p, float a, float b, float c, float containerY) {
        float y = b + containerY - a;
        // While held the column follows past the end by at most one world unit.
        if (engine::Input::GetMouseButton(0))
            y += static_cast<float>(std::tanh(static_cast<double>(c - b)));
        return {p.x, y, p.z};
    }
    // Closes the gap b - a by at most g per frame. If g is 60, a gap of 150 is closed in steps of
    // 60, 60 and 30, and the last step lands exactly on the edge.
    glm::vec3 Move(float a, float b) const {
        const float g = stream_list_geometry::Up(*mask_, ELASTICITY_DEFAULT_VALUE).y;
        const glm::vec3 container = container_->Position();
        return {container.x, container.y + Clamp(b - a, g), container.z};
    }
};

// Holds the container between the first and the last item, read from TPositionStream, with a rubber band while
// held and an elastic return once released; TopDown when the first item is at the top.
template <class TInterface, class TItem, bool TopDown, class TPositionStream>
class ElasticLimitStream : public TInterface {
public:
    using Contracts = di::Contracts<TInterface, rx::IObservable<glm::vec3>>;
    // These two repeat the constants of EndLimits, whose own values are the ones the calculations
    // read, so a change has to be made in both places.
    static constexpr float ELASTICITY_DEFAULT_VALUE = 60.0f;
    static constexpr float EPSILON = 0.001f;

    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<glm::vec3> observer) override {
        if (!stream_) {
            // Called for its effect: it hands the injected transforms to limits_ before the stream
            // can use them.
            Limits();
            stream_ =
                limits_.Describe(rx::Observable<glm::vec3>(containerPositionStream_),
                                 {poppedFirstStream_, poppedLastStream_, depoppedFirstStream_, depoppedLastStream_});
        }
        return stream_.Subscribe(std::move(observer));
    }

    // Goes through Limits(), so it can be called directly without a prior subscription.
    std::optional<glm::vec3> ClampContainerPositionAlongFirstAndLastItems(const std::shared_ptr<TItem>& first,
                                                                          const std::shared_ptr<TItem>& last,
                                                                          const glm::vec3& p) {
        return Limits().ClampContainerPositionAlongFirstAndLastItems(first, last, p);
    }
    std::optional<glm::vec3> ReturnWithElasticity(const std::shared_ptr<TItem>& first,
                                                  const std::shared_ptr<TItem>& last, std::int64_t tick) {
        return Limits().ReturnWithElasticity(first, last, tick);
    }

private:
    // Copies the pointers on every call, which costs little and frees callers from any order of
    // first use.
    EndLimits<TItem, TopDown>& Limits() {
        limits_.mask_ = rectMaskTransform_;
        limits_.container_ = rectContainerTransform_;
        return limits_;
    }

    DI_INJECT(poppedFirstStream_, poppedLastStream_, depoppedFirstStream_, depoppedLastStream_,
              containerPositionStream_, di::WithId(rectMaskTransform_, stream_list_ids::Mask),
              di::WithId(rectContainerTransform_, stream_list_ids::Container))
    std::shared_ptr<IPoppedFirstStream<TItem>> poppedFirstStream_;
    std::shared_ptr<IPoppedLastStream<TItem>> poppedLastStream_;
    std::shared_ptr<IDepoppedFirstStream<TItem>> depoppedFirstStream_;
    std::shared_ptr<IDepoppedLastStream<TItem>> depoppedLastStream_;
    std::shared_ptr<TPositionStream> containerPositionStream_;
    std::shared_ptr<engine::RectTransform> rectMaskTransform_;
    std::shared_ptr<engine::RectTransform> rectContainerTransform_;
    // The described stream holds the address of this member, so the object must stay in place
    // while anyone is subscribed.
    EndLimits<TItem, TopDown> limits_;
    rx::Observable<glm::vec3> stream_;
};

}  // namespace detail

// The limits for a column whose first item is at the top, over the clamped drag and glide.
template <class TItem>
class LimitContainerBetweenFirstAndLastItemVerticallyWithElasticityTopDownStream final
    : public detail::ElasticLimitStream<ILimitContainerBetweenFirstAndLastItemVerticallyWithElasticityTopDownStream,
                                        TItem, true, IClampContainerPositionMovementWithMinElementSizeStream> {};

// The mirror for a column whose first item is at the bottom; it reads the drag and glide directly.
template <class TItem>
class LimitContainerBetweenFirstAndLastItemVerticallyWithElasticityBottomUpStream final
    : public detail::ElasticLimitStream<ILimitContainerBetweenFirstAndLastItemVerticallyWithElasticityBottomUpStream,
                                        TItem, false, IContainerPositionStream> {};

// Whether the first item's top has reached the mask's top; repeated values dropped.
template <class TItem>
class FirstElementIsAtLimitTopDownStream final : public IFirstElementIsAtLimitStream {
public:
    using Contracts = di::Contracts<IFirstElementIsAtLimitStream, rx::IObservable<bool>>;

    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<bool> observer) override {
        if (!stream_)
            stream_ = Describe();
        return stream_.Subscribe(std::move(observer));
    }

    // The item must not be null. The difference is signed, so an item lying well below the mask's
    // top also counts: with the mask at 500, tops of 480 and 500.0005 give true and 510 gives
    // false.
    bool IsFirstAtLimit(const std::shared_ptr<TItem>& item) const {
        return item->IsFirst() && stream_list_geometry::TopEdge(*item->RectTransform()) -
                                          stream_list_geometry::TopEdge(*rectMaskTransform_) <=
                                      0.001f;
    }

private:
    // Two levels of memory: inner is the last result for the current item and is forgotten at each
    // pop, while merged is the last value sent and outlives the items.
    struct State {
        std::shared_ptr<TItem> item;
        std::int64_t armedFrame = 0;
        std::optional<bool> inner;
        std::optional<bool> merged;
    };

    rx::Observable<bool> Describe() {
        return rx::Create<bool>([this](rx::ObserverPtr<bool> observer) -> rx::Subscription {
            using Item = std::shared_ptr<TItem>;
            auto lifetime = std::make_shared<rx::CompositeDisposable>();
            auto state = std::make_shared<State>();
            // An empty optional equals neither true nor false, so the first value gets through
            // whatever it is.
            auto emit = [state, observer](bool value) {
                if (state->merged == value)
                    return;
                state->merged = value;
                observer->OnNext(value);
            };
            // With no first item the limit cannot be reached, so false is sent at once instead of
            // waiting for a frame.
            lifetime->Add(rx::Observable<Item>(depoppedFirstStream_).Subscribe([state, emit](const Item&) {
                state->item = nullptr;
                emit(false);
            }));
            // Sends nothing itself. If the new item evaluates to the same value as was last sent,
            // subscribers do not notice the change of items.
            lifetime->Add(rx::Observable<Item>(poppedFirstStream_).Subscribe([state](const Item& item) {
                state->item = item;
                state->inner.reset();
                state->armedFrame = engine::FrameLoop::Current().FrameCount();
            }));
            lifetime->Add(rx::EveryUpdate().Subscribe([this, state, emit](std::int64_t) {
                // The evaluation of a newly popped item starts in the next frame.
                if (!state->item || engine::FrameLoop::Current().FrameCount() <= state->armedFrame)
                    return;
                const bool value = IsFirstAtLimit(state->item);
                if (state->inner == value)
                    return;
                // Recorded before sending; the filter in emit then decides whether subscribers
                // hear of it.
                state->inner = value;
                emit(value);
            }));
            return lifetime;
        });
    }

    DI_INJECT(poppedFirstStream_, depoppedFirstStream_, di::WithId(rectMaskTransform_, stream_list_ids::Mask))
    std::shared_ptr<IPoppedFirstStream<TItem>> poppedFirstStream_;
    std::shared_ptr<IDepoppedFirstStream<TItem>> depoppedFirstStream_;
    std::shared_ptr<engine::RectTransform> rectMaskTransform_;
    rx::Observable<bool> stream_;
};

// The hot relay of the limited position: each time the camera becomes active and enabled it subscribes anew to
// the end limits; while the camera is off the current subscription stays.
template <class TDescription>
class ScrollToElementPositionStream final : public framework::AbstractHotStream<glm::vec3>,
                                            public IScrollToElementPositionStream {
public:
    using Contracts =
        di::Contracts<IScrollToElementPositionStream, rx::IObservable<glm::vec3>, di::IInitializable, di::IDisposable>;

protected:
    // The camera and the limits are captured by value, so the description does not depend on this
    // object's address.
    rx::Observable<glm::vec3> Describe() override {
        auto camera = camera_;
        auto limits = rx::Observable<glm::vec3>(unconstrainedPositionStream_);
        // Repeats must be dropped before the filter. The other way round the false values would be
        // gone, all remaining ones would be equal, and a camera switched off and on again would
        // cause no new subscription. SelectLatest drops the previous subscription when it opens
        // the new one, so the limits are not relayed twice.
        return rx::EveryUpdate()
            .Select([camera](std::int64_t) { return detail::ActiveAndEnabled(camera); })
            .DistinctUntilChanged()
            .Where([](bool active) { return active; })
            .SelectLatest([limits](bool) { return limits; });
    }

private:
    DI_INJECT(unconstrainedPositionStream_, di::WithId(camera_, stream_list_ids::Camera))
    std::shared_ptr<ILimitContainerBetweenFirstAndLastItemVerticallyWithElasticityTopDownStream>
        unconstrainedPositionStream_;
    std::shared_ptr<engine::Camera> camera_;
};

// Moves the container to each relayed position (its own x and z kept), from the first description on.
template <class TDescription>
class ContainerPositionController final : public di::IInitializable, public di::IDisposable {
public:
    using Contracts = di::Contracts<di::IInitializable, di::IDisposable>;

    // Nothing moves before the first refresh. Each later one replaces the subscription to the
    // positions; the description's content is not read.
    void Initialize() override {
        auto container = containerTransform_;
        auto positions = rx::Observable<glm::vec3>(containerPositionStream_);
        disposable_->Add(rx::Observable<std::shared_ptr<TDescription>>(refreshFromIndexStream_)
                             .SelectLatest([positions](const std::shared_ptr<TDescription>&) { return positions; })
                             .Subscribe([container](const glm::vec3& p) {
                                 // x and z are read at the moment of writing, so changes made to
                                 // them elsewhere are kept. This write closes the loop, since the
                                 // earlier stages measure their next values from it.
                                 const glm::vec3 current = container->Position();
                                 container->SetPosition(glm::vec3(current.x, p.y, current.z));
                             }));
    }
    // Stops the movement and leaves the container where it is.
    void Dispose() override { disposable_->Dispose(); }

private:
    DI_INJECT(di::WithId(containerTransform_, stream_list_ids::Container), containerPositionStream_,
              refreshFromIndexStream_)
    std::shared_ptr<engine::RectTransform> containerTransform_;
    std::shared_ptr<IScrollToElementPositionStream> containerPositionStream_;
    std::shared_ptr<IRefreshFromIndexStream<TDescription>> refreshFromIndexStream_;
    std::shared_ptr<rx::CompositeDisposable> disposable_ = std::make_shared<rx::CompositeDisposable>();
};

}  // namespace ui
