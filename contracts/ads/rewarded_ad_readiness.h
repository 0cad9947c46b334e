#pragma once

#include <memory>

#include "platform/rx/observer.h"
#include "platform/rx/subject.h"

namespace ads {

// Whether a rewarded video can be offered now: false until the advertising SDK has started, then true while a
// video has loaded since the last show request and the network is reachable.
class IAdIsRewardedVideoReadyController {
public:
    virtual ~IAdIsRewardedVideoReadyController() = default;
    virtual std::shared_ptr<rx::IReadOnlyReactiveProperty<bool>> IsRewardedVideoReady() const = 0;
};

// Rewarded-video readiness as a stream: the current value at once, then every change.
class IAdIsRewardedVideoReadyStream : public virtual rx::IObservable<bool> {};

}  // namespace ads
