#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/color.h"

namespace engine {

class Texture2D;  // platform/engine/graphics.h

// Pixel layouts of the textures the game makes.
enum class TextureFormat { RGB24, RGBA32 };

// A cube of voxels. Pixels are set in bulk, index x + y·width + z·width·height, and take effect on Apply; headless,
// the applied pixels are kept for reading.
class Texture3D final {
public:
    // The largest edge a volume texture may have.
    static constexpr std::int32_t MaxSize = 2048;

    // std::invalid_argument for an edge below 1 or above MaxSize.
    Texture3D(std::int32_t width, std::int32_t height, std::int32_t depth, TextureFormat format, bool mipChain);

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    std::int32_t Depth() const { return depth_; }
    TextureFormat Format() const { return format_; }
    // 1 without a mip chain, otherwise down to 1×1×1.
    std::int32_t MipmapCount() const { return mipmapCount_; }

    // std::invalid_argument unless there is one colour per voxel.
    void SetPixels(std::vector<Color> colors);
    void Apply() {
        applied_ = pending_;
        ++applyCount_;
    }

    // The pixels as last applied (empty before the first Apply).
    const std::vector<Color>& AppliedPixels() const { return applied_; }
    int ApplyCount() const { return applyCount_; }

private:
    std::string name_;
    std::int32_t width_;
    std::int32_t height_;
    std::int32_t depth_;
    TextureFormat format_;
    std::int32_t mipmapCount_ = 1;
    std::vector<Color> pending_;
    std::vector<Color> applied_;
    int applyCount_ = 0;
};

// Material properties are named ("_Color"); a name is resolved once to a number that names it from then on.
class MaterialProperty {
public:
    // The same number for the same name, for the whole run. Safe from any thread.
    static int PropertyToID(std::string_view name);
    // The name of a resolved number; std::out_of_range for a number never handed out.
    static std::string NameOf(int id);
};

// The look of a mesh renderer: a shader name and named colour, texture and float properties. A copy is an
// independent material with the same values (the textures themselves are shared).
class MeshMaterial {
public:
    MeshMaterial() = default;
    explicit MeshMaterial(std::string shaderName) : shaderName_(std::move(shaderName)) {}

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& ShaderName() const { return shaderName_; }

    void SetColor(std::string_view name, const Color& color) { SetColor(MaterialProperty::PropertyToID(name), color); }
    void SetColor(int id, const Color& color) { colors_[id] = color; }
    // An unset colour reads as (0, 0, 0, 0).
    Color GetColor(std::string_view name) const { return GetColor(MaterialProperty::PropertyToID(name)); }
    Color GetColor(int id) const;
    bool HasColor(std::string_view name) const { return colors_.contains(MaterialProperty::PropertyToID(name)); }

    void SetTexture(std::string_view name, std::shared_ptr<Texture2D> texture) {
        SetTexture(MaterialProperty::PropertyToID(name), std::move(texture));
    }
    void SetTexture(int id, std::shared_ptr<Texture2D> texture) { textures_[id] = std::move(texture); }
    // An unset texture reads as none.
    std::shared_ptr<Texture2D> GetTexture(std::string_view name) const {
        return GetTexture(MaterialProperty::PropertyToID(name));
    }
    std::shared_ptr<Texture2D> GetTexture(int id) const;

    void SetFloat(std::string_view name, float value) { SetFloat(MaterialProperty::PropertyToID(name), value); }
    void SetFloat(int id, float value) { floats_[id] = value; }
    // An unset float reads as 0.
    float GetFloat(std::string_view name) const { return GetFloat(MaterialProperty::PropertyToID(name)); }
    float GetFloat(int id) const;
    bool HasFloat(std::string_view name) const { return floats_.contains(MaterialProperty::PropertyToID(name)); }

private:
    std::string name_;
    std::string shaderName_;
    std::map<int, Color> colors_;
    std::map<int, std::shared_ptr<Texture2D>> textures_;
    std::map<int, float> floats_;
};

}  // namespace engine
