#pragma once

#include <memory>

#include "contracts/gameplay/startup_signals.h"
#include "contracts/screens/menu_state_streams.h"
#include "framework/abstract_controller.h"
#include "framework/startup_chain.h"
#include "platform/di/injection.h"
#include "platform/rx/observer.h"

namespace baselode {

// The start-up chain's progress from 0 to 1: a new subscriber receives the current value at once, then each change.
class ILoadingProgressionStream : public virtual rx::IObservable<float> {};

// The template's steps, in chain order: those its installed features answer. It has no asset bundles, economy or
// player level, so those three steps of the game's chain are not in it.
using TemplateStartupChain = framework::StartupChain<
    framework::StartupStep<gameplay::WantToInitializeLocalizationInfo, gameplay::LocalizationInitializedInfo>,
    framework::StartupStep<gameplay::WantToInitializeGdprInfo, gameplay::GdprInitializedInfo>,
    framework::StartupStep<gameplay::WantToInitializeAttributionInfo, gameplay::AttributionInitializedInfo>,
    framework::StartupStep<gameplay::WantToInitializeAnalyticsInfo, gameplay::AnalyticsInitializedInfo>,
    framework::StartupStep<gameplay::WantToInitializeRemoteConfigInfo, gameplay::RemoteConfigInitializedInfo>,
    framework::StartupStep<gameplay::WantToInitializeSocialInfo, gameplay::SocialInitializedInfo>,
    framework::StartupStep<gameplay::WantToInitializeGameConfigurationInfo, gameplay::GameConfigurationInitializedInfo>,
    framework::StartupStep<gameplay::WantToInitializeUserSaveDataInfo, gameplay::UserSaveDataInitializedInfo>,
    framework::StartupStep<gameplay::WantToInitializeMissionsInfo, gameplay::MissionsInitializedInfo>,
    framework::StartupStep<gameplay::WantToInitializeAdInfo, gameplay::AdInitializedInfo>>;

// The template's start-up chain: it starts one frame after the loading screen is shown; the steps answer one
// after the other, and the last one completes the loading.
class PluginInitializationOrderController final : public framework::AbstractController,
                                                  public TemplateStartupChain,
                                                  public ILoadingProgressionStream,
                                                  public gameplay::ILoadingCompletedStream {
public:
    using Contracts = di::Contracts<
        rx::IObservable<gameplay::WantToInitializeLocalizationInfo>,
        rx::IObservable<gameplay::WantToInitializeGdprInfo>, rx::IObservable<gameplay::WantToInitializeAttributionInfo>,
        rx::IObservable<gameplay::WantToInitializeAnalyticsInfo>,
        rx::IObservable<gameplay::WantToInitializeRemoteConfigInfo>,
        rx::IObservable<gameplay::WantToInitializeSocialInfo>,
        rx::IObservable<gameplay::WantToInitializeGameConfigurationInfo>,
        rx::IObservable<gameplay::WantToInitializeUserSaveDataInfo>,
        rx::IObservable<gameplay::WantToInitializeMissionsInfo>, rx::IObservable<gameplay::WantToInitializeAdInfo>,
        ILoadingProgressionStream, gameplay::ILoadingCompletedStream>;

    using TemplateStartupChain::Subscribe;
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<float> observer) override {
        return SubscribeToProgress(std::move(observer));
    }
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<rx::Unit> observer) override {
        return SubscribeToCompleted(std::move(observer));
    }

protected:
    void InitializeController() override;

private:
    DI_INJECT_WITH_BASE(TemplateStartupChain, currentMenuStateStream_)
    std::shared_ptr<screens::ICurrentMenuStateStream> currentMenuStateStream_;
};

}  // namespace baselode
