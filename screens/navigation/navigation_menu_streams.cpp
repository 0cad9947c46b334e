/*
 * Describes the bar's click and visibility signals as chains over the screen, popup and loading
 * streams. Show and hide test the same pair of latest states separately, and some pairs satisfy
 * neither, such as the splash screen with the missions popup open. Visibility merges the two into
 * one bool, so in such a gap the previous value stands.
 */
#include "screens/navigation/navigation_menu_streams.h"
#include "platform/rx/rx.h"

#include <algorithm>
#include <utility>

namespace screens {

namespace {

using SplashPopupState = PopupState<gameplay::SplashPopupType>;

// The latest screen state and splash popup state, at each change of either.
rx::Observable<std::pair<MenuState, SplashPopupState>> ScreenAndSplashPopup(
    const std::shared_ptr<ICurrentMenuStateStream>& menus,
    const std::shared_ptr<gameplay::ISplashPopupController>& splashPopups) {
    // Gives nothing until both sources have produced a value.
    return rx::From(menus).CombineLatest(
        rx::From(splashPopups->SplashPopupState()),
        [](const MenuState& menu, const SplashPopupState& popup) { return std::make_pair(menu, popup); });
}

bool Holds(const std::vector<MenuType>& menus, MenuType menu) {
    return std::find(menus.begin(), menus.end(), menu) != menus.end();
}

}  // namespace

rx::Observable<NavigationMenuButtonEnum> NavigationMenuButtonClickedStream::Describe() {
    const std::shared_ptr<NavigationMenu> menu = navigationMenu_;
    // Switch drops the earlier merge when loading completes again, so one press is not reported
    // twice. The Where at the end asks the bar at the moment of the click.
    return rx::From(loadingCompletedStream_)
        .Select([menu](rx::Unit) {
            // Both Home buttons give the same value, so a listener cannot tell left from right.
            return rx::Merge<NavigationMenuButtonEnum>(
                       {menu->SettingsButton()->OnClick().Select(
                            [](rx::Unit) { return NavigationMenuButtonEnum::Settings; }),
                        menu->HomeLeftButton()
                            ->OnClick()
                            .Merge(menu->HomeRightButton()->OnClick())
                            .Select([](rx::Unit) { return NavigationMenuButtonEnum::Home; }),
                        menu->MissionsButton()->OnClick().Select(
                            [](rx::Unit) { return NavigationMenuButtonEnum::Missions; })})
                .StartWith(NavigationMenuButtonEnum::Home);
        })
        .Switch()
        .Where([menu](NavigationMenuButtonEnum button) { return menu->Allowed(button); });
}

WantToShowNavigationMenuStream::WantToShowNavigationMenuStream()
    : AvailableStates{MenuType::SplashMenu, MenuType::OptionMenu, MenuType::AchievementsMenu, MenuType::InGameMenu} {}

rx::Observable<rx::Unit> WantToShowNavigationMenuStream::Describe() {
    return ScreenAndSplashPopup(currentMenuStateStream_, splashPopupController_)
        .Where([this](const std::pair<MenuState, SplashPopupState>& latest) {
            // The screen's phase is not tested, so InGameMenu behind an interstitial already
            // counts; a splash popup that is still closing blocks the signal.
            return Holds(AvailableStates, latest.first.Current) &&
                   latest.second.TransitionState == PopupTransitionState::Closed;
        })
        .Select([](const std::pair<MenuState, SplashPopupState>&) { return rx::Unit{}; });
}

WantToHideNavigationMenuStream::WantToHideNavigationMenuStream()
    : NonAvailableStates{MenuType::LevelMenu, MenuType::PauseMenu, MenuType::LoadingMenu, MenuType::EndGameMenu,
                         MenuType::AdvertisementMenu} {}

rx::Observable<rx::Unit> WantToHideNavigationMenuStream::Describe() {
    return ScreenAndSplashPopup(currentMenuStateStream_, splashPopupController_)
        .Where([this](const std::pair<MenuState, SplashPopupState>& latest) {
            // Opening is required, so EndGameMenu in the Done phase does not ask to hide again.
            const bool screen =
                Holds(NonAvailableStates, latest.first.Current) && latest.first.HasState(TransitionState::Opening);
            // Any phase but Closed counts, so the request holds until the popup has gone.
            const bool popup = latest.second.CustomInfo == gameplay::SplashPopupType::OfflineEarnings &&
                               latest.second.TransitionState != PopupTransitionState::Closed;
            return screen || popup;
        })
        .Select([](const std::pair<MenuState, SplashPopupState>&) { return rx::Unit{}; });
}

rx::Observable<bool> NavigationMenuVisibilityStream::Describe() {
    // Splash opening and then splash open both ask to show; the repeat filter lets one true
    // through, so the animator is triggered once.
    return rx::From(wantToShowNavigationMenuStream_)
        .Select([](rx::Unit) { return true; })
        .Merge(rx::From(wantToHideNavigationMenuStream_).Select([](rx::Unit) { return false; }))
        .DistinctUntilChanged();
}

}  // namespace screens
