/*
 * Finds the button under a screen point and turns presses of the mouse into button clicks. Update
 * remembers the button found when the mouse goes down and clicks it on release only if it is found
 * again. ButtonAt asks Hit to rank each active candidate under the point, using the hierarchy
 * order from DrawOrder, and the highest rank decides. CanvasCameraOf and ScreenPointOf relate an
 * object to its camera and to the screen.
 */
#include "app/tessaroon/pointer_clicks.h"

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "platform/engine/graphics.h"
#include "platform/engine/input.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"

namespace tessaroon {
namespace {

const engine::Canvas* RootCanvasOf(const engine::SceneObject& object) {
    const auto canvas = object.GetComponentInParent<engine::Canvas>(true);
    return canvas ? &canvas->RootCanvas() : nullptr;
}

// Depth-first order of every object of the loaded scenes: later is drawn later.
std::unordered_map<const engine::SceneObject*, std::size_t> DrawOrder(const engine::SceneManager& scenes) {
    std::unordered_map<const engine::SceneObject*, std::size_t> order;
    std::vector<const engine::SceneObject*> stack;
    for (const engine::Scene* scene : {&scenes.ActiveScene(), &scenes.DontDestroyOnLoadScene()}) {
        const auto& roots = scene->GetRootObjects();
        // Pushed in reverse because the stack hands out the last one first. Roots A, with a child
        // A1, and B are thus numbered A, A1, B.
        for (auto root = roots.rbegin(); root != roots.rend(); ++root)
            stack.push_back(root->get());
    }
    while (!stack.empty()) {
        const engine::SceneObject* object = stack.back();
        stack.pop_back();
        // The size before the insertion is the object's number, so the first gets 0.
        order.emplace(object, order.size());
        const auto& children = object->Children();
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            stack.push_back(child->get());
    }
    return order;
}

// Overlay canvases first, then camera canvases nearest first, then the latest in the hierarchy.
using HitRank = std::tuple<int, float, std::size_t>;

// Gives no rank when the point misses the rectangle, the graphic or an enabled mask above it
// rejects the point, or the canvas groups do not block raycasts. A null graphic skips only the
// graphic's own test.
std::optional<HitRank> Hit(const engine::SceneObject& object, const engine::Graphic* graphic,
                           const glm::vec2& screenPoint,
                           const std::unordered_map<const engine::SceneObject*, std::size_t>& order) {
    const auto rect = object.GetRectTransform();
    if (!rect)
        return std::nullopt;
    const engine::Canvas* canvas = RootCanvasOf(object);
    const engine::Camera* camera = CanvasCameraOf(object);
    if (!engine::RectTransformUtility::RectangleContainsScreenPoint(*rect, screenPoint, camera))
        return std::nullopt;
    if (graphic && !graphic->IsRaycastLocationValid(screenPoint, camera))
        return std::nullopt;
    for (const auto& mask : object.GetComponentsInParent<engine::RectMask2D>(true)) {
        if (mask->IsActiveAndEnabled() && !mask->IsRaycastLocationValid(screenPoint, camera))
            return std::nullopt;
    }
    if (!engine::CanvasGroup::EffectiveBlocksRaycasts(object))
        return std::nullopt;
    const auto place = order.find(&object);
    const std::size_t index = place == order.end() ? 0 : place->second;
    if (!camera)
        return HitRank{1, 0.0f, index};
    // A camera exists only if a root canvas was found, so canvas is not null here. The distance is
    // negated so that nearer ranks higher: 10 gives -10, which beats -100.
    return HitRank{0, -canvas->PlaneDistance(), index};
}

}  // namespace

// Null means an overlay canvas, no canvas at all, or a canvas without a camera. The raw pointer
// does not keep the camera alive.
const engine::Camera* CanvasCameraOf(const engine::SceneObject& object) {
    const engine::Canvas* canvas = RootCanvasOf(object);
    if (!canvas || canvas->GetRenderMode() == engine::RenderMode::ScreenSpaceOverlay)
        return nullptr;
    return canvas->WorldCamera().get();
}

// An object with a rectangle on a canvas is placed through that canvas's own camera; others go
// through worldCamera and have no point without one.
std::optional<glm::vec2> ScreenPointOf(const engine::SceneObject& object, const engine::Camera* worldCamera) {
    if (const auto rect = object.GetRectTransform(); rect && RootCanvasOf(object)) {
        const std::array<glm::vec3, 4> corners = rect->GetWorldCorners();
        // The middle of two opposite corners is the centre: (0, 0) and (100, 40) give (50, 20).
        const glm::vec3 centre = (corners[0] + corners[2]) * 0.5f;
        return engine::RectTransformUtility::WorldToScreenPoint(CanvasCameraOf(object), centre);
    }
    if (!worldCamera)
        return std::nullopt;
    const glm::vec3 screen = worldCamera->WorldToScreenPoint(object.GetTransform().Position());
    return glm::vec2(screen.x, screen.y);
}

std::shared_ptr<engine::Button> PointerClicks::ButtonAt(const engine::SceneManager& scenes,
                                                        const glm::vec2& screenPoint) {
    const auto order = DrawOrder(scenes);
    std::optional<HitRank> best;
    const engine::SceneObject* top = nullptr;
    const auto consider = [&](const engine::SceneObject& object, const engine::Graphic* graphic) {
        const auto rank = Hit(object, graphic, screenPoint, order);
        // Only a strictly higher rank replaces the best, so on a tie the first one considered
        // stays.
        if (rank && (!best || *rank > *best)) {
            best = rank;
            top = &object;
        }
    };
    for (const auto& graphic : scenes.FindObjectsOfType<engine::Graphic>()) {
        if (graphic->RaycastTarget() && graphic->IsActiveAndEnabled())
            consider(graphic->Owner(), graphic.get());
    }
    // Buttons are candidates in their own right, so one without a raycast graphic can still be hit
    // by its rectangle.
    for (const auto& button : scenes.FindObjectsOfType<engine::Button>()) {
        if (button->IsActiveAndEnabled())
            consider(button->Owner(), nullptr);
    }
    if (!top)
        return nullptr;
    // The button is looked up from the topmost object only. A graphic that belongs to no button
    // therefore covers the buttons beneath it, and the result is null.
    return top->GetComponentInParent<engine::Button>();
}

// The press is handled before the release, so both can happen within one call and still make a
// click.
void PointerClicks::Update(const engine::SceneManager& scenes) {
    if (engine::Input::GetMouseButtonDown(0)) {
        const auto button = ButtonAt(scenes, engine::Input::MousePosition());
        // Stored even when nothing was hit, which drops a button left over from an earlier press.
        pressed_ = button;
        if (button)
            button->PointerDown();
    }
    if (engine::Input::GetMouseButtonUp(0)) {
        const auto pressed = pressed_.lock();
        // Cleared before the early return, so that one press can lead to at most one click.
        pressed_.reset();
        // The button may have gone since the press, or still be held by someone although
        // destroyed; both are checked.
        if (!pressed || pressed->IsDestroyed())
            return;
        // The pressed button is released wherever the pointer is now; the click itself needs the
        // pointer to be on it still.
        pressed->PointerUp();
        if (ButtonAt(scenes, engine::Input::MousePosition()) == pressed)
            (void)pressed->Press();
    }
}

}  // namespace tessaroon
