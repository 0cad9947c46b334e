/*
 * Runs the carving controller in a real container against hand-driven neighbours and records what
 * it puts out. A test adjusts the economy, configuration, settings or assets first, calls Start to
 * bind and subscribe, then loads a level and steps frames. Saves, end triggers and phase flags
 * pile up in the members for the test to compare. The stepping helpers record the flags after each
 * frame, so changes are seen at frame resolution.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "carving/super_mesh_shaper_controller.h"
#include "carving/super_mesh_shaper_installer.h"
#include "carving/testing/carving_world.h"
#include "carving/testing/sculpture_shapes.h"
#include "platform/di/container.h"
#include "platform/engine/testing/engine_scope.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/rx/rx.h"

namespace carving::testing {

// The carving controller with every neighbour by hand, a small box sculpture at resolution 3 and levels of a few
// seconds, stepped in frames of 0.1 s.
class CarvingFixture : public ::testing::Test {
protected:
    using Controller = SuperMeshShaperFromIndependentMeshController;
    using Flags = std::tuple<double, double, double>;

    // Declared first so that it is built before the scene objects below, which need an active
    // scene, and destroyed after them.
    engine::testing::EngineScope engine;
    engine::ScopedLogCapture log;
    CarvingSceneObjects scene;
    CarvingNeighbours world;
    std::shared_ptr<HandEconomy> economy = std::make_shared<HandEconomy>();
    std::shared_ptr<HandConfig> config = std::make_shared<HandConfig>();
    std::shared_ptr<HandRunningLevels> running = std::make_shared<HandRunningLevels>();
    std::shared_ptr<SuperMeshShaperFromIndependentMeshSettings> settings = MakeSettings(3);
    std::unique_ptr<di::Container> container;
    std::shared_ptr<Controller> controller;
    // The id "box" finds the sculpture stored in SetUp, while the texture name matches none of the
    // colours in MakeSettings.
    LevelPtr level = MakeLevel("box", 6, "no-such-texture");

    // Holds the pointers as published, so a save changed later through the same pointer changes
    // here as well; the copies below do not.
    std::vector<gameplay::SaveRunningLevelPtr> published;
    // The save's values at each publication.
    std::vector<gameplay::SaveRunningLevel> publishedValues;
    int endTriggers = 0;
    std::vector<Flags> flags;
    std::vector<rx::Subscription> watches;

    static constexpr std::chrono::milliseconds Frame{100};

    void SetUp() override {
        // A static of the controller, which would otherwise carry its value from one test into the
        // next.
        Controller::CurrentAvatarToolColor = 0;
        // Applies to the settings object present now; a test that puts another one in its place
        // has to set the models on it too.
        SetAvatarModels(*settings);
        world.assets->objects["box"] =
            MakeSculptureObject(FlatBox(glm::vec3(-1.0f, 0.0f, -1.0f), glm::vec3(1.0f, 2.5f, 1.0f)));
        world.assets->objects["ball"] = MakeSculptureObject(SeamedSphere(glm::vec3(0.0f, 1.5f, 0.0f), 1.2f, 8, 6));
    }

    void TearDown() override {
        // The callbacks capture this fixture; dropping them first keeps whatever the controller
        // emits while being disposed out of the records.
        watches.clear();
        if (container)
            container->Dispose();
    }

    // Binds the instances the members hold at this moment, so replacing economy, config, running
    // or settings afterwards does not reach the controller.
    void Start() {
        container = std::make_unique<di::Container>();
        auto& c = *container;
        scene.Bind(c);
        world.Bind(c);
        c.Bind<gameplay::IUserAttributesController>().FromInstance(economy);
        c.Bind<gameplay::IBoosterStateStream>().FromInstance(economy);
        c.Bind<data::IConfigValuesService>().FromInstance(config);
        c.Bind<gameplay::IAllSavesRunningLevels>().FromInstance(running);
        c.Install<SuperMeshShaperFromIndependentMeshInstaller>(settings);
        c.Start();
        controller = c.Resolve<Controller>();
        watches.push_back(rx::From(std::static_pointer_cast<gameplay::ISaveRunningLevelStream>(controller))
                              .Subscribe([this](const gameplay::SaveRunningLevelPtr& save) {
                                  published.push_back(save);
                                  publishedValues.push_back(*save);
                              }));
        watches.push_back(
            rx::From(std::static_pointer_cast<screens::IEndGameTriggerStream>(controller)).Subscribe([this](rx::Unit) {
                ++endTriggers;
            }));
        // Runs the loop once with no time passing, so the first recorded flags are those from
        // before the clock moves.
        engine.loop.Step(std::chrono::nanoseconds(0));
        RecordFlags();
    }

    Flags CurrentFlags() const { return {economy->first.Value(), economy->second.Value(), economy->third.Value()}; }
    // The flags as each frame leaves them, each change once.
    void RecordFlags() {
        // Consecutive equal states collapse: ten frames at (0, 0, 0) give one entry. A state that
        // is left and comes back later is recorded again.
        if (flags.empty() || flags.back() != CurrentFlags())
            flags.push_back(CurrentFlags());
    }

    // Advances in separate 0.1 s frames; five of them cover the 0.5 s start delay from
    // MakeSettings.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine.loop.Step(Frame);
            RecordFlags();
        }
    }

    // Steps until the end trigger or `limit` frames; the number of frames stepped.
    int StepToEnd(int limit = 2000) {
        // Waits for a trigger beyond those already counted, so it also works for a second level. A
        // result equal to `limit` can mean that no trigger came, so check endTriggers; the default
        // 2000 frames are 200 s.
        const int before = endTriggers;
        int frames = 0;
        while (endTriggers == before && frames < limit) {
            Step();
            ++frames;
        }
        return frames;
    }

    // Steps until the flags say `phase` runs.
    int StepUntil(const Flags& phase, int limit = 2000) {
        // Returns 0 if the flags already match. The doubles are compared exactly, and a result
        // equal to `limit` may mean the phase was not reached.
        int frames = 0;
        while (CurrentFlags() != phase && frames < limit) {
            Step();
            ++frames;
        }
        return frames;
    }

    // Steps no frame, neither between loading and opening nor after, so work that waits for a
    // frame is still pending on return.
    void LoadAndOpen(const LevelPtr& which) {
        world.Load(which);
        world.OpenInGame();
    }
};

}  // namespace carving::testing
