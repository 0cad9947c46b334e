#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/rx/subject.h"

namespace levels {

// What a list item animates; stored as its number. The game produces 102, 103 and 202; the list plays 101 and
// 103; the other kinds are the template gallery's.
enum class AnimationType : std::int32_t {
    LevelUnlockRewardedAd = 101,
    LevelUnlockCompletedRequiredLevels = 102,
    LevelCompleted = 103,
    DisplayLevelListLeftToRight = 104,
    HideLevelListLeftToRight = 105,
    DisplayLevelListRightToLeft = 106,
    HideLevelListRightToLeft = 107,
    CategoryCompleted = 202,
    SwipeCarouselLeftToRight = 301,
    SwipeCarouselRightToLeft = 302,
    ShowCarousel = 303,
    HideCarousel = 304,
};

// One animation order: a level id (a category id for the category kinds) and what to play.
struct AnimationItem {
    std::string Id;
    levels::AnimationType AnimationType{};

    bool operator==(const AnimationItem&) const = default;
};

class IListItemAnimationController {
public:
    virtual ~IListItemAnimationController() = default;

    // The latest order; the default item (no id, kind 0) before the first. Every publication notifies, also an
    // item equal to the previous one.
    virtual std::shared_ptr<rx::IReadOnlyReactiveProperty<AnimationItem>> LastAnimationItem() const = 0;
};

}  // namespace levels
