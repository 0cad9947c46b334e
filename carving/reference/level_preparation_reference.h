#pragma once

#include <cstdint>

#include "carving/level_precomputed_infos.h"
#include "platform/engine/mesh.h"

namespace carving::reference {

// The level preparation of the production path, made with the plain loops alone: the yardstick for what
// carving::PrepareLevel gives.
LevelPrecomputedInfos PrepareLevel(const engine::Mesh& sculpture, std::int32_t resolution, std::uint32_t randomSeed,
                                   bool randomPolishing);

}  // namespace carving::reference
