#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "ads/mediation/ad_contracts.h"
#include "ads/mediation/mo_pub_rx_installer.h"
#include "ads/testing/ad_fakes.h"
#include "contracts/ads/ad_show_streams.h"
#include "contracts/ads/rewarded_ad_source_type.h"
#include "contracts/gameplay/startup_signals.h"
#include "contracts/screens/want_to_show_interstitial_stream.h"
#include "framework/banner_visibility_stream.h"
#include "platform/di/container.h"
#include "platform/engine/frame_loop.h"
#include "platform/engine/testing/scoped_android_bridge.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/engine/testing/scoped_network.h"
#include "platform/engine/testing/scoped_time.h"
#include "platform/sdk/mediation_sdk.h"

namespace ads::testing {

inline constexpr const char* BannerUnit = "android-banner";
inline constexpr const char* InterstitialUnit = "android-interstitial";
inline constexpr const char* RewardedUnit = "android-rewarded";

inline MoPubAdUnits AndroidUnits() {
    return MoPubAdUnits{BannerUnit, InterstitialUnit, RewardedUnit};
}
inline MoPubAdUnits IosUnits() {
    return MoPubAdUnits{"ios-banner", "ios-interstitial", "ios-rewarded"};
}

// The mediation layer as the game installs it, on a virtual clock, with a manual SDK of its own and the game's
// side of the contracts played by hand: the start request, the ad units, the consent action, the fetch, show
// and visibility requests and the reachability flag.
class MediationWorld {
public:
    using Source = RewardedAdSourceType;

    MediationWorld() {
        loop.Step(std::chrono::milliseconds(0));  // the first frame has no delta: time 0
    }
    ~MediationWorld() { container.Dispose(); }
    MediationWorld(const MediationWorld&) = delete;
    MediationWorld& operator=(const MediationWorld&) = delete;

    // Binds the inputs, installs the layer (or what `install` installs) and starts the container.
    void Start(const std::function<void(di::Container&)>& install = {}) {
        container.Bind<sdk::MediationSdk>().FromInstance(sdk);
        container.Bind<rx::IObservable<gameplay::WantToInitializeAdInfo>>().FromInstance(startRequests);
        container.Bind<IMoPubAndroidAdUnitsStream>().FromInstance(androidAdUnits);
        container.Bind<IMoPubiOSAdUnitsStream>().FromInstance(iosAdUnits);
        container.Bind<IAdUserConsentActionStream>().FromInstance(consentActions);
        container.Bind<IWantToFetchBannerStream>().FromInstance(fetchBanner);
        container.Bind<IWantToFetchInterstitialStream>().FromInstance(fetchInterstitial);
        container.Bind<IWantToFetchRewardedStream>().FromInstance(fetchRewarded);
        container.Bind<screens::IWantToShowInterstitialStream>().FromInstance(showInterstitial);
        container.Bind<IWantToShowRewardedStream<Source>>().FromInstance(showRewarded);
        container.Bind<framework::IBannerVisibilityStream>().FromInstance(bannerVisibility);
        container.Bind<framework::IInternetAvailableController>().FromInstance(internet);
        if (install) {
            install(container);
        } else {
            container.Install<MoPubRxInstaller<Source>>();
        }
        container.Start();
    }

    // Asks for the start with both ad-unit records and the action, and lets the SDK report its initialisation.
    // With the SDK's consent already as the action wants, the start completes in the next frame.
    void StartSdk(AdConsentAction action = AdConsentAction::Accept) {
        iosAdUnits->Emit(IosUnits());
        androidAdUnits->Emit(AndroidUnits());
        consentActions->Emit(action);
        startRequests->Emit(gameplay::WantToInitializeAdInfo{});
        sdk->OnSdkInitializedEvent.Fire(BannerUnit);
    }

    // One frame of 100 ms.
    void Frame() { loop.Step(std::chrono::milliseconds(100)); }

    template <class T>
    std::shared_ptr<T> Resolve() {
        return container.Resolve<T>();
    }

    engine::ScopedLogCapture log;
    engine::ScopedVirtualTime time;
    engine::FrameLoop loop;
    engine::ScopedInternetReachability reachability{engine::NetworkReachability::ReachableViaLocalAreaNetwork};
    engine::ScopedAndroidBridgeRecord bridge;
    std::shared_ptr<sdk::MediationSdk> sdk = std::make_shared<sdk::MediationSdk>();

    std::shared_ptr<ReplayStream<rx::IObservable<gameplay::WantToInitializeAdInfo>>> startRequests =
        MakeReplay<rx::IObservable<gameplay::WantToInitializeAdInfo>>();
    std::shared_ptr<ReplayStream<IMoPubAndroidAdUnitsStream>> androidAdUnits = MakeReplay<IMoPubAndroidAdUnitsStream>();
    std::shared_ptr<ReplayStream<IMoPubiOSAdUnitsStream>> iosAdUnits = MakeReplay<IMoPubiOSAdUnitsStream>();
    std::shared_ptr<ReplayStream<IAdUserConsentActionStream>> consentActions = MakeReplay<IAdUserConsentActionStream>();
    std::shared_ptr<SubjectStream<IWantToFetchBannerStream>> fetchBanner = MakeSubject<IWantToFetchBannerStream>();
    std::shared_ptr<SubjectStream<IWantToFetchInterstitialStream>> fetchInterstitial =
        MakeSubject<IWantToFetchInterstitialStream>();
    std::shared_ptr<SubjectStream<IWantToFetchRewardedStream>> fetchRewarded =
        MakeSubject<IWantToFetchRewardedStream>();
    std::shared_ptr<SubjectStream<screens::IWantToShowInterstitialStream>> showInterstitial =
        MakeSubject<screens::IWantToShowInterstitialStream>();
    std::shared_ptr<SubjectStream<IWantToShowRewardedStream<Source>>> showRewarded =
        MakeSubject<IWantToShowRewardedStream<Source>>();
    std::shared_ptr<ReplayStream<framework::IBannerVisibilityStream>> bannerVisibility =
        MakeReplay<framework::IBannerVisibilityStream>();
    std::shared_ptr<FakeInternetAvailableController> internet = std::make_shared<FakeInternetAvailableController>();

    di::Container container;
};

}  // namespace ads::testing
