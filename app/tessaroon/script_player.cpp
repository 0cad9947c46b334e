/*
 * Carries out the commands of an input script against the running game, in order. Update keeps
 * handing the current command to Run until one has to wait or a press is still going on. Run feeds
 * taps and the back key to the input feeder, and reads the journal for screen and popup waits.
 * FindScriptTarget turns a tap's target into a scene object, from the container's bindings first
 * and then from the scene hierarchies. A tap that cannot be made throws ScriptRunError and leaves
 * the script at that command.
 */
#include "app/tessaroon/script_player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "app/tessaroon/game_journal.h"
#include "app/tessaroon/pointer_clicks.h"
#include "contracts/ui/click_stream.h"
#include "platform/di/container.h"
#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "platform/engine/component.h"
#include "platform/engine/graphics.h"
#include "platform/engine/input.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "ui/feedback_button_script.h"

namespace tessaroon {
namespace {

// Resolves a T under the identifier and returns the scene object it belongs to. No binding, a
// failed resolve, a destroyed component or a T that is not a component all give nullptr, so the
// caller can go on to the next type.
template <class T>
std::shared_ptr<engine::SceneObject> BoundObject(di::Container& container, std::string_view identifier) {
    std::shared_ptr<T> bound;
    try {
        bound = container.TryResolve<T>(identifier);
    } catch (const std::exception&) {
        // Several bindings under the identifier: take the first.
        try {
            const auto all = container.ResolveAll<T>(identifier);
            if (!all.empty())
                bound = all.front();
        } catch (const std::exception&) {
        }
    }
    if (!bound)
        return nullptr;
    if constexpr (std::is_same_v<T, engine::SceneObject>) {
        return bound;
    } else {
        // T may be an interface such as ui::IClickStream, so whether the bound object is a
        // component is only known at run time. IsDestroyed is asked before Owner, since the
        // container can still hold a component that is gone from the scene.
        const auto component = std::dynamic_pointer_cast<engine::Component>(bound);
        if (!component || component->IsDestroyed())
            return nullptr;
        try {
            engine::SceneObject& owner = component->Owner();
            // Shares ownership with what shared_from_this returns but points at owner, so the
            // result has the right type even if that call yields a pointer to a base class. It
            // throws when no shared_ptr owns the object, which gives nullptr below.
            return std::shared_ptr<engine::SceneObject>(owner.shared_from_this(), &owner);
        } catch (const std::exception&) {
            return nullptr;
        }
    }
}

// Splits a path at its slashes. One empty name makes the whole path invalid and the result empty,
// as for "", "Menu/" or "Menu//Play". The names are views into the path, so its characters must
// outlive them.
std::vector<std::string_view> Names(std::string_view path) {
    std::vector<std::string_view> names;
    std::size_t at = 0;
    // The test is <= so that an empty path or a trailing slash still yields a last, empty name.
    // For "a/", at becomes 2, equal to the size, and the substring there is empty, which gets the
    // path rejected below.
    while (at <= path.size()) {
        const std::size_t slash = std::min(path.find('/', at), path.size());
        names.push_back(path.substr(at, slash - at));
        at = slash + 1;
    }
    for (const std::string_view name : names) {
        if (name.empty())
            return {};
    }
    return names;
}

// Compares from the last name upwards, one parent per name: for "Panel/Play" the object must be
// Play and its parent Panel. Running out of parents is a mismatch. An empty list would match
// everything, so callers return before searching with one.
bool EndsWith(const engine::SceneObject& object, const std::vector<std::string_view>& names) {
    const engine::SceneObject* at = &object;
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        if (!at || at->Name() != *name)
            return false;
        at = at->Parent();
    }
    return true;
}

std::shared_ptr<engine::SceneObject> FindEndingWith(const std::shared_ptr<engine::SceneObject>& object,
                                                    const std::vector<std::string_view>& names) {
    // An inactive object closes off its whole branch. As the search starts at a root, whatever it
    // returns has only active ancestors.
    if (!object->ActiveSelf())
        return nullptr;
    if (EndsWith(*object, names))
        return object;
    for (const auto& child : object->Children()) {
        if (auto found = FindEndingWith(child, names))
            return found;
    }
    return nullptr;
}

// Whether the object or an active object under it shows the text.
bool Shows(const engine::SceneObject& object, std::string_view text) {
    for (const auto& shown : object.GetComponentsInChildren<engine::Text>()) {
        // The whole text must be equal: "2" does not match "12".
        if (shown->VisibleText() == text)
            return true;
    }
    return false;
}

// The first active object, depth first, whose last names are the path's and that shows the text.
std::shared_ptr<engine::SceneObject> FindShowing(const std::shared_ptr<engine::SceneObject>& object,
                                                 const std::vector<std::string_view>& names, std::string_view text) {
    if (!object->ActiveSelf())
        return nullptr;
    // Unlike in FindEndingWith, a match of the names alone does not end the search. If the first
    // of several equally named tiles shows another text, the search goes on to its children and
    // then its siblings.
    if (EndsWith(*object, names) && Shows(*object, text))
        return object;
    for (const auto& child : object->Children()) {
        if (auto found = FindShowing(child, names, text))
            return found;
    }
    return nullptr;
}

// The 3D camera of the game screen: non-interface objects are seen through it.
const engine::Camera* WorldCamera(di::Container* container) {
    if (!container)
        return nullptr;
    // Without a camera the result is nullptr. Objects on a canvas can still be tapped then, while
    // for others ScreenPointOf gives no point and Run throws.
    try {
        return container->TryResolve<engine::Camera>("Game/Camera3D").get();
    } catch (const std::exception&) {
        return nullptr;
    }
}

// Rounds to whole units for the journal line only; the tap itself is fed unrounded. snprintf cuts
// off an overlong number instead of writing past the buffer.
std::string Point(const glm::vec2& point) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.0f, %.0f)", static_cast<double>(point.x), static_cast<double>(point.y));
    return text;
}

}  // namespace

std::shared_ptr<engine::SceneObject> FindScriptTarget(const engine::SceneManager& scenes, di::Container* container,
                                                      std::string_view identifier, std::string_view showing) {
    // A shown text skips the bindings and the path from a root, and searches the active scene
    // completely before the kept one.
    if (!showing.empty()) {
        const std::vector<std::string_view> names = Names(identifier);
        if (names.empty())
            return nullptr;
        for (const engine::Scene* scene : {&scenes.ActiveScene(), &scenes.DontDestroyOnLoadScene()}) {
            for (const auto& root : scene->GetRootObjects()) {
                if (auto found = FindShowing(root, names, showing))
                    return found;
            }
        }
        return nullptr;
    }
    if (container) {
        // The list is built in full before the loop starts, so all eight lookups run each time and
        // their order only decides which wins. The object may be inactive; Run checks that.
        for (const auto& found :
             {BoundObject<engine::Button>(*container, identifier),
              BoundObject<ui::FeedbackButtonScript>(*container, identifier),
              BoundObject<ui::IClickStream>(*container, identifier),
              BoundObject<engine::RectTransform>(*container, identifier),
              BoundObject<engine::CanvasGroup>(*container, identifier),
              BoundObject<engine::Graphic>(*container, identifier), BoundObject<engine::Canvas>(*container, identifier),
              BoundObject<engine::SceneObject>(*container, identifier)}) {
            if (found)
                return found;
        }
    }
    const std::vector<std::string_view> names = Names(identifier);
    if (names.empty())
        return nullptr;
    // A full path from a root first, then the first active object, depth first, whose last names are the path's.
    for (const engine::Scene* scene : {&scenes.ActiveScene(), &scenes.DontDestroyOnLoadScene()}) {
        for (const auto& root : scene->GetRootObjects()) {
            if (root->Name() != names.front())
                continue;
            // Must come before the substr below: for a single name, its length plus one is past
            // the end of the identifier and substr would throw.
            if (names.size() == 1)
                return root;
            // Drops the root's name and the slash: "Menu/Panel/Play" becomes "Panel/Play". If this
            // root has no such descendant, later roots of the same name are still tried.
            if (auto found = root->Find(identifier.substr(names.front().size() + 1)))
                return found;
        }
    }
    for (const engine::Scene* scene : {&scenes.ActiveScene(), &scenes.DontDestroyOnLoadScene()}) {
        for (const auto& root : scene->GetRootObjects()) {
            if (auto found = FindEndingWith(root, names))
                return found;
        }
    }
    return nullptr;
}

ScriptPlayer::ScriptPlayer(InputScript script, GameJournal& journal) : script_(std::move(script)), journal_(journal) {}

// Returns an empty string once the script is finished, as next_ is then past the last command.
std::string ScriptPlayer::Waiting() const {
    if (Finished())
        return {};
    const ScriptCommand& command = script_.Commands[next_];
    return script_.Where(command) + "still waiting for \"" + Describe(command) + "\"";
}

void ScriptPlayer::Update(const engine::SceneManager& scenes, di::Container* container, std::int64_t frame,
                          double gameTime) {
    // Several commands can finish in one frame, since a wait already satisfied leads straight to
    // the next command. A tap at frame 10 sets busyUntil_ to 12, so nothing more runs until frame
    // 12.
    while (!Finished() && frame >= busyUntil_) {
        if (!Run(script_.Commands[next_], scenes, container, frame, gameTime))
            return;
        // Makes the next command note its own start. Otherwise a second wait in a row would count
        // from the beginning of the first and end too early.
        waiting_ = false;
        ++next_;
    }
}

bool ScriptPlayer::Run(const ScriptCommand& command, const engine::SceneManager& scenes, di::Container* container,
                       std::int64_t frame, double gameTime) {
    // The start is noted when the command is first tried, not when the one before it was. A wait
    // that follows a tap at frame 10 counts from frame 12.
    if (!waiting_) {
        waiting_ = true;
        waitFrom_ = frame;
        waitFromTime_ = gameTime;
    }
    switch (command.Kind) {
        case ScriptCommandKind::Tap: {
            // The target is looked up only when the tap is due, and a missing one throws at once
            // instead of being waited for. A script must therefore wait for the screen before
            // tapping on it.
            const auto target = FindScriptTarget(scenes, container, command.Target, command.Showing);
            if (!target)
                throw ScriptRunError(script_.Where(command) + "the scene has no object \"" + command.Target + "\"" +
                                     (command.Showing.empty() ? "" : " showing \"" + command.Showing + "\""));
            // Needed because a binding can lead to an inactive object; only the searches by the
            // end of a path skip those.
            if (!target->ActiveInHierarchy())
                throw ScriptRunError(script_.Where(command) + "the object \"" + command.Target +
                                     "\" is not active, so it cannot be tapped");
            const auto point = ScreenPointOf(*target, WorldCamera(container));
            if (!point || !std::isfinite(point->x) || !std::isfinite(point->y))
                throw ScriptRunError(script_.Where(command) + "the object \"" + command.Target +
                                     "\" is not on the screen (no canvas and no game camera)");
            engine::InputFeeder::Tap(*point);
            journal_.Line("input: " + Describe(command) + " at " + Point(*point));
            // The command counts as done now, before the game has read the press. A script whose
            // last command is a tap is thus finished at once, and needs a wait after it for the
            // click to happen during the run.
            busyUntil_ = frame + 2;
            return true;
        }
        case ScriptCommandKind::Back:
            engine::InputFeeder::PressKey(engine::KeyCode::Escape);
            journal_.Line("input: back key");
            busyUntil_ = frame + 2;
            return true;
        case ScriptCommandKind::WaitScreen: {
            const auto& state = journal_.CurrentMenuState();
            // No menu state in the journal yet counts as not open, so the script keeps waiting.
            return state && state->IsOpen(command.Screen);
        }
        case ScriptCommandKind::WaitPopup: {
            const auto& state = journal_.CurrentPopupState();
            // The right popup is not enough: while it is still in transition the script waits, so
            // that a following tap meets an opened popup.
            return state && state->CustomInfo == command.Popup &&
                   state->TransitionState == screens::PopupTransitionState::Opened;
        }
        case ScriptCommandKind::WaitFrames:
            return frame - waitFrom_ >= command.Frames;
        case ScriptCommandKind::WaitSeconds:
            return gameTime - waitFromTime_ >= command.Seconds;
        case ScriptCommandKind::AtFrame:
            // Compares with the frame number itself, not with a start. If that frame has already
            // passed, the command is done at once.
            return frame >= command.Frames;
    }
    return true;
}

}  // namespace tessaroon
