#pragma once

#include <memory>
#include <optional>

#include <glm/glm.hpp>

namespace engine {
class Button;
class Camera;
class SceneManager;
class SceneObject;
}  // namespace engine

namespace tessaroon {

// The camera a user-interface object is seen through: its root canvas's camera for a camera or world canvas,
// nullptr for a canvas drawn over the screen (canvas units are then pixels) and for an object under no canvas.
const engine::Camera* CanvasCameraOf(const engine::SceneObject& object);

// The screen point at the centre of an object: its rectangle's centre seen through its canvas's camera, or, for
// an object that is not part of a user interface, its position seen through `worldCamera`. Empty when it cannot
// be seen (no rectangle and no camera).
std::optional<glm::vec2> ScreenPointOf(const engine::SceneObject& object, const engine::Camera* worldCamera);

// Turns the primary pointer into button presses, as a phone's input system does: the pointer going down on a
// button is its PointerDown, coming up is its PointerUp, and a release over the same button it went down on is
// a click (Button::Press, which still checks that the button may interact). What the pointer hits is the topmost
// element under it that takes pointers: a raycast-target graphic or a button, active, enabled, inside every
// rectangular mask above it, and whose canvas groups block pointers. Topmost: a canvas drawn over the screen is
// above every camera canvas, a camera canvas nearer its camera above a farther one, and within a canvas what
// comes later in the hierarchy (children after their parent) is drawn later, so above. The hit element's button
// is the one on it or on its nearest ancestor.
class PointerClicks {
public:
    // Reads the frame's input; call it once per frame after the input phase.
    void Update(const engine::SceneManager& scenes);

    // The button the topmost element under `screenPoint` belongs to; empty when the hit element has none.
    static std::shared_ptr<engine::Button> ButtonAt(const engine::SceneManager& scenes, const glm::vec2& screenPoint);

private:
    std::weak_ptr<engine::Button> pressed_;
};

}  // namespace tessaroon
