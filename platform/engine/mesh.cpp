/*
 * Implements a mesh that checks each change before storing it, and the components that show a mesh
 * and its materials. The mesh setters throw before they write, so the index format, vertices,
 * channels and triangles keep agreeing with each other, and each successful geometry change raises
 * the version. The filter and the renderer share one scheme: they hold shared pointers, and a flag
 * says whether the held mesh or first material is already their own copy. The getters that hand
 * out something to modify make that copy on the first call.
 */
#include "platform/engine/mesh.h"

#include <limits>
#include <utility>

#include <fmt/format.h>

#include "platform/engine/material.h"

namespace engine {

namespace {

// 16-bit indices run from 0 to 65535, hence 65536 vertices. The 32-bit limit is that of a signed
// integer, because triangles are stored as int32_t.
std::int64_t MaxVertices(IndexFormat format) {
    return format == IndexFormat::UInt16 ? Mesh::MaxVerticesUInt16 : std::numeric_limits<std::int32_t>::max();
}

const char* FormatName(IndexFormat format) {
    return format == IndexFormat::UInt16 ? "16-bit" : "32-bit";
}

}  // namespace

void Mesh::SetIndexFormat(IndexFormat format) {
    if (static_cast<std::int64_t>(vertices_.size()) > MaxVertices(format))
        throw MeshError(fmt::format("Mesh \"{}\": {} vertices do not fit {} indices (at most {})", name_,
                                    vertices_.size(), FormatName(format), MaxVertices(format)));
    indexFormat_ = format;
    ++version_;
}

void Mesh::SetVertices(std::span<const glm::vec3> vertices) {
    const auto count = static_cast<std::int64_t>(vertices.size());
    if (count > MaxVertices(indexFormat_))
        throw MeshError(fmt::format("Mesh \"{}\": {} vertices do not fit {} indices (at most {})", name_, count,
                                    FormatName(indexFormat_), MaxVertices(indexFormat_)));
    // Only the upper bound needs checking, since SetTriangles never stores a negative index. This
    // must run before the assignment, so that a refusal leaves the old vertices in place. With
    // triangles 0, 1, 2 a count of 2 is refused at index 2.
    for (const std::int32_t index : triangles_) {
        if (index >= count)
            throw MeshError(fmt::format("Mesh \"{}\": {} vertices are fewer than the triangles use (index {})", name_,
                                        count, index));
    }
    vertices_.assign(vertices.begin(), vertices.end());
    // Present channels follow the vertex count; absent ones stay absent.
    const auto size = vertices_.size();
    // Empty means absent, so going down to zero vertices also drops the channels, and adding
    // vertices later does not bring them back.
    if (!normals_.empty())
        normals_.resize(size, glm::vec3(0.0f));
    if (!colors_.empty())
        colors_.resize(size, Color::Clear());
    if (!uv_.empty())
        uv_.resize(size, glm::vec2(0.0f));
    if (!uv2_.empty())
        uv2_.resize(size, glm::vec2(0.0f));
    ++version_;
}

template <class T>
void Mesh::SetChannel(std::vector<T>& channel, std::span<const T> values, const char* channelName) {
    // An empty span passes whatever the vertex count and removes the channel. On a mesh without
    // vertices it is the only input accepted.
    if (!values.empty() && values.size() != vertices_.size())
        throw MeshError(fmt::format("Mesh \"{}\": {} {} given for {} vertices", name_, values.size(), channelName,
                                    vertices_.size()));
    channel.assign(values.begin(), values.end());
    ++version_;
}

void Mesh::SetNormals(std::span<const glm::vec3> normals) {
    SetChannel(normals_, normals, "normals");
}

void Mesh::SetColors(std::span<const Color> colors) {
    SetChannel(colors_, colors, "colours");
}

void Mesh::SetUv(std::span<const glm::vec2> uv) {
    SetChannel(uv_, uv, "texture coordinates");
}

void Mesh::SetUv2(std::span<const glm::vec2> uv2) {
    SetChannel(uv2_, uv2, "second texture coordinates");
}

void Mesh::SetTriangles(std::span<const std::int32_t> triangles) {
    // Zero indices pass this test and the loop below, so an empty span removes the triangles.
    if (triangles.size() % 3 != 0)
        throw MeshError(fmt::format("Mesh \"{}\": {} triangle indices are not a whole number of triangles", name_,
                                    triangles.size()));
    const auto count = static_cast<std::int64_t>(vertices_.size());
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        if (triangles[i] < 0 || triangles[i] >= count)
            throw MeshError(fmt::format("Mesh \"{}\": triangle index {} at position {} is outside the {} vertices",
                                        name_, triangles[i], i, count));
    }
    triangles_.assign(triangles.begin(), triangles.end());
    ++version_;
}

// Empties vertices and triangles together, whereas SetVertices with an empty span would throw
// while triangles still refer to vertices.
void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    colors_.clear();
    uv_.clear();
    uv2_.clear();
    triangles_.clear();
    ++version_;
}

// The version is left out, so two meshes with the same name, format and data are equal however
// many changes each has gone through.
bool Mesh::operator==(const Mesh& other) const {
    return name_ == other.name_ && indexFormat_ == other.indexFormat_ && vertices_ == other.vertices_ &&
           normals_ == other.normals_ && colors_ == other.colors_ && uv_ == other.uv_ && uv2_ == other.uv2_ &&
           triangles_ == other.triangles_;
}

// A copy shows the same mesh as the original, as a shared mesh: its first GetMesh() makes its own instance.
MeshFilter::MeshFilter(const MeshFilter& other) : Component(other), sharedMesh_(other.sharedMesh_) {}

// Clears the flag whichever mesh is given, so the next GetMesh copies it before handing it out.
void MeshFilter::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    sharedMesh_ = std::move(mesh);
    ownsInstance_ = false;
}

std::shared_ptr<Mesh> MeshFilter::GetMesh() {
    if (!ownsInstance_) {
        if (sharedMesh_) {
            auto instance = std::make_shared<Mesh>(*sharedMesh_);
            instance->SetName(sharedMesh_->Name() + " Instance");
            // The copy replaces the shared pointer in this holder, so SharedMesh also returns the
            // copy from here on, while other holders keep the original.
            sharedMesh_ = std::move(instance);
        } else {
            sharedMesh_ = std::make_shared<Mesh>();
        }
        ownsInstance_ = true;
    }
    return sharedMesh_;
}

void MeshFilter::SetMesh(std::shared_ptr<Mesh> mesh) {
    sharedMesh_ = std::move(mesh);
    // Null does not count as an instance, so the next GetMesh makes an empty mesh instead of
    // returning null.
    ownsInstance_ = sharedMesh_ != nullptr;
}

// The ownership flag is not copied and starts false, so both renderers point at the same materials
// until one of them calls GetMaterial.
MeshRenderer::MeshRenderer(const MeshRenderer& other) : Component(other), sharedMaterials_(other.sharedMaterials_) {}

std::shared_ptr<MeshMaterial> MeshRenderer::SharedMaterial() const {
    return sharedMaterials_.empty() ? nullptr : sharedMaterials_.front();
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<MeshMaterial> material) {
    if (sharedMaterials_.empty())
        sharedMaterials_.push_back(std::move(material));
    else
        sharedMaterials_.front() = std::move(material);
    ownsInstance_ = false;
}

void MeshRenderer::SetSharedMaterials(std::vector<std::shared_ptr<MeshMaterial>> materials) {
    sharedMaterials_ = std::move(materials);
    ownsInstance_ = false;
}

std::shared_ptr<MeshMaterial> MeshRenderer::GetMaterial() {
    if (!ownsInstance_) {
        std::shared_ptr<MeshMaterial> instance;
        // Null covers both an empty list and an empty first slot; either way a new material is
        // made.
        if (auto shared = SharedMaterial()) {
            instance = std::make_shared<MeshMaterial>(*shared);
            instance->SetName(shared->Name() + " (Instance)");
        } else {
            instance = std::make_shared<MeshMaterial>();
        }
        // Only the first slot becomes the renderer's own; any further materials stay shared.
        if (sharedMaterials_.empty())
            sharedMaterials_.push_back(std::move(instance));
        else
            sharedMaterials_.front() = std::move(instance);
        ownsInstance_ = true;
    }
    // The list cannot be empty here: the flag is set only once a first entry exists, and
    // SetSharedMaterials, which may empty the list, resets it.
    return sharedMaterials_.front();
}

}  // namespace engine
