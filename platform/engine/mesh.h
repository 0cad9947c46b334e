#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/color.h"
#include "platform/engine/component.h"

namespace engine {

class MeshMaterial;

// Width of the triangle indices. A 16-bit mesh addresses at most 65536 vertices.
enum class IndexFormat { UInt16, UInt32 };

// A mesh change that would leave the mesh inconsistent: the mesh is left as it was.
class MeshError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Geometry as the renderer would take it: positions with optional per-vertex channels (normals, colours, two
// texture-coordinate channels) and a triangle list. Headless: the data is kept for tests and the game to read.
//
// Every channel is either empty (absent) or has one entry per vertex. Changing the vertex count resizes the
// present channels, keeping the leading entries and zero-filling new ones, as long as the triangles stay in range.
class Mesh {
public:
    static constexpr std::int64_t MaxVerticesUInt16 = 65536;

    Mesh() = default;
    explicit Mesh(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    IndexFormat GetIndexFormat() const { return indexFormat_; }
    // Refuses 16 bits while the mesh has more vertices than 16-bit indices address.
    void SetIndexFormat(IndexFormat format);

    std::int32_t VertexCount() const { return static_cast<std::int32_t>(vertices_.size()); }
    const std::vector<glm::vec3>& Vertices() const { return vertices_; }
    const std::vector<glm::vec3>& Normals() const { return normals_; }
    const std::vector<Color>& Colors() const { return colors_; }
    const std::vector<glm::vec2>& Uv() const { return uv_; }
    const std::vector<glm::vec2>& Uv2() const { return uv2_; }
    const std::vector<std::int32_t>& Triangles() const { return triangles_; }

    // Refuses more vertices than the index format addresses, or fewer than the triangles refer to.
    void SetVertices(std::span<const glm::vec3> vertices);
    // The channel setters take an empty span (removes the channel) or one entry per vertex.
    void SetNormals(std::span<const glm::vec3> normals);
    void SetColors(std::span<const Color> colors);
    void SetUv(std::span<const glm::vec2> uv);
    void SetUv2(std::span<const glm::vec2> uv2);
    // Three indices per triangle, each naming an existing vertex.
    void SetTriangles(std::span<const std::int32_t> triangles);

    // Removes every vertex, channel and triangle; keeps the name and the index format.
    void Clear();

    // Counts the changes, so that a test can tell whether the mesh was written.
    std::uint64_t Version() const { return version_; }

    bool operator==(const Mesh& other) const;

private:
    template <class T>
    void SetChannel(std::vector<T>& channel, std::span<const T> values, const char* channelName);

    std::string name_;
    IndexFormat indexFormat_ = IndexFormat::UInt16;
    std::vector<glm::vec3> vertices_;
    std::vector<glm::vec3> normals_;
    std::vector<Color> colors_;
    std::vector<glm::vec2> uv_;
    std::vector<glm::vec2> uv2_;
    std::vector<std::int32_t> triangles_;
    std::uint64_t version_ = 0;
};

// Holds the mesh its object shows. The shared mesh may be used by many holders; GetMesh() hands out the holder's
// own instance, copied from the shared mesh on first use, so that changing it changes no other holder.
class MeshFilter final : public Component {
public:
    MeshFilter() = default;
    MeshFilter(const MeshFilter& other);

    const std::shared_ptr<Mesh>& SharedMesh() const { return sharedMesh_; }
    // Gives the holder a mesh to show; a mesh given this way is the holder's instance only if it was before.
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);

    // The holder's own instance: made on first use from the shared mesh (an empty mesh when there is none) and
    // then shown by the holder.
    std::shared_ptr<Mesh> GetMesh();
    // Shows `mesh` as the holder's own instance.
    void SetMesh(std::shared_ptr<Mesh> mesh);

    bool HasOwnInstance() const { return ownsInstance_; }

private:
    std::shared_ptr<Mesh> sharedMesh_;
    bool ownsInstance_ = false;
};

// Draws the mesh of its object's holder with its materials. The same sharing rule as the holder: GetMaterial()
// hands out the renderer's own copy of its first material.
class MeshRenderer final : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer& other);

    bool Enabled() const { return EnabledFlag(); }
    void SetEnabled(bool enabled) { SetEnabledFlag(enabled); }

    std::shared_ptr<engine::MeshMaterial> SharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<engine::MeshMaterial> material);
    const std::vector<std::shared_ptr<engine::MeshMaterial>>& SharedMaterials() const { return sharedMaterials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<engine::MeshMaterial>> materials);

    // The renderer's own copy of its first material, made on first use (a new material when there is none).
    std::shared_ptr<engine::MeshMaterial> GetMaterial();

private:
    std::vector<std::shared_ptr<engine::MeshMaterial>> sharedMaterials_;
    bool ownsInstance_ = false;
};

}  // namespace engine
