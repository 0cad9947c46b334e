#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/di/injection.h"
#include "platform/di/lifecycle.h"
#include "platform/di/memory_pool.h"
#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/screen.h"
#include "platform/rx/disposable.h"
#include "platform/rx/observer.h"
#include "platform/rx/time.h"
#include "platform/rx/timed.h"
#include "ui/list/infinite_list_configuration.h"

namespace ui {

// A failure of the list's own rules (a mask without height, an item without size, an unknown index).
class InfiniteListException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The item pool of one list. Items already under the container when the list starts are handed to it as spares:
// the factory the installer gives it takes a spare before it makes a new item.
template <class TVisual>
class InfiniteListItemPool final : public di::MemoryPool<TVisual> {
public:
    // Makes `item` a free item of the pool.
    void AddSpare(std::shared_ptr<TVisual> item) {
        spares_.push_back(std::move(item));
        this->Prewarm(this->NumTotal() + 1);
        // A factory that does not take spares made a new item instead; the spare stays unused.
        spares_.clear();
    }
    // The spare waiting to be taken, or nullptr; the factory calls it first.
    std::shared_ptr<TVisual> TakeSpare() {
        if (spares_.empty())
            return nullptr;
        auto spare = std::move(spares_.back());
        spares_.pop_back();
        return spare;
    }

private:
    std::vector<std::shared_ptr<TVisual>> spares_;
};

// Runs one virtualised vertical list: items come from the pool as they enter the visible window and go back as
// they leave, the list follows the finger past a threshold, glides on after release, stops hard at the data's
// ends and reports how far the player pulls past them, and tells the configuration which items are fully or
// partly visible.
//
// Coordinates: the container and the items move through anchored positions (list units, y up, items counted from
// the container's top edge); every edge comparison is made in world space; the margins are given in the mask's
// own units and the visibility margin in world units.
//
// Failures of the list's rules are logged as errors with their messages and end only the pass that met them:
// the passes and intents keep running, so one bad frame does not freeze the list for the rest of the scene.
template <class TVisual>
class InfiniteListV3Controller final : public di::IInitializable, public di::IDisposable {
public:
    using Contracts = di::Contracts<di::IInitializable, di::IDisposable>;
    using Configuration = IInfiniteListConfiguration<TVisual>;
    using Item = std::shared_ptr<TVisual>;
    using ItemList = typename Configuration::ItemList;
    using Pool = InfiniteListItemPool<TVisual>;

    static constexpr const char* MaskSizeMessage = "List is enabled and mask size is <= 0 !";
    static constexpr const char* ItemSizeMessage = "Item size should NEVER be <= 0, even for deactivated items !";

    InfiniteListV3Controller() = default;
    InfiniteListV3Controller(std::shared_ptr<Configuration> conf, std::shared_ptr<Pool> memoryPool)
        : conf_(std::move(conf)), memoryPool_(std::move(memoryPool)) {}

    void Initialize() override {
        const auto container = conf_->ContainerTransform();
        if (container) {
            for (const auto& existing : container->Owner().template GetComponentsInChildren<TVisual>())
                memoryPool_->AddSpare(existing);
        }
        spawnedItems_.reserve(16);
        lastInformationEventSent_.reserve(16);

        // Two replaying properties: the handler runs twice at once, then on every change of either.
        disposable_->Add(conf_->ScrollListEnabled().Subscribe(
            rx::MakeObserver<bool>([this](bool) { Guarded("re-initialisation", [this] { Reinitialize(); }); })));
        disposable_->Add(conf_->ReactiveOrientation().Subscribe(rx::MakeObserver<ui::Orientation>(
            [this](ui::Orientation) { Guarded("re-initialisation", [this] { Reinitialize(); }); })));

        // The passes run from the next frame on, in this order within every frame.
        startFrame_ = rx::MainThread().FrameCount();
        disposable_->Add(
            rx::EveryUpdate().Subscribe([this](std::int64_t) { RunPass("glide", &InfiniteListV3Controller::Glide); }));
        disposable_->Add(
            rx::EveryUpdate().Subscribe([this](std::int64_t) { RunPass("drag", &InfiniteListV3Controller::Drag); }));
        disposable_->Add(
            rx::EveryUpdate().Subscribe([this](std::int64_t) { RunPass("clamp", &InfiniteListV3Controller::Clamp); }));
        disposable_->Add(rx::EveryUpdate().Subscribe(
            [this](std::int64_t) { RunPass("refill", &InfiniteListV3Controller::Refill); }));

        disposable_->Add(conf_->ManualRefreshFromIndexIntentStream().Subscribe(
            [this](std::int32_t index) { Guarded("manual refresh", [this, index] { ManualRefresh(index); }); }));
        disposable_->Add(conf_->ApplyOnAllListElementsIntentStream().Subscribe(
            [this](const typename Configuration::ApplyAction& action) {
                if (action)
                    action(spawnedItems_);
            }));
    }

    // Ends every pass and intent; the items stay where they are.
    void Dispose() override { disposable_->Dispose(); }

    // The existing items, top to bottom.
    const ItemList& SpawnedItems() const { return spawnedItems_; }
    float CurrentSpeed() const { return currentSpeed_; }
    bool Dragging() const { return dragging_; }
    float AccumulatedOverDrag() const { return accumulatedOverDrag_; }

private:
    struct DragRecord {
        bool held = false;
        bool heldBefore = false;
        float previousY = 0.0f;
        float currentY = 0.0f;
    };

    static constexpr float Smallest = std::numeric_limits<float>::denorm_min();

    template <class F>
    static void Guarded(const char* what, F&& body) {
        try {
            body();
        } catch (const std::exception& error) {
            engine::Log::Error(std::string("InfiniteListV3Controller - ") + what + ": " + error.what());
        }
    }

    void RunPass(const char* what, void (InfiniteListV3Controller::*pass)()) {
        if (rx::MainThread().FrameCount() == startFrame_)
            return;
        Guarded(what, [this, pass] { (this->*pass)(); });
    }

    // --- geometry --------------------------------------------------------------------------------------------

    // A rectangle's bottom and top edges in world space, from one walk up its parents.
    struct Span {
        float bottom;
        float top;
    };
    static Span WorldSpan(const engine::RectTransform& rect) {
        const auto corners = rect.GetWorldCorners();
        return Span{std::min({corners[0].y, corners[1].y, corners[2].y, corners[3].y}),
                    std::max({corners[0].y, corners[1].y, corners[2].y, corners[3].y})};
    }
    static float WorldTop(const engine::RectTransform& rect) { return WorldSpan(rect).top; }
    static float WorldBottom(const engine::RectTransform& rect) { return WorldSpan(rect).bottom; }
    std::shared_ptr<engine::RectTransform> MaskRect() const {
        const auto mask = conf_->ContainerMask();
        if (!mask)
            throw InfiniteListException("the list has no mask");
        return mask->Owner().GetRectTransform();
    }
    std::shared_ptr<engine::RectTransform> ContainerRect() const {
        auto container = conf_->ContainerTransform();
        if (!container)
            throw InfiniteListException("the list has no container");
        return container;
    }
    // The world y of the horizontal line `offset` mask units above the mask's top (or below its bottom).
    static float MaskLineAboveTop(const engine::RectTransform& mask, float offset) {
        const auto rect = mask.GetRect();
        return mask.TransformPoint(glm::vec3(rect.x, rect.YMax() + offset, 0.0f)).y;
    }
    static float MaskLineBelowBottom(const engine::RectTransform& mask, float offset) {
        const auto rect = mask.GetRect();
        return mask.TransformPoint(glm::vec3(rect.x, rect.YMin() - offset, 0.0f)).y;
    }
    void RequireMaskHeight(const engine::RectTransform& mask) const {
        const Span span = WorldSpan(mask);
        // Also refuses a NaN height.
        if (!(span.top - span.bottom > 0.0f))
            throw InfiniteListException(MaskSizeMessage);
    }
    static engine::RectTransform& Root(const Item& item) {
        const auto root = item->RootRectTransform();
        if (!root)
            throw InfiniteListException("an item has no root rectangle");
        return *root;
    }
    void MoveContainerUp(float dy) {
        const auto container = ContainerRect();
        auto position = container->AnchoredPosition();
        position.y += dy;
        container->SetAnchoredPosition(position);
    }
    void MoveContainerWorld(float dy) {
        const auto container = ContainerRect();
        container->SetPosition(container->Position() + glm::vec3(0.0f, dy, 0.0f));
    }

    // --- re-initialisation -----------------------------------------------------------------------------------

    void Reinitialize() {
        RemoveSpawnedItems([](std::int32_t, const Item&) { return true; });
        dragging_ = false;
        conf_->HandleOverDragEvent(accumulatedOverDrag_);
        accumulatedOverDrag_ = 0.0f;
        if (conf_->ScrollListEnabled().Value())
            InitializeList();
    }

    void InitializeList() {
        const auto start = conf_->StartIndex().Value();
        if (conf_->ReactiveOrientation().Value() == ui::Orientation::Upwards)
            RefreshFromIndexUpWards(start);
        else
            RefreshFromIndexDownwards(start);
        forceInit_ = true;
    }

    // --- the four passes ---------------------------------------------------------------------------------------

    void Glide() {
        // NaN counts as no speed.
        if (!conf_->ScrollListEnabled().Value() || conf_->ScrollListSoftDisabled().Value() ||
            !(std::abs(currentSpeed_) >= Smallest) || engine::Input::GetMouseButton(0)) {
            currentSpeed_ = 0.0f;
            return;
        }
        MoveContainerUp(currentSpeed_);
        const float sign = currentSpeed_ > 0.0f ? 1.0f : -1.0f;
        currentSpeed_ = currentSpeed_ * conf_->GeometricDrag().Value() -
                        sign * std::min(conf_->LinearDrag().Value(), std::abs(currentSpeed_));
    }

    float PointerScale() const {
        const auto scaler = conf_->CanvasScaler();
        const int screenHeight = engine::Screen::Height();
        if (!scaler || screenHeight <= 0)
            return 0.0f;
        return scaler->ReferenceResolution().y / static_cast<float>(screenHeight);
    }

    bool IsMouseInMask(const glm::vec2& pointer) const {
        const auto camera = conf_->Camera();
        return engine::RectTransformUtility::RectangleContainsScreenPoint(*MaskRect(), pointer, camera.get());
    }

    void EndDrag() {
        dragging_ = false;
        accumulatedOverDrag_ = 0.0f;
        conf_->HandleOverDragEvent(0.0f);
        conf_->HandleDragEvent(false);
    }

    void Drag() {
        const float scale = PointerScale();
        const glm::vec2 pointer = engine::Input::MousePosition();
        const DragRecord previous = dragRecord_;
        if (engine::Input::GetMouseButton(0) && conf_->ManualScrollEnabled().Value() &&
            conf_->ScrollListEnabled().Value() && IsMouseInMask(pointer)) {
            currentSpeed_ = 0.0f;
            if (engine::Input::GetMouseButtonDown(0))
                dragStartPoint_ = pointer;
            dragRecord_ = DragRecord{true, previous.held, previous.currentY, pointer.y};
        } else {
            if (previous.held && dragging_) {
                currentSpeed_ = (previous.currentY - previous.previousY) * scale;
                EndDrag();
            } else if (dragging_) {
                EndDrag();
            }
            dragStartPoint_ = glm::vec2(0.0f);
            dragRecord_ = DragRecord{};
        }
        if (!(dragRecord_.held && dragRecord_.heldBefore))
            return;
        if (!dragging_) {
            const float dy = std::abs((dragStartPoint_.y - dragRecord_.currentY) * scale);
            const float dx = std::abs((dragStartPoint_.x - pointer.x) * scale);
            if (dy >= conf_->ScrollThreshold().Value() && dy > dx) {
                dragging_ = true;
                conf_->HandleDragEvent(true);
            }
            return;
        }
        MoveContainerUp((dragRecord_.currentY - dragRecord_.previousY) * scale);
    }

    void ReportOverDrag(float correction) {
        if (dragging_)
            accumulatedOverDrag_ += correction;
        conf_->HandleOverDragEvent(accumulatedOverDrag_);
    }
    void ResetOverDrag() {
        accumulatedOverDrag_ = 0.0f;
        conf_->HandleOverDragEvent(0.0f);
    }

    const Item* FindFromTop(bool (TVisual::*flag)() const) const {
        for (const auto& [index, item] : spawnedItems_) {
            if (((*item).*flag)())
                return &item;
        }
        return nullptr;
    }
    const Item* FindFromBottom(bool (TVisual::*flag)() const) const {
        for (auto it = spawnedItems_.rbegin(); it != spawnedItems_.rend(); ++it) {
            if (((*it->second).*flag)())
                return &it->second;
        }
        return nullptr;
    }

    void Clamp() {
        if (!conf_->ScrollListEnabled().Value() || conf_->ScrollListSoftDisabled().Value())
            return;
        const auto mask = MaskRect();
        if (conf_->ReactiveOrientation().Value() == ui::Orientation::Downwards) {
            if (const Item* last = FindFromTop(&TVisual::IsLast)) {
                const float a = WorldBottom(Root(*last));
                const float b = WorldBottom(*mask);
                if (a > b) {
                    MoveContainerWorld(b - a);
                    currentSpeed_ = 0.0f;
                    ReportOverDrag(b - a);
                } else if (a < b) {
                    ResetOverDrag();
                }
            }
            if (const Item* first = FindFromBottom(&TVisual::IsFirst)) {
                const float a = WorldTop(Root(*first));
                const float b = WorldTop(*mask);
                if (a < b) {
                    MoveContainerWorld(b - a);
                    currentSpeed_ = 0.0f;
                    ReportOverDrag(b - a);
                } else if (a > b) {
                    ResetOverDrag();
                }
            }
        } else {
            if (const Item* last = FindFromBottom(&TVisual::IsLast)) {
                const float a = WorldTop(Root(*last));
                const float b = WorldTop(*mask);
                if (a < b) {
                    MoveContainerWorld(b - a);
                    currentSpeed_ = 0.0f;
                }
            }
            if (const Item* first = FindFromTop(&TVisual::IsFirst)) {
                const float a = WorldBottom(Root(*first));
                const float b = WorldBottom(*mask);
                if (a > b) {
                    MoveContainerWorld(b - a);
                    currentSpeed_ = 0.0f;
                }
            }
        }
        RefreshEventInformationForAllVisibleItems(*mask);
    }

    void RefreshEventInformationForAllVisibleItems(const engine::RectTransform& mask) {
        const float margin = conf_->VisibilityMargin().Value();
        const Span window = WorldSpan(mask);
        const float top = window.top + margin;
        const float bottom = window.bottom - margin;
        for (std::size_t i = 0; i < spawnedItems_.size(); ++i) {
            const Span item = WorldSpan(Root(spawnedItems_[i].second));
            const auto event = item.top > top || item.bottom < bottom ? ItemEventInformation::BecomePartiallyVisible
                                                                      : ItemEventInformation::BecomeFullyVisible;
            UpdateLastInfoStateAndNotify(i, event);
        }
    }

    // Tells the configuration only when the item's event changed.
    void UpdateLastInfoStateAndNotify(std::size_t position, ItemEventInformation event) {
        if (lastInformationEventSent_[position] == event)
            return;
        lastInformationEventSent_[position] = event;
        const auto [index, item] = spawnedItems_[position];
        conf_->InformItemEvent(index, item, event);
    }

    void Refill() {
        const auto container = ContainerRect();
        if (!forceInit_) {
            const glm::vec2 delta = container->AnchoredPosition() - previousAnchoredPosition_;
            // The engine's vector equality: equal within a squared distance of 1e-10.
            if (glm::dot(delta, delta) < 9.99999944e-11f || !conf_->ScrollListEnabled().Value() ||
                spawnedItems_.empty())
                return;
        }
        forceInit_ = false;
        const auto mask = MaskRect();
        RequireMaskHeight(*mask);
        previousAnchoredPosition_ = container->AnchoredPosition();

        const float depop = conf_->DepopMargin().Value();
        const float aboveTop = MaskLineAboveTop(*mask, depop);
        RemoveSpawnedItems([aboveTop](std::int32_t, const Item& item) { return WorldBottom(Root(item)) > aboveTop; });
        RefreshFromIndexDownwards(spawnedItems_.empty() ? 0 : spawnedItems_.back().first + 1);
        const float belowBottom = MaskLineBelowBottom(*mask, conf_->DepopMargin().Value());
        RemoveSpawnedItems(
            [belowBottom](std::int32_t, const Item& item) { return WorldTop(Root(item)) < belowBottom; });
        RefreshFromIndexUpWards(spawnedItems_.empty() ? 0 : spawnedItems_.front().first - 1);
    }

    // --- fills ---------------------------------------------------------------------------------------------------

    void RefreshVisualElementAlongOrientation(std::int32_t index, const Item& item, RefreshReason reason) {
        const bool upwards = conf_->ReactiveOrientation().Value() == ui::Orientation::Upwards;
        conf_->RefreshVisualElement(upwards ? -index : index, item, reason);
    }

    // Takes an item, shows it for `index` and returns its size; an item without a positive, finite size goes
    // back to the pool, so that it is neither lost nor placed.
    float SpawnAndShow(std::int32_t index, Item& item) {
        item = memoryPool_->Spawn();
        try {
            RefreshVisualElementAlongOrientation(index, item, RefreshReason::Show);
        } catch (...) {
            memoryPool_->Despawn(item);
            throw;
        }
        const float size = item->Size();
        if (!(size > 0.0f) || !std::isfinite(size)) {
            memoryPool_->Despawn(item);
            throw InfiniteListException(ItemSizeMessage);
        }
        return size;
    }

    // The fill stops, with an error, when the cursor no longer moves (sizes lost against a huge cursor) or when
    // a placed item covers no height in world space (a container scaled to nothing): both would loop forever.
    static bool StalledFill(float before, float after, const engine::RectTransform& placed) {
        const Span span = WorldSpan(placed);
        if (before == after || !(span.top - span.bottom > 0.0f)) {
            engine::Log::Error("InfiniteListV3Controller - the list stops filling: its items take no room in the mask");
            return true;
        }
        return false;
    }

    void RefreshFromIndexDownwards(std::int32_t index) {
        const auto mask = MaskRect();
        RequireMaskHeight(*mask);
        RemoveSpawnedItems([index](std::int32_t i, const Item&) { return i >= index; });
        float cursor = 0.0f;
        if (!spawnedItems_.empty()) {
            const auto& bottom = spawnedItems_.back().second;
            const auto& root = Root(bottom);
            cursor = root.Pivot().y * bottom->Size() - root.AnchoredPosition().y;
        } else {
            ContainerRect()->SetAnchoredPosition(glm::vec2(0.0f));
        }
        const float popLine = MaskLineBelowBottom(*mask, conf_->PopMargin().Value());
        Item placedBefore;
        while (true) {
            if (cursor > Smallest && WorldBottom(Root(spawnedItems_.back().second)) < popLine) {
                if (placedBefore)
                    NotifyPlaced(placedBefore, ItemEventInformation::BecomePartiallyVisible);
                return;
            }
            if (placedBefore)
                NotifyPlaced(placedBefore, ItemEventInformation::BecomeFullyVisible);
            Item item;
            const float size = SpawnAndShow(index, item);
            spawnedItems_.emplace_back(index, item);
            lastInformationEventSent_.push_back(ItemEventInformation::Unknown);
            auto& root = Root(item);
            root.SetAnchoredPosition(glm::vec2(0.0f, -cursor - (1.0f - root.Pivot().y) * size));
            placedBefore = item;
            ++index;
            const float next = cursor + size;
            if (StalledFill(cursor, next, root))
                return;
            cursor = next;
        }
    }

    void RefreshFromIndexUpWards(std::int32_t index) {
        const auto mask = MaskRect();
        RequireMaskHeight(*mask);
        RemoveSpawnedItems([index](std::int32_t i, const Item&) { return i <= index; });
        const auto container = ContainerRect();
        const float containerHeight = container->GetRect().height;
        float cursor = 0.0f;
        if (!spawnedItems_.empty()) {
            const auto& top = spawnedItems_.front().second;
            const auto& root = Root(top);
            cursor = -(root.AnchoredPosition().y + (1.0f - root.Pivot().y) * top->Size());
        } else {
            container->SetAnchoredPosition(glm::vec2(0.0f));
            cursor = containerHeight;
        }
        const float popLine = MaskLineAboveTop(*mask, conf_->PopMargin().Value());
        Item placedBefore;
        while (true) {
            if (std::abs(cursor - containerHeight) > Smallest &&
                WorldTop(Root(spawnedItems_.front().second)) > popLine) {
                if (placedBefore)
                    NotifyPlaced(placedBefore, ItemEventInformation::BecomePartiallyVisible);
                return;
            }
            if (placedBefore)
                NotifyPlaced(placedBefore, ItemEventInformation::BecomeFullyVisible);
            Item item;
            const float size = SpawnAndShow(index, item);
            spawnedItems_.emplace(spawnedItems_.begin(), index, item);
            lastInformationEventSent_.insert(lastInformationEventSent_.begin(), ItemEventInformation::Unknown);
            auto& root = Root(item);
            root.SetAnchoredPosition(glm::vec2(0.0f, root.Pivot().y * size - cursor));
            placedBefore = item;
            --index;
            const float next = cursor - size;
            if (StalledFill(cursor, next, root))
                return;
            cursor = next;
        }
    }

    void NotifyPlaced(const Item& item, ItemEventInformation event) {
        for (std::size_t i = 0; i < spawnedItems_.size(); ++i) {
            if (spawnedItems_[i].second == item) {
                UpdateLastInfoStateAndNotify(i, event);
                return;
            }
        }
    }

    // Hides every item that meets the condition, forgets its visibility, returns it to the pool and drops it.
    template <class Condition>
    void RemoveSpawnedItems(Condition condition) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < spawnedItems_.size(); ++i) {
            const auto [index, item] = spawnedItems_[i];
            if (condition(index, item)) {
                RefreshVisualElementAlongOrientation(index, item, RefreshReason::HideInstant);
                memoryPool_->Despawn(item);
                continue;
            }
            if (kept != i) {
                spawnedItems_[kept] = std::move(spawnedItems_[i]);
                lastInformationEventSent_[kept] = lastInformationEventSent_[i];
            }
            ++kept;
        }
        spawnedItems_.resize(kept);
        lastInformationEventSent_.resize(kept);
    }

    void ManualRefresh(std::int32_t index) {
        for (std::size_t i = 0; i < spawnedItems_.size(); ++i) {
            if (spawnedItems_[i].first != index)
                continue;
            const auto item = spawnedItems_[i].second;
            RefreshVisualElementAlongOrientation(index, item, RefreshReason::ManualRefresh);
            // Told again even though it has not changed. The refresh may have moved the list; look again.
            for (std::size_t j = 0; j < spawnedItems_.size(); ++j) {
                if (spawnedItems_[j].second == item) {
                    conf_->InformItemEvent(index, item, lastInformationEventSent_[j]);
                    break;
                }
            }
            return;
        }
        throw InfiniteListException("Index " + std::to_string(index) + " not found when ask for Manual Refresh");
    }

    DI_INJECT(conf_, memoryPool_)
    std::shared_ptr<Configuration> conf_;
    std::shared_ptr<Pool> memoryPool_;
    // Beside spawnedItems_, one entry per item: the last visibility event sent for it (Unknown at first).
    std::vector<ItemEventInformation> lastInformationEventSent_;
    ItemList spawnedItems_;
    glm::vec2 previousAnchoredPosition_ = glm::vec2(-20000.0f, -20000.0f);
    float currentSpeed_ = 0.0f;
    float accumulatedOverDrag_ = 0.0f;
    bool dragging_ = false;
    glm::vec2 dragStartPoint_ = glm::vec2(0.0f);
    DragRecord dragRecord_;
    std::shared_ptr<rx::CompositeDisposable> disposable_ = std::make_shared<rx::CompositeDisposable>();
    bool forceInit_ = false;
    std::int64_t startFrame_ = -1;
};

}  // namespace ui
