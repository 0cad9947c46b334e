#pragma once

#include <memory>
#include <string>

#include "contracts/data/game_configuration.h"
#include "contracts/data/user_save_data.h"
#include "contracts/levels/assets_service.h"
#include "contracts/levels/level_helpers.h"
#include "contracts/levels/level_service.h"
#include "contracts/levels/unlockable_content.h"
#include "framework/exceptions.h"
#include "platform/di/injection.h"
#include "platform/rx/subject.h"

namespace levels {

// Answers from the current save, the level store and the level's bundle at the moment of the call; holds no
// state. Asked before the save is loaded, it answers as for an empty save: nothing completed, no level saved.
template <class TLevelConfigData, class TLevelSaveData, class TUnlockableLevel, class TUnlockableCategory>
class LevelService final : public ILevelService<TLevelConfigData> {
public:
    using Contracts = di::Contracts<ILevelService<TLevelConfigData>>;
    using Level = typename ILevelService<TLevelConfigData>::Level;
    using LevelPtr = typename ILevelService<TLevelConfigData>::LevelPtr;
    using CurrentSave = rx::IReadOnlyReactiveProperty<data::CurrentUserSaveData<TLevelSaveData>>;

    LevelService() = default;
    LevelService(std::shared_ptr<CurrentSave> userSaveData,
                 std::shared_ptr<IUnlockableContentService<TUnlockableLevel>> unlockableLevelService,
                 std::shared_ptr<IAssetsService<TLevelConfigData>> assetsService)
        : userSaveData_(std::move(userSaveData)),
          unlockableLevelService_(std::move(unlockableLevelService)),
          assetsService_(std::move(assetsService)) {}

    // The saved-level count reaches the threshold, a level asking for a rewarded video is unlocked, and its
    // bundle is present; the bundle's version is not looked at, nor is completion.
    bool IsLevelPlayable(const Level& level) override {
        if (LevelHelper::SavedLevelCount(Save()) < level.RequiredCompletedLevels())
            return false;
        if (level.RequireAdDisplay() && !unlockableLevelService_->HasUnlockedContent(level.Id()))
            return false;
        return assetsService_->IsLevelAlreadyDownloaded(level, false);
    }

    bool IsLevelPlayable(const framework::Optional<LevelPtr>& level) override {
        return level.HasValue && level.Value && IsLevelPlayable(*level.Value);
    }

    bool IsLevelCompleted(const Level& level) override {
        const auto* save = Save();
        return save != nullptr && LevelHelper::LevelIsCompleted(level, *save);
    }

    bool IsLevelCompleted(const framework::Optional<LevelPtr>& level) override {
        return level.HasValue && level.Value && IsLevelCompleted(*level.Value);
    }

private:
    const data::UserSaveData<TLevelSaveData>* Save() const {
        return userSaveData_ ? userSaveData_->Value().UserSaveData.get() : nullptr;
    }

    DI_INJECT(userSaveData_, unlockableLevelService_, assetsService_)
    std::shared_ptr<CurrentSave> userSaveData_;
    std::shared_ptr<IUnlockableContentService<TUnlockableLevel>> unlockableLevelService_;
    std::shared_ptr<IAssetsService<TLevelConfigData>> assetsService_;
};

// Every category of the current catalogue is playable; an id it does not hold is an argument error.
template <class TLevelConfigData, class TCategoryConfigData>
class CategoryService final : public ICategoryService {
public:
    using Contracts = di::Contracts<ICategoryService>;
    using CurrentCatalogue =
        rx::IReadOnlyReactiveProperty<data::CurrentGameConfiguration<TLevelConfigData, TCategoryConfigData>>;

    CategoryService() = default;
    explicit CategoryService(std::shared_ptr<CurrentCatalogue> gameConfiguration)
        : gameConfiguration_(std::move(gameConfiguration)) {}

    bool IsCategoryPlayable(const std::string& categoryIndex) override {
        const auto catalogue = gameConfiguration_ ? gameConfiguration_->Value().Configuration : nullptr;
        if (catalogue == nullptr || !catalogue->CategoryConfigurations().contains(categoryIndex))
            throw framework::ArgumentException("Impossible to find a category with such id : " + categoryIndex + " !");
        return true;
    }

private:
    DI_INJECT(gameConfiguration_)
    std::shared_ptr<CurrentCatalogue> gameConfiguration_;
};

}  // namespace levels
