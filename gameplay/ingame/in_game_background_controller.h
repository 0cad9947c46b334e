#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "contracts/data/game_configuration.h"
#include "contracts/levels/level_config_data.h"
#include "contracts/screens/level_flow_streams.h"
#include "framework/abstract_controller.h"
#include "framework/optional.h"
#include "platform/di/injection.h"
#include "platform/engine/color.h"
#include "platform/engine/graphics.h"

namespace gameplay {

// The game screen's background for each level loaded for play: one of six numbered pictures in turn, or, for a
// level with its own texture, the picture it names with a tint of its own. Only the background's number (its
// level index modulo six) decides whether anything changes.
class InGameBackgroundController final : public framework::AbstractController {
public:
    using Contracts = di::Contracts<>;
    using CurrentLevelStream = screens::ICurrentLevelStream<levels::LevelConfigData>;
    static constexpr const char* ImageId = "Game/BackgroundImage";
    static constexpr const char* ImageColorId = "Game/BackgroundImageColor";
    static constexpr int NbBackgrounds = 6;
    static constexpr const char* NumberedBackgroundFormat = "BackgroundsInGame/Fond-{:02}";
    // The tint of a level whose colour text does not read, in 8-bit channels.
    static constexpr engine::Color32 FallbackColor{253, 229, 193, 255};

    // ((levelIndex − 1) mod 6) + 1, from 1 to 6 for every index (the remainder is taken as non-negative).
    static int BackgroundIndex(std::int32_t levelIndex);
    // "BackgroundsInGame/Fond-01" to "BackgroundsInGame/Fond-06".
    static std::string NumberedBackgroundName(int index);

    int CurrentBackIndex() const { return currentBackIndex_; }

protected:
    void InitializeController() override;

private:
    void Show(const data::ILevelConfiguration<levels::LevelConfigData>& level);
    // The picture of that resource name as a sprite, or none (with a warning) when it is missing or unreadable.
    static std::shared_ptr<engine::Sprite> LoadPicture(const std::string& name, const std::string& levelId);

    framework::Optional<std::shared_ptr<engine::Sprite>> currentSprite_;
    int currentBackIndex_ = -1;

    DI_INJECT(di::WithId(image_, ImageId), di::WithId(imageColor_, ImageColorId), currentLevelStream_)
    std::shared_ptr<engine::Image> image_;
    std::shared_ptr<engine::Image> imageColor_;
    std::shared_ptr<CurrentLevelStream> currentLevelStream_;
};

}  // namespace gameplay
