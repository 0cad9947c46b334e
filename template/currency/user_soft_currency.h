#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "contracts/data/localization_manager.h"
#include "contracts/gameplay/soft_currency.h"
#include "contracts/gameplay/startup_signals.h"
#include "contracts/levels/mission_signals.h"
#include "data/remote_config/config_values_service.h"
#include "framework/abstract_controller.h"
#include "framework/abstract_streams.h"
#include "platform/di/container.h"
#include "platform/di/injection.h"
#include "platform/engine/component.h"
#include "platform/engine/graphics.h"
#include "platform/engine/object.h"
#include "platform/engine/rect_transform.h"
#include "platform/rx/observable.h"
#include "platform/rx/subject.h"
#include "platform/sdk/analytics.h"
#include "platform/tween/tween.h"
#include "ui/soft_currency_icon.h"

// The template's soft currency: restored when loading completes (a welcome pack the very first time), raised by
// mission rewards, stored after every change, counted up on the game menu and reported to analytics. The
// template spends none.

namespace baselode {

enum class UserSoftCurrencyUpdateReason : std::int32_t {
    Initialize = 0,
    RetrieveFromUserPrefs = 1,
    WelcomePack = 2,
    EarnFromMission = 4,
};

using SoftCurrencySignal = gameplay::UserSoftCurrencyUpdateSignal<UserSoftCurrencyUpdateReason>;

// Every change of the balance from loading on; the start value is not published.
class IUserSoftCurrencyStream : public virtual rx::IObservable<SoftCurrencySignal> {};

class UserSoftCurrencyStream final : public framework::AbstractHotStream<SoftCurrencySignal>,
                                     public IUserSoftCurrencyStream {
public:
    using Contracts = di::Contracts<IUserSoftCurrencyStream>;

    static constexpr const char* PrefKey = "user_soft_currency";
    static constexpr const char* WelcomePackKey = "soft_currency_welcome_pack";

protected:
    rx::Observable<SoftCurrencySignal> Describe() override;

private:
    DI_INJECT(loadingCompleted_, missions_, configValues_)
    std::shared_ptr<gameplay::ILoadingCompletedStream> loadingCompleted_;
    std::shared_ptr<levels::IIncrementSoftCurrencyFromMissionStream> missions_;
    std::shared_ptr<data::IConfigValuesService> configValues_;
};

// Keeps the balance under "user_soft_currency", saved at every change.
class UserSoftCurrencyController final : public framework::AbstractController {
public:
    using Contracts = di::Contracts<>;

protected:
    void InitializeController() override;

private:
    DI_INJECT(userSoftCurrency_)
    std::shared_ptr<IUserSoftCurrencyStream> userSoftCurrency_;
};

// "stock_coins" at every change but the start value, and "virtual_currency" for the welcome pack and mission
// rewards. Nothing is sent inside the editor.
class UserSoftCurrencyAnalyticController final : public framework::AbstractController {
public:
    using Contracts = di::Contracts<>;

    void Send(const SoftCurrencySignal& signal);

protected:
    void InitializeController() override;

private:
    sdk::Analytics& Analytics();

    DI_INJECT(userSoftCurrency_, di::Optional(analytics_))
    std::shared_ptr<IUserSoftCurrencyStream> userSoftCurrency_;
    std::shared_ptr<sdk::Analytics> analytics_;
};

// The game menu's balance text and the icon beside it.
struct CurrencyAnimationModel {
    std::shared_ptr<engine::Text> GameMenuSoftCurrencyText;
    std::shared_ptr<ui::SoftCurrencyIcon> GameMenuSoftCurrencyIcon;
};

// The splash menu's balance text; bound, read by nothing.
struct UserSoftCurrencyModel {
    std::shared_ptr<engine::Text> SplashMenuSoftCurrencyText;
};

struct DecrementSoftCurrencySignal {
    bool operator==(const DecrementSoftCurrencySignal&) const = default;
};
// Nothing is ever published on it: the template spends no currency.
class IDecrementSoftCurrencyAnimationStream : public virtual rx::IObservable<DecrementSoftCurrencySignal> {};

// Shows a restored balance at once and counts a reward up over 2 seconds; bounces the icon as flying icons land.
class CurrencyAnimationController final : public framework::AbstractController,
                                          public IDecrementSoftCurrencyAnimationStream {
public:
    using Contracts = di::Contracts<IDecrementSoftCurrencyAnimationStream>;

    static constexpr float CountDuration = 2.0f;

    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<DecrementSoftCurrencySignal> observer) override {
        return decrementSubject_.Subscribe(std::move(observer));
    }

    void Show(const SoftCurrencySignal& signal);

protected:
    void InitializeController() override;

private:
    void SetText(std::int64_t amount);
    void Animate(const SoftCurrencySignal& signal);

    DI_INJECT(userSoftCurrency_, localization_, incrementAnimation_, model_)
    std::shared_ptr<IUserSoftCurrencyStream> userSoftCurrency_;
    std::shared_ptr<data::ILocalizationManager> localization_;
    std::shared_ptr<ui::IIncrementSoftCurrencyAnimationStream> incrementAnimation_;
    std::shared_ptr<CurrencyAnimationModel> model_;

    std::optional<tween::Sequence> currentSequence_;
    rx::Subject<DecrementSoftCurrencySignal> decrementSubject_;
};

// A scene component that installs the template's currency: the stream, its three listeners, the two models, the
// flying-icon animator and its pool of ten icons.
class CurrencyGameInstaller final : public engine::Behaviour, public di::Installer {
public:
    static constexpr std::size_t PoolInitialSize = 10;

    CurrencyGameInstaller() = default;
    CurrencyGameInstaller(const CurrencyGameInstaller&) = default;

    engine::Ref<engine::Text> splashMenuSoftCurrencyText;
    engine::Ref<engine::Text> gameMenuSoftCurrencyText;
    engine::Ref<ui::SoftCurrencyIcon> gameMenuSoftCurrencyIcon;
    // The flying icon copied into the pool, and where the copies go.
    engine::Ref<ui::SoftCurrencyIcon> softCurrencyIcon;
    engine::Ref<engine::RectTransform> softCurrencyIconsContainer;

    void InstallBindings() override;

protected:
    void RemapReferences(const engine::ReferenceMap& map) override;
};

}  // namespace baselode
