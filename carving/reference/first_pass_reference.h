#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

// The first phase's hit loop written plainly: serial, in index order, every vertex updated in place. Kept as the
// yardstick the job-system path must match bit for bit.
namespace carving::reference {

struct FirstPassState {
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> targetPositions;
    std::vector<std::int32_t> cubesHitCount;
    // Squared distances of the last scoring, one per vertex.
    std::vector<float> sqrMagnitudes;
};

struct FirstPassHits {
    bool finished = false;
    std::vector<std::int32_t> pointsHitThisFrame;
};

// Every hit of one frame, changing `state` in place; a hit that does not bring its hit vertex closer to its
// target puts it on its target. std::invalid_argument when `sculptStrength` is not above 0 or the buffers do
// not fit one another.
FirstPassHits CarveFirstPass(FirstPassState& state, float sculptStrength, float sculptRadius, float totalHeightToCarve,
                             float firstPhaseHeightToCarve, float boundsCenterY);

}  // namespace carving::reference
