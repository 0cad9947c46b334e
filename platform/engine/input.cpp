/*
 * Turns fed touch and key events into the per-frame state that game code polls. InputFeeder's
 * methods queue events, AdvanceFrame applies them once a frame, and until it runs the Input
 * getters keep answering from the frame before. A press and its release land in separate frames,
 * so polling once a frame sees both; an event that comes too early waits in the queue. The mouse
 * is derived from the fingers: one that goes down while no other has the role acts as button 0.
 * Both classes share one static state, which Reset empties.
 */
#include "platform/engine/input.h"

#include <algorithm>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

namespace {

enum class EventKind { TouchDown, TouchMove, TouchUp, KeyDown, KeyUp };

struct Event {
    EventKind kind;
    int id;  // finger or key
    glm::vec2 position{0.0f};
};

struct Finger {
    Touch touch;
    // Position at the start of the frame, from which deltaPosition is measured.
    glm::vec2 previous{0.0f};
};

struct State {
    std::vector<Event> pending;
    std::vector<Finger> fingers;
    std::set<int> keysHeld;
    std::set<int> keysDown;
    std::set<int> keysUp;

    // Finger that plays the mouse. It keeps the role through the frame in which it lifts, so that
    // pointerUp can be reported.
    std::optional<int> pointerFinger;
    bool pointerHeld = false;
    bool pointerDown = false;
    bool pointerUp = false;
    glm::vec2 pointerPosition{0.0f};
};

State& TheState() {
    static State state;
    return state;
}

// The result points into the fingers vector, so it must not be kept across a push_back or an
// erase.
Finger* FindFinger(State& state, int fingerId) {
    for (Finger& finger : state.fingers) {
        if (finger.touch.fingerId == fingerId)
            return &finger;
    }
    return nullptr;
}

bool IsOver(TouchPhase phase) {
    return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
}

// Applies one event to this frame; false when it must wait for the next frame.
bool Apply(State& state, const Event& event) {
    switch (event.kind) {
        case EventKind::TouchDown: {
            Finger* finger = FindFinger(state, event.id);
            if (finger != nullptr) {
                // The same finger lifted in this frame: it comes down again in the next one.
                if (IsOver(finger->touch.phase))
                    return false;
                // A second down of a finger already on the screen is dropped, its position
                // included.
                return true;
            }
            Finger added;
            added.touch = Touch{event.id, event.position, glm::vec2(0.0f), TouchPhase::Began};
            added.previous = event.position;
            state.fingers.push_back(added);
            return true;
        }
        case EventKind::TouchMove: {
            Finger* finger = FindFinger(state, event.id);
            if (finger == nullptr)
                return true;
            if (IsOver(finger->touch.phase))
                return false;
            finger->touch.position = event.position;
            if (finger->touch.phase == TouchPhase::Began)
                finger->previous = event.position;
            return true;
        }
        case EventKind::TouchUp: {
            Finger* finger = FindFinger(state, event.id);
            if (finger == nullptr)
                return true;
            // A lift in the same frame as the press waits, so Began stays visible for a whole
            // frame. A Tap on an idle finger gives Began in frame 1 and Ended in frame 2, and the
            // finger is gone in frame 3.
            if (finger->touch.phase == TouchPhase::Began || IsOver(finger->touch.phase))
                return false;
            finger->touch.phase = TouchPhase::Ended;
            return true;
        }
        case EventKind::KeyDown:
            if (state.keysUp.contains(event.id))
                return false;
            // A repeated down of a held key is dropped and doesn't report a new press.
            if (state.keysHeld.insert(event.id).second)
                state.keysDown.insert(event.id);
            return true;
        case EventKind::KeyUp:
            if (state.keysDown.contains(event.id))
                return false;
            if (state.keysHeld.erase(event.id) > 0)
                state.keysUp.insert(event.id);
            return true;
    }
    return true;
}

bool IsTouchEvent(EventKind kind) {
    return kind == EventKind::TouchDown || kind == EventKind::TouchMove || kind == EventKind::TouchUp;
}

void Feed(EventKind kind, int id, const glm::vec2& position = glm::vec2(0.0f)) {
    TheState().pending.push_back(Event{kind, id, position});
}

}  // namespace

bool Input::GetMouseButton(int button) {
    return button == 0 && TheState().pointerHeld;
}
bool Input::GetMouseButtonDown(int button) {
    return button == 0 && TheState().pointerDown;
}
bool Input::GetMouseButtonUp(int button) {
    return button == 0 && TheState().pointerUp;
}
glm::vec2 Input::MousePosition() {
    return TheState().pointerPosition;
}

int Input::TouchCount() {
    return static_cast<int>(TheState().fingers.size());
}

// The index is a place in this frame's list, not a finger id, and places shift when an earlier
// finger is removed. A lifted finger is still listed during the frame in which it ended.
Touch Input::GetTouch(int index) {
    const State& state = TheState();
    if (index < 0 || index >= static_cast<int>(state.fingers.size())) {
        throw std::out_of_range("There is no touch " + std::to_string(index) + "; the frame has " +
                                std::to_string(state.fingers.size()));
    }
    return state.fingers[static_cast<std::size_t>(index)].touch;
}

bool Input::GetKey(KeyCode key) {
    return TheState().keysHeld.contains(static_cast<int>(key));
}
bool Input::GetKeyDown(KeyCode key) {
    return TheState().keysDown.contains(static_cast<int>(key));
}
bool Input::GetKeyUp(KeyCode key) {
    return TheState().keysUp.contains(static_cast<int>(key));
}

void InputFeeder::TouchDown(int fingerId, const glm::vec2& position) {
    Feed(EventKind::TouchDown, fingerId, position);
}
void InputFeeder::TouchMove(int fingerId, const glm::vec2& position) {
    Feed(EventKind::TouchMove, fingerId, position);
}
void InputFeeder::TouchUp(int fingerId) {
    Feed(EventKind::TouchUp, fingerId);
}

void InputFeeder::Tap(const glm::vec2& position, int fingerId) {
    TouchDown(fingerId, position);
    TouchUp(fingerId);
}

void InputFeeder::KeyDown(KeyCode key) {
    Feed(EventKind::KeyDown, static_cast<int>(key));
}
void InputFeeder::KeyUp(KeyCode key) {
    Feed(EventKind::KeyUp, static_cast<int>(key));
}

void InputFeeder::PressKey(KeyCode key) {
    KeyDown(key);
    KeyUp(key);
}

void InputFeeder::AdvanceFrame() {
    State& state = TheState();

    // What lifted last frame is gone; what stayed starts this frame at rest.
    std::erase_if(state.fingers, [](const Finger& finger) { return IsOver(finger.touch.phase); });
    // Before this frame's events: a finger that lifted and comes down again with the same id is a new press.
    if (state.pointerFinger && FindFinger(state, *state.pointerFinger) == nullptr)
        state.pointerFinger.reset();
    for (Finger& finger : state.fingers) {
        finger.previous = finger.touch.position;
        finger.touch.phase = TouchPhase::Stationary;
    }
    state.keysDown.clear();
    state.keysUp.clear();

    // Events wait in order: once one of a finger or key waits, the later ones of the same source wait too.
    std::vector<Event> waiting;
    // The flag in the pair keeps finger 0 and key 0 apart.
    std::set<std::pair<bool, int>> blocked;
    for (const Event& event : state.pending) {
        const std::pair<bool, int> source{IsTouchEvent(event.kind), event.id};
        if (blocked.contains(source) || !Apply(state, event)) {
            blocked.insert(source);
            waiting.push_back(event);
        }
    }
    state.pending = std::move(waiting);

    for (Finger& finger : state.fingers) {
        Touch& touch = finger.touch;
        // Several moves in one frame give a single delta, from the frame's start to the last
        // position. Moving from 10 to 15 and back to 10 gives 0, and the touch stays Stationary. A
        // finger that moves and lifts in one frame stays Ended but carries its delta.
        touch.deltaPosition = touch.phase == TouchPhase::Began ? glm::vec2(0.0f) : touch.position - finger.previous;
        if (touch.phase == TouchPhase::Stationary && touch.deltaPosition != glm::vec2(0.0f)) {
            touch.phase = TouchPhase::Moved;
        }
    }

    // The primary pointer.
    state.pointerDown = false;
    state.pointerUp = false;
    // The role goes to a finger that begins in this frame. If the primary finger lifts while a
    // second one rests on the screen, the second isn't promoted; the next new press is.
    if (!state.pointerFinger) {
        for (const Finger& finger : state.fingers) {
            if (finger.touch.phase == TouchPhase::Began) {
                state.pointerFinger = finger.touch.fingerId;
                state.pointerDown = true;
                break;
            }
        }
    }
    state.pointerHeld = false;
    if (state.pointerFinger) {
        // FindFinger can't return null here: a pointer finger that was gone has been reset above,
        // and no finger has been removed since.
        const Touch& touch = FindFinger(state, *state.pointerFinger)->touch;
        state.pointerPosition = touch.position;
        state.pointerHeld = !IsOver(touch.phase);
        state.pointerUp = IsOver(touch.phase);
    }
}

void InputFeeder::Reset() {
    TheState() = State{};
}

}  // namespace engine
