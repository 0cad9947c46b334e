/*
 * Keeps one navigation button highlighted by retinting images and remembering which button is
 * current.
 */
#include "template/navigation/navigation_menu.h"

namespace baselode {

void NavigationMenu::SetSelectedButton(NavigationMenuButtonEnum button) {
    // The reset comes before the new tint, so selecting Settings while Settings is current still
    // ends with it highlighted.
    if (currentSelectedButton_ != NavigationMenuButtonEnum::None)
        GetButtonImage(currentSelectedButton_)->SetColor(DefaultButtonColor.ToColor());
    currentSelectedButton_ = button;
    GetButtonImage(button)->SetColor(SelectedButtonColor.ToColor());
}

const std::shared_ptr<engine::Image>& NavigationMenu::GetButtonImage(NavigationMenuButtonEnum button) const {
    switch (button) {
        case NavigationMenuButtonEnum::Settings:
            return SettingsImage;
        case NavigationMenuButtonEnum::Achievements:
            return AchievementsImage;
        default:
            return HomeImage;
    }
}

}  // namespace baselode
