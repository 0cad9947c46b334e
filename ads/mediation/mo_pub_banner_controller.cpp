/*
 * Turns signals from the game, the connection and the SDK into banner calls. Each completed start
 * drops the previous inner subscriptions and makes new ones, so nothing reaches the SDK before the
 * first start. The visibility path shares previousVisibility_, which the connection and
 * banner-shown signals read back.
 */
#include "ads/mediation/mo_pub_banner_controller.h"

#include "ads/mediation/mediation_sdk_access.h"

namespace ads {

MoPubBannerController::MoPubBannerController() : disposable_(std::make_shared<rx::CompositeDisposable>()) {}

void MoPubBannerController::Initialize() {
    // Set before subscribing, because a stream that already holds a value can run the callbacks
    // during the subscription.
    sdk_ = SdkOrDefault(mediationSdk_);
    rx::Observable<rx::Unit> started = rx::From(adInitializedStream_);

    disposable_->Add(started.SelectLatest([this](const rx::Unit&) { return rx::From(wantToFetchBannerStream_); })
                         .Subscribe([this](const rx::Unit&) {
                             if (framework::InternetReachableHelper::IsInternetConnected())
                                 TryToFetch();
                         }));

    disposable_->Add(started
                         .SelectLatest([this](const rx::Unit&) {
                             // Visibility is merged first, so previousVisibility_ is up to date
                             // when the connection reports. With a stored true and internet
                             // reachable, a first start gives hide, show, hide, show.
                             return rx::Merge<bool>({rx::From(bannerVisibilityStream_),
                                                     rx::From(internetAvailableController_->InternetAvailable())
                                                         .Where([](bool available) { return available; })
                                                         .Select([this](bool) { return previousVisibility_; }),
                                                     rx::From(adBannerShownStream_).Select([this](const rx::Unit&) {
                                                         return previousVisibility_;
                                                     })});
                         })
                         .Subscribe([this](bool visibility) { SetVisibility(visibility); }));
}

void MoPubBannerController::TryToFetch() {
    sdk_->RequestBanner(BannerAdUnit(), sdk::AdPosition::BottomCenter, BannerSize);
}

void MoPubBannerController::SetVisibility(bool visibility) {
    previousVisibility_ = visibility;
    sdk_->HideBanner(BannerAdUnit());
    if (visibility)
        sdk_->ShowBanner(BannerAdUnit());
}

void MoPubBannerController::Dispose() {
    // Nothing was requested before the controller started.
    if (sdk_)
        sdk_->DestroyBanner(BannerAdUnit());
    // The callbacks hold a bare this, so they must be cut off here.
    disposable_->Dispose();
}

}  // namespace ads
