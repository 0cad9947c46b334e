/*
 * Chooses a transition asset for a change between two screens and puts it on the root animators of
 * both. On initialization the controller subscribes to a stream of screen pairs. Each pair is
 * looked up by previous and requested screen in a constant table, and a matching row swaps both
 * roots to the asset it names.
 */
#include "template/requests/transition_animators.h"

#include <array>
#include <stdexcept>

#include "platform/rx/rx.h"
#include "screens/requests/transition_animators.h"

namespace baselode {

namespace {

using screens::MenuType;

enum class Asset { LeftToRight, RightToLeft, Fade };

// A screen change that swaps assets: the requested screen's root first, then the previous screen's.
struct Swap {
    MenuType previous;
    MenuType requested;
    Asset asset;
};

// Direction matters: splash to options slides LeftToRight, options back to splash RightToLeft.
// Keep the array size equal to the row count, since a larger size still compiles and adds
// zero-valued rows.
constexpr std::array<Swap, 11> Swaps{{
    {MenuType::LoadingMenu, MenuType::SplashMenu, Asset::Fade},
    {MenuType::OptionMenu, MenuType::SplashMenu, Asset::RightToLeft},
    {MenuType::AchievementsMenu, MenuType::SplashMenu, Asset::LeftToRight},
    {MenuType::SplashMenu, MenuType::LevelMenu, Asset::Fade},
    {MenuType::SplashMenu, MenuType::OptionMenu, Asset::LeftToRight},
    {MenuType::AchievementsMenu, MenuType::OptionMenu, Asset::LeftToRight},
    {MenuType::SplashMenu, MenuType::InGameMenu, Asset::Fade},
    {MenuType::LevelMenu, MenuType::InGameMenu, Asset::Fade},
    {MenuType::InGameMenu, MenuType::EndGameMenu, Asset::Fade},
    {MenuType::SplashMenu, MenuType::AchievementsMenu, Asset::RightToLeft},
    {MenuType::OptionMenu, MenuType::AchievementsMenu, Asset::RightToLeft},
}};

}  // namespace

std::shared_ptr<AvailableTransitionAnimators> AvailableTransitionAnimators::Create(float seconds) {
    auto animators = std::make_shared<AvailableTransitionAnimators>();
    animators->LeftToRight = screens::AvailableTransitionAnimators::ShowHideRoot("LeftToRight", seconds);
    animators->RightToLeft = screens::AvailableTransitionAnimators::ShowHideRoot("RightToLeft", seconds);
    animators->Fade = screens::AvailableTransitionAnimators::ShowHideRoot("Fade", seconds);
    return animators;
}

void MenuStateSetUpAnimatorsController::InitializeController() {
    // The lambda holds a bare this, so the subscription is handed to Disposable, which ends it
    // when disposed.
    Disposable->Add(
        rx::From(wantToSetUpForTransitionsStream_).Subscribe([this](const screens::PreviousAndCurrentMenu& pair) {
            SetUp(pair);
        }));
}

void MenuStateSetUpAnimatorsController::SetUp(const screens::PreviousAndCurrentMenu& pair) {
    // Read anew for each pair and before the lookup, so the holder and its Animators must be set
    // even for a pair without a row.
    const AvailableTransitionAnimators& assets = *availableTransitionAnimatorsExposer_->Animators;
    for (const Swap& swap : Swaps) {
        if (swap.previous != pair.PreviousMenu || swap.requested != pair.CurrentMenu)
            continue;
        // Fade is the fallthrough: a new Asset value without its own branch here would silently
        // play as Fade.
        const auto& asset = swap.asset == Asset::LeftToRight   ? assets.LeftToRight
                            : swap.asset == Asset::RightToLeft ? assets.RightToLeft
                                                               : assets.Fade;
        Root(swap.requested)->SwapController(asset);
        Root(swap.previous)->SwapController(asset);
        return;
    }
}

// A screen added to the table also needs a case here; otherwise the throw comes only when that
// change is requested. The returned reference is to a member, so it lives no longer than the
// controller.
const std::shared_ptr<engine::Animator>& MenuStateSetUpAnimatorsController::Root(MenuType menu) const {
    switch (menu) {
        case MenuType::LoadingMenu:
            return loadingMenuAnimator_;
        case MenuType::SplashMenu:
            return splashMenuAnimator_;
        case MenuType::LevelMenu:
            return levelMenuAnimator_;
        case MenuType::OptionMenu:
            return optionsMenuAnimator_;
        case MenuType::InGameMenu:
            return inGameMenuAnimator_;
        case MenuType::EndGameMenu:
            return endGameMenuAnimator_;
        case MenuType::AchievementsMenu:
            return achievementsMenuAnimator_;
        default:
            // Only the screens of the table reach here.
            throw std::logic_error("no transition root for this screen");
    }
}

}  // namespace baselode
