#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "contracts/data/localization_manager.h"
#include "contracts/gameplay/soft_currency.h"
#include "framework/abstract_controller.h"
#include "framework/di_container_extensions.h"
#include "platform/di/injection.h"
#include "platform/engine/graphics.h"
#include "platform/rx/observer.h"
#include "platform/rx/subject.h"
#include "platform/tween/tween.h"
#include "ui/soft_currency_icon.h"

namespace gameplay {

// The balance counter of the game's screens and the icon beside it.
struct CurrencyAnimationModel : public framework::IObjectCollection {
    std::vector<std::shared_ptr<engine::Text>> GameMenuSoftCurrencyText;
    std::shared_ptr<ui::SoftCurrencyIcon> GameMenuSoftCurrencyIcon;
};

// The splash screen's balance texts; bound, read by nothing.
struct UserSoftCurrencyModel : public framework::IObjectCollection {
    std::vector<std::shared_ptr<engine::Text>> SplashMenuSoftCurrencyText;
};

// Published after the counter animation of a spend starts.
struct DecrementSoftCurrencySignal {
    bool operator==(const DecrementSoftCurrencySignal&) const = default;
};
class IDecrementSoftCurrencyAnimationStream : public virtual rx::IObservable<DecrementSoftCurrencySignal> {};

// Counts the balance texts up to each new balance, and bounces the counter's icon when a flying icon lands.
class CurrencyAnimationController final : public framework::AbstractController,
                                          public IDecrementSoftCurrencyAnimationStream {
public:
    using Contracts = di::Contracts<IDecrementSoftCurrencyAnimationStream>;

    rx::Subscription Subscribe(rx::ObserverPtr<DecrementSoftCurrencySignal> observer) override {
        return decrementSubject_.Subscribe(std::move(observer));
    }

    void Show(const SoftCurrencySignal& signal);
    // Kills the running count, then counts from the balance before the change (for a spend too: from below the
    // new balance) to the new one over `duration`, punching the texts' scale.
    void Animate(const SoftCurrencySignal& signal, float duration);

protected:
    void InitializeController() override;

private:
    void SetTexts(std::int64_t amount);

    DI_INJECT(userSoftCurrency_, localization_, incrementAnimation_, model_)
    std::shared_ptr<IUserSoftCurrencyStream> userSoftCurrency_;
    std::shared_ptr<data::ILocalizationManager> localization_;
    std::shared_ptr<ui::IIncrementSoftCurrencyAnimationStream> incrementAnimation_;
    std::shared_ptr<CurrencyAnimationModel> model_;

    std::optional<tween::Sequence> currentSequence_;
    rx::Subject<DecrementSoftCurrencySignal> decrementSubject_;
};

}  // namespace gameplay
