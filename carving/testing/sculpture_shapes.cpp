/*
 * Builds small procedural meshes for carving tests, and the mesh state those tests can start from.
 * The sphere, box, scattered points and joined shapes gather positions, normals and indices in
 * local vectors and pass them to MakeMesh, so they share one mesh name and index format. A
 * finished mesh can be merged with others through Join or turned into a SculptMeshState by
 * ReadSculpture, and SameBits compares vector arrays exactly. Nothing is kept between calls.
 */
#include "carving/testing/sculpture_shapes.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>

namespace carving::testing {

SculptMeshState ReadSculpture(const std::shared_ptr<engine::Mesh>& mesh) {
    SculptMeshState state;
    state.insideMesh = mesh;
    const std::size_t count = mesh->Vertices().size();
    state.insideMeshVerticesBufferArray = mesh->Vertices();
    state.insideMeshTrianglesBufferArray = mesh->Triangles();
    // Index i must address the same vertex in the position, normal, colour and UV2 arrays, so an
    // absent array is filled to the vertex count. Only an empty array is replaced; one of another
    // length passes through as it is.
    state.insideMeshNormalsBufferArray =
        mesh->Normals().empty() ? std::vector<glm::vec3>(count, glm::vec3(0.0f)) : mesh->Normals();
    state.insideMeshColorsBufferArray =
        mesh->Colors().empty() ? std::vector<engine::Color>(count, engine::Color{}) : mesh->Colors();
    state.insideMeshColorsBuffer = state.insideMeshColorsBufferArray;
    state.insideMeshUV2Buffer.assign(count, glm::vec2(0.0f));
    return state;
}

std::shared_ptr<engine::Mesh> MakeMesh(std::vector<glm::vec3> vertices, std::vector<glm::vec3> normals,
                                       std::vector<std::int32_t> triangles) {
    auto mesh = std::make_shared<engine::Mesh>("sculpture");
    // 32-bit indices let a joined mesh go past the 65,536 vertices that 16-bit ones can address.
    mesh->SetIndexFormat(engine::IndexFormat::UInt32);
    mesh->SetVertices(vertices);
    mesh->SetNormals(normals);
    mesh->SetTriangles(triangles);
    return mesh;
}

// Lays out (rows + 1) × (columns + 1) vertices row by row from the +y pole down. Both counts must
// be positive, since each is a divisor. With 4 columns and 2 rows there are 15 vertices and 16
// triangles.
std::shared_ptr<engine::Mesh> SeamedSphere(glm::vec3 centre, float radius, int columns, int rows) {
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> normals;
    std::vector<std::int32_t> triangles;
    for (int r = 0; r <= rows; ++r) {
        const float phi = std::numbers::pi_v<float> * static_cast<float>(r) / static_cast<float>(rows);
        for (int c = 0; c <= columns; ++c) {
            // Column `columns` repeats column 0 exactly, as a texture seam does.
            const int wrapped = c == columns ? 0 : c;
            // The angle is taken from column 0 because the sine of a float 2π is not exactly zero,
            // which would leave the two seam columns a few bits apart.
            const float theta =
                2.0f * std::numbers::pi_v<float> * static_cast<float>(wrapped) / static_cast<float>(columns);
            const glm::vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
            vertices.push_back(centre + radius * n);
            normals.push_back(n);
        }
    }
    const int stride = columns + 1;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // The vertex below a is a + stride. With 4 columns the stride is 5, so r = 1, c = 2
            // gives a = 7 and the triangles (7, 12, 8) and (8, 12, 13).
            const int a = r * stride + c;
            triangles.insert(triangles.end(), {a, a + stride, a + 1, a + 1, a + stride, a + stride + 1});
        }
    }
    return MakeMesh(std::move(vertices), std::move(normals), std::move(triangles));
}

// Emits six faces of four vertices, 24 vertices and 36 indices in all. The normals point outward
// only while lo is below hi on each axis.
std::shared_ptr<engine::Mesh> FlatBox(glm::vec3 lo, glm::vec3 hi) {
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> normals;
    std::vector<std::int32_t> triangles;
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            glm::vec3 normal(0.0f);
            normal[axis] = side == 0 ? -1.0f : 1.0f;
            const int u = (axis + 1) % 3;
            const int v = (axis + 2) % 3;
            const auto base = static_cast<std::int32_t>(vertices.size());
            for (int k = 0; k < 4; ++k) {
                glm::vec3 p(0.0f);
                p[axis] = side == 0 ? lo[axis] : hi[axis];
                // Corners k = 0 to 3 run round the face as (lo, lo), (hi, lo), (hi, hi), (lo, hi)
                // in (u, v), so the fan from base covers it with two triangles that share the
                // diagonal 0–2.
                p[u] = (k == 1 || k == 2) ? hi[u] : lo[u];
                p[v] = (k >= 2) ? hi[v] : lo[v];
                vertices.push_back(p);
                normals.push_back(normal);
            }
            triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    }
    return MakeMesh(std::move(vertices), std::move(normals), std::move(triangles));
}

std::shared_ptr<engine::Mesh> ScatteredPoints(std::uint32_t seed, int count) {
    std::mt19937 random(seed);
    // Dropping the low 8 bits leaves 24, which a float holds exactly, so the result stays below 1;
    // the full 32 bits could round up to 1.
    auto unit = [&random] { return static_cast<float>(random() >> 8) / 16777216.0f; };
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> normals;
    for (int i = 0; i < count; ++i) {
        glm::vec3 p;
        const std::uint32_t kind = random() % 10;
        // Roughly one point in ten copies an earlier position and one in ten lands just beside
        // one. The first point has nothing to copy, and the empty check also keeps the modulo from
        // dividing by zero.
        if (kind == 0 && !vertices.empty()) {
            p = vertices[random() % vertices.size()];
        } else if (kind == 1 && !vertices.empty()) {
            p = vertices[random() % vertices.size()] + glm::vec3(1e-6f, 0.0f, -1e-6f);
        } else {
            p = glm::vec3(unit() * 4.0f - 2.0f, unit() * 4.0f, unit() * 4.0f - 2.0f);
        }
        // Each component lies in [-1, 1) and the vector is not normalised.
        const glm::vec3 n(unit() * 2.0f - 1.0f, unit() * 2.0f - 1.0f, unit() * 2.0f - 1.0f);
        vertices.push_back(p);
        normals.push_back(n);
    }
    return MakeMesh(std::move(vertices), std::move(normals), {});
}

std::shared_ptr<engine::Mesh> Join(std::span<const std::shared_ptr<engine::Mesh>> meshes) {
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> normals;
    std::vector<std::int32_t> triangles;
    for (const auto& mesh : meshes) {
        // Taken before this mesh's vertices are appended: after a 24-vertex box, index 0 of the
        // next mesh becomes 24. Every input needs one normal per vertex, or the normals of later
        // meshes slide onto the wrong vertices.
        const auto base = static_cast<std::int32_t>(vertices.size());
        vertices.insert(vertices.end(), mesh->Vertices().begin(), mesh->Vertices().end());
        normals.insert(normals.end(), mesh->Normals().begin(), mesh->Normals().end());
        for (const std::int32_t t : mesh->Triangles())
            triangles.push_back(base + t);
    }
    return MakeMesh(std::move(vertices), std::move(normals), std::move(triangles));
}

::testing::AssertionResult SameBits(std::span<const glm::vec3> expected, std::span<const glm::vec3> actual) {
    if (expected.size() != actual.size())
        return ::testing::AssertionFailure() << "sizes " << expected.size() << " and " << actual.size();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // By bytes, 0.0 and -0.0 differ while a NaN equals the same NaN pattern, the reverse of
        // float ==. The message prints six significant digits by default, so differing entries can
        // look alike.
        if (std::memcmp(&expected[i], &actual[i], sizeof(glm::vec3)) != 0) {
            return ::testing::AssertionFailure()
                   << "entry " << i << ": expected (" << expected[i].x << ", " << expected[i].y << ", " << expected[i].z
                   << "), got (" << actual[i].x << ", " << actual[i].y << ", " << actual[i].z << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace carving::testing
