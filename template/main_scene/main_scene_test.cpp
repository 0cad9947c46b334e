#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/engine/frame_loop.h"
#include "platform/engine/log.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/engine/testing/scoped_paths.h"
#include "platform/engine/testing/scoped_time.h"
#include "platform/prefs/testing/scoped_preference_store.h"
#include "template/main_scene/template_scenes.h"

namespace baselode {
namespace {

using namespace std::chrono_literals;

class TemplateMainScene : public ::testing::Test {
protected:
    engine::ScopedVirtualTime time;
    engine::ScopedLogCapture log;
    engine::ScopedTempDataFolder data;
    prefs::ScopedPreferenceStore preferences;
    engine::ScopedAssetsFolder content{std::string(TESS_CONTENT_DIR)};
    engine::FrameLoop loop;
    engine::SceneManager scenes;

    std::string Errors() {
        std::string all;
        for (const auto& message : log.Sink().Messages(engine::LogLevel::Error))
            all += message + "\n";
        return all;
    }

    di::Container& Load() {
        RegisterTemplateScenes(scenes);
        scenes.LoadScene(MainSceneIndex);
        loop.Step(10ms);
        EXPECT_EQ(scenes.ActiveScene().Name(), "Main");
        EXPECT_NE(scenes.ActiveScene().GetContainer(), nullptr);
        EXPECT_EQ(Errors(), "");
        return *scenes.ActiveScene().GetContainer();
    }
};

TEST_F(TemplateMainScene, StartsWithEveryFeatureAndNoError) {
    Load();
}

}  // namespace
}  // namespace baselode
