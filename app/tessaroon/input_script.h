#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "contracts/screens/menu_type.h"
#include "contracts/screens/popup_type.h"

// The executable's input script: one command per line, run one after the other; a wait holds the commands after
// it until it ends. '#' starts a comment; blank lines are skipped.
//
//   tap <identifier>           a tap on the scene object (a container identifier or a path of object names)
//   tap <path> showing <text>  a tap on the first active object at that path that shows the text (itself or
//                              an object under it), as a player taps the tile that reads "1"
//   back                       the back key
//   wait screen <MenuType>     until that screen is shown (open, its change done)
//   wait popup <PopupType>     until that popup is open
//   wait <N> frames            N frames from now
//   wait <S> seconds           S seconds of game time from now
//   at frame <N>               until frame N (at once when it has passed)

namespace tessaroon {

enum class ScriptCommandKind { Tap, Back, WaitScreen, WaitPopup, WaitFrames, WaitSeconds, AtFrame };

struct ScriptCommand {
    ScriptCommandKind Kind = ScriptCommandKind::Back;
    // The line it was read from, from 1.
    int Line = 0;
    // The tap's identifier.
    std::string Target;
    // The text the tapped object shows; empty when the tap does not ask.
    std::string Showing;
    screens::MenuType Screen = screens::MenuType::LoadingMenu;
    screens::PopupType Popup = screens::PopupType::GDPR;
    // Frames of a frame wait, the frame of "at frame".
    std::int64_t Frames = 0;
    double Seconds = 0.0;

    bool operator==(const ScriptCommand&) const = default;
};

// A line that is not a command: "file:line: what is wrong".
class InputScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct InputScript {
    // The name the messages use for the script (its path as given).
    std::string Name;
    std::vector<ScriptCommand> Commands;

    // "name:line: " for messages about a command.
    std::string Where(const ScriptCommand& command) const { return Name + ":" + std::to_string(command.Line) + ": "; }
};

// Reads every line of `text`; the first bad line raises InputScriptError, so nothing runs from a bad script.
InputScript ParseInputScript(std::string_view text, const std::string& name);
// The same for a file; InputScriptError also when it cannot be read.
InputScript LoadInputScript(const std::string& path);

// How a command reads in the journal ("tap Splash/PlayButton", "wait screen SplashMenu").
std::string Describe(const ScriptCommand& command);

}  // namespace tessaroon
