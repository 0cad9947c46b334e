/*
 * Turns a finished level into a result, a result into a saved record, and an older save into the
 * current shape. The money and texture that ComputeGameResult puts in a result are the two fields
 * that ConvertToSaveData copies and ReplaceSaveData compares.
 */
#include "data/save/game_save_services.h"

#include <utility>

#include "framework/exceptions.h"

namespace data {

screens::EndGameResult<levels::LevelConfigData, levels::LevelResultData> GameService::ComputeGameResult(
    std::shared_ptr<ILevelConfiguration<levels::LevelConfigData>> currentLevel) {
    if (!currentLevel)
        throw framework::ArgumentNullException("currentLevel");
    levels::LevelResultData result;
    // The 64-bit gain is rounded to the nearest float, so above 2^24 whole amounts can shift
    // slightly.
    result.MoneyGain = static_cast<float>(userAttributes_->MoneyGainLastLevel());
    // Must be read before the return below moves currentLevel away.
    result.TextureUsed = currentLevel->LevelConfigData().TextureName;
    return {screens::UserLevelStatus::WinPerfect, std::move(currentLevel), std::move(result), 0};
}

levels::LevelSaveData SaveService::ConvertToSaveData(const levels::LevelResultData& resultData) {
    levels::LevelSaveData saveData;
    saveData.MoneyGain = resultData.MoneyGain;
    saveData.TextureUsed = resultData.TextureUsed;
    return saveData;
}

bool SaveService::ReplaceSaveData(const levels::LevelSaveData& oldSave, const levels::LevelSaveData& newSave) {
    if (oldSave.MoneyGain < newSave.MoneyGain)
        return true;
    // Reached when the gain is equal or lower, so 3 with "a" gives way to 2 with "b".
    return oldSave.TextureUsed != newSave.TextureUsed;
}

UserSaveDataPtr<levels::LevelSaveData> SaveConverterService::Convert(const UserSaveData<float>& oldSave) {
    const std::string textureBasic = settings_->TextureBasic();
    auto save = std::make_shared<UserSaveData<levels::LevelSaveData>>();
    // Copied as it stands, even when no entry has that id.
    save->LastCompletedLevelId = oldSave.LastCompletedLevelId;
    save->LevelSaveData.reserve(oldSave.LevelSaveData.size());
    for (const auto& [levelId, entry] : oldSave.LevelSaveData) {
        levels::LevelSaveData record;
        record.MoneyGain = entry->SaveData();
        record.TextureUsed = textureBasic;
        save->LevelSaveData.Set(levelId, std::make_shared<const UserSaveData<levels::LevelSaveData>::Entry>(
                                             entry->LevelStatus(), std::move(record)));
    }
    return save;
}

}  // namespace data
