#pragma once

#include <memory>
#include <utility>

#include "contracts/data/game_configuration.h"
#include "contracts/data/user_save_data.h"
#include "contracts/levels/level_helpers.h"
#include "contracts/levels/level_service.h"
#include "contracts/levels/unlockable_content.h"
#include "framework/optional.h"
#include "levels/level_service.h"
#include "platform/di/injection.h"
#include "platform/rx/subject.h"

namespace baselode {

// The gallery's level rules. The template has no bundles, so a level is playable once the saved-level count
// reaches its threshold and, when it asks for a rewarded video, once the level store holds it. Asked before the
// save is loaded, it answers as for an empty save.
template <class TLevelConfigData, class TLevelSaveData>
class LevelService final : public levels::ILevelService<TLevelConfigData> {
public:
    using Contracts = di::Contracts<levels::ILevelService<TLevelConfigData>>;
    using Level = typename levels::ILevelService<TLevelConfigData>::Level;
    using LevelPtr = typename levels::ILevelService<TLevelConfigData>::LevelPtr;
    using CurrentSave = rx::IReadOnlyReactiveProperty<data::CurrentUserSaveData<TLevelSaveData>>;

    LevelService() = default;
    LevelService(std::shared_ptr<CurrentSave> userSaveData,
                 std::shared_ptr<levels::IUnlockableContentService<levels::UnlockableLevel>> unlockableLevelService)
        : userSaveData_(std::move(userSaveData)), unlockableLevelService_(std::move(unlockableLevelService)) {}

    bool IsLevelPlayable(const Level& level) override {
        if (levels::LevelHelper::SavedLevelCount(Save()) < level.RequiredCompletedLevels())
            return false;
        return !level.RequireAdDisplay() || unlockableLevelService_->HasUnlockedContent(level.Id());
    }

    bool IsLevelPlayable(const framework::Optional<LevelPtr>& level) override {
        return level.HasValue && level.Value && IsLevelPlayable(*level.Value);
    }

    bool IsLevelCompleted(const Level& level) override {
        const auto* save = Save();
        return save != nullptr && levels::LevelHelper::LevelIsCompleted(level, *save);
    }

    bool IsLevelCompleted(const framework::Optional<LevelPtr>& level) override {
        return level.HasValue && level.Value && IsLevelCompleted(*level.Value);
    }

private:
    const data::UserSaveData<TLevelSaveData>* Save() const {
        return userSaveData_ ? userSaveData_->Value().UserSaveData.get() : nullptr;
    }

    DI_INJECT(userSaveData_, unlockableLevelService_)
    std::shared_ptr<CurrentSave> userSaveData_;
    std::shared_ptr<levels::IUnlockableContentService<levels::UnlockableLevel>> unlockableLevelService_;
};

// The category rule is the game's: every category of the current catalogue can be browsed, an unknown id is an
// argument error.
template <class TLevelConfigData, class TCategoryConfigData>
using CategoryService = levels::CategoryService<TLevelConfigData, TCategoryConfigData>;

// The completion helpers are the game's.
using LevelHelper = levels::LevelHelper;
using CategoryHelper = levels::CategoryHelper;

}  // namespace baselode
