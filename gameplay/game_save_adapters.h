#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "carving/super_mesh_shaper_settings.h"
#include "contracts/gameplay/user_attributes_controller.h"
#include "data/save/game_save_services.h"
#include "platform/di/injection.h"

namespace gameplay {

// The save rules read the money of the level that just ended from the economy, and the conversion of the older
// save reads the basic texture from the carving settings; the save layer cannot include either, so the game
// hands them over here.
class EconomyMoneyGainLastLevel final : public data::IMoneyGainLastLevel {
public:
    using Contracts = di::Contracts<data::IMoneyGainLastLevel>;

    std::int64_t MoneyGainLastLevel() const override { return userAttributes_->MoneyGainLastLevel(); }

private:
    DI_INJECT(userAttributes_)
    std::shared_ptr<IUserAttributesController> userAttributes_;
};

class CarvingSaveConversionSettings final : public data::ISaveConversionSettings {
public:
    using Contracts = di::Contracts<data::ISaveConversionSettings>;

    std::string TextureBasic() const override { return settings_->textureBasic; }

private:
    DI_INJECT(settings_)
    std::shared_ptr<carving::SuperMeshShaperFromIndependentMeshSettings> settings_;
};

}  // namespace gameplay
