/*
 * Builds a stream that turns clicks of the reset button into readiness values, but only while a
 * click is armed. Three sources, the splash popup state, the rewarded results and the game's popup
 * state, are each filtered and reduced to a unit value, then merged into one arming signal. Each
 * signal starts a fresh one-click wait that replaces the one before. The readiness is read last,
 * when the click comes through.
 */
#pragma once

#include <memory>

#include "contracts/ads/ad_show_streams.h"
#include "contracts/ads/rewarded_ad_readiness.h"
#include "contracts/ads/rewarded_ad_source_type.h"
#include "contracts/gameplay/splash_popup.h"
#include "contracts/levels/missions_reset_rewarded_stream.h"
#include "contracts/screens/popup_state.h"
#include "contracts/ui/click_stream.h"
#include "framework/abstract_streams.h"
#include "platform/di/injection.h"
#include "platform/rx/combining.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/operators.h"

namespace levels {

struct MissionsResetIds {
    static constexpr const char* ResetButton = "MissionPopup/ResetButton";
};

// One value per click of the reset button: whether a rewarded video was ready at that moment. The button is
// armed for one click when the missions popup opens, when a reset video fails or is skipped, and when the
// "no video" popup closes; a completed video does not arm it. TPopupType is the game's popup kinds, and
// UnavailablePopup the kind of the "no video" popup.
template <class TPopupType, TPopupType UnavailablePopup>
class WantToRequestMissionsResetRewardedStream final : public framework::AbstractHotStream<bool>,
                                                       public IWantToRequestMissionsResetRewardedStream {
public:
    using Contracts = di::Contracts<IWantToRequestMissionsResetRewardedStream>;
    using RewardedResult = ads::AdRewardedResult<ads::RewardedAdSourceType>;

protected:
    // Only describes the chain. The sources are injected members, so injection must come before
    // this call.
    rx::Observable<bool> Describe() override {
        auto missionsPopupOpened = rx::From(splashPopupController_->SplashPopupState())
                                       .Where([](const screens::PopupState<gameplay::SplashPopupType>& state) {
                                           // Both tests are needed: the same property also reports
                                           // other splash popups, and the missions popup's Opening
                                           // and Closed phases.
                                           return state.CustomInfo == gameplay::SplashPopupType::Missions &&
                                                  state.TransitionState == screens::PopupTransitionState::Opened;
                                       })
                                       .AsUnitObservable();
        auto resetVideoFailed = rx::From(rewardedResult_)
                                    .Where([](const RewardedResult& result) {
                                        // Rewarded videos from other sources share this stream, so
                                        // the source is checked first. Any result but Completed
                                        // then arms the button.
                                        return result.SourceInfo == ads::RewardedAdSourceType::MissionsReset &&
                                               result.ResultType != ads::AdRewardedResultType::Completed;
                                    })
                                    .AsUnitObservable();
        auto unavailableClosed = rx::From(popupState_)
                                     .Where([](const screens::PopupState<TPopupType>& state) {
                                         return state.CustomInfo == UnavailablePopup &&
                                                state.TransitionState == screens::PopupTransitionState::Closed;
                                     })
                                     .AsUnitObservable();
        // Copied so that the lambdas below share ownership of the button and the readiness instead
        // of capturing `this`.
        auto button = resetButton_;
        auto readiness = isRewardedVideoReady_;
        // Take(1) ends a wait after its click, so a second click gives nothing until the next arm.
        // Switch drops the earlier wait when a new arm comes: after two arms and one click there
        // is one value, where merging the waits would give two. The last Select reads the
        // readiness per click, so a video that became ready after the arm counts as ready.
        return missionsPopupOpened.Merge(resetVideoFailed)
            .Merge(unavailableClosed)
            .Select([button](rx::Unit) { return button->OnClickAsObservable().Take(1); })
            .Switch()
            .Select([readiness](rx::Unit) { return readiness->IsRewardedVideoReady()->Value(); });
    }

private:
    DI_INJECT(di::WithId(resetButton_, MissionsResetIds::ResetButton), isRewardedVideoReady_, splashPopupController_,
              popupState_, rewardedResult_)
    std::shared_ptr<ui::IClickStream> resetButton_;
    std::shared_ptr<ads::IAdIsRewardedVideoReadyController> isRewardedVideoReady_;
    std::shared_ptr<gameplay::ISplashPopupController> splashPopupController_;
    // The game's own popups, a separate source from the splash popups above; the "no video" popup
    // is reported here.
    std::shared_ptr<rx::IObservable<screens::PopupState<TPopupType>>> popupState_;
    std::shared_ptr<ads::IAdRewardedResultStream<ads::RewardedAdSourceType>> rewardedResult_;
};

}  // namespace levels
