#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "contracts/data/user_save_data.h"
#include "contracts/levels/level_config_data.h"
#include "contracts/levels/level_result_data.h"
#include "contracts/levels/level_save_data.h"
#include "contracts/screens/end_game_result.h"
#include "contracts/screens/level_services.h"
#include "data/catalogue/game_configuration.h"
#include "data/save/user_save_streams.h"
#include "platform/di/injection.h"

// The game's rules for the level-progress save: the result of a finished level, how a result is saved and when
// it replaces the saved one, and the conversion of the older save.

namespace data {

// The money gained in the level that just ended, from the economy; the economy's state implements it.
class IMoneyGainLastLevel {
public:
    virtual ~IMoneyGainLastLevel() = default;
    virtual std::int64_t MoneyGainLastLevel() const = 0;
};

// The texture name that the conversion of the older save gives every entry; the carving settings implement it.
class ISaveConversionSettings {
public:
    virtual ~ISaveConversionSettings() = default;
    virtual std::string TextureBasic() const = 0;
};

// In this game every finished level is a perfect win with score 0, whatever happened in it.
class GameService final : public screens::IGameService<levels::LevelConfigData, levels::LevelResultData> {
public:
    using Contracts = di::Contracts<screens::IGameService<levels::LevelConfigData, levels::LevelResultData>>;

    screens::EndGameResult<levels::LevelConfigData, levels::LevelResultData> ComputeGameResult(
        std::shared_ptr<ILevelConfiguration<levels::LevelConfigData>> currentLevel) override;

private:
    DI_INJECT(userAttributes_)
    std::shared_ptr<IMoneyGainLastLevel> userAttributes_;
};

class SaveService final : public screens::ISaveService<levels::LevelResultData, levels::LevelSaveData> {
public:
    using Contracts = di::Contracts<screens::ISaveService<levels::LevelResultData, levels::LevelSaveData>>;

    levels::LevelSaveData ConvertToSaveData(const levels::LevelResultData& resultData) override;
    // A replay replaces the saved record when it gained more money, or else when it used another texture.
    bool ReplaceSaveData(const levels::LevelSaveData& oldSave, const levels::LevelSaveData& newSave) override;
};

// The older save kept only the money gained per level; its entries get the settings' basic texture.
class SaveConverterService final : public ISaveConverter<levels::LevelSaveData, float> {
public:
    using Contracts = di::Contracts<ISaveConverter<levels::LevelSaveData, float>>;

    UserSaveDataPtr<levels::LevelSaveData> Convert(const UserSaveData<float>& oldSave) override;

private:
    DI_INJECT(settings_)
    std::shared_ptr<ISaveConversionSettings> settings_;
};

}  // namespace data
