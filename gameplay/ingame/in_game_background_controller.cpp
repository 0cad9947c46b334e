/*
 * Turns each level that becomes current into a picture, a tint and an active state for two image
 * objects. The subscription hands a level to Show, which works out its number, returns if that
 * number is already up, and otherwise gets a sprite through LoadPicture. A picture that fails to
 * load is logged and comes back as null, so the rest of the update still runs.
 */
#include "gameplay/ingame/in_game_background_controller.h"

#include <exception>

#include <fmt/format.h>

#include "platform/engine/color_utility.h"
#include "platform/engine/log.h"
#include "platform/engine/png_file.h"
#include "platform/engine/rect.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene_object.h"
#include "platform/rx/rx.h"

namespace gameplay {

int InGameBackgroundController::BackgroundIndex(std::int32_t levelIndex) {
    // In 64 bits, so that the lowest index does not overflow.
    const std::int64_t remainder = (static_cast<std::int64_t>(levelIndex) - 1) % NbBackgrounds;
    // The C++ remainder takes the sign of the dividend, hence the correction: level 0 gives -1 % 6
    // = -1, then 5, then background 6. Level 7 gives 0, then background 1.
    return static_cast<int>(remainder < 0 ? remainder + NbBackgrounds : remainder) + 1;
}

std::string InGameBackgroundController::NumberedBackgroundName(int index) {
    return fmt::format(fmt::runtime(NumberedBackgroundFormat), index);
}

void InGameBackgroundController::InitializeController() {
    Disposable->Add(rx::From(currentLevelStream_).Subscribe([this](const CurrentLevelStream::ObservedType& level) {
        if (!level) {
            engine::Log::Warning("InGameBackgroundController - a level was loaded without its configuration");
            return;
        }
        Show(*level);
    }));
}

void InGameBackgroundController::Show(const data::ILevelConfiguration<levels::LevelConfigData>& level) {
    const int index = BackgroundIndex(level.LevelIndex());
    // currentBackIndex_ starts at -1, which no level maps to, so the first level gets past this
    // test.
    if (index == currentBackIndex_)
        return;
    // Resources are not cached: letting the picture go unloads it once the image drops it too.
    if (currentSprite_.HasValue)
        currentSprite_ = {};

    const levels::LevelConfigData& data = level.LevelConfigData();
    std::shared_ptr<engine::Sprite> picture;
    if (data.WithUvAndTexture) {
        picture = LoadPicture(data.BackgroundTextureName, level.Id());
        imageColor_->Owner().SetActive(true);
        engine::Color tint;
        if (!engine::ColorUtility::TryParseHtmlString(data.BackgroundColorHex, tint)) {
            engine::Log::Warning("InGameBackgroundController - the background colour of level " + level.Id() +
                                 " is not an HTML colour; the default tint is used");
            tint = FallbackColor.ToColor();
        }
        imageColor_->SetColor(tint);
    } else {
        picture = LoadPicture(NumberedBackgroundName(index), level.Id());
        imageColor_->SetColor(engine::Color::White());
        // The tint goes back to white as well, so no colour of an earlier level stays on the
        // hidden image.
        imageColor_->Owner().SetActive(false);
    }
    // With no picture the field stays empty, and the image below is given null rather than keeping
    // the previous level's picture.
    if (picture)
        currentSprite_ = framework::Optionals::Of(picture);
    image_->SetSprite(picture);
    currentBackIndex_ = index;
}

std::shared_ptr<engine::Sprite> InGameBackgroundController::LoadPicture(const std::string& name,
                                                                        const std::string& levelId) {
    // Loading fails in two ways, an exception for a file that does not read and null for a missing
    // one; both end as a warning and a null sprite.
    std::shared_ptr<engine::Texture2D> texture;
    try {
        texture = engine::Resources::LoadTexture(name);
    } catch (const engine::ImageFileError& error) {
        engine::Log::Warning("InGameBackgroundController - the background of level " + levelId +
                             " does not read: " + error.what());
        return nullptr;
    }
    if (!texture) {
        engine::Log::Warning("InGameBackgroundController - level " + levelId + " has no background picture \"" + name +
                             "\" in the resources");
        return nullptr;
    }
    // The rectangle starts at 0,0 and takes the full width and height, so the sprite covers the
    // whole texture.
    const float width = static_cast<float>(texture->Width());
    const float height = static_cast<float>(texture->Height());
    return std::make_shared<engine::Sprite>(texture->Name(), texture, engine::Rect{0.0f, 0.0f, width, height},
                                            glm::vec2(0.5f, 0.5f));
}

}  // namespace gameplay
