/*
 * Feeds the orbit script from two subscriptions made in InitializeController: one runs
 * MoveWithTouches at each end of frame, the other resets the rig on the menu states that
 * MustInitPosition accepts. Movements reach Rotate as fractions of the screen height, and touch
 * counts other than one or two do nothing.
 */
#include "ui/camera/camera_3d_move_controller.h"

#include <glm/glm.hpp>

#include "platform/engine/input.h"
#include "platform/engine/screen.h"
#include "platform/rx/rx.h"

namespace ui {

void Camera3DMoveController::InitializeController() {
    // Both lambdas capture this, so the subscriptions in Disposable must not outlive the
    // controller.
    Disposable->Add(rx::EveryEndOfFrame().Subscribe([this](std::int64_t) { MoveWithTouches(); }));
    Disposable->Add(rx::From(currentMenuStateStream_)
                        .Where([this](const screens::MenuState& state) { return MustInitPosition(state); })
                        .Subscribe([this](const screens::MenuState&) { CameraOrbitScript()->InitPosition(); }));
}

void Camera3DMoveController::MoveWithTouches() {
    if (!Camera3D()->Enabled())
        return;
    const float height = static_cast<float>(engine::Screen::Height());
    const int touches = engine::Input::TouchCount();
    if (touches == 1) {
        // The zone is tested against the finger's present position, not where the drag began.
        const engine::Touch touch = engine::Input::GetTouch(0);
        if (!engine::RectTransformUtility::RectangleContainsScreenPoint(*TouchRotationZone(), touch.position,
                                                                        Camera2D().get()))
            return;
        CameraOrbitScript()->Rotate(touch.deltaPosition.x / height, touch.deltaPosition.y / height, 0.0f);
    } else if (touches == 2) {
        const engine::Touch first = engine::Input::GetTouch(0);
        const engine::Touch second = engine::Input::GetTouch(1);
        // Position less movement gives last place; fingers moving in parallel keep their distance
        // and give zero zoom.
        const glm::vec2 firstBefore = first.position - first.deltaPosition;
        const glm::vec2 secondBefore = second.position - second.deltaPosition;
        // Spreading the fingers gives a positive zoom.
        const float zoom =
            (glm::length(first.position - second.position) - glm::length(firstBefore - secondBefore)) / height;
        CameraOrbitScript()->Rotate(0.0f, 0.0f, zoom);
    }
}

}  // namespace ui
