#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "contracts/screens/enum_text.h"
#include "contracts/screens/menu_type.h"

namespace screens {

// The one screen state of the game: the screen being left, the target screen and how far the change between
// them has come. Every predicate takes a mask of screens, HasState a mask of phases.
struct MenuState {
    MenuType Previous = MenuType::LoadingMenu;
    MenuType Current = MenuType::LoadingMenu;
    screens::TransitionState TransitionState = screens::TransitionState::Opening;
    bool TryToShowInterstitial = false;

    // The state the machine starts in: the loading screen opening.
    static constexpr MenuState Start() { return MenuState{}; }

    // Every bit of the mask is set in the phase.
    constexpr bool HasState(screens::TransitionState mask) const {
        return (static_cast<std::int32_t>(mask) & ~static_cast<std::int32_t>(TransitionState)) == 0;
    }
    constexpr bool IsClosing(MenuType mask) const {
        return Meets(mask, Previous) && HasState(screens::TransitionState::Closing);
    }
    constexpr bool IsOpening(MenuType mask) const {
        return Meets(mask, Current) && HasState(screens::TransitionState::Opening);
    }
    constexpr bool IsOpen(MenuType mask) const {
        return Meets(mask, Current) && HasState(screens::TransitionState::Done);
    }
    constexpr bool IsInterstitial(MenuType mask) const {
        return (Meets(mask, Previous) || Meets(mask, Current)) &&
               HasState(screens::TransitionState::TryingToShowInterstitial);
    }
    // The screen being left while it closes, the target while it opens and once it is shown, and both while an
    // interstitial runs between them.
    constexpr bool IsVisible(MenuType mask) const {
        if (Meets(mask, Previous) && HasState(screens::TransitionState::Closing))
            return true;
        if (Meets(mask, Current) &&
            (HasState(screens::TransitionState::Opening) || HasState(screens::TransitionState::Done)))
            return true;
        return IsInterstitial(mask);
    }

    // "From LoadingMenu To SplashMenu, state Closing, Opening, interstitial False"
    std::string ToString() const {
        return "From " + screens::ToString(Previous) + " To " + screens::ToString(Current) + ", state " +
               screens::ToString(TransitionState) + ", interstitial " + (TryToShowInterstitial ? "True" : "False");
    }

    bool operator==(const MenuState&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const MenuState& state) { return out << state.ToString(); }
};

// The announcement of a screen request, published before the machine decides whether it takes it: the screen
// current at the request and the screen asked for.
struct PreviousAndCurrentMenu {
    MenuType PreviousMenu = MenuType::LoadingMenu;
    MenuType CurrentMenu = MenuType::LoadingMenu;

    bool operator==(const PreviousAndCurrentMenu&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const PreviousAndCurrentMenu& pair) {
        return out << screens::ToString(pair.PreviousMenu) << " -> " << screens::ToString(pair.CurrentMenu);
    }
};

enum class ChangeMenuIntentType : std::int32_t {
    // The loading screen's show animation has reached its shown state.
    OpenAnimationFinished = 1,
    // A closing animation has ended; nothing raises it.
    CloseAnimationFinished = 2,
    // A change to the intent's screen is to start.
    BeginTransition = 3,
    // The interstitial has ended, whatever its outcome.
    InterstitialFinished = 4,
    // The show animation of the intent's screen has reached its shown state.
    CloseAndOpenAnimationFinished = 5,
    // A screen request; turned into BeginTransition before the transition function sees it.
    SetUp = 6,
};

inline std::string ToString(ChangeMenuIntentType type) {
    return detail::ValueText(static_cast<std::int32_t>(type), {{1, "OpenAnimationFinished"},
                                                               {2, "CloseAnimationFinished"},
                                                               {3, "BeginTransition"},
                                                               {4, "InterstitialFinished"},
                                                               {5, "CloseAndOpenAnimationFinished"},
                                                               {6, "SetUp"}});
}
inline std::ostream& operator<<(std::ostream& out, ChangeMenuIntentType type) {
    return out << ToString(type);
}

// One input of the screen-state machine: the screen it is about, what happened and whether an interstitial is
// wished for.
struct ChangeMenuIntent {
    MenuType State = MenuType::LoadingMenu;
    ChangeMenuIntentType IntentType = ChangeMenuIntentType::SetUp;
    bool ShowInterstitial = false;

    // "Intent : BeginTransition, TargetMenu : InGameMenu"
    std::string ToString() const {
        return "Intent : " + screens::ToString(IntentType) + ", TargetMenu : " + screens::ToString(State);
    }

    bool operator==(const ChangeMenuIntent&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const ChangeMenuIntent& intent) {
        return out << intent.ToString();
    }
};

// What every screen request carries: whether the change may be preceded by an interstitial.
struct WantToDisplayMenuParameters {
    bool WantToDisplayInterstitial = false;

    bool operator==(const WantToDisplayMenuParameters&) const = default;
};

}  // namespace screens
