#pragma once

#include "contracts/data/user_save_data.h"
#include "data/preferences/consecutive_end_game_days_controller.h"
#include "data/preferences/rate_application_saved_info_controller.h"
#include "data/preferences/total_games_completed_controller.h"
#include "data/preferences/user_account_and_preferences_controller.h"
#include "data/save/user_save_data_controllers.h"
#include "data/save/user_save_data_streams.h"
#include "framework/di_container_extensions.h"
#include "platform/di/container.h"

namespace data {

// The level-progress save with the user account and its counters. Any feature can inject the latest save as
// ILastUserSaveDataStream or read it from the read-only property of CurrentUserSaveData. Closed by the
// composition roots over their records; the game also binds its IGameService, ISaveService and ISaveConverter.
template <class TLevelConfigData, class TCategoryConfigData, class TLevelResultData, class TLevelSaveData>
class UserInstaller final : public di::Installer {
public:
    using CurrentController = CurrentUserSaveDataController<TLevelSaveData>;
    using CurrentProperty = typename CurrentController::Property;

    void InstallBindings() override {
        using framework::DiContainerExtensions;
        di::Container& container = GetContainer();

        DiContainerExtensions::BindStream<
            UserLastCompletedLevelStream<TLevelConfigData, TCategoryConfigData, TLevelSaveData>>(container);
        DiContainerExtensions::BindStream<LastUserSaveDataStream<TLevelSaveData>>(container);
        DiContainerExtensions::BindStream<UserSaveDataStreamFromJson<TLevelSaveData>>(container);
        DiContainerExtensions::BindStream<UserSaveDataToSaveStream<TLevelConfigData, TLevelResultData, TLevelSaveData>>(
            container);

        // What the load found of the current file, for its writer.
        container.Bind<UserSaveFileState>().AsSingle();
        DiContainerExtensions::BindController<UserSaveDataController<TLevelSaveData>>(container);
        DiContainerExtensions::BindController<UserAccountAndPreferencesController>(container);
        DiContainerExtensions::BindController<ConsecutiveEndGameDaysController>(container);
        DiContainerExtensions::BindController<TotalGamesCompletedController>(container);
        DiContainerExtensions::BindController<RateApplicationSavedInfoController>(container);
        DiContainerExtensions::BindController<UserSaveDataInitializeController<TLevelSaveData>>(container);
        // One instance, made at start: it starts with the container like the controllers above.
        container.BindContractsAndSelf<CurrentController>().AsSingle().NonLazy();

        // The property is forwarded through a sub-container, so readers inject the property itself.
        di::Container& subContainer = container.CreateSubContainer();
        subContainer.StartAndDisposeWithParent();
        subContainer.Bind<CurrentProperty>()
            .template FromGetter<CurrentController>(
                [](CurrentController& controller) { return controller.CurrentSave(); })
            .AsSingle();
        container.Bind<CurrentProperty>()
            .FromMethod([&subContainer] { return subContainer.Resolve<CurrentProperty>(); })
            .AsSingle();
    }
};

}  // namespace data
