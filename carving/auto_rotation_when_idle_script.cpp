/*
 * Each frame the time since a stored timestamp is compared with the idle setting, and past that
 * limit the camera root turns about the y axis. Drags, presses and releases on the settled screen
 * move the timestamp up to now, and so does each frame spent off that screen.
 */
#include "carving/auto_rotation_when_idle_script.h"

#include <glm/glm.hpp>

#include "platform/engine/frame_loop.h"
#include "platform/rx/rx.h"

namespace carving {

void AutoRotationWhenIdleScript::InitializeController() {
    engine::FrameLoop& loop = engine::FrameLoop::Current();
    // The field starts at the lowest float, so without this a first frame already on the settled
    // screen would find the wait long over and turn at once.
    lastInteractionValue_ = loop.Time();
    auto touched = [this](rx::Unit) {
        if (InGameSettled())
            lastInteractionValue_ = engine::FrameLoop::Current().Time();
    };
    Disposable->Add(touchRotationZoneButton_->OnDrag().Subscribe(touched));
    Disposable->Add(touchRotationZoneButton_->OnPointerDown().Subscribe(touched));
    Disposable->Add(touchRotationZoneButton_->OnPointerUp().Subscribe(touched));
    Disposable->Add(rx::EveryUpdate().Subscribe([this](std::int64_t) { TryToRotate(); }));
}

bool AutoRotationWhenIdleScript::InGameSettled() const {
    const screens::MenuState& state = currentMenuStateController_->CurrentMenuState()->Value();
    return state.Current == screens::MenuType::InGameMenu && state.TransitionState == screens::TransitionState::Done;
}

void AutoRotationWhenIdleScript::TryToRotate() {
    const engine::FrameLoop& loop = engine::FrameLoop::Current();
    if (!InGameSettled()) {
        lastInteractionValue_ = loop.Time();
        return;
    }
    if (loop.Time() - lastInteractionValue_ > settings_->idleTimeBeforeAutoRotation)
        meshCarvingCameraRoot_->Rotate(glm::vec3(0.0f, 1.0f, 0.0f), settings_->autoRotationSpeed * loop.DeltaTime());
}

}  // namespace carving
