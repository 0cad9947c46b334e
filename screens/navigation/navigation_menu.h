#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>

#include "contracts/data/localization_manager.h"
#include "contracts/gameplay/user_attributes_controller.h"
#include "contracts/screens/navigation_menu_streams.h"
#include "platform/di/injection.h"
#include "platform/engine/canvas.h"
#include "platform/engine/component.h"
#include "platform/engine/graphics.h"
#include "platform/engine/rect_transform.h"
#include "platform/rx/disposable.h"
#include "platform/tween/tween.h"

namespace screens {

// The bar's look.
enum class NavigationMenuStateEnum : std::int32_t {
    // No state applied yet.
    None = 0,
    // The options screen is opening or open.
    Settings = 1,
    // The splash screen without the missions popup, and every other case.
    Home = 2,
    // The missions popup of the splash screen is opening, open or closing.
    Missions = 3,
    // The game screen is opening or open.
    InGame = 4,
    // In game, while diamonds won by the diamond bonus fly to the bar.
    InGameSoftAnimation = 5,
};

inline std::ostream& operator<<(std::ostream& out, NavigationMenuStateEnum state) {
    return out << static_cast<std::int32_t>(state);
}

// The strip of buttons under the splash, options, achievements and game screens: it fades its buttons by its
// state, says which clicks count in that state, and shows the player's money.
class NavigationMenu final : public engine::Behaviour {
public:
    static constexpr float timeTransition = 0.5f;

    NavigationMenu() = default;
    // A copy has the same scene references and none of the state.
    NavigationMenu(const NavigationMenu& other)
        : engine::Behaviour(other),
          root(other.root),
          settingsButton(other.settingsButton),
          homeRightButton(other.homeRightButton),
          homeLeftButton(other.homeLeftButton),
          missionsButton(other.missionsButton),
          settingsCanvas(other.settingsCanvas),
          homeRightCanvas(other.homeRightCanvas),
          homeLeftCanvas(other.homeLeftCanvas),
          moneyCanvas(other.moneyCanvas),
          missionsCanvas(other.missionsCanvas),
          moneyText(other.moneyText) {}

    NavigationMenuStateEnum CurrentState() const { return currentState_; }
    const std::shared_ptr<engine::Button>& SettingsButton() const { return settingsButton; }
    const std::shared_ptr<engine::Button>& HomeRightButton() const { return homeRightButton; }
    const std::shared_ptr<engine::Button>& HomeLeftButton() const { return homeLeftButton; }
    const std::shared_ptr<engine::Button>& MissionsButton() const { return missionsButton; }

    // Applies the state: stops the running Settings, Home or Missions fade where it stands, makes every group
    // inert, and fades the groups of the state in 0.5 s. None is logged as an error; a value outside the
    // enumeration is framework::ArgumentOutOfRangeException ("button").
    void SetState(NavigationMenuStateEnum state);
    // Whether a click on the button counts now: Settings and Missions in Home, Home in Settings.
    bool Allowed(NavigationMenuButtonEnum button) const;

    // Set in the scene.
    std::shared_ptr<engine::RectTransform> root;
    std::shared_ptr<engine::Button> settingsButton;
    std::shared_ptr<engine::Button> homeRightButton;
    std::shared_ptr<engine::Button> homeLeftButton;
    std::shared_ptr<engine::Button> missionsButton;
    std::shared_ptr<engine::CanvasGroup> settingsCanvas;
    std::shared_ptr<engine::CanvasGroup> homeRightCanvas;
    std::shared_ptr<engine::CanvasGroup> homeLeftCanvas;
    // Made inert by every state; nothing fades it or makes it interactive again.
    std::shared_ptr<engine::CanvasGroup> moneyCanvas;
    std::shared_ptr<engine::CanvasGroup> missionsCanvas;
    std::shared_ptr<engine::RichText> moneyText;

protected:
    // Fills the money label from the economy, for as long as the bar exists.
    void Start() override;
    void OnDestroy() override;

private:
    void SetInteractable(const std::shared_ptr<engine::CanvasGroup>& group, bool on);

    NavigationMenuStateEnum currentState_ = NavigationMenuStateEnum::None;
    // The running Settings, Home or Missions fade, which the next state stops.
    std::optional<tween::Sequence> currentSequence_;
    // Which sequence currentSequence_ holds: an end action forgets only its own.
    std::uint64_t currentSequenceId_ = 0;
    std::uint64_t lastSequenceId_ = 0;
    rx::Subscription moneySubscription_;
    // Gone with the bar: a fade that outlives it finds nothing to touch.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    DI_INJECT(userAttributesUpdateStream_, userAttributesController_, localizationManager_)
    std::shared_ptr<gameplay::IUserAttributesUpdateStream> userAttributesUpdateStream_;
    std::shared_ptr<gameplay::IUserAttributesController> userAttributesController_;
    std::shared_ptr<data::ILocalizationManager> localizationManager_;
};

}  // namespace screens
