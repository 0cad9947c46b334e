#pragma once

#include <cstddef>
#include <cstdint>

#include "contracts/data/game_configuration.h"
#include "contracts/data/user_save_data.h"
#include "contracts/screens/user_level_status.h"

// Two counts of level progress that must not be confused: a level is completed when its entry in the
// level-progress save has the status WinPerfect; the saved-level count is the number of entries in the save,
// whatever their status, and is what every RequiredCompletedLevels threshold is compared with.

namespace levels {

struct LevelHelper {
    LevelHelper() = delete;

    // True when the save holds an entry for the level's id whose status is WinPerfect.
    template <class TLevelConfigData, class TLevelSaveData>
    static bool LevelIsCompleted(const data::ILevelConfiguration<TLevelConfigData>& level,
                                 const data::UserSaveData<TLevelSaveData>& save) {
        const auto found = save.LevelSaveData.find(level.Id());
        return found != save.LevelSaveData.end() && found->second &&
               found->second->LevelStatus() == screens::UserLevelStatus::WinPerfect;
    }

    // The number of per-level entries in the save, whatever their status; 0 while there is no save.
    template <class TLevelSaveData>
    static std::int32_t SavedLevelCount(const data::UserSaveData<TLevelSaveData>* save) {
        return save == nullptr ? 0 : static_cast<std::int32_t>(save->LevelSaveData.size());
    }
};

struct CategoryHelper {
    CategoryHelper() = delete;

    // The category's levels, in order, whose entry exists with the status WinPerfect.
    template <class TLevelConfigData, class TCategoryConfigData, class TLevelSaveData>
    static std::int32_t GetCategoryCompletedLevels(
        const data::ICategoryConfiguration<TLevelConfigData, TCategoryConfigData>& category,
        const data::UserSaveData<TLevelSaveData>& save) {
        std::int32_t completed = 0;
        for (const auto& level : category.Levels()) {
            if (level && LevelHelper::LevelIsCompleted(*level, save))
                ++completed;
        }
        return completed;
    }

    // True when every level of the category is completed; a category without levels is completed.
    template <class TLevelConfigData, class TCategoryConfigData, class TLevelSaveData>
    static bool IsCategoryCompleted(const data::ICategoryConfiguration<TLevelConfigData, TCategoryConfigData>& category,
                                    const data::UserSaveData<TLevelSaveData>& save) {
        return static_cast<std::size_t>(GetCategoryCompletedLevels(category, save)) == category.Levels().size();
    }
};

}  // namespace levels
