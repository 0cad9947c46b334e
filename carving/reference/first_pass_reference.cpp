/*
 * Carves a block towards its targets, one hit after another, until the frame's depth is used up or
 * no vertex is left to move. Each round measures distances, picks the best-scoring vertex, marks
 * cubes with arrived corners and then moves the vertices around the hit. The caller's state is
 * changed in place and the cube marks carry over to later calls.
 */
#include "carving/reference/first_pass_reference.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "carving/mesh_math.h"

namespace carving::reference {

FirstPassHits CarveFirstPass(FirstPassState& state, float sculptStrength, float sculptRadius, float totalHeightToCarve,
                             float firstPhaseHeightToCarve, float boundsCenterY) {
    // Written as a negation so that NaN is rejected too.
    if (!(sculptStrength > 0.0f))
        throw std::invalid_argument("sculptStrength must be above 0");
    const std::size_t n = state.vertices.size();
    if (n % 8 != 0 || state.targetPositions.size() != n || state.cubesHitCount.size() != n / 8)
        throw std::invalid_argument("The first pass needs 8 vertices and one target per vertex for every cube");
    state.sqrMagnitudes.assign(n, 0.0f);
    std::vector<glm::vec3>& v = state.vertices;
    std::vector<glm::vec3>& t = state.targetPositions;
    std::vector<float>& s = state.sqrMagnitudes;

    FirstPassHits hits;
    std::size_t hitCount = 0;
    while (true) {
        for (std::size_t j = 0; j < n; ++j)
            s[j] = SqrMagnitude(t[j] - v[j]);

        std::size_t b = 0;
        bool found = false;
        float bestScore = 0.0f;
        for (std::size_t j = 0; j < n; ++j) {
            // Vertices nearer than 0.01 to their target count as arrived; the negated test also
            // skips a NaN distance.
            if (!(s[j] >= 0.0001f))
                continue;
            const float score = v[j].y + 0.1f * s[j];
            if (!found || score > bestScore) {
                b = j;
                bestScore = score;
                found = true;
            }
        }
        if (!found) {
            hits.finished = true;
            break;
        }

        // With a centre of 2, a total of 4.4 and a phase height of 1, the top is 4.2: a hit at y =
        // 3.5 leaves a depth of 0.3, one at 3.0 leaves 0 and ends the frame unfinished.
        const float depth =
            std::max(0.0f, firstPhaseHeightToCarve - (boundsCenterY + totalHeightToCarve * 0.5f - v[b].y));
        if (!(depth > 0.0f))
            break;

        for (std::size_t c = 0; c < n / 8; ++c) {
            for (std::size_t m = 0; m < 8; ++m) {
                const std::size_t j = 8 * c + m;
                if (v[j].y >= v[b].y - 0.005f && s[j] < 0.0001f)
                    state.cubesHitCount[c] |= 1 << m;
            }
        }

        // Index order matters: once b has been moved, the vertices after it measure their weight
        // from its new position.
        for (std::size_t l = 0; l < n; ++l) {
            if (state.cubesHitCount[l / 8] != 0) {
                // Collapses the cube onto its first corner's target. That target is rewritten with
                // its own value, so the other seven corners still read the right point.
                v[l] = t[8 * (l / 8)];
                t[l] = v[l];
                continue;
            }
            if (s[l] > 0.0001f) {
                // The weight is 1 at the hit and falls with squared distance; the minimum stops a
                // vertex from overshooting its target.
                const float w = std::exp(-SqrMagnitude(v[b] - v[l]) * sculptRadius);
                v[l] = v[l] + Normalize(t[l] - v[l]) * std::min(std::sqrt(s[l]), w * sculptStrength);
            }
            // Guarantees progress. A step lost to rounding, or a distance of exactly 0.0001 that
            // the test above leaves unmoved, would otherwise get the same vertex picked forever.
            if (l == b && !(SqrMagnitude(t[l] - v[l]) < s[l]))
                v[l] = t[l];
        }

        // Caps the reported list at n entries, while the carving itself goes on.
        if (hitCount < n) {
            hits.pointsHitThisFrame.push_back(static_cast<std::int32_t>(b));
            ++hitCount;
        }
    }
    return hits;
}

}  // namespace carving::reference
