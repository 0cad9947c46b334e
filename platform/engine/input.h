#pragma once

#include <cstdint>

#include <glm/glm.hpp>

namespace engine {

// Keys, numbered as their characters where they have one. Escape is what the Android back button sends.
enum class KeyCode : std::int32_t {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Alpha0 = 48,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A = 97,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    UpArrow = 273,
    DownArrow = 274,
    RightArrow = 275,
    LeftArrow = 276,
    RightShift = 303,
    LeftShift = 304,
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen in the current frame. Positions are screen pixels from the lower-left corner.
struct Touch {
    int fingerId = 0;
    glm::vec2 position = glm::vec2(0.0f);
    // Movement since the previous frame; zero in the frame the finger came down.
    glm::vec2 deltaPosition = glm::vec2(0.0f);
    TouchPhase phase = TouchPhase::Began;

    bool operator==(const Touch&) const = default;
};

// What the player does, as seen by the current frame. The state changes only in the frame loop's input phase, so
// a "this frame" answer holds for exactly one frame. The device has no mouse: the primary pointer (mouse button
// 0) is the first finger that came down while no finger held it, and it is released when that finger lifts.
class Input {
public:
    // Only button 0, the primary pointer, is ever down.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // Where the primary pointer is, or was last.
    static glm::vec2 MousePosition();

    // Fingers of this frame, those that lifted in it included, in the order they came down.
    static int TouchCount();
    // std::out_of_range past the last touch.
    static Touch GetTouch(int index);

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
};

// Feeds input, from tests and from the game's executable. What is fed waits for the next input phase; a finger
// or key that goes down and up before it is seen goes down in that frame and up in the next, so no press is lost.
class InputFeeder {
public:
    static void TouchDown(int fingerId, const glm::vec2& position);
    static void TouchMove(int fingerId, const glm::vec2& position);
    static void TouchUp(int fingerId);
    // A finger down and up at one place.
    static void Tap(const glm::vec2& position, int fingerId = 0);

    static void KeyDown(KeyCode key);
    static void KeyUp(KeyCode key);
    // A key down and up.
    static void PressKey(KeyCode key);

    // Applies what was fed: called by the scene manager in the input phase of every frame.
    static void AdvanceFrame();
    // Forgets every finger, key and pending event.
    static void Reset();
};

}  // namespace engine
