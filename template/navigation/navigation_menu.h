#pragma once

#include <cstdint>
#include <memory>
#include <ostream>

#include "platform/engine/color.h"
#include "platform/engine/component.h"
#include "platform/engine/graphics.h"
#include "platform/engine/rect_transform.h"
#include "platform/rx/observer.h"

namespace baselode {

// The template bar's buttons, as a click publishes them; no button publishes None.
enum class NavigationMenuButtonEnum : std::int32_t {
    None = 0,
    Settings = 1,
    Home = 2,
    Achievements = 3,
};

inline std::ostream& operator<<(std::ostream& out, NavigationMenuButtonEnum button) {
    return out << static_cast<std::int32_t>(button);
}

// One value per click of a template bar button that is not the highlighted one.
class INavigationMenuButtonClickedStream : public virtual rx::IObservable<NavigationMenuButtonEnum> {};

// The template's strip of buttons under the splash, options and achievements screens. It has no look of its own
// beyond the highlighted button: no fades and no money label.
class NavigationMenu final : public engine::Behaviour {
public:
    static constexpr engine::Color32 SelectedButtonColor{78, 106, 255, 255};
    static constexpr engine::Color32 DefaultButtonColor{128, 128, 128, 255};

    NavigationMenu() = default;
    // A copy has the same scene references and nothing highlighted.
    NavigationMenu(const NavigationMenu& other)
        : engine::Behaviour(other),
          Root(other.Root),
          SettingsButton(other.SettingsButton),
          HomeButton(other.HomeButton),
          AchievementsButton(other.AchievementsButton),
          SettingsImage(other.SettingsImage),
          HomeImage(other.HomeImage),
          AchievementsImage(other.AchievementsImage) {}

    NavigationMenuButtonEnum CurrentSelectedButton() const { return currentSelectedButton_; }

    // Gives the highlight to the button: the previously highlighted one (if any) gets the default tint.
    void SetSelectedButton(NavigationMenuButtonEnum button);
    // Settings and Achievements have their own images; Home and every other value give the Home image.
    const std::shared_ptr<engine::Image>& GetButtonImage(NavigationMenuButtonEnum button) const;

    // Set in the scene.
    std::shared_ptr<engine::RectTransform> Root;
    std::shared_ptr<engine::Button> SettingsButton;
    std::shared_ptr<engine::Button> HomeButton;
    std::shared_ptr<engine::Button> AchievementsButton;
    std::shared_ptr<engine::Image> SettingsImage;
    std::shared_ptr<engine::Image> HomeImage;
    std::shared_ptr<engine::Image> AchievementsImage;

private:
    NavigationMenuButtonEnum currentSelectedButton_ = NavigationMenuButtonEnum::None;
};

}  // namespace baselode
