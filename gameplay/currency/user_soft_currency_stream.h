#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "contracts/gameplay/soft_currency.h"
#include "contracts/gameplay/startup_signals.h"
#include "contracts/levels/category_configuration_data.h"
#include "contracts/levels/category_to_unlock_clicked.h"
#include "contracts/levels/level_config_data.h"
#include "contracts/levels/mission_signals.h"
#include "contracts/levels/unlockable_content.h"
#include "data/remote_config/config_values_service.h"
#include "framework/abstract_streams.h"
#include "platform/di/injection.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"

// The soft-currency balance: every credit and spend folded into one running signal.

namespace gameplay {

class UserSoftCurrencyStream final : public framework::AbstractHotStream<SoftCurrencySignal>,
                                     public IUserSoftCurrencyStream {
public:
    using Contracts = di::Contracts<IUserSoftCurrencyStream>;
    using CategoryClicks =
        levels::ICategoryToUnlockClickedStream<levels::LevelConfigData, levels::CategoryConfigurationData>;
    using CategoryTap = levels::CategoryAndAffordable<levels::LevelConfigData, levels::CategoryConfigurationData>;
    using CategoryStore = levels::IUnlockableContentService<levels::UnlockableCategory>;
    // Gives the next signal from the previous one.
    using UpdateDelegate = std::function<SoftCurrencySignal(const SoftCurrencySignal&)>;

    static constexpr const char* PrefKey = "user_soft_currency";

    // Credits the balance of whichever stream is running; for the debug options panel.
    static void AddCurrencyDebug(std::int32_t amount);

    // The balance after adding a signed amount to it, computed in 64 bits and kept in the int range.
    static std::int32_t SaturatedSum(std::int32_t balance, std::int64_t amount);

protected:
    rx::Observable<SoftCurrencySignal> Describe() override;

private:
    DI_INJECT(loadingCompleted_, missions_, playerLevel_, diamondBonus_, categoryClicks_, categoryStore_, configValues_)
    std::shared_ptr<ILoadingCompletedStream> loadingCompleted_;
    std::shared_ptr<levels::IIncrementSoftCurrencyFromMissionStream> missions_;
    std::shared_ptr<IIncrementSoftCurrencyFromPlayerLevelStream> playerLevel_;
    std::shared_ptr<IIncrementSoftCurrencyFromInGameDiamondBonusStream> diamondBonus_;
    std::shared_ptr<CategoryClicks> categoryClicks_;
    std::shared_ptr<CategoryStore> categoryStore_;
    std::shared_ptr<data::IConfigValuesService> configValues_;
};

}  // namespace gameplay
