/*
 * Builds the two halves of the rewarded video path. The first turns level taps and hint clicks
 * into a source, provided a video is ready at that moment; the second holds the first such source
 * until the advertisement screen opens and then publishes it.
 */
#include "template/ads/rewarded_sources.h"

#include <optional>

#include "platform/rx/rx.h"

namespace baselode {

rx::Observable<RewardedAdSourceType> WantToPrepareForShowRewardedStream::Describe() {
    // Captures a copy of the shared pointer instead of this, and reads the value on each call, so
    // readiness is judged at the click and not at subscription.
    const auto ready = [readiness = rewardedVideoReadyController_] {
        return readiness->IsRewardedVideoReady()->Value();
    };
    return rx::Merge<RewardedAdSourceType>({
        rx::From(levelClickedController_->LastClickedLevel())
            .Where([ready](const levels::LevelClickedInfo<LevelConfigData>& info) {
                // A tap that comes while no video is ready is dropped, not kept for later.
                return info.ClickedLevelIntent == levels::ClickedLevelIntent::DisplayRewardedAd && ready();
            })
            .Select([](const levels::LevelClickedInfo<LevelConfigData>&) { return RewardedAdSourceType::LevelUnlock; }),
        scene_->increaseScoreWithAdButton->OnClick().Where([ready](rx::Unit) { return ready(); }).Select([](rx::Unit) {
            return RewardedAdSourceType::InGameHint;
        }),
    });
}

namespace {

// A prepared request (a source) or the advertisement screen open (none).
using Event = std::optional<RewardedAdSourceType>;

// The state carried from event to event: pending survives until the screen opens, released is
// meant for the current event alone.
struct Collected {
    std::optional<RewardedAdSourceType> pending;
    std::optional<RewardedAdSourceType> released;
};

}  // namespace

rx::Observable<RewardedAdSourceType> WantToShowRewardedStream::Describe() {
    // Both inputs become one event type so that Scan sees them in order of arrival.
    return rx::Merge<Event>({
                                rx::From(wantToPrepareForShowRewardedStream_).Select([](RewardedAdSourceType source) {
                                    return Event(source);
                                }),
                                rx::From(currentMenuStateStream_)
                                    .Where([](const screens::MenuState& state) {
                                        return state.IsOpen(screens::MenuType::AdvertisementMenu);
                                    })
                                    .Select([](const screens::MenuState&) { return Event(); }),
                            })
        .Scan(Collected{},
              [](Collected collected, const Event& event) {
                  // Without this reset, the event after a release would publish the same source
                  // again.
                  collected.released.reset();
                  if (event) {
                      // The first request wins: LevelUnlock, InGameHint, then screen open releases
                      // LevelUnlock, and InGameHint is forgotten.
                      if (!collected.pending)
                          collected.pending = event;
                  } else {
                      // With nothing pending this stays empty, and the filter below lets nothing
                      // through.
                      collected.released = collected.pending;
                      collected.pending.reset();
                  }
                  return collected;
              })
        .Where([](const Collected& collected) { return collected.released.has_value(); })
        .Select([](const Collected& collected) { return *collected.released; });
}

}  // namespace baselode
