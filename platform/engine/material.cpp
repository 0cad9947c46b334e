/*
 * Implements volume textures, the process-wide numbering of material property names, and the
 * property lookups of a mesh material. Materials key their maps by the registry's numbers, so one
 * number means the same property in every material.
 */
#include "platform/engine/material.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include <fmt/format.h>

namespace engine {

namespace {

// ids and names mirror each other: names[n] is the name whose entry in ids is n. Both grow
// together under the mutex and nothing is removed, which keeps numbers valid.
struct PropertyRegistry {
    std::mutex mutex;
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};

PropertyRegistry& Registry() {
    static PropertyRegistry registry;
    return registry;
}

// Halves the edge, rounding down, until it is 1: an edge of 4 goes 4, 2, 1 and gives 3 levels, and
// so does 5.
std::int32_t MipmapCountFor(std::int32_t largestEdge) {
    std::int32_t count = 1;
    while (largestEdge > 1) {
        largestEdge /= 2;
        ++count;
    }
    return count;
}

}  // namespace

Texture3D::Texture3D(std::int32_t width, std::int32_t height, std::int32_t depth, TextureFormat format, bool mipChain)
    : width_(width), height_(height), depth_(depth), format_(format) {
    if (width < 1 || height < 1 || depth < 1 || width > MaxSize || height > MaxSize || depth > MaxSize)
        throw std::invalid_argument(fmt::format(
            "A volume texture of {} x {} x {} voxels cannot be made (edges 1 to {})", width, height, depth, MaxSize));
    if (mipChain)
        mipmapCount_ = MipmapCountFor(std::max({width, height, depth}));
}

void Texture3D::SetPixels(std::vector<Color> colors) {
    // Widened before multiplying, because 2048 cubed is 8589934592 and does not fit 32 bits.
    const std::int64_t voxels = static_cast<std::int64_t>(width_) * height_ * depth_;
    if (static_cast<std::int64_t>(colors.size()) != voxels)
        throw std::invalid_argument(
            fmt::format("A volume texture of {} voxels was given {} colours", voxels, colors.size()));
    pending_ = std::move(colors);
}

int MaterialProperty::PropertyToID(std::string_view name) {
    PropertyRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    // The size before insertion is the next free number, so the first name gets 0. For a known
    // name try_emplace changes nothing and yields the old number.
    const auto [it, added] = registry.ids.try_emplace(std::string(name), static_cast<int>(registry.names.size()));
    if (added)
        registry.names.emplace_back(name);
    return it->second;
}

std::string MaterialProperty::NameOf(int id) {
    PropertyRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    if (id < 0 || static_cast<std::size_t>(id) >= registry.names.size())
        throw std::out_of_range(fmt::format("No material property has the number {}", id));
    return registry.names[static_cast<std::size_t>(id)];
}

Color MeshMaterial::GetColor(int id) const {
    const auto it = colors_.find(id);
    return it == colors_.end() ? Color::Clear() : it->second;
}

std::shared_ptr<Texture2D> MeshMaterial::GetTexture(int id) const {
    const auto it = textures_.find(id);
    return it == textures_.end() ? nullptr : it->second;
}

float MeshMaterial::GetFloat(int id) const {
    const auto it = floats_.find(id);
    return it == floats_.end() ? 0.0f : it->second;
}

}  // namespace engine
