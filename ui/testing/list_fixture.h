/*
 * Wires a list controller to live engine objects and a recording configuration, so that a test can
 * drive the list and then compare what it was asked to do. ListWorld builds the scene from the
 * canvas inward, hands the configuration and the item pool to the controller, and disposes the
 * controller when it goes. At a refresh the configuration writes size and flags into the
 * TestListItem, whose getters return them from then on. The recorded calls pile up in the
 * configuration's vectors until a test clears them.
 */
#pragma once

// A small virtualised list on an overlay canvas for the list's tests and benchmark: a 1000 x 1000 mask in the
// middle of the default screen (canvas units are screen pixels), a container anchored to the mask's top edge,
// and items of a fixed size whose configuration records every call.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/canvas.h"
#include "platform/engine/component.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/scene_object.h"
#include "ui/list/infinite_list_configuration.h"
#include "ui/list/infinite_list_controller.h"

namespace ui::testing {

class TestListItem : public engine::Behaviour, public IVisualElementExposer {
public:
    TestListItem() = default;
    TestListItem(const TestListItem&) = default;

    std::shared_ptr<engine::RectTransform> RootRectTransform() const override {
        // Looked up at the first call and kept; the cache is mutable because this getter is const.
        if (!root_)
            root_ = Owner().GetRectTransform();
        return root_;
    }
    bool IsFirst() const override { return isFirst; }
    bool IsLast() const override { return isLast; }
    float Size() const override { return size; }

    bool isFirst = false;
    bool isLast = false;
    float size = 0.0f;
    std::int32_t shownIndex = 0;
    bool shown = false;

private:
    // Each copy finds its own.
    struct CachedRoot : std::shared_ptr<engine::RectTransform> {
        CachedRoot() = default;
        // Drops the source's pointer, so an item copy-constructed from one that has already cached
        // its root looks up its own rectangle. With a default copy both items would resize the
        // same one.
        CachedRoot(const CachedRoot&) : std::shared_ptr<engine::RectTransform>() {}
        // The assignment operators of the base are hidden by those of this struct, so storing a
        // plain pointer needs an overload of its own.
        CachedRoot& operator=(const std::shared_ptr<engine::RectTransform>& root) {
            std::shared_ptr<engine::RectTransform>::operator=(root);
            return *this;
        }
    };
    mutable CachedRoot root_;
};

// Equality is memberwise, so a test can compare a whole recorded sequence with an expected one.
struct RefreshCall {
    std::int32_t index;
    RefreshReason reason;
    bool operator==(const RefreshCall&) const = default;
};
struct EventCall {
    std::int32_t index;
    ItemEventInformation event;
    bool operator==(const EventCall&) const = default;
};

// Items 0 to count - 1 exist; the others are filler of the same size.
class TestListConfiguration : public MonoInfiniteListConfiguration<TestListItem> {
public:
    // Decides the last flag and what counts as existing: with 100, index 99 is the last item and
    // index 100 is filler.
    std::int32_t count = 100;
    float itemSize = 100.0f;
    // Index whose item reports this size instead (to test bad sizes); none when unset.
    std::int32_t badIndex = -1000000;
    // Zero by default, so setting badIndex alone gives an item without height.
    float badSize = 0.0f;
    // When false, refreshes, item events and over-drags are not stored, but drags still are. Items
    // are laid out in the same way either way.
    bool recording = true;

    std::vector<RefreshCall> refreshes;
    std::vector<EventCall> events;
    std::vector<bool> drags;
    std::vector<float> overDrags;

    void RefreshVisualElement(std::int32_t index, const std::shared_ptr<TestListItem>& item,
                              RefreshReason reason) override {
        if (recording)
            refreshes.push_back({index, reason});
        // Every field is overwritten at each call, so a reused item keeps nothing of its former
        // index.
        item->isFirst = index == 0;
        item->isLast = index == count - 1;
        item->size = index == badIndex ? badSize : itemSize;
        item->shownIndex = index;
        // Filler such as index -1 or count is not shown, nor is an item refreshed with
        // HideInstant; any other reason shows an existing index.
        item->shown = reason != RefreshReason::HideInstant && index >= 0 && index < count;
        // The rectangle gets the same height that Size() returns, a bad one included.
        item->RootRectTransform()->SetSizeDelta(glm::vec2(1000.0f, item->size));
    }
    void InformItemEvent(std::int32_t index, const std::shared_ptr<TestListItem>&,
                         ItemEventInformation event) override {
        if (recording)
            events.push_back({index, event});
    }
    void HandleDragEvent(bool dragging) override { drags.push_back(dragging); }
    void HandleOverDragEvent(float overDrag) override {
        if (recording)
            overDrags.push_back(overDrag);
    }
};

// The scene objects of one list; the engine scope must exist first.
struct ListWorld {
    std::shared_ptr<engine::SceneObject> canvasObject;
    std::shared_ptr<engine::CanvasScaler> scaler;
    std::shared_ptr<engine::RectTransform> mask;
    std::shared_ptr<engine::RectTransform> container;
    std::shared_ptr<engine::SceneObject> prefab;
    std::shared_ptr<TestListConfiguration> conf;
    std::shared_ptr<InfiniteListItemPool<TestListItem>> pool;
    std::shared_ptr<InfiniteListV3Controller<TestListItem>> controller;

    ListWorld() {
        canvasObject = engine::SceneObject::Create("Canvas");
        canvasObject->AddComponent<engine::Canvas>();
        scaler = canvasObject->AddComponent<engine::CanvasScaler>();
        // Reference height = screen height: one pointer pixel is one list unit.
        scaler->SetReferenceResolution(glm::vec2(1080.0f, 2340.0f));
        engine::Canvas::ForceUpdateCanvases();

        auto maskObject = engine::SceneObject::Create("Mask", canvasObject.get());
        mask = maskObject->AddComponent<engine::RectTransform>();
        mask->SetSizeDelta(glm::vec2(1000.0f, 1000.0f));
        auto maskComponent = maskObject->AddComponent<engine::RectMask2D>();

        auto containerObject = engine::SceneObject::Create("Container", maskObject.get());
        container = containerObject->AddComponent<engine::RectTransform>();
        // Anchors and pivot share the top centre, so the anchored position is the distance between
        // the two top edges.
        container->SetAnchorMin(glm::vec2(0.5f, 1.0f));
        container->SetAnchorMax(glm::vec2(0.5f, 1.0f));
        container->SetPivot(glm::vec2(0.5f, 1.0f));
        container->SetSizeDelta(glm::vec2(1000.0f, 1000.0f));

        prefab = engine::SceneObject::CreateStored("Item");
        auto prefabRect = prefab->AddComponent<engine::RectTransform>();
        prefabRect->SetAnchorMin(glm::vec2(0.5f, 1.0f));
        prefabRect->SetAnchorMax(glm::vec2(0.5f, 1.0f));
        prefab->AddComponent<TestListItem>();

        conf = canvasObject->AddComponent<TestListConfiguration>();
        conf->Prefab = prefab;
        conf->Container = container;
        conf->Mask = maskComponent;
        conf->ListCanvasScaler = scaler;

        pool = std::make_shared<InfiniteListItemPool<TestListItem>>();
        // A raw pointer, because the pool keeps this factory: capturing the shared pointer would
        // make the pool own itself and never be freed.
        auto* rawPool = pool.get();
        auto* parent = containerObject.get();
        auto source = prefab;
        pool->SetFactory([rawPool, parent, source]() -> std::shared_ptr<TestListItem> {
            // The prefab is copied only when the pool has no spare item to offer.
            if (auto spare = rawPool->TakeSpare())
                return spare;
            return engine::Instantiate(*source, parent)->GetComponent<TestListItem>();
        });
        controller = std::make_shared<InfiniteListV3Controller<TestListItem>>(conf, pool);
    }

    // A destructor's body runs before the members are destroyed, so the configuration, pool and
    // container still exist while the controller is disposed.
    ~ListWorld() { controller->Dispose(); }
    // A copy would share the controller and dispose it a second time.
    ListWorld(const ListWorld&) = delete;
    ListWorld& operator=(const ListWorld&) = delete;

    // The indexes of the existing items, top to bottom.
    std::vector<std::int32_t> Indexes() const {
        // Nothing is sorted here: the order is the one in which SpawnedItems() is iterated.
        std::vector<std::int32_t> indexes;
        for (const auto& [index, item] : controller->SpawnedItems())
            indexes.push_back(index);
        return indexes;
    }
    float ContainerY() const { return container->AnchoredPosition().y; }
    // The mask's top edge in screen pixels.
    float MaskTop() const { return mask->GetWorldCorners()[1].y; }
    float MaskBottom() const { return mask->GetWorldCorners()[0].y; }
    // 540 is half of the 1080 units of width given to the scaler.
    glm::vec2 MaskCentre() const { return glm::vec2(540.0f, (MaskTop() + MaskBottom()) / 2.0f); }
};

}  // namespace ui::testing
