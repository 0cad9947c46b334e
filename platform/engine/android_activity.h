#pragma once

namespace engine {

// The bridge to the Android platform's classes, as far as the program uses it: the current activity. Headless,
// the activity is the running application, and finishing it ends the frame loop.
class AndroidActivity {
public:
    // The engine's current activity.
    static AndroidActivity CurrentActivity();

    // Ends the application: the frame loop stops after the frame in progress. Without a loop it does nothing.
    void Finish();

private:
    AndroidActivity() = default;
};

}  // namespace engine
