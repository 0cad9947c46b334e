#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/tessaroon/input_script.h"

namespace di {
class Container;
}

namespace engine {
class Camera;
class SceneManager;
class SceneObject;
}  // namespace engine

namespace tessaroon {

class GameJournal;

// A command that cannot be carried out in the running game (a tap on an object the scene does not have).
class ScriptRunError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The scene object an input script names: the object of a component or object the container binds under that
// identifier; else the object at that path of names from a root of the active or the kept scene
// ("SplashMenu/Canvas/Play"); else the first active object, depth first, whose own name and its parents' end
// the path ("Row/Left": the left tile of the first row). With a shown text, only the last: the first active
// object at the end of the path that shows it, itself or an active object under it. nullptr when there is none.
std::shared_ptr<engine::SceneObject> FindScriptTarget(const engine::SceneManager& scenes, di::Container* container,
                                                      std::string_view identifier, std::string_view showing = {});

// Plays an input script against the running game, one command after the other, each frame after the input
// phase. Taps and key presses go through engine::InputFeeder, so the frame after, the game reads them as a
// player's; the next command waits until the press is over (two frames). The waits read the screen and popup
// state from the journal, which also gets a line per command carried out.
class ScriptPlayer {
public:
    ScriptPlayer(InputScript script, GameJournal& journal);

    // Carries out what is due in this frame; taps find their targets in `scenes` and `container` (the active
    // scene's, or nullptr). ScriptRunError ("file:line: what is wrong") when a command cannot be carried out.
    void Update(const engine::SceneManager& scenes, di::Container* container, std::int64_t frame, double gameTime);

    bool Finished() const { return next_ >= script_.Commands.size(); }
    // "file:line: still waiting for <command>", for a run that ends before the script.
    std::string Waiting() const;

private:
    // True when the command is done; false while it waits.
    bool Run(const ScriptCommand& command, const engine::SceneManager& scenes, di::Container* container,
             std::int64_t frame, double gameTime);

    InputScript script_;
    GameJournal& journal_;
    std::size_t next_ = 0;
    // A wait in progress: the frame or time it began.
    bool waiting_ = false;
    std::int64_t waitFrom_ = 0;
    double waitFromTime_ = 0.0;
    // No command before this frame: a press is still going on.
    std::int64_t busyUntil_ = 0;
};

}  // namespace tessaroon
