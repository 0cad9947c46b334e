#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/optional.h"
#include "platform/rx/subject.h"

// The running missions as the player level reads them: it waits while one has progress the player has not seen
// or a completion not collected.

namespace levels {

class IMission {
public:
    virtual ~IMission() = default;
    virtual std::int64_t CompletedSteps() const = 0;
    virtual std::int64_t DisplayedCompletedSteps() const = 0;
    virtual bool Collected() const = 0;
    // The mission's progress is at least 1.
    virtual bool Completed() const = 0;
};

struct RunningMissions {
    // Unix seconds at which the set ends.
    std::int64_t EndTime = 0;
    std::vector<std::shared_ptr<IMission>> Missions;

    bool operator==(const RunningMissions&) const = default;
};

// The missions controller's running set: empty until the missions are read.
class IRunningMissionsController {
public:
    virtual ~IRunningMissionsController() = default;
    virtual std::shared_ptr<rx::IReadOnlyReactiveProperty<framework::Optional<levels::RunningMissions>>>
    RunningMissions() const = 0;
};

}  // namespace levels
