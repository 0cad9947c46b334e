#pragma once

#include <cstdint>
#include <memory>

#include "contracts/data/game_configuration.h"
#include "platform/rx/subject.h"

namespace levels {

// What a tap on a level means; stored as its number.
enum class ClickedLevelIntent : std::int32_t {
    LevelIsPlayable = 1,
    DisplayRewardedAd = 2,
    MustCompleteMoreLevels = 5,
    LevelIsCompleted = 6,
    LevelJustUnlocked = 7,
    MustBeDownloaded = 8,
};

// A tapped level with what the tap means. The default value (no level, intent 0) stands for no click yet.
//
// Two values are equal when they hold the same level object, not merely a level of the same id: the catalogue
// hands out one shared object per level for the whole run, and a level of another catalogue is another level.
template <class TLevelConfigData>
struct LevelClickedInfo {
    std::shared_ptr<data::ILevelConfiguration<TLevelConfigData>> LevelConfiguration;
    levels::ClickedLevelIntent ClickedLevelIntent{};

    // shared_ptr compares the objects' addresses: identity, as intended.
    bool operator==(const LevelClickedInfo&) const = default;
};

// The level-click decision: the latest decision, and the tapped level that the level list writes.
template <class TLevelConfigData>
class ILevelClickedController {
public:
    using Level = std::shared_ptr<data::ILevelConfiguration<TLevelConfigData>>;

    virtual ~ILevelClickedController() = default;

    virtual std::shared_ptr<rx::IReadOnlyReactiveProperty<LevelClickedInfo<TLevelConfigData>>> LastClickedLevel()
        const = 0;
    virtual rx::ReactiveProperty<Level>& LastRawClickedLevel() = 0;
};

}  // namespace levels
