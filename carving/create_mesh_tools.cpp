/*
 * Builds two tool meshes vertex by vertex: a cone and a sanding block. Vertices are not shared
 * between faces, so each face can carry its own flat normal, computed from its corners with Cross.
 * Corner order matters throughout, since it sets both the triangle's winding and the side its
 * normal points to. Each builder fills plain vectors and hands them to a new engine::Mesh at the
 * end.
 */
#include "carving/create_mesh_tools.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "carving/mesh_math.h"

namespace carving {

namespace {

glm::vec3 Cross(const glm::vec3& a, const glm::vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

}  // namespace

std::shared_ptr<engine::Mesh> CreateMeshTools::CreateCone(std::int32_t triangleCount, float radius, float length) {
    if (triangleCount < 1)
        throw std::invalid_argument("A cone needs at least one side triangle, got " + std::to_string(triangleCount));
    const auto n = static_cast<std::size_t>(triangleCount);
    // Two triangles per segment with three vertices each. The sides fill the first half and the
    // base the second: with 8 segments, sides are 0 to 23 and base triangles 24 to 47.
    std::vector<glm::vec3> vertices(6 * n);
    std::vector<glm::vec3> normals(6 * n);
    std::vector<std::int32_t> triangles(6 * n);
    for (std::size_t i = 0; i < triangles.size(); ++i)
        triangles[i] = static_cast<std::int32_t>(i);

    const float step = 6.2831855f / static_cast<float>(triangleCount);
    const glm::vec3 apex(0.0f, 0.0f, 0.0f);
    const glm::vec3 middle(0.0f, 0.0f, -0.9f * length);
    float theta = 0.0f;
    for (std::size_t s = 0; s < n; ++s) {
        const float next = theta + step;
        const glm::vec3 first(std::cos(theta) * radius, std::sin(theta) * radius, -length);
        // The last segment ends on the exact starting point. Adding up float steps doesn't return
        // to precisely a full turn, and the rim would be left with a tiny gap.
        const glm::vec3 second = s + 1 == n ? glm::vec3(radius, 0.0f, -length)
                                            : glm::vec3(std::cos(next) * radius, std::sin(next) * radius, -length);

        const std::size_t side = 3 * s;
        vertices[side] = first;
        vertices[side + 1] = second;
        vertices[side + 2] = apex;
        // Seen from the tip, first then second runs counter-clockwise, so the normal points away
        // from the axis. Swapping them would turn it inwards.
        const glm::vec3 sideNormal = Normalize(Cross(first - apex, second - apex));
        normals[side] = normals[side + 1] = normals[side + 2] = sideNormal;

        const std::size_t base = 3 * n + 3 * s;
        vertices[base] = first;
        vertices[base + 1] = middle;
        vertices[base + 2] = second;
        // The base runs first, middle, second, the reverse of the side's rim order, so its normal
        // points towards -z, out of the cone.
        const glm::vec3 baseNormal = Normalize(Cross(second - middle, first - middle));
        normals[base] = normals[base + 1] = normals[base + 2] = baseNormal;
        theta = next;
    }

    auto mesh = std::make_shared<engine::Mesh>("Cone");
    mesh->SetVertices(vertices);
    mesh->SetNormals(normals);
    mesh->SetTriangles(triangles);
    return mesh;
}

std::shared_ptr<engine::Mesh> CreateMeshTools::CreateSandDownTool(float smallWidth, float smallHeight, float bigWidth,
                                                                  float bigHeight, float smallDepth, float bigDepth) {
    const float a = smallWidth / 2.0f;
    const float b = smallHeight / 2.0f;
    const float A = bigWidth / 2.0f;
    const float B = bigHeight / 2.0f;
    // With smallDepth 2 and bigDepth 1 the box runs from z = -3 to z = -1, and the slopes cover
    // the last unit up to the plate at 0.
    const float zb = -(smallDepth + bigDepth);
    const float zf = -bigDepth;
    using Quad = std::array<glm::vec3, 4>;
    // The corners of each quad go round its edge in an order that makes the normal below point
    // outwards for positive sizes; keep that order when changing a face.
    const std::array<Quad, 10> quads = {{
        {{{-a, -b, zb}, {-a, b, zb}, {a, b, zb}, {a, -b, zb}}},    // back
        {{{a, -b, zb}, {a, b, zb}, {a, b, zf}, {a, -b, zf}}},      // right
        {{{a, -b, zf}, {a, b, zf}, {A, B, 0}, {A, -B, 0}}},        // right slope
        {{{A, -B, 0}, {A, B, 0}, {-A, B, 0}, {-A, -B, 0}}},        // plate
        {{{-A, -B, 0}, {-A, B, 0}, {-a, b, zf}, {-a, -b, zf}}},    // left slope
        {{{-a, -b, zf}, {-a, b, zf}, {-a, b, zb}, {-a, -b, zb}}},  // left
        {{{-a, b, zb}, {-a, b, zf}, {a, b, zf}, {a, b, zb}}},      // top
        {{{-a, b, zf}, {-A, B, 0}, {A, B, 0}, {a, b, zf}}},        // top slope
        {{{a, -b, zb}, {a, -b, zf}, {-a, -b, zf}, {-a, -b, zb}}},  // bottom
        {{{a, -b, zf}, {A, -B, 0}, {-A, -B, 0}, {-a, -b, zf}}},    // bottom slope
    }};
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> normals;
    std::vector<std::int32_t> triangles;
    vertices.reserve(40);
    normals.reserve(40);
    triangles.reserve(60);
    for (const Quad& quad : quads) {
        const auto c0 = static_cast<std::int32_t>(vertices.size());
        // Three corners are enough for the normal because each quad is flat, the slopes included:
        // their two long edges are parallel.
        const glm::vec3 normal = Normalize(Cross(quad[1] - quad[0], quad[2] - quad[0]));
        for (const glm::vec3& corner : quad) {
            vertices.push_back(corner);
            normals.push_back(normal);
        }
        // Both triangles share the diagonal from corner 0 to corner 2. The third quad starts at c0
        // = 8 and gives 8, 9, 10 and 8, 10, 11.
        for (const std::int32_t corner : {0, 1, 2, 0, 2, 3})
            triangles.push_back(c0 + corner);
    }
    auto mesh = std::make_shared<engine::Mesh>("SandDownTool");
    mesh->SetVertices(vertices);
    mesh->SetNormals(normals);
    mesh->SetTriangles(triangles);
    return mesh;
}

}  // namespace carving
