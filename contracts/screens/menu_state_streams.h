#pragma once

#include <memory>

#include "contracts/screens/menu_state.h"
#include "platform/rx/observer.h"
#include "platform/rx/subject.h"

// How the rest of the game reads the screen state and asks for screens.

namespace screens {

// The current screen state as a reactive value: read it at any moment or watch it (the present state first,
// then every change). Only the screen-state machine sets it, and only to a state that differs from the one it
// holds, so every published state is a real change.
class ICurrentMenuStateController {
public:
    virtual ~ICurrentMenuStateController() = default;
    virtual std::shared_ptr<rx::IReadOnlyReactiveProperty<MenuState>> CurrentMenuState() const = 0;
};

// The screen state as a stream: the present state at once, then every change.
class ICurrentMenuStateStream : public virtual rx::IObservable<MenuState> {};

// One announcement per screen request, dropped requests included, before the machine decides on it.
class IWantToSetUpForTransitionsStream : public virtual rx::IObservable<PreviousAndCurrentMenu> {};

// One value per request for the screen of the stream's name.
class IWantToDisplaySplashMenuStream : public virtual rx::IObservable<WantToDisplayMenuParameters> {};
class IWantToDisplayLevelMenuStream : public virtual rx::IObservable<WantToDisplayMenuParameters> {};
class IWantToDisplayOptionMenuStream : public virtual rx::IObservable<WantToDisplayMenuParameters> {};
class IWantToDisplayInGameMenuStream : public virtual rx::IObservable<WantToDisplayMenuParameters> {};
class IWantToDisplayPauseMenuStream : public virtual rx::IObservable<WantToDisplayMenuParameters> {};
class IWantToDisplayEndGameMenuStream : public virtual rx::IObservable<WantToDisplayMenuParameters> {};
class IWantToDisplayAdvertisementMenuStream : public virtual rx::IObservable<WantToDisplayMenuParameters> {};
// Has a request interface but nothing in the machine listens to it: asking for it changes nothing.
class IWantToDisplayAchievementsMenuStream : public virtual rx::IObservable<WantToDisplayMenuParameters> {};

}  // namespace screens
