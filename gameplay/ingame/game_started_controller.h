/*
 * Declares a controller that works through one subscription, made at initialization: a load
 * announcement comes in, and a translated text goes out to the label.
 */
#pragma once

#include <memory>

#include "contracts/data/localization_manager.h"
#include "contracts/levels/level_config_data.h"
#include "contracts/levels/level_save_data.h"
#include "contracts/screens/level_flow_streams.h"
#include "framework/abstract_controller.h"
#include "platform/di/injection.h"
#include "platform/engine/graphics.h"

namespace gameplay {

// Writes the number of the level being started into the game screen's level label.
class GameStartedController final : public framework::AbstractController {
public:
    using Contracts = di::Contracts<>;
    using LoadGameLevelStream = screens::ILoadGameLevelStream<levels::LevelConfigData, levels::LevelSaveData>;
    // The label has to be bound in the container under this exact id, since the injection below
    // asks for it by id.
    static constexpr const char* LevelTextId = "InGameMenu/LevelText";
    static constexpr const char* LevelTextKey = "Splash_Player_Level_Text";
    // Shown when the language table has no entry for the key; it needs the same {0} slot for the
    // level index.
    static constexpr const char* LevelTextFallback = "Level : {0}";

protected:
    void InitializeController() override;

private:
    DI_INJECT(loadGameLevelStream_, di::WithId(leveltext_, LevelTextId), localizationManager_)
    std::shared_ptr<LoadGameLevelStream> loadGameLevelStream_;
    std::shared_ptr<engine::RichText> leveltext_;
    std::shared_ptr<data::ILocalizationManager> localizationManager_;
};

}  // namespace gameplay
