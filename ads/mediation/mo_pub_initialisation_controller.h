#pragma once

#include <chrono>
#include <memory>
#include <vector>

#include "ads/mediation/ad_contracts.h"
#include "contracts/ads/ad_initialized_stream.h"
#include "contracts/gameplay/startup_signals.h"
#include "platform/di/injection.h"
#include "platform/di/lifecycle.h"
#include "platform/rx/observable.h"
#include "platform/rx/subject.h"
#include "platform/sdk/mediation_sdk.h"

namespace ads {

// Starts the mediation SDK when the start-up chain asks for the advertising step, applies the player's consent
// and answers; starts it again, with the new consent, each time the consent changes. It is the one source of
// the ad units the other controllers use and of the signal, on which all of them wait, that the SDK is ready.
//
// For each start request: once both ad-unit records and a consent action are there, the SDK is started with
// that action (the second SDK first, then the configuration, the start and the plug-ins of the three formats);
// once the SDK has reported its first initialisation, the consent step runs (grant or revoke when the SDK's
// status differs, then a wait of at most WaitForConsentUpdate for the SDK to report the change); when the wait
// ends, on the main thread, the SDK counts as started. Every later consent action runs the start and the
// consent step again at once. A consent action other than Accept or Decline fails the whole pipeline: the
// error goes to whoever emitted it, and the SDK stays as it is.
class MoPubInitialisationController final : public di::IInitializable,
                                            public di::IDisposable,
                                            public IAdInitializedStream,
                                            public virtual rx::IObservable<gameplay::AdInitializedInfo>,
                                            public rx::IReadOnlyReactiveProperty<MoPubAdUnits> {
public:
    using Contracts = di::Contracts<IAdInitializedStream, rx::IObservable<gameplay::AdInitializedInfo>,
                                    rx::IReadOnlyReactiveProperty<MoPubAdUnits>, rx::IObservable<MoPubAdUnits>>;

    static constexpr std::chrono::milliseconds WaitForConsentUpdate{250};

    MoPubInitialisationController();

    void Initialize() override;
    void Dispose() override;

    // Each completed start.
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<rx::Unit> observer) override;
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<gameplay::AdInitializedInfo> observer) override;

    // The Android ad units; the empty record until the first start request has both records.
    const MoPubAdUnits& Value() const override { return moPubKeys_.Value(); }
    bool HasValue() const { return true; }
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<MoPubAdUnits> observer) override;
    // The next change of the ad units, then the end; disposing the subscription stops the wait.
    rx::Observable<MoPubAdUnits> NextChange() const;

    // The mediated networks of every start, in order; the first one reads the setting that asks for
    // non-personalised ads, which every action but Accept passes to it.
    static std::vector<sdk::MediatedNetwork> MediatedNetworks(bool nonPersonalisedAds);

private:
    rx::Observable<rx::Unit> StartPipeline(const rx::Observable<rx::Unit>& sdkInitialized);
    void StartSdk(AdConsentAction action);
    rx::Observable<rx::Unit> ApplyConsent(AdConsentAction action);
    rx::Observable<rx::Unit> WaitForConsentUpdateOrNot(bool wait);
    void OnStarted();

    const std::shared_ptr<rx::CompositeDisposable> disposable_;
    // Behaves as a behaviour subject: true is pushed, and told again, at the end of every completed start.
    rx::ReactiveProperty<bool> moPubInitializedSubject_;
    rx::ReactiveProperty<MoPubAdUnits> moPubKeys_;
    std::shared_ptr<sdk::MediationSdk> sdk_;

    DI_INJECT(moPubiOsAdUnitsStream_, moPubAndroidAdUnitsStream_, adUserConsentActionStream_, adWantToInitializeStream_,
              di::Optional(mediationSdk_))
    std::shared_ptr<IMoPubiOSAdUnitsStream> moPubiOsAdUnitsStream_;
    std::shared_ptr<IMoPubAndroidAdUnitsStream> moPubAndroidAdUnitsStream_;
    std::shared_ptr<IAdUserConsentActionStream> adUserConsentActionStream_;
    std::shared_ptr<rx::IObservable<gameplay::WantToInitializeAdInfo>> adWantToInitializeStream_;
    std::shared_ptr<sdk::MediationSdk> mediationSdk_;
};

}  // namespace ads
