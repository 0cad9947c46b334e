#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <type_traits>

#include "contracts/screens/enum_text.h"
#include "contracts/screens/menu_type.h"
#include "platform/rx/observer.h"
#include "platform/rx/subject.h"

// The state of the one popup root and the requests that drive it. A feature that asked for popup kind K learns
// the outcome from the published states: the first one whose kind is K and whose phase is Closed carries the
// closing reason.

namespace screens {

enum class PopupTransitionState : std::int32_t {
    // The show animation runs.
    Opening = 2,
    // The hide animation runs.
    Closing = 4,
    // Fully shown; the only phase that takes a hide request.
    Opened = 8,
    // No popup is up.
    Closed = 16,
};

// Why a popup closed, one bit each.
enum class PopupClosingReason : std::int32_t {
    NotClosedByUser = 1,
    Accept = 2,
    Decline = 4,
    Close = 8,
    Next = 16,
    Back = 32,
    AcceptError = 64,
    DeclineError = 128,
};

inline std::string ToString(PopupTransitionState state) {
    return detail::ValueText(static_cast<std::int32_t>(state),
                             {{2, "Opening"}, {4, "Closing"}, {8, "Opened"}, {16, "Closed"}});
}
inline std::string ToString(PopupClosingReason reason) {
    return detail::FlagsText(static_cast<std::int32_t>(reason), {{1, "NotClosedByUser"},
                                                                 {2, "Accept"},
                                                                 {4, "Decline"},
                                                                 {8, "Close"},
                                                                 {16, "Next"},
                                                                 {32, "Back"},
                                                                 {64, "AcceptError"},
                                                                 {128, "DeclineError"}});
}
inline std::ostream& operator<<(std::ostream& out, PopupTransitionState state) {
    return out << ToString(state);
}
inline std::ostream& operator<<(std::ostream& out, PopupClosingReason reason) {
    return out << ToString(reason);
}

namespace detail {

// A popup kind by its name where its enumeration has a ToString, else by its number.
template <class T>
std::string PopupKindText(const T& kind) {
    if constexpr (requires {
                      { ToString(kind) } -> std::convertible_to<std::string>;
                  }) {
        return ToString(kind);
    } else {
        return std::to_string(static_cast<std::int64_t>(kind));
    }
}

}  // namespace detail

// The popup root's state, over T, the game's enumeration of popup kinds. Default: the start state, no popup
// up (T's zero value names no kind).
template <class T>
struct PopupState {
    PopupClosingReason ClosingReason = PopupClosingReason::NotClosedByUser;
    PopupTransitionState TransitionState = PopupTransitionState::Closed;
    // The screen that was current when the popup was displayed.
    MenuType OriginMenu = MenuType::LoadingMenu;
    T CustomInfo{};

    // "From SplashMenu, custom info ApplicationQuit, transition state Opening, closing reason NotClosedByUser"
    std::string ToString() const {
        return "From " + screens::ToString(OriginMenu) + ", custom info " + detail::PopupKindText(CustomInfo) +
               ", transition state " + screens::ToString(TransitionState) + ", closing reason " +
               screens::ToString(ClosingReason);
    }

    bool operator==(const PopupState&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const PopupState& state) { return out << state.ToString(); }
};

// Show the popup of this kind.
template <class T>
struct WantToShowPopup {
    T CustomInfo{};
    bool operator==(const WantToShowPopup&) const = default;
};

// Close the open popup for this reason.
struct WantToHidePopup {
    PopupClosingReason Reason = PopupClosingReason::NotClosedByUser;
    bool operator==(const WantToHidePopup&) const = default;
};

// The popup state as a reactive value: read it at any moment or watch it. Only the popup controller sets it.
template <class T>
class IPopupController {
public:
    virtual ~IPopupController() = default;
    virtual std::shared_ptr<rx::IReadOnlyReactiveProperty<PopupState<T>>> CurrentPopupState() const = 0;
};

// The phase of the popup root, whatever the kind; for readers that are not generic over the popup kinds.
class ICurrentPopupTransitionState {
public:
    virtual ~ICurrentPopupTransitionState() = default;
    virtual PopupTransitionState CurrentPopupTransitionState() const = 0;
};

}  // namespace screens
