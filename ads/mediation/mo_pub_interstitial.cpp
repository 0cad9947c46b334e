/*
 * Turns start, request and connectivity signals into interstitial calls on the SDK, a readiness
 * flag and a stream of results. A show request reaches three listeners that keep no state in
 * common: one asks the SDK to show, one clears the readiness flag, and one opens a new listening
 * period for results. A request that is not served passes from the first to the third through the
 * refused signal, and comes out as an Error one frame later.
 */
#include "ads/mediation/mo_pub_interstitial.h"

#include "ads/mediation/mediation_sdk_access.h"

namespace ads {

// --- MoPubInterstitialController ---------------------------------------------------------------------------

MoPubInterstitialController::MoPubInterstitialController() : disposable_(std::make_shared<rx::CompositeDisposable>()) {}

void MoPubInterstitialController::Initialize() {
    // Comes before the subscriptions, because a start that has already completed is replayed on
    // subscribing and the handlers below use sdk_.
    sdk_ = SdkOrDefault(mediationSdk_);
    rx::Observable<rx::Unit> started = rx::From(adInitializedStream_);

    // A later start replaces the inner subscription instead of adding one, so after two starts a
    // request still runs this handler once.
    disposable_->Add(started.SelectLatest([this](const rx::Unit&) { return rx::From(wantToFetchInterstitialStream_); })
                         .Subscribe([this](const rx::Unit&) {
                             if (framework::InternetReachableHelper::IsInternetConnected())
                                 TryToFetch();
                         }));

    disposable_->Add(started.SelectLatest([this](const rx::Unit&) { return rx::From(wantToShowInterstitialStream_); })
                         .Subscribe([this](const rx::Unit&) {
                             const bool shown =
                                 internetAvailableController_->InternetAvailable()->Value() && TryToShow();
                             if (!shown)
                                 refused_.OnNext(rx::Unit{});
                         }));
}

void MoPubInterstitialController::TryToFetch() {
    sdk_->RequestInterstitialAd(InterstitialAdUnit(), "", "");
}

bool MoPubInterstitialController::TryToShow() {
    if (!sdk_->IsInterstitialReady(InterstitialAdUnit()))
        return false;
    sdk_->ShowInterstitialAd(InterstitialAdUnit());
    return true;
}

void MoPubInterstitialController::Dispose() {
    disposable_->Dispose();
}

// --- MoPubIsInterstitialReadyController --------------------------------------------------------------------

MoPubIsInterstitialReadyController::MoPubIsInterstitialReadyController() : isInterstitialReady_(false) {}

void MoPubIsInterstitialReadyController::InitializeController() {
    // First() keeps this to one run: each further start would otherwise add three more
    // subscriptions to Disposable.
    Disposable->Add(rx::From(adInitializedStream_).First().Subscribe([this](const gameplay::AdInitializedInfo&) {
        Disposable->Add(rx::From(adInterstitialCachedStream_).Subscribe([this](const rx::Unit&) {
            isCached_ = true;
            UpdateReachability();
        }));
        Disposable->Add(rx::From(internetAvailableController_->InternetAvailable()).Subscribe([this](bool) {
            UpdateReachability();
        }));
        Disposable->Add(rx::From(wantToShowInterstitialStream_).Subscribe([this](const rx::Unit&) {
            isCached_ = false;
            UpdateReachability();
        }));
    }));
}

// Computed afresh from both inputs, so a lost connection does not forget the load: isCached_ stays
// true and the flag returns with the connection.
void MoPubIsInterstitialReadyController::UpdateReachability() {
    isInterstitialReady_.SetValue(internetAvailableController_->InternetAvailable()->Value() && isCached_);
}

// --- AdInterstitialResultStream ----------------------------------------------------------------------------

rx::Observable<AdInterstitialResultType> AdInterstitialResultStream::Describe() {
    auto hidden = rx::From(adInterstitialHiddenStream_).Select([](const rx::Unit&) {
        return AdInterstitialResultType::Completed;
    });
    auto failed =
        rx::From(adInterstitialErrorStream_).Select([](const std::string&) { return AdInterstitialResultType::Error; });
    // Next frame: the requester is still busy with the request that was just refused.
    auto refused = rx::From(adInterstitialShowRefusedStream_).DelayFrame(1).Select([](const rx::Unit&) {
        return AdInterstitialResultType::Error;
    });
    // A request made before a refusal's delayed frame arrives drops that pending Error along with
    // the old period.
    return rx::From(wantToShowInterstitialStream_).SelectLatest([hidden, failed, refused](const rx::Unit&) {
        return rx::Merge<AdInterstitialResultType>({hidden, failed, refused});
    });
}

}  // namespace ads
