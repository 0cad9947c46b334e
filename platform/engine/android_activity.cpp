/*
 * Ends the program by asking the current frame loop, if there is one, to quit.
 */
#include "platform/engine/android_activity.h"

#include "platform/engine/frame_loop.h"

namespace engine {

AndroidActivity AndroidActivity::CurrentActivity() {
    return AndroidActivity();
}

void AndroidActivity::Finish() {
    if (FrameLoop* loop = FrameLoop::TryCurrent())
        loop->Quit();
}

}  // namespace engine
