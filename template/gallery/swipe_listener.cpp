/*
 * Turns the start and end of a drag into at most one step through the categories. OnBeginDrag
 * stores the time and position, and OnEndDrag measures the drag against them.
 */
#include "template/gallery/swipe_listener.h"

#include <chrono>
#include <cmath>

#include "platform/engine/clock.h"

namespace baselode {

namespace {

using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

std::int64_t NowTicks() {
    return std::chrono::duration_cast<Ticks>(engine::WallClock::LocalNow().time_since_epoch()).count();
}

}  // namespace

void SwipeListener::SetEnabled(bool enabled) {
    isEnabled_ = enabled;
    if (!enabled)
        hasBeenCanceled_ = true;
}

void SwipeListener::OnBeginDrag(const glm::vec2& position) {
    // A drag ignored here leaves hasBeenCanceled_ as it was, so one begun after SetEnabled(false)
    // is still refused at its end.
    if (!isEnabled_)
        return;
    hasBeenCanceled_ = false;
    beginDate_ = NowTicks();
    beginPosition_ = position;
}

void SwipeListener::OnEndDrag(const glm::vec2& position) {
    if (!isEnabled_ || hasBeenCanceled_)
        return;
    const double elapsedSeconds = std::chrono::duration<double>(Ticks(NowTicks() - beginDate_)).count();
    if (!(elapsedSeconds < static_cast<double>(maxTime)))
        return;
    if (!(std::abs(beginPosition_.x - position.x) >= minDistance))
        return;
    // Screen x grows to the right, so a start beyond the end means leftwards.
    if (beginPosition_.x > position.x)
        categoryController_->SetNextCategoryToCurrent();
    else
        categoryController_->SetPreviousCategoryToCurrent();
}

}  // namespace baselode
