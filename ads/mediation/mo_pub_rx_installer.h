#pragma once

#include "ads/mediation/ad_event_streams.h"
#include "ads/mediation/ad_helper.h"
#include "ads/mediation/mo_pub_banner_controller.h"
#include "ads/mediation/mo_pub_debug_controllers.h"
#include "ads/mediation/mo_pub_initialisation_controller.h"
#include "ads/mediation/mo_pub_interstitial.h"
#include "ads/mediation/mo_pub_rewarded.h"
#include "framework/di_container_extensions.h"
#include "platform/di/container.h"

namespace ads {

// The whole mediation layer: the SDK's event streams and the two result streams (made when first needed), the
// six controllers (made at container start, in this order) and the format names. Closed over the game's
// rewarded source tag by each composition root. The game's side of the contracts (ad units, consent action,
// fetch and show requests, banner visibility) is bound by the policy installers.
template <class TSource>
class MoPubRxInstaller : public di::Installer {
public:
    void InstallBindings() override {
        InstallBannerStreams();
        InstallInterstitialStreams();
        InstallRewardedStreams();
        InstallControllers();
        framework::DiContainerExtensions::BindService<AdHelper>(GetContainer());
    }

    // The debug controllers that log every SDK event; no installer calls this.
    void InstallDebugControllers() {
        using Extensions = framework::DiContainerExtensions;
        Extensions::BindController<MoPubBannerDebugController>(GetContainer());
        Extensions::BindController<MoPubInterstitialDebugController>(GetContainer());
        Extensions::BindController<MoPubRewardedDebugController>(GetContainer());
    }

private:
    template <class T>
    void BindLazily() {
        GetContainer().template BindContracts<T>().AsSingle();
    }

    void InstallBannerStreams() {
        BindLazily<MoPubAdUnitsStream>();
        BindLazily<AdBannerClickedStream>();
        BindLazily<AdBannerErrorStream>();
        BindLazily<AdBannerLoadedStream>();
        BindLazily<AdBannerShownStream>();
    }

    void InstallInterstitialStreams() {
        BindLazily<AdInterstitialCachedStream>();
        BindLazily<AdInterstitialClickedStream>();
        BindLazily<AdInterstitialErrorStream>();
        BindLazily<AdInterstitialHiddenStream>();
        BindLazily<AdInterstitialShownStream>();
        BindLazily<AdInterstitialResultStream>();
    }

    void InstallRewardedStreams() {
        BindLazily<AdRewardedClickedStream>();
        BindLazily<AdRewardedCompletedStream>();
        BindLazily<AdRewardedErrorStream>();
        BindLazily<AdRewardedFetchedStream>();
        BindLazily<AdRewardedFetchErrorStream>();
        BindLazily<AdRewardedHiddenStream>();
        BindLazily<AdRewardedShownStream>();
        BindLazily<AdRewardedResultStream<TSource>>();
    }

    void InstallControllers() {
        using Extensions = framework::DiContainerExtensions;
        Extensions::BindController<MoPubInitialisationController>(GetContainer());
        Extensions::BindController<MoPubBannerController>(GetContainer());
        Extensions::BindController<MoPubInterstitialController>(GetContainer());
        Extensions::BindController<MoPubIsInterstitialReadyController>(GetContainer());
        Extensions::BindController<MoPubRewardedController<TSource>>(GetContainer());
        Extensions::BindController<MoPubIsRewardedVideoReadyController<TSource>>(GetContainer());
    }
};

}  // namespace ads
