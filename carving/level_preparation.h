#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "carving/level_precomputed_infos.h"
#include "platform/engine/mesh.h"

namespace carving {

// What a level start without baked data computes from its sculpture, gathered as baked data: the averaged normals
// (as colours), the block of `resolution` cubes along each edge with its targets, and the repaint order. Runs the
// level start's own steps on the engine's job system, over the buffers it reads from its own copy of the mesh;
// `sculpture` is left as it was. The seed is recorded only with polishing.
LevelPrecomputedInfos PrepareLevel(const std::shared_ptr<engine::Mesh>& sculpture, std::int32_t resolution,
                                   std::uint32_t randomSeed, bool randomPolishing);

// The first field and entry where `actual` differs from `expected` bit for bit, described with both values; empty
// when they are the same.
std::optional<std::string> FirstDifference(const LevelPrecomputedInfos& expected, const LevelPrecomputedInfos& actual);

}  // namespace carving
