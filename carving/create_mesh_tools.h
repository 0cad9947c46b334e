#pragma once

#include <cstdint>
#include <memory>

#include "platform/engine/mesh.h"

namespace carving {

// The procedural meshes of the tool avatars.
class CreateMeshTools {
public:
    // A cone with its tip at the origin and its body along −z: `triangleCount` side triangles around the rim at
    // z = −length, each followed by a base triangle to a middle sunk to −0.9·length; every triangle has its own
    // three vertices (6·triangleCount), with flat normals.
    static std::shared_ptr<engine::Mesh> CreateCone(std::int32_t triangleCount, float radius, float length);

    // A sanding block: a small box between z = −(smallDepth + bigDepth) and z = −bigDepth joined by four slanted
    // faces to a plate at z = 0 facing +z; 10 quads of 4 vertices, two triangles each, flat normals.
    static std::shared_ptr<engine::Mesh> CreateSandDownTool(float smallWidth, float smallHeight, float bigWidth,
                                                            float bigHeight, float smallDepth, float bigDepth);
};

}  // namespace carving
