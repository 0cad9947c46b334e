/*
 * Builds the click, show and hide pipelines by chaining operators over injected streams. Clicks
 * are rebuilt on each loading completion and filtered against the menu's highlight. Show and hide
 * share one helper and differ only in the screen list they pass to it.
 */
#include "template/navigation/navigation_menu_streams.h"

#include <algorithm>

#include "platform/rx/rx.h"

namespace baselode {

namespace {

using screens::MenuState;
using screens::MenuType;

// A unit each time the current screen is one of the list and is opening.
rx::Observable<rx::Unit> OpeningOneOf(const std::shared_ptr<screens::ICurrentMenuStateStream>& menus,
                                      const std::vector<MenuType>* list) {
    // The filter holds the pointer, not a copy, so the list must outlive every subscription.
    return rx::From(menus)
        .Where([list](const MenuState& menu) {
            // HasState also accepts combined phases, so Closing | Opening passes.
            return std::find(list->begin(), list->end(), menu.Current) != list->end() &&
                   menu.HasState(screens::TransitionState::Opening);
        })
        .Select([](const MenuState&) { return rx::Unit{}; });
}

}  // namespace

rx::Observable<NavigationMenuButtonEnum> NavigationMenuButtonClickedStream::Describe() {
    const std::shared_ptr<NavigationMenu> menu = navigationMenu_;
    // Switch drops the previous merge when loading completes again, so one press still yields one
    // value. The highlight filter comes last, so it also covers the leading Home and compares with
    // the highlight at that moment.
    return rx::From(loadingCompletedStream_)
        .Select([menu](rx::Unit) {
            return rx::Merge<NavigationMenuButtonEnum>(
                       {menu->SettingsButton->OnClick().Select(
                            [](rx::Unit) { return NavigationMenuButtonEnum::Settings; }),
                        menu->HomeButton->OnClick().Select([](rx::Unit) { return NavigationMenuButtonEnum::Home; }),
                        menu->AchievementsButton->OnClick().Select(
                            [](rx::Unit) { return NavigationMenuButtonEnum::Achievements; })})
                .StartWith(NavigationMenuButtonEnum::Home);
        })
        .Switch()
        .Where([menu](NavigationMenuButtonEnum button) { return button != menu->CurrentSelectedButton(); });
}

WantToShowNavigationMenuStream::WantToShowNavigationMenuStream()
    : AvailableStates{MenuType::SplashMenu, MenuType::OptionMenu, MenuType::AchievementsMenu} {}

rx::Observable<rx::Unit> WantToShowNavigationMenuStream::Describe() {
    return OpeningOneOf(currentMenuStateStream_, &AvailableStates);
}

// No screen is in both lists, so one state cannot request show and hide together.
WantToHideNavigationMenuStream::WantToHideNavigationMenuStream()
    : NonAvailableStates{MenuType::LevelMenu,  MenuType::PauseMenu,   MenuType::LoadingMenu,
                         MenuType::InGameMenu, MenuType::EndGameMenu, MenuType::AdvertisementMenu} {}

rx::Observable<rx::Unit> WantToHideNavigationMenuStream::Describe() {
    return OpeningOneOf(currentMenuStateStream_, &NonAvailableStates);
}

}  // namespace baselode
