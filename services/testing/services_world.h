#pragma once

#include <chrono>
#include <memory>

#include "data/preferences/testing/preference_fakes.h"
#include "data/preferences/user_account_and_preferences_controller.h"
#include "framework/di_container_extensions.h"
#include "platform/di/container.h"
#include "platform/engine/testing/engine_scope.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/prefs/testing/scoped_preference_store.h"

// What the platform-service tests share: a headless engine (virtual clock, frame loop, scenes), a preference
// store of the test's own with the real preferences controller on it, a container and a log capture.

namespace services::testing {

using data::testing::MakeStream;
using data::testing::SubjectStream;

class ServicesWorld {
public:
    ServicesWorld() { loop.Step(std::chrono::milliseconds(0)); }
    // A store that outlives one world: two worlds over the same file are two runs of the game.
    explicit ServicesWorld(const std::string& preferencesFile) : preferences(preferencesFile) {
        loop.Step(std::chrono::milliseconds(0));
    }

    // Binds the preferences controller (and its toggle requests) before the test's own bindings.
    void BindPreferences() {
        toggles.Bind(container);
        framework::DiContainerExtensions::BindController<data::UserAccountAndPreferencesController>(container);
    }

    data::IUserAccountAndPreferencesController& Preferences() {
        return *container.Resolve<data::IUserAccountAndPreferencesController>();
    }

    // Steps frames of 100 ms until `duration` has passed.
    void Advance(std::chrono::milliseconds duration) { loop.StepFor(duration, std::chrono::milliseconds(100)); }

    engine::testing::EngineScope engine;
    engine::FrameLoop& loop = engine.loop;
    engine::ScopedLogCapture log;
    prefs::ScopedPreferenceStore preferences;
    data::testing::ToggleStreams toggles;
    di::Container container;
};

}  // namespace services::testing
