/*
 * Each input is mapped to a closing reason in its own branch, the branches are merged, and one
 * last step wraps the reason into the hide request. Filters read the popup state through Current()
 * at the moment an input fires, so the same button or key can be dropped under one popup and pass
 * under another. The stream never closes a popup itself. Its lambdas hold a plain this pointer, so
 * the object must outlive every subscription to what Describe() returns.
 */
#pragma once

#include <memory>
#include <vector>

#include "contracts/ads/rewarded_ad_readiness.h"
#include "contracts/levels/asset_bundle_download.h"
#include "contracts/screens/back_key_and_quit.h"
#include "contracts/screens/popup_state.h"
#include "contracts/screens/popup_type.h"
#include "contracts/ui/click_stream.h"
#include "framework/abstract_streams.h"
#include "platform/di/injection.h"
#include "platform/rx/creation.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/operators.h"
#include "screens/popups/popup_identifiers.h"
#include "screens/popups/popup_services.h"
#include "ui/animator/generated/common_button_ac.h"

namespace screens {

// Turns the popups' buttons, the back key and the end of a category download into hide requests with their
// closing reason. The popup controller drops every hide request that comes while no popup is Opened.
class WantToHidePopupStream final : public framework::AbstractHotStream<WantToHidePopup> {
public:
    using Contracts = di::Contracts<rx::IObservable<WantToHidePopup>>;
    using CommonButtonACDispatcher = ui::GeneratedEventDispatcher::CommonButtonAC::CommonButtonACDispatcher;

    // The reason of a click on the rewarded offer's main button, in the popup state of the click: Accept, unless
    // an offer is fully open and no video is ready, which the offer's requester reads as a missing video.
    static PopupClosingReason RewardedButtonReason(const PopupState<PopupType>& state,
                                                   IPopupServices<PopupType>& popupServices, bool videoReady) {
        // A popup that is still opening or already closing gives Accept before its kind or the
        // video is looked at: Opening, InGameRewarded and videoReady false still yield Accept.
        if (state.TransitionState != PopupTransitionState::Opened)
            return PopupClosingReason::Accept;
        // Kinds without a video behind their button accept whatever videoReady says, so a missing
        // video cannot turn their click into an error.
        if (!popupServices.IsRewardedVideoPopup(state.CustomInfo))
            return PopupClosingReason::Accept;
        // Readiness counts only from here on: Opened with UnlockLevelRewardedAd gives Accept when
        // videoReady is true and AcceptError when it is false.
        return videoReady ? PopupClosingReason::Accept : PopupClosingReason::AcceptError;
    }

protected:
    rx::Observable<WantToHidePopup> Describe() override {
        using Reason = PopupClosingReason;
        // The close buttons come as a list, so their clicks are joined into one stream first; the
        // GDPR filter and the Close reason below are then written once for all of them.
        std::vector<rx::Observable<rx::Unit>> closeClicks;
        for (const auto& button : popupCloseButtons_)
            closeClicks.push_back(button->OnClickAsObservable());
        // Branches yield a bare Reason and the final Select wraps it, so a new input needs only
        // its own mapping to a reason.
        return rx::Merge<Reason>(
                   {
                       popupAcceptButton_->OnClickAsObservable().Select([](rx::Unit) { return Reason::Accept; }),
                       popupDeclineButton_->OnClickAsObservable().Select([](rx::Unit) { return Reason::Decline; }),
                       popupNextButton_->OnClickAsObservable().Select([](rx::Unit) { return Reason::Next; }),
                       rx::Merge<rx::Unit>(std::move(closeClicks))
                           .Where([this](rx::Unit) { return Current().CustomInfo != PopupType::GDPR; })
                           .Select([](rx::Unit) { return Reason::Close; }),
                       popupGdprAcceptButton_->BaseLayerClickedExitSubject.AsObservable().Select(
                           [](rx::Unit) { return Reason::Close; }),
                       rx::From(wantToBackStream_)
                           .Where([this](rx::Unit) {
                               // The state is read at the key press. A press during the opening or
                               // closing animation is dropped, and so is one on the GDPR popup,
                               // which ignores the close buttons in the same way.
                               const auto& state = Current();
                               return state.TransitionState == PopupTransitionState::Opened &&
                                      state.CustomInfo != PopupType::GDPR;
                           })
                           .Select([](rx::Unit) { return Reason::Back; }),
                       rewardedPopupButton_->OnClickAsObservable().Select([this](rx::Unit) {
                           // Both the popup state and the readiness are read at the click, not
                           // when the stream is built, so a video that became ready while the
                           // popup was up counts.
                           return RewardedButtonReason(Current(), *popupServices_,
                                                       rewardedVideoReadyController_->IsRewardedVideoReady()->Value());
                       }),
                       ratePopupRateDispatcher_->OnClickAsObservable().Select([](rx::Unit) { return Reason::Accept; }),
                       closeDownloadAssetButton_->OnClickAsObservable().Select([](rx::Unit) { return Reason::Close; }),
                       // Only the download popup's outcome: a download that ends under another
                       // popup (the quit popup) must not close it with Accept.
                       rx::From(downloadAssetBundleController_->DownloadState())
                           .Where([this](levels::DownloadState state) {
                               // Other download states, such as progress, pass nothing and leave
                               // the popup up.
                               return (state == levels::DownloadState::Completed ||
                                       state == levels::DownloadState::Failed) &&
                                      Current().CustomInfo == PopupType::DownloadAssetBundle;
                           })
                           .Select([](levels::DownloadState state) {
                               // The filter above lets two states through, so anything but
                               // Completed is Failed here and closes with Decline.
                               return state == levels::DownloadState::Completed ? Reason::Accept : Reason::Decline;
                           }),
                   })
            .Select([](Reason reason) { return WantToHidePopup{reason}; });
    }

private:
    // Asks the controller anew on each call, so a filter sees the state at the time of its event.
    const PopupState<PopupType>& Current() const { return currentPopupController_->CurrentPopupState()->Value(); }

    // Many members share the type IClickStream, so the id is what ties each one to its button;
    // swapping two ids still compiles but gives clicks the wrong reason.
    DI_INJECT(di::WithId(popupAcceptButton_, PopupAcceptButton), di::WithId(popupDeclineButton_, PopupDeclineButton),
              di::WithId(popupNextButton_, PopupNextButton), di::WithId(popupCloseButtons_, PopupCloseButtons),
              di::WithId(popupGdprAcceptButton_, PopupGdprAcceptButton),
              di::WithId(rewardedPopupButton_, PopupRewardedMainButton),
              di::WithId(ratePopupRateDispatcher_, PopupRateRateButton),
              di::WithId(closeDownloadAssetButton_, PopupDownloadAssetCloseButtons), wantToBackStream_,
              currentPopupController_, rewardedVideoReadyController_, popupServices_, downloadAssetBundleController_)
    std::shared_ptr<ui::IClickStream> popupAcceptButton_;
    std::shared_ptr<ui::IClickStream> popupDeclineButton_;
    std::shared_ptr<ui::IClickStream> popupNextButton_;
    std::vector<std::shared_ptr<ui::IClickStream>> popupCloseButtons_;
    // Animator events instead of a click stream: the request goes out when the button's Clicked
    // state is left, not at the press itself.
    std::shared_ptr<CommonButtonACDispatcher> popupGdprAcceptButton_;
    std::shared_ptr<ui::IClickStream> rewardedPopupButton_;
    // A click stream like its neighbours, in spite of the name.
    std::shared_ptr<ui::IClickStream> ratePopupRateDispatcher_;
    std::shared_ptr<ui::IClickStream> closeDownloadAssetButton_;
    std::shared_ptr<IWantToBackStream> wantToBackStream_;
    // Read for the current state only; hide requests leave through the stream.
    std::shared_ptr<IPopupController<PopupType>> currentPopupController_;
    std::shared_ptr<ads::IAdIsRewardedVideoReadyController> rewardedVideoReadyController_;
    std::shared_ptr<IPopupServices<PopupType>> popupServices_;
    std::shared_ptr<levels::IDownloadAssetBundleController> downloadAssetBundleController_;
};

}  // namespace screens
