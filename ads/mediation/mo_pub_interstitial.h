#pragma once

#include <memory>

#include "ads/mediation/ad_contracts.h"
#include "ads/mediation/ad_event_streams.h"
#include "contracts/ads/ad_initialized_stream.h"
#include "contracts/ads/ad_show_streams.h"
#include "contracts/ads/interstitial_streams.h"
#include "contracts/gameplay/startup_signals.h"
#include "contracts/screens/want_to_show_interstitial_stream.h"
#include "framework/abstract_controller.h"
#include "framework/abstract_streams.h"
#include "framework/internet_available.h"
#include "platform/di/injection.h"
#include "platform/di/lifecycle.h"
#include "platform/rx/disposable.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/subject.h"
#include "platform/sdk/mediation_sdk.h"

// The interstitial format: loading and showing, readiness, and the results the screen state waits for.

namespace ads {

// Loads an interstitial when the game asks for a fetch and shows one when the screen state asks for it, from
// the first completed SDK start on, taking up both requests afresh after every later start. A fetch request
// while the internet is unreachable is dropped. A show request that cannot be served (dropped offline, or the
// SDK has nothing ready) is reported as refused, so that the requester still gets a result.
class MoPubInterstitialController final : public di::IInitializable,
                                          public di::IDisposable,
                                          public IAdInterstitialShowRefusedStream {
public:
    using Contracts = di::Contracts<IAdInterstitialShowRefusedStream>;

    MoPubInterstitialController();

    void Initialize() override;
    void Dispose() override;

    void TryToFetch();
    // Shows the ready interstitial; false when the SDK has none.
    bool TryToShow();

    // The refused show requests.
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<rx::Unit> observer) override {
        return refused_.Subscribe(std::move(observer));
    }

private:
    const std::string& InterstitialAdUnit() const { return moPubAdUnits_->Value().interstitialAdUnit; }

    const std::shared_ptr<rx::CompositeDisposable> disposable_;
    rx::Subject<rx::Unit> refused_;
    std::shared_ptr<sdk::MediationSdk> sdk_;

    DI_INJECT(adInitializedStream_, wantToShowInterstitialStream_, wantToFetchInterstitialStream_,
              internetAvailableController_, moPubAdUnits_, di::Optional(mediationSdk_))
    std::shared_ptr<IAdInitializedStream> adInitializedStream_;
    std::shared_ptr<screens::IWantToShowInterstitialStream> wantToShowInterstitialStream_;
    std::shared_ptr<IWantToFetchInterstitialStream> wantToFetchInterstitialStream_;
    std::shared_ptr<framework::IInternetAvailableController> internetAvailableController_;
    std::shared_ptr<rx::IReadOnlyReactiveProperty<MoPubAdUnits>> moPubAdUnits_;
    std::shared_ptr<sdk::MediationSdk> mediationSdk_;
};

// Whether an interstitial can be shown now: false until the first SDK start has completed; then true while an
// interstitial has loaded since the last show request and the internet is reachable. Every show request makes
// it false until the next load, whether or not anything was shown.
class MoPubIsInterstitialReadyController final : public framework::AbstractController,
                                                 public IAdIsInterstitialReadyStream,
                                                 public IAdIsInterstitialReadyController {
public:
    using Contracts = di::Contracts<IAdIsInterstitialReadyStream, IAdIsInterstitialReadyController>;

    MoPubIsInterstitialReadyController();

    std::shared_ptr<rx::IReadOnlyReactiveProperty<bool>> IsInterstitialReady() const override {
        return isInterstitialReady_.AsReadOnly();
    }
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<bool> observer) override {
        return isInterstitialReady_.Subscribe(std::move(observer));
    }

protected:
    void InitializeController() override;

private:
    void UpdateReachability();

    rx::ReactiveProperty<bool> isInterstitialReady_;
    bool isCached_ = false;

    DI_INJECT(adInterstitialCachedStream_, wantToShowInterstitialStream_, internetAvailableController_,
              adInitializedStream_)
    std::shared_ptr<IAdInterstitialCachedStream> adInterstitialCachedStream_;
    std::shared_ptr<screens::IWantToShowInterstitialStream> wantToShowInterstitialStream_;
    std::shared_ptr<framework::IInternetAvailableController> internetAvailableController_;
    std::shared_ptr<rx::IObservable<gameplay::AdInitializedInfo>> adInitializedStream_;
};

// How interstitials ended after a show request. Each show request starts a new listening period, which ends at
// the next request: every dismissal in it is Completed, every load failure Error (also the failure of the load
// that follows a dismissal), and a refusal of the request is Error in the next frame. Connected at container
// start, so it sees each show request before the controller does.
class AdInterstitialResultStream final : public framework::AbstractHotStream<AdInterstitialResultType>,
                                         public IAdInterstitialResultStream {
public:
    using Contracts = di::Contracts<IAdInterstitialResultStream>;

protected:
    rx::Observable<AdInterstitialResultType> Describe() override;

private:
    DI_INJECT(adInterstitialHiddenStream_, adInterstitialErrorStream_, wantToShowInterstitialStream_,
              adInterstitialShowRefusedStream_)
    std::shared_ptr<IAdInterstitialHiddenStream> adInterstitialHiddenStream_;
    std::shared_ptr<IAdInterstitialErrorStream> adInterstitialErrorStream_;
    std::shared_ptr<screens::IWantToShowInterstitialStream> wantToShowInterstitialStream_;
    std::shared_ptr<IAdInterstitialShowRefusedStream> adInterstitialShowRefusedStream_;
};

}  // namespace ads
