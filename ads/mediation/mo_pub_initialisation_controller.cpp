/*
 * Runs the mediation SDK's start as one reactive pipeline per start request. Ad units are stored
 * in moPubKeys_, StartSdk reads them from there, ApplyConsent brings the SDK's consent into line,
 * and OnStarted sets moPubInitializedSubject_. The Subscribe overloads expose those two properties
 * to the other controllers. A newer request or consent action replaces the work still waiting for
 * an older one.
 */
#include "ads/mediation/mo_pub_initialisation_controller.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "ads/mediation/app_lovin_init_wrapper.h"
#include "ads/mediation/mediation_sdk_access.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/rx/rx.h"

namespace ads {

MoPubInitialisationController::MoPubInitialisationController()
    : disposable_(std::make_shared<rx::CompositeDisposable>()), moPubInitializedSubject_(false), moPubKeys_() {}

std::vector<sdk::MediatedNetwork> MoPubInitialisationController::MediatedNetworks(bool nonPersonalisedAds) {
    std::vector<sdk::MediatedNetwork> networks;
    for (std::string_view name :
         {sdk::networks::GoogleAdMob, sdk::networks::AppLovin, sdk::networks::Facebook, sdk::networks::IronSource,
          sdk::networks::UnityAds, sdk::networks::Vungle, sdk::networks::AdColony, sdk::networks::Chartboost,
          sdk::networks::Tapjoy, sdk::networks::Pangle}) {
        networks.push_back(sdk::MediatedNetwork{std::string(name), {}});
    }
    // Relies on AdMob being first in the list above; reordering it would give the setting to
    // another network.
    if (nonPersonalisedAds)
        networks.front().MediationSettings = {{"npa", "1"}};
    return networks;
}

void MoPubInitialisationController::Initialize() {
    sdk_ = SdkOrDefault(mediationSdk_);
    // The event handlers capture this shared pointer rather than the controller, so the SDK stays
    // alive as long as they do.
    std::shared_ptr<sdk::MediationSdk> sdk = sdk_;
    rx::Observable<rx::Unit> sdkInitialized = rx::Create<rx::Unit>([sdk](rx::ObserverPtr<rx::Unit> observer) {
        return sdk->OnSdkInitializedEvent.AddHandler([observer](const std::string&) { observer->OnNext(rx::Unit{}); });
    });
    // No error handler: a failure of the start is an error of the program, raised to whoever caused it.
    disposable_->Add(rx::From(adWantToInitializeStream_)
                         .SelectLatest([this, sdkInitialized](const gameplay::WantToInitializeAdInfo&) {
                             // A new request drops the running pipeline, any consent wait
                             // included, and the new one listens for the initialised event afresh.
                             return StartPipeline(sdkInitialized);
                         })
                         .Subscribe([this](const rx::Unit&) { OnStarted(); }));
}

rx::Observable<rx::Unit> MoPubInitialisationController::StartPipeline(const rx::Observable<rx::Unit>& sdkInitialized) {
    // The iOS record is discarded but still awaited: CombineLatest emits nothing until both have
    // arrived. Storing the record here, ahead of the consent step, lets StartSdk find it.
    rx::Observable<MoPubAdUnits> adUnits =
        rx::From(moPubiOsAdUnitsStream_)
            .CombineLatest(rx::From(moPubAndroidAdUnitsStream_),
                           [](const MoPubAdUnits&, const MoPubAdUnits& android) { return android; })
            .Do([this](const MoPubAdUnits& android) { moPubKeys_.SetValue(android); });
    // CombineLatest emits for a change on either side, so a new ad-unit record also starts the SDK
    // again, with the last consent action.
    rx::Observable<AdConsentAction> started =
        adUnits
            .CombineLatest(rx::From(adUserConsentActionStream_),
                           [](const MoPubAdUnits&, AdConsentAction action) { return action; })
            .Do([this](AdConsentAction action) { StartSdk(action); });
    // The initialised callback is listened for before the first start runs: an SDK may report it from inside its
    // start call. Only its first occurrence counts; later starts report it again, and are not waited for.
    return sdkInitialized.First()
        .CombineLatest(started, [](const rx::Unit&, AdConsentAction action) { return action; })
        .SelectLatest([this](AdConsentAction action) { return ApplyConsent(action); })
        .ObserveOnMainThread();
}

void MoPubInitialisationController::StartSdk(AdConsentAction action) {
    AppLovinInitWrapper::InitializeSdk();
    const MoPubAdUnits& adUnits = moPubKeys_.Value();
    sdk::SdkConfiguration configuration;
    configuration.AdUnitId = adUnits.bannerAdUnit;
    configuration.AllowLegitimateInterest = true;
    // The SDK's own diagnostics are for debugging; a release build keeps to its default level.
    configuration.LogLevel = engine::Application::IsDebugBuild() ? sdk::LogLevel::Debug : sdk::LogLevel::Info;
    configuration.MediatedNetworks = MediatedNetworks(action != AdConsentAction::Accept);
    sdk_->InitializeSdk(configuration);
    sdk_->LoadBannerPluginsForAdUnits({adUnits.bannerAdUnit});
    sdk_->LoadInterstitialPluginsForAdUnits({adUnits.interstitialAdUnit});
    sdk_->LoadRewardedVideoPluginsForAdUnits({adUnits.rewardedAdUnit});
}

rx::Observable<rx::Unit> MoPubInitialisationController::ApplyConsent(AdConsentAction action) {
    switch (action) {
        case AdConsentAction::Decline: {
            // Read before the call below, which may alter it. Any status but Denied counts as a
            // change, so a repeated Decline on a denied status calls nothing.
            const bool change = sdk_->CurrentConsentStatus() != sdk::ConsentStatus::Denied;
            if (change)
                sdk_->RevokeConsent();
            return WaitForConsentUpdateOrNot(change);
        }
        case AdConsentAction::Accept: {
            const bool change = sdk_->CurrentConsentStatus() != sdk::ConsentStatus::Consented;
            if (change)
                sdk_->GrantConsent();
            return WaitForConsentUpdateOrNot(change);
        }
        default:
            throw std::invalid_argument("AdConsentAction not recognised !");
    }
}

rx::Observable<rx::Unit> MoPubInitialisationController::WaitForConsentUpdateOrNot(bool wait) {
    // No change means no report to expect, so one value is sent at once; OnStarted depends on
    // receiving it.
    if (!wait)
        return rx::Return(rx::Unit{});
    std::shared_ptr<sdk::MediationSdk> sdk = sdk_;
    rx::Observable<rx::Unit> consentChanged = rx::Create<rx::Unit>([sdk](rx::ObserverPtr<rx::Unit> observer) {
        return sdk->OnConsentStatusChangedEvent.AddHandler(
            [observer](sdk::ConsentStatus, sdk::ConsentStatus, bool) { observer->OnNext(rx::Unit{}); });
    });
    // Whichever comes first ends the wait. A report after 40 ms ends it there; with none, the
    // timer does at 250 ms. Take(1) then drops the other source, so a late report cannot count as
    // a second completed start.
    return consentChanged.Merge(rx::Timer(WaitForConsentUpdate).AsUnitObservable()).Take(1);
}

void MoPubInitialisationController::OnStarted() {
    if (engine::Application::IsDebugBuild())
        engine::Log::DebugInfo("MoPub : Current Consent Status : " + sdk::ToString(sdk_->CurrentConsentStatus()));
    // The value is already true on later starts, so the notification is forced to let subscribers
    // hear of each one.
    moPubInitializedSubject_.SetValueAndForceNotify(true);
}

rx::Subscription MoPubInitialisationController::Subscribe(rx::ObserverPtr<rx::Unit> observer) {
    // The property replays its value: a subscriber after a start is told at once, while the
    // initial false is filtered out.
    return moPubInitializedSubject_.AsObservable()
        .Where([](bool initialized) { return initialized; })
        .Select([](bool) { return rx::Unit{}; })
        .Subscribe(std::move(observer));
}

rx::Subscription MoPubInitialisationController::Subscribe(rx::ObserverPtr<gameplay::AdInitializedInfo> observer) {
    return moPubInitializedSubject_.AsObservable()
        .Where([](bool initialized) { return initialized; })
        .Select([](bool) { return gameplay::AdInitializedInfo{}; })
        .Subscribe(std::move(observer));
}

rx::Subscription MoPubInitialisationController::Subscribe(rx::ObserverPtr<MoPubAdUnits> observer) {
    return moPubKeys_.Subscribe(std::move(observer));
}

rx::Observable<MoPubAdUnits> MoPubInitialisationController::NextChange() const {
    // Skip(1) passes over the current record, which is replayed on subscription.
    return moPubKeys_.AsObservable().Skip(1).Take(1);
}

void MoPubInitialisationController::Dispose() {
    if (disposable_) {
        // The pipeline ends first, so OnStarted cannot push into a disposed property.
        disposable_->Dispose();
        moPubInitializedSubject_.Dispose();
    }
}

}  // namespace ads
