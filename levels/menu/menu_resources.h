#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/engine/graphics.h"

namespace levels {

// The pictures the level menu loads by name from the application's own resources: the category rows'
// backgrounds and the viewer's textures. The composition root fills it; nothing loaded is an empty answer.
class IMenuResources {
public:
    virtual ~IMenuResources() = default;
    virtual std::shared_ptr<engine::Sprite> LoadSprite(const std::string& path) const = 0;
    virtual std::shared_ptr<engine::Texture2D> LoadTexture(const std::string& name) const = 0;
};

// Resources held in memory by name.
class MenuResources final : public IMenuResources {
public:
    void AddSprite(const std::string& path, std::shared_ptr<engine::Sprite> sprite) {
        sprites_[path] = std::move(sprite);
    }
    void AddTexture(const std::string& name, std::shared_ptr<engine::Texture2D> texture) {
        textures_[name] = std::move(texture);
    }
    std::shared_ptr<engine::Sprite> LoadSprite(const std::string& path) const override {
        const auto found = sprites_.find(path);
        return found == sprites_.end() ? nullptr : found->second;
    }
    std::shared_ptr<engine::Texture2D> LoadTexture(const std::string& name) const override {
        const auto found = textures_.find(name);
        return found == textures_.end() ? nullptr : found->second;
    }

private:
    std::map<std::string, std::shared_ptr<engine::Sprite>> sprites_;
    std::map<std::string, std::shared_ptr<engine::Texture2D>> textures_;
};

}  // namespace levels
