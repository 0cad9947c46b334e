/*
 * Merges clicks on popup buttons and presses of the back key into one sequence of hide requests,
 * each carrying the reason for closing. Every source is first reduced to a reason, and a single
 * last step wraps it in the request. Where the reason or the filter depends on the popup, the
 * controller's state is read at the moment of the event, so a change of popup alone emits nothing.
 * The class asks for hiding but does not change the popup state itself.
 */
#pragma once

#include <memory>

#include "contracts/ads/rewarded_ad_readiness.h"
#include "contracts/screens/back_key_and_quit.h"
#include "contracts/screens/popup_state.h"
#include "contracts/ui/click_stream.h"
#include "framework/abstract_streams.h"
#include "platform/di/injection.h"
#include "platform/rx/combining.h"
#include "platform/rx/creation.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/operators.h"
#include "screens/popups/popup_identifiers.h"
#include "template/popups/popup_button_script.h"
#include "template/popups/popup_identifiers.h"
#include "template/popups/popup_type.h"
#include "ui/animator/generated/common_button_ac.h"
#include "ui/choice_popup.h"

namespace baselode {

// Turns the template's popup buttons and the back key into hide requests with their closing reason.
class WantToHidePopupStream final : public framework::AbstractHotStream<screens::WantToHidePopup> {
public:
    using Contracts = di::Contracts<rx::IObservable<screens::WantToHidePopup>>;
    using CommonButtonACDispatcher = ui::GeneratedEventDispatcher::CommonButtonAC::CommonButtonACDispatcher;

    // Accept, unless a rewarded offer (the in-game or the level-unlock one) is fully open and no video is ready.
    static screens::PopupClosingReason AcceptReason(const screens::PopupState<PopupType>& state, bool videoReady) {
        // Only these two kinds count as offers; with any other popup, Accept is returned whatever
        // the video flag says.
        const bool offer =
            state.CustomInfo == PopupType::InGameRewarded || state.CustomInfo == PopupType::UnlockLevelRewardedAd;
        // All three conditions must hold. For example, UnlockLevelRewardedAd in state Opened with
        // videoReady false gives AcceptError; the same popup in another transition state, or with
        // videoReady true, gives Accept.
        if (state.TransitionState == screens::PopupTransitionState::Opened && offer && !videoReady)
            return screens::PopupClosingReason::AcceptError;
        return screens::PopupClosingReason::Accept;
    }

protected:
    rx::Observable<screens::WantToHidePopup> Describe() override {
        using Reason = screens::PopupClosingReason;
        // Decline and Close of the choice popup both end as Decline, while the separate close
        // button gives Close and is ignored during the GDPR popup, which has its own accept button
        // for that.
        return rx::Merge<Reason>(
                   {
                       choicePopup_->AcceptButton->OnClickAsObservable().Select([this](rx::Unit) {
                           // Popup state and video readiness are both sampled on the click, not
                           // when the stream is built.
                           return AcceptReason(Current(),
                                               rewardedVideoReadyController_->IsRewardedVideoReady()->Value());
                       }),
                       choicePopup_->DeclineButton->OnClickAsObservable().Select(
                           [](rx::Unit) { return Reason::Decline; }),
                       choicePopup_->CloseButton->OnClickAsObservable().Select(
                           [](rx::Unit) { return Reason::Decline; }),
                       popupNextButton_->OnClickAsObservable().Select([](rx::Unit) { return Reason::Next; }),
                       popupCloseButton_->OnClickAsObservable()
                           .Where([this](rx::Unit) { return Current().CustomInfo != PopupType::GDPR; })
                           .Select([](rx::Unit) { return Reason::Close; }),
                       popupGdprAcceptButton_->BaseLayerClickedExitSubject.AsObservable().Select(
                           [](rx::Unit) { return Reason::Close; }),
                       missionPopupOkButton_->OnClickAsObservable()
                           .Where([this](rx::Unit) { return Current().CustomInfo == PopupType::Missions; })
                           .Select([](rx::Unit) { return Reason::Close; }),
                       rx::From(wantToBackStream_)
                           .Where([this](rx::Unit) {
                               // Back counts only for a popup in state Opened, so a press in any
                               // other transition state emits nothing. GDPR is excluded, so the
                               // key cannot dismiss that popup.
                               const auto& state = Current();
                               return state.TransitionState == screens::PopupTransitionState::Opened &&
                                      state.CustomInfo != PopupType::GDPR;
                           })
                           .Select([](rx::Unit) { return Reason::Back; }),
                   })
            .Select([](Reason reason) { return screens::WantToHidePopup{reason}; });
    }

private:
    const screens::PopupState<PopupType>& Current() const {
        return currentPopupController_->CurrentPopupState()->Value();
    }

    // popupNextButton_ and missionPopupOkButton_ have the same type, so only their identifiers
    // tell the container which is which.
    DI_INJECT(currentPopupController_, choicePopup_, di::WithId(popupCloseButton_, PopupCloseButton),
              di::WithId(popupGdprAcceptButton_, screens::PopupGdprAcceptButton),
              di::WithId(popupNextButton_, screens::PopupNextButton),
              di::WithId(missionPopupOkButton_, MissionPopupOkButton), rewardedVideoReadyController_, wantToBackStream_)
    std::shared_ptr<screens::IPopupController<PopupType>> currentPopupController_;
    std::shared_ptr<ui::ChoicePopup> choicePopup_;
    std::shared_ptr<ui::IClickStream> popupCloseButton_;
    // Heard through its BaseLayerClickedExitSubject instead of a click stream, and with no check
    // of the popup kind.
    std::shared_ptr<CommonButtonACDispatcher> popupGdprAcceptButton_;
    std::shared_ptr<PopupButtonScript> popupNextButton_;
    std::shared_ptr<PopupButtonScript> missionPopupOkButton_;
    std::shared_ptr<ads::IAdIsRewardedVideoReadyController> rewardedVideoReadyController_;
    std::shared_ptr<screens::IWantToBackStream> wantToBackStream_;
};

}  // namespace baselode
