#pragma once

#include <memory>
#include <string>

#include "contracts/data/game_configuration.h"
#include "framework/optional.h"

namespace levels {

// Whether a level is completed and whether it may be started now, computed at each call from the current save,
// the level unlock store and the level's bundle.
template <class TLevelConfigData>
class ILevelService {
public:
    using Level = data::ILevelConfiguration<TLevelConfigData>;
    using LevelPtr = std::shared_ptr<Level>;

    virtual ~ILevelService() = default;

    // The saved-level count reaches the level's threshold, a level that asks for a rewarded video is in the
    // level store, and the level's bundle is present (whatever its version).
    virtual bool IsLevelPlayable(const Level& level) = 0;
    // False when empty.
    virtual bool IsLevelPlayable(const framework::Optional<LevelPtr>& level) = 0;
    // The save holds the level with the status WinPerfect.
    virtual bool IsLevelCompleted(const Level& level) = 0;
    // False when empty.
    virtual bool IsLevelCompleted(const framework::Optional<LevelPtr>& level) = 0;
};

class ICategoryService {
public:
    virtual ~ICategoryService() = default;

    // True for every category of the current catalogue; framework::ArgumentException for an id it does not hold.
    virtual bool IsCategoryPlayable(const std::string& categoryIndex) = 0;
};

}  // namespace levels
