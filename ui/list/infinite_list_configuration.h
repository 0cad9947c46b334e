#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/scene_object.h"
#include "platform/rx/observable.h"
#include "platform/rx/subject.h"

namespace ui {

// Which way the list grows from its start index.
enum class Orientation : std::int32_t {
    Downwards = 0,
    Upwards = 1,
};

// Why an item is refreshed. The controller passes only HideInstant, Show and ManualRefresh; the others are for
// configurations that map reasons onto their own animations.
enum class RefreshReason : std::int32_t {
    Hide = 0,
    HideInstant = 1,
    Show = 2,
    ShowInstant = 3,
    RefreshInPlace = 4,
    ManualRefresh = 5,
};

enum class ItemEventInformation : std::int32_t {
    Unknown = 0,
    BecomePartiallyVisible = 1,
    BecomeFullyVisible = 2,
};

// One item of a virtualised list. The configuration sets IsFirst, IsLast and Size while it refreshes the item; the
// controller reads Size right after. Item roots are anchored to the container's top edge.
class IVisualElementExposer {
public:
    virtual ~IVisualElementExposer() = default;

    virtual std::shared_ptr<engine::RectTransform> RootRectTransform() const = 0;
    // The item shows the first element of the data.
    virtual bool IsFirst() const = 0;
    // The item shows the last element of the data.
    virtual bool IsLast() const = 0;
    // Extent along the list in the container's units; above 0 for every item, filler included.
    virtual float Size() const = 0;
};

// What the list controller needs of the feature that owns a list: its scene objects, its tuning (read afresh in
// every pass, so a change applies on the next frame) and the callbacks that fill and inform its items.
template <class TVisual>
class IInfiniteListConfiguration {
public:
    using ItemList = std::vector<std::pair<std::int32_t, std::shared_ptr<TVisual>>>;
    using ApplyAction = std::function<void(const ItemList&)>;

    virtual ~IInfiniteListConfiguration() = default;

    // The item source object, cloned for each new item.
    virtual std::shared_ptr<engine::SceneObject> PrefabToSpawn() const = 0;
    // Parent of the items; scrolling moves it.
    virtual std::shared_ptr<engine::RectTransform> ContainerTransform() const = 0;
    // The visible window.
    virtual std::shared_ptr<engine::RectMask2D> ContainerMask() const = 0;
    // The camera of the pointer-over-mask test; empty for a canvas drawn over the screen.
    virtual std::shared_ptr<engine::Camera> Camera() const = 0;
    // Only its reference resolution's height is read.
    virtual std::shared_ptr<engine::CanvasScaler> CanvasScaler() const = 0;
    // The index placed at the top (Downwards) or bottom (Upwards) when the list is built.
    virtual rx::IReadOnlyReactiveProperty<std::int32_t>& StartIndex() = 0;
    // On: the list is built and runs; off: every item is removed.
    virtual rx::IReadOnlyReactiveProperty<bool>& ScrollListEnabled() = 0;
    // On: no inertia, no clamp at the ends, no visibility events; items stay and a drag still moves them.
    virtual rx::IReadOnlyReactiveProperty<bool>& ScrollListSoftDisabled() = 0;
    // On: pointer drags scroll the list.
    virtual rx::IReadOnlyReactiveProperty<bool>& ManualScrollEnabled() = 0;
    virtual rx::IReadOnlyReactiveProperty<ui::Orientation>& ReactiveOrientation() = 0;
    // Constant deceleration per frame.
    virtual rx::IReadOnlyReactiveProperty<float>& LinearDrag() = 0;
    // Factor applied to the speed per frame.
    virtual rx::IReadOnlyReactiveProperty<float>& GeometricDrag() = 0;
    // How far past the mask's edges (mask units) an item may go before it is removed.
    virtual rx::IReadOnlyReactiveProperty<float>& DepopMargin() = 0;
    // How far past the mask's edges (mask units) new items are created.
    virtual rx::IReadOnlyReactiveProperty<float>& PopMargin() = 0;
    // Tolerance of the fully-visible test (world units).
    virtual rx::IReadOnlyReactiveProperty<float>& VisibilityMargin() = 0;
    // Pointer travel, in list units, before a press becomes a drag.
    virtual rx::IReadOnlyReactiveProperty<float>& ScrollThreshold() = 0;
    // Refresh the item of this index.
    virtual rx::Observable<std::int32_t> ManualRefreshFromIndexIntentStream() = 0;
    // Run the action over the items that exist now.
    virtual rx::Observable<ApplyAction> ApplyOnAllListElementsIntentStream() = 0;

    // Fill, show or hide the item for this index.
    virtual void RefreshVisualElement(std::int32_t index, const std::shared_ptr<TVisual>& visualElement,
                                      RefreshReason reason) = 0;
    // The item's visibility changed.
    virtual void InformItemEvent(std::int32_t index, const std::shared_ptr<TVisual>& visualElement,
                                 ItemEventInformation reason) = 0;
    // A drag began (true) or ended (false).
    virtual void HandleDragEvent(bool dragging) = 0;
    // How far the user has pulled past an end; 0 when none.
    virtual void HandleOverDragEvent(float overDrag) = 0;
};

// The scene component that implements the configuration from public fields; derived configurations set the
// values in code when they start. Every reactive field exists with the component, so the controller may subscribe
// before the configuration has started. With the initial values a list is off and cannot be dragged.
template <class TVisual>
class MonoInfiniteListConfiguration : public engine::Behaviour, public IInfiniteListConfiguration<TVisual> {
public:
    using typename IInfiniteListConfiguration<TVisual>::ApplyAction;

    MonoInfiniteListConfiguration() = default;
    // A copy is another list's configuration: the same scene settings and values, its own properties.
    MonoInfiniteListConfiguration(const MonoInfiniteListConfiguration& other)
        : engine::Behaviour(other),
          Prefab(other.Prefab),
          Container(other.Container),
          Mask(other.Mask),
          ListCamera(other.ListCamera),
          ListCanvasScaler(other.ListCanvasScaler),
          StartElementIndex(other.StartElementIndex.Value()),
          Enabled(other.Enabled.Value()),
          SoftDisabled(other.SoftDisabled.Value()),
          ManualDragEnabled(other.ManualDragEnabled.Value()),
          ListReactiveOrientation(other.ListReactiveOrientation.Value()),
          ListLinearDrag(other.ListLinearDrag.Value()),
          ListGeometricDrag(other.ListGeometricDrag.Value()),
          ListDepopMargin(other.ListDepopMargin.Value()),
          ListPopMargin(other.ListPopMargin.Value()),
          ListVisibilityMargin(other.ListVisibilityMargin.Value()),
          ListScrollThreshold(other.ListScrollThreshold.Value()) {}

    engine::Ref<engine::SceneObject> Prefab;
    engine::Ref<engine::RectTransform> Container;
    engine::Ref<engine::RectMask2D> Mask;
    engine::Ref<engine::Camera> ListCamera;
    engine::Ref<engine::CanvasScaler> ListCanvasScaler;
    rx::ReactiveProperty<std::int32_t> StartElementIndex{0};
    rx::ReactiveProperty<bool> Enabled{false};
    rx::ReactiveProperty<bool> SoftDisabled{false};
    rx::ReactiveProperty<bool> ManualDragEnabled{false};
    rx::ReactiveProperty<ui::Orientation> ListReactiveOrientation{ui::Orientation::Downwards};
    rx::ReactiveProperty<float> ListLinearDrag{0.0f};
    rx::ReactiveProperty<float> ListGeometricDrag{0.0f};
    rx::ReactiveProperty<float> ListDepopMargin{0.001f};
    rx::ReactiveProperty<float> ListPopMargin{0.0f};
    rx::ReactiveProperty<float> ListVisibilityMargin{0.001f};
    rx::ReactiveProperty<float> ListScrollThreshold{0.001f};
    rx::Subject<std::int32_t> ListManualRefreshFromIndexIntentSubject;
    rx::Subject<ApplyAction> ListApplyOnAllListElementsIntentSubject;

    std::shared_ptr<engine::SceneObject> PrefabToSpawn() const override { return Prefab.Lock(); }
    std::shared_ptr<engine::RectTransform> ContainerTransform() const override { return Container.Lock(); }
    std::shared_ptr<engine::RectMask2D> ContainerMask() const override { return Mask.Lock(); }
    std::shared_ptr<engine::Camera> Camera() const override { return ListCamera.Lock(); }
    std::shared_ptr<engine::CanvasScaler> CanvasScaler() const override { return ListCanvasScaler.Lock(); }
    rx::IReadOnlyReactiveProperty<std::int32_t>& StartIndex() override { return StartElementIndex; }
    rx::IReadOnlyReactiveProperty<bool>& ScrollListEnabled() override { return Enabled; }
    rx::IReadOnlyReactiveProperty<bool>& ScrollListSoftDisabled() override { return SoftDisabled; }
    rx::IReadOnlyReactiveProperty<bool>& ManualScrollEnabled() override { return ManualDragEnabled; }
    rx::IReadOnlyReactiveProperty<ui::Orientation>& ReactiveOrientation() override { return ListReactiveOrientation; }
    rx::IReadOnlyReactiveProperty<float>& LinearDrag() override { return ListLinearDrag; }
    rx::IReadOnlyReactiveProperty<float>& GeometricDrag() override { return ListGeometricDrag; }
    rx::IReadOnlyReactiveProperty<float>& DepopMargin() override { return ListDepopMargin; }
    rx::IReadOnlyReactiveProperty<float>& PopMargin() override { return ListPopMargin; }
    rx::IReadOnlyReactiveProperty<float>& VisibilityMargin() override { return ListVisibilityMargin; }
    rx::IReadOnlyReactiveProperty<float>& ScrollThreshold() override { return ListScrollThreshold; }
    rx::Observable<std::int32_t> ManualRefreshFromIndexIntentStream() override {
        return ListManualRefreshFromIndexIntentSubject.AsObservable();
    }
    rx::Observable<ApplyAction> ApplyOnAllListElementsIntentStream() override {
        return ListApplyOnAllListElementsIntentSubject.AsObservable();
    }

protected:
    void RemapReferences(const engine::ReferenceMap& map) override {
        map.Remap(Prefab);
        map.Remap(Container);
        map.Remap(Mask);
        map.Remap(ListCamera);
        map.Remap(ListCanvasScaler);
    }
};

}  // namespace ui
