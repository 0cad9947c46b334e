#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "contracts/data/game_configuration.h"
#include "contracts/levels/category_configuration_data.h"
#include "contracts/levels/level_config_data.h"

namespace engine {
class Camera;
class SceneObject;
}  // namespace engine

namespace carving_snapshot {

using Catalogue = std::shared_ptr<data::IGameConfiguration<levels::LevelConfigData, levels::CategoryConfigurationData>>;
using LevelPtr = std::shared_ptr<data::ILevelConfiguration<levels::LevelConfigData>>;

// What a frame of the level shows.
struct LevelView {
    const engine::Camera& camera;
    const std::vector<std::shared_ptr<engine::SceneObject>>& roots;
    const engine::SceneObject& sculpture;
    const engine::SceneObject& block;
    // Frames of the level played so far: 0 right after its start, before its first frame.
    std::int64_t frame;
    // The end-of-level trigger has fired.
    bool ended;
    // What the carving does, by the economy's phase flags: "start" (the delay before phase 1), "phase 1",
    // "pass 2", "pass 3", or "end".
    std::string_view stage;
};

// Plays `level` of `catalogue` from its start, with a new player's economy and no running save, in frames of `step` on
// a virtual clock, on the in-game screen, open and settled, with no rewarded video. `onFrame` sees the level at its
// start and after every frame, and returns false to stop; the play also stops after the frame in which the level
// ends, or once `limit` of level time has passed. The shipped content is read from the engine's read-only assets
// folder.
void PlayLevel(const Catalogue& catalogue, const LevelPtr& level, std::chrono::nanoseconds step,
               std::chrono::nanoseconds limit, const std::function<bool(const LevelView&)>& onFrame);

}  // namespace carving_snapshot
