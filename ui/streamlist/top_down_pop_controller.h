/*
 * Keeps a scrolling column filled with pooled items while only a window of indexes exists. For
 * each description the controller drops the old detector subscriptions, restores the container's
 * starting layout, fills the column and only then listens to the four detector streams. A detector
 * stream checks in each frame where a marker point lies relative to the mask. The controller
 * answers by adding or returning one item and moving that end's two markers, which decides whether
 * the next frame signals again. InfiniteListEnabledController separately switches the container's
 * object on and off.
 */
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "framework/abstract_controller.h"
#include "platform/di/container.h"
#include "platform/di/injection.h"
#include "platform/di/lifecycle.h"
#include "platform/di/memory_pool.h"
#include "platform/engine/log.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/scene_object.h"
#include "platform/rx/combining.h"
#include "platform/rx/disposable.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/operators.h"
#include "platform/rx/timed.h"
#include "ui/streamlist/stream_list_entities.h"
#include "ui/streamlist/stream_list_signals.h"

namespace ui {

// The four interfaces add no members; their distinct types let the controller inject each signal
// separately, which plain IObservable<Unit> could not do.
class IWantToPopTopStream : public virtual rx::IObservable<rx::Unit> {};
class IWantToPopBottomStream : public virtual rx::IObservable<rx::Unit> {};
class IWantToDepopTopStream : public virtual rx::IObservable<rx::Unit> {};
class IWantToDepopBottomStream : public virtual rx::IObservable<rx::Unit> {};

namespace detail {

// No point passes two of these tests. With a mask from y 0 to 100, a point at 0 is inside, while a
// point at exactly 100 is neither inside nor above and gives no signal.
enum class DetectorTest { InsideMask, AboveMask, BelowMask };

// One value per frame in which the detector's object is active in the hierarchy and its point, in the mask's
// space, passes the test.
template <DetectorTest Test>
rx::Observable<rx::Unit> DetectorSignal(std::shared_ptr<engine::RectTransform> detector,
                                        std::shared_ptr<engine::RectTransform> mask) {
    // The test reads the transforms anew in each frame, so a moved marker counts from the next
    // check. A condition that stays true signals again every frame, which lets the controller add
    // several items one after another.
    return rx::EveryUpdate()
        .Where([detector, mask](std::int64_t) {
            // A marker under a deactivated object stays silent, so a hidden marker causes no items
            // to be added or returned.
            if (!detector->Owner().ActiveInHierarchy())
                return false;
            // The rectangle is in the mask's local space, so the world position must be converted
            // first; otherwise moving or scaling the mask would falsify the comparison.
            const glm::vec3 local = mask->InverseTransformPoint(detector->Position());
            const engine::Rect rect = mask->GetRect();
            // Only the inside test looks at x. The above and below tests depend on height alone,
            // so sideways movement does not affect them in an upright mask.
            if constexpr (Test == DetectorTest::InsideMask)
                return local.x >= rect.XMin() && local.x < rect.XMax() && local.y >= rect.YMin() &&
                       local.y < rect.YMax();
            else if constexpr (Test == DetectorTest::AboveMask)
                return local.y > rect.YMax();
            else
                return local.y < rect.YMin();
        })
        .AsUnitObservable();
}

// The signal of one detector point, the one bound under TId::Value, against the mask; made at the first
// subscription and shared by the later ones.
template <class TInterface, DetectorTest Test, class TId>
class DetectorStream : public TInterface {
public:
    using Contracts = di::Contracts<TInterface, rx::IObservable<rx::Unit>>;
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<rx::Unit> observer) override {
        // Built here and not at construction, because the transforms arrive by injection and would
        // still be null then.
        if (!stream_)
            stream_ = DetectorSignal<Test>(detectorTransform_, maskTransform_);
        return stream_.Subscribe(std::move(observer));
    }

private:
    DI_INJECT(di::WithId(detectorTransform_, TId::Value), di::WithId(maskTransform_, stream_list_ids::Mask))
    std::shared_ptr<engine::RectTransform> detectorTransform_;
    std::shared_ptr<engine::RectTransform> maskTransform_;
    rx::Observable<rx::Unit> stream_;
};

// Carries a binding id as a type, since DetectorStream takes its id as a template type parameter.
// The controller injects the same ids, so it moves the very points that the streams measure.
struct PopMaxYId {
    static constexpr const char* Value = stream_list_ids::PopMaxY;
};
struct PopMinYId {
    static constexpr const char* Value = stream_list_ids::PopMinY;
};
struct DepopMaxYId {
    static constexpr const char* Value = stream_list_ids::DepopMaxY;
};
struct DepopMinYId {
    static constexpr const char* Value = stream_list_ids::DepopMinY;
};

}  // namespace detail

// The top pop point has come inside the mask.
class WantToPopTopStream final
    : public detail::DetectorStream<IWantToPopTopStream, detail::DetectorTest::InsideMask, detail::PopMaxYId> {};
// The bottom pop point has come inside the mask.
class WantToPopBottomStream final
    : public detail::DetectorStream<IWantToPopBottomStream, detail::DetectorTest::InsideMask, detail::PopMinYId> {};
// The top depop point has gone above the mask.
class WantToDepopTopStream final
    : public detail::DetectorStream<IWantToDepopTopStream, detail::DetectorTest::AboveMask, detail::DepopMaxYId> {};
// The bottom depop point has gone below the mask.
class WantToDepopBottomStream final
    : public detail::DetectorStream<IWantToDepopBottomStream, detail::DetectorTest::BelowMask, detail::DepopMinYId> {};

// Keeps the column filled near the visible window: rebuilds it for every description, then adds or returns one
// item at an end per detector signal, moves the detector points to the new ends and reports the first and last
// items.
template <class TDescription, class TItem>
class TopDownPopController final : public di::IInitializable, public di::IDisposable {
public:
    using Contracts = di::Contracts<di::IInitializable, di::IDisposable>;
    using Description = std::shared_ptr<TDescription>;
    using Item = std::shared_ptr<TItem>;
    using Pool = di::IMemoryPool<Description, TItem>;

    // Records the container's layout before subscribing, because a stream may deliver a
    // description during Subscribe and Rebuild would then already need these values. It must run
    // before anything scrolls the container.
    void Initialize() override {
        const auto& c = *containerTransform_;
        anchoredPosition_ = c.AnchoredPosition();
        localPosition_ = c.LocalPosition();
        pivot_ = c.Pivot();
        anchorMax_ = c.AnchorMax();
        anchorMin_ = c.AnchorMin();
        offsetMax_ = c.OffsetMax();
        offsetMin_ = c.OffsetMin();
        // Holds the detector subscriptions of the current description. Being inside disposable_,
        // it also ends them when the controller is disposed.
        auto work = std::make_shared<rx::SerialDisposable>();
        disposable_->Add(work);
        disposable_->Add(
            rx::Observable<Description>(refreshFromIndexStream_).Subscribe([this, work](const Description& d) {
                // Ends the previous detector subscriptions before rebuilding, so no handler
                // holding the old description can act on the new column.
                work->SetDisposable(rx::Disposable::Empty());
                Rebuild(d);
                auto actions = std::make_shared<rx::CompositeDisposable>();
                // Subscribed now, the detectors first act in the next frame.
                actions->Add(rx::Observable<rx::Unit>(wantToDepopBottomStream_).Subscribe([this, d](rx::Unit) {
                    DepopBottom(d);
                }));
                actions->Add(
                    rx::Observable<rx::Unit>(wantToPopBottomStream_).Subscribe([this, d](rx::Unit) { PopBottom(d); }));
                actions->Add(
                    rx::Observable<rx::Unit>(wantToDepopTopStream_).Subscribe([this, d](rx::Unit) { DepopTop(d); }));
                actions->Add(
                    rx::Observable<rx::Unit>(wantToPopTopStream_).Subscribe([this, d](rx::Unit) { PopTop(d); }));
                // Stored last, so the next description or Dispose ends all four subscriptions
                // together.
                work->SetDisposable(actions);
            }));
    }
    void Dispose() override { disposable_->Dispose(); }

    // Fills the column from initialStartIndex_, which Rebuild sets beforehand. The container must
    // already be back in its starting layout, since its height and position are read here.
    void PopulateAndInitialize(const Description& d) {
        // Read once before the loop, because each DepopBottom shortens the deque.
        const std::size_t count = activatedPopables_.size();
        for (std::size_t i = 0; i < count; ++i)
            DepopBottom(d);
        activatedPopables_.clear();
        const float h = containerTransform_->GetRect().height;
        const float m = d->MinElementSize();
        glm::vec3 offset(0.0f);
        // Starts with an empty window, the last index one below the first. From here on maxIndex_
        // - minIndex_ + 1 equals the number of items whenever no add or removal is in progress.
        minIndex_ = initialStartIndex_;
        maxIndex_ = initialStartIndex_ - 1;
        // Enough items of the smallest size to cover the container, plus two. A height of 600 and
        // a minimum of 100 give 8 items; a height of 650 gives 8.5, which the loop rounds up to 9.
        // Starting at index 5, 8 items cover 5 to 12.
        const float wanted = h / m + 2.0f;
        // A size of 0 (or NaN) would ask for endless items.
        if (!(m > 0.0f) || !std::isfinite(wanted)) {
            // On this exit the column stays empty and no populated signal is sent. Later detector
            // signals do nothing, because the pop and depop methods return on an empty deque.
            engine::Log::Error("TopDownPopController - the minimum element size must be above 0, not " +
                               std::to_string(m));
            return;
        }
        for (int i = 0; static_cast<float>(i) < wanted; ++i) {
            // Each item gets its own copy, since setting the index on d would change the
            // description shared by all handlers.
            auto copy = d->Copy();
            maxIndex_ += 1;
            copy->SetIndex(maxIndex_);
            Item item = poppableMemoryPool_->Spawn(copy);
            item->SetIndex(copy->Index());
            auto rect = item->RectTransform();
            const glm::vec3 position = rect->Position();
            // Only y is set, in world space from the container's position; x and z stay as the
            // spawned item had them.
            rect->SetPosition(glm::vec3(position.x, containerTransform_->Position().y + offset.y, position.z));
            offset = offset - stream_list_geometry::Up(*rect, rect->GetRect().height);
            NotifyPop(item);
            activatedPopables_.push_back(item);
        }
        // The loop does not move the markers, so both ends are placed once the first and last
        // items are known.
        SetBottomBounds(m);
        SetTopBounds(m);
        // Sent last, so listeners find the items, the index window and the markers in their final
        // state.
        elementsPopulatedAndRefilledSetter_->SetPopulatedAndRefilled();
    }

    // Adds one item above the first. The new position is the old top's position plus the old top's
    // height: with the top at y 300 and 200 high, the new item goes to 500, whatever its own
    // height.
    void PopTop(const Description& d) {
        if (activatedPopables_.empty())
            return;
        const Item top = activatedPopables_.front();
        auto copy = d->Copy();
        minIndex_ -= 1;
        copy->SetIndex(minIndex_);
        Item item = poppableMemoryPool_->Spawn(copy);
        item->SetIndex(copy->Index());
        const auto topRect = top->RectTransform();
        auto rect = item->RectTransform();
        const glm::vec3 position = rect->Position();
        rect->SetPosition(glm::vec3(
            position.x, topRect->Position().y + stream_list_geometry::Up(*topRect, topRect->GetRect().height).y,
            position.z));
        // Reported after placement but before insertion: a listener sees the item at its final
        // position, and minIndex_ already counts it, but ActivatedPopables does not contain it
        // yet.
        NotifyPop(item);
        activatedPopables_.push_front(item);
        SetTopBounds(d->MinElementSize());
    }

    // Adds one item below the last. Here the new item's own height counts, as an item's position
    // is treated as its lower edge: with the bottom at y 100 and a new item 80 high, it goes to
    // 20.
    void PopBottom(const Description& d) {
        if (activatedPopables_.empty())
            return;
        const Item bottom = activatedPopables_.back();
        auto copy = d->Copy();
        maxIndex_ += 1;
        copy->SetIndex(maxIndex_);
        Item item = poppableMemoryPool_->Spawn(copy);
        item->SetIndex(copy->Index());
        // The height is measured after Spawn and SetIndex, so it belongs to the item with this
        // index.
        auto rect = item->RectTransform();
        const glm::vec3 position = rect->Position();
        rect->SetPosition(
            glm::vec3(position.x,
                      bottom->RectTransform()->Position().y - stream_list_geometry::Up(*rect, rect->GetRect().height).y,
                      position.z));
        NotifyPop(item);
        activatedPopables_.push_back(item);
        SetBottomBounds(d->MinElementSize());
    }

    void DepopTop(const Description& d) {
        if (activatedPopables_.empty())
            return;
        // A copy of the pointer, not a reference, because pop_front destroys the deque's element
        // while the item is still needed below.
        const Item item = activatedPopables_.front();
        activatedPopables_.pop_front();
        // Listeners must hear of the item before Despawn hands it back to the pool for reuse. At
        // this moment it has left the deque, but minIndex_ still counts it.
        NotifyDepop(item);
        poppableMemoryPool_->Despawn(item);
        minIndex_ += 1;
        SetTopBounds(d->MinElementSize());
    }

    // Mirror of DepopTop, also used to empty the column before a refill. Removing the last
    // remaining item leaves the list empty until the next description, since PopTop and PopBottom
    // need a neighbour to place against.
    void DepopBottom(const Description& d) {
        if (activatedPopables_.empty())
            return;
        const Item item = activatedPopables_.back();
        activatedPopables_.pop_back();
        NotifyDepop(item);
        poppableMemoryPool_->Despawn(item);
        maxIndex_ -= 1;
        SetBottomBounds(d->MinElementSize());
    }

    void NotifyPop(const Item& item) {
        // Two separate tests, because the only item of a one-item list can be both first and last
        // and must then be reported twice.
        if (item->IsFirst())
            poppedFirstSetter_->NotifyFirstPopped(item);
        if (item->IsLast())
            poppedLastSetter_->NotifyLastPopped(item);
    }
    void NotifyDepop(const Item& item) {
        if (item->IsFirst())
            depoppedFirstSetter_->NotifyFirstDepopped(item);
        if (item->IsLast())
            depoppedLastSetter_->NotifyLastDepopped(item);
    }

    // Must follow every change of the top item, or the markers would keep measuring an item that
    // is no longer the end. With an empty deque they stay where they were.
    void SetTopBounds(float m) {
        if (activatedPopables_.empty())
            return;
        const auto top = activatedPopables_.front()->RectTransform();
        const float y = top->Position().y;
        // The pop point lies m below the item's upper edge. For an upright, unscaled item at y
        // 500, 200 high, with m 100, it is at 600; once that comes into view, another item is
        // needed above.
        Place(*maxPopYRectTransform_, y, stream_list_geometry::Up(*top, top->GetRect().height - m));
        // The depop point lies m below the lower edge, at 400 in the same case. If the next item
        // is at y 300 and 200 high, its pop point is also 400, so an item just removed above the
        // mask is not added straight back.
        Place(*maxDepopYRectTransform_, y, stream_list_geometry::Up(*top, -m));
    }
    void SetBottomBounds(float m) {
        if (activatedPopables_.empty())
            return;
        const auto bottom = activatedPopables_.back()->RectTransform();
        const float y = bottom->Position().y;
        // The same scheme mirrored: the item is returned once a point m above its upper edge is
        // below the mask. At y 100, 80 high, with m 50, that point is 230 and the pop point below
        // is 150.
        Place(*minDepopYRectTransform_, y, stream_list_geometry::Up(*bottom, bottom->GetRect().height + m));
        Place(*minPopYRectTransform_, y, stream_list_geometry::Up(*bottom, m));
    }

    // The items in the column, top first, and the index window.
    const std::deque<Item>& ActivatedPopables() const { return activatedPopables_; }
    // Both indexes are inclusive. After the last item is removed, MaxIndex is one less than
    // MinIndex.
    std::int32_t MinIndex() const { return minIndex_; }
    std::int32_t MaxIndex() const { return maxIndex_; }

private:
    // Keeps the marker's own x and z and takes only the height from the item, so the inside test's
    // horizontal check still depends on where the marker was set up.
    static void Place(engine::RectTransform& detector, float y, const glm::vec3& offset) {
        const glm::vec3 position = detector.Position();
        detector.SetPosition(glm::vec3(position.x, y, position.z) + offset);
    }

    // Undoes all scrolling before filling, because PopulateAndInitialize stacks the items from the
    // container's current position.
    void Rebuild(const Description& d) {
        initialStartIndex_ = d->InitialStartIndex();
        auto& c = *containerTransform_;
        c.SetPivot(pivot_);
        c.SetAnchoredPosition(anchoredPosition_);
        c.SetLocalPosition(localPosition_);
        c.SetAnchorMax(anchorMax_);
        c.SetAnchorMin(anchorMin_);
        c.SetOffsetMax(offsetMax_);
        c.SetOffsetMin(offsetMin_);
        PopulateAndInitialize(d);
    }

    // The four markers and the container are all RectTransforms, so only their ids tell them
    // apart; a swapped id would compile and move the wrong point.
    DI_INJECT(wantToDepopBottomStream_, wantToDepopTopStream_, wantToPopBottomStream_, wantToPopTopStream_,
              poppableMemoryPool_, refreshFromIndexStream_, poppedFirstSetter_, poppedLastSetter_, depoppedFirstSetter_,
              depoppedLastSetter_, elementsPopulatedAndRefilledSetter_,
              di::WithId(minDepopYRectTransform_, stream_list_ids::DepopMinY),
              di::WithId(maxDepopYRectTransform_, stream_list_ids::DepopMaxY),
              di::WithId(minPopYRectTransform_, stream_list_ids::PopMinY),
              di::WithId(maxPopYRectTransform_, stream_list_ids::PopMaxY),
              di::WithId(containerTransform_, stream_list_ids::Container))
    std::shared_ptr<rx::CompositeDisposable> disposable_ = std::make_shared<rx::CompositeDisposable>();
    std::shared_ptr<IWantToDepopBottomStream> wantToDepopBottomStream_;
    std::shared_ptr<IWantToDepopTopStream> wantToDepopTopStream_;
    std::shared_ptr<IWantToPopBottomStream> wantToPopBottomStream_;
    std::shared_ptr<IWantToPopTopStream> wantToPopTopStream_;
    std::shared_ptr<Pool> poppableMemoryPool_;
    std::shared_ptr<IRefreshFromIndexStream<TDescription>> refreshFromIndexStream_;
    std::shared_ptr<IPoppedFirstSetter<TItem>> poppedFirstSetter_;
    std::shared_ptr<IPoppedLastSetter<TItem>> poppedLastSetter_;
    std::shared_ptr<IDepoppedFirstSetter<TItem>> depoppedFirstSetter_;
    std::shared_ptr<IDepoppedLastSetter<TItem>> depoppedLastSetter_;
    std::shared_ptr<IElementsPopulatedAndRefilledSetter> elementsPopulatedAndRefilledSetter_;
    std::shared_ptr<engine::RectTransform> minDepopYRectTransform_;
    std::shared_ptr<engine::RectTransform> maxDepopYRectTransform_;
    std::shared_ptr<engine::RectTransform> minPopYRectTransform_;
    std::shared_ptr<engine::RectTransform> maxPopYRectTransform_;
    std::shared_ptr<engine::RectTransform> containerTransform_;
    // Ordered from top to bottom with consecutive indexes; a deque because items enter and leave
    // at both ends.
    std::deque<Item> activatedPopables_;
    std::int32_t initialStartIndex_ = 0;
    std::int32_t minIndex_ = 0;
    std::int32_t maxIndex_ = 0;
    // The layout from here to offsetMin_ is captured once in Initialize and reapplied by each
    // Rebuild; the defaults are replaced before the first use.
    glm::vec2 anchoredPosition_ = glm::vec2(0.0f);
    glm::vec3 localPosition_ = glm::vec3(0.0f);
    glm::vec2 pivot_ = glm::vec2(0.5f);
    glm::vec2 anchorMax_ = glm::vec2(0.5f);
    glm::vec2 anchorMin_ = glm::vec2(0.5f);
    glm::vec2 offsetMax_ = glm::vec2(0.0f);
    glm::vec2 offsetMin_ = glm::vec2(0.0f);
};

// Shows or hides the container.
class InfiniteListEnabledController final : public framework::AbstractController {
public:
    using Contracts = di::Contracts<di::IInitializable, di::IDisposable>;

    // Changes only the active state, so the items and the index window survive hiding. Markers
    // placed below the container also fall silent while it is hidden.
    void EnableList(bool enabled) { container_->Owner().SetActive(enabled); }

protected:
    void InitializeController() override {
        // The handler captures this, so the subscription is kept in the base class's Disposable
        // and must end before the controller is destroyed.
        Disposable->Add(
            rx::Observable<bool>(infiniteListEnabledStream_).Subscribe([this](bool enabled) { EnableList(enabled); }));
    }

private:
    DI_INJECT(infiniteListEnabledStream_, di::WithId(container_, stream_list_ids::Container))
    std::shared_ptr<IInfiniteListEnabledStream> infiniteListEnabledStream_;
    std::shared_ptr<engine::RectTransform> container_;
};

}  // namespace ui
