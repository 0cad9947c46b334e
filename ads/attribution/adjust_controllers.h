#pragma once

#include <memory>
#include <string>

#include "ads/attribution/adjust_configuration_stream.h"
#include "contracts/gameplay/startup_signals.h"
#include "data/preferences/preference_values.h"
#include "framework/abstract_controller.h"
#include "framework/di_container_extensions.h"
#include "platform/di/container.h"
#include "platform/di/injection.h"
#include "platform/rx/subject.h"
#include "platform/sdk/attribution.h"

namespace ads {

namespace detail {

// The attribution SDK of a controller: the one bound, else the program's instance.
class UsesAttribution {
protected:
    sdk::Attribution& Attribution() {
        if (!attribution_)
            attribution_ = sdk::Attribution::DefaultInstance();
        return *attribution_;
    }

    std::shared_ptr<sdk::Attribution> attribution_;
};

}  // namespace detail

// The attribution start-up step: starts the SDK with the configuration of the first request, once per run, and
// answers. The answer is replayed to late subscribers.
class AdjustInitializationController final : public framework::AbstractController,
                                             public virtual rx::IObservable<gameplay::AttributionInitializedInfo>,
                                             private detail::UsesAttribution {
public:
    using Contracts = di::Contracts<rx::IObservable<gameplay::AttributionInitializedInfo>>;

    AdjustInitializationController();

    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<gameplay::AttributionInitializedInfo> observer) override;

protected:
    void InitializeController() override;

private:
    const std::shared_ptr<rx::ReplaySubject<gameplay::AttributionInitializedInfo>> attributionInitialized_;

    DI_INJECT(wantToInitializeAttribution_, adjustConfigurationStream_, di::Optional(attribution_))
    std::shared_ptr<rx::IObservable<gameplay::WantToInitializeAttributionInfo>> wantToInitializeAttribution_;
    std::shared_ptr<IAdjustConfigurationStream> adjustConfigurationStream_;
};

// The advertising id the attribution SDK assigned; empty until it is known, then that one value for good.
class IAdjustAdIdController {
public:
    virtual ~IAdjustAdIdController() = default;
    virtual std::shared_ptr<rx::IReadOnlyReactiveProperty<std::string>> AdjustAdid() const = 0;
};

// After the start, asks the SDK for its advertising id every 5 frames (the first time 10 frames after the start)
// until it has one. Inside the editor the id is "editor" at once.
class AdjustAdIdController final : public framework::AbstractController,
                                   public IAdjustAdIdController,
                                   private detail::UsesAttribution {
public:
    using Contracts = di::Contracts<IAdjustAdIdController>;

    std::shared_ptr<rx::IReadOnlyReactiveProperty<std::string>> AdjustAdid() const override {
        return adjustAdid_.AsReadOnly();
    }

protected:
    void InitializeController() override;

private:
    void Publish(const std::string& adid);

    rx::ReactiveProperty<std::string> adjustAdid_;

    DI_INJECT(attributionInitialized_, di::Optional(attribution_))
    std::shared_ptr<rx::IObservable<gameplay::AttributionInitializedInfo>> attributionInitialized_;
};

// Tells the SDK when the application goes to the background and comes back, once the SDK has started; of the
// notifications before the start only the latest is told, at the start.
class AdjustApplicationPauseController final : public framework::AbstractController, private detail::UsesAttribution {
public:
    using Contracts = di::Contracts<>;

    void AdjustPause(bool paused);

protected:
    void InitializeController() override;

private:
    DI_INJECT(attributionInitialized_, di::Optional(attribution_))
    std::shared_ptr<rx::IObservable<gameplay::AttributionInitializedInfo>> attributionInitialized_;
};

// Keeps the session parameter "uid" at the player's user id, set one frame after the start and after each change
// of the account.
class AdjustUidController final : public framework::AbstractController, private detail::UsesAttribution {
public:
    using Contracts = di::Contracts<>;

    static constexpr const char* UidParameter = "uid";

protected:
    void InitializeController() override;

private:
    DI_INJECT(attributionInitialized_, userAccount_, di::Optional(attribution_))
    std::shared_ptr<rx::IObservable<gameplay::AttributionInitializedInfo>> attributionInitialized_;
    std::shared_ptr<rx::IObservable<data::UserAccount>> userAccount_;
};

// The attribution start and the controllers that inform the SDK afterwards; inside the editor nothing tells it of
// pauses or the user id.
class AdjustInstaller final : public di::Installer {
public:
    void InstallBindings() override;
};

}  // namespace ads
