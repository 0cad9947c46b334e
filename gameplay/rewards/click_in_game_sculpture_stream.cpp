/*
 * Runs a chain once per frame: the lambda yields a point or nothing, and the two stages after it
 * drop the empty results and unwrap the rest. The menu and popup properties are fetched once, and
 * their values are read afresh in each frame.
 */
#include "gameplay/rewards/click_in_game_sculpture_stream.h"

#include <cstdint>
#include <optional>

#include "platform/engine/input.h"
#include "platform/rx/rx.h"

namespace gameplay {

rx::Observable<glm::vec3> ClickInGameSculptureStream::Describe() {
    const auto menuState = currentMenuState_->CurrentMenuState();
    const auto popupState = popupController_->CurrentPopupState();
    return rx::EveryUpdate()
        .Select([this, menuState, popupState](std::int64_t) -> std::optional<glm::vec3> {
            // The touch count comes last in this test and guards GetTouch(0) below, which needs a
            // finger to exist.
            if (!menuState->Value().IsOpen(screens::MenuType::InGameMenu) ||
                popupState->Value().TransitionState != screens::PopupTransitionState::Closed ||
                engine::Input::TouchCount() == 0)
                return std::nullopt;
            const engine::Touch touch = engine::Input::GetTouch(0);
            if (touch.phase != engine::TouchPhase::Ended)
                return std::nullopt;
            engine::RaycastHit hit;
            if (!mold_->Raycast(camera_->ScreenPointToRay(touch.position), hit, MaxDistance))
                return std::nullopt;
            return hit.point;
        })
        .Where([](const std::optional<glm::vec3>& point) { return point.has_value(); })
        .Select([](const std::optional<glm::vec3>& point) { return *point; });
}

}  // namespace gameplay
