#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "contracts/gameplay/running_levels.h"
#include "contracts/gameplay/startup_signals.h"
#include "contracts/gameplay/user_attributes.h"
#include "contracts/gameplay/user_attributes_controller.h"
#include "data/remote_config/config_values_service.h"
#include "framework/abstract_controller.h"
#include "framework/abstract_streams.h"
#include "framework/io_service.h"
#include "platform/di/injection.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"

// The economy save "userAttributes.json" and the running-level save "allRunningLevels.json".

namespace gameplay {

// The saved economy, one record per start-up request; a late subscriber receives the last one.
class ILoadedUserAttributesStream : public virtual rx::IObservable<UserAttributes> {};

// Reads the economy file at each start-up request: the file's record with its tool levels raised to at least
// 1, or a new player's record when the file is missing or unreadable. The file is not changed here.
class LoadedUserAttributesStream final : public framework::AbstractReplayLastStream<UserAttributes>,
                                         public ILoadedUserAttributesStream {
public:
    using Contracts = di::Contracts<ILoadedUserAttributesStream>;

    UserAttributes Load();

protected:
    rx::Observable<UserAttributes> Describe() override;

private:
    DI_INJECT(wantToInitialize_, ioService_, configValues_)
    std::shared_ptr<rx::IObservable<WantToInitializeUserAttributes>> wantToInitialize_;
    std::shared_ptr<framework::IIoService> ioService_;
    std::shared_ptr<data::IConfigValuesService> configValues_;
};

// The latest economy record, from the start-up answer on.
class UserAttributesUpdateStream final : public framework::AbstractReplayLastStream<UserAttributes>,
                                         public IUserAttributesUpdateStream {
public:
    using Contracts = di::Contracts<IUserAttributesUpdateStream>;

protected:
    rx::Observable<UserAttributes> Describe() override;

private:
    DI_INJECT(userAttributesController_, initialized_)
    std::shared_ptr<IUserAttributesController> userAttributesController_;
    std::shared_ptr<rx::IObservable<UserAttributesInitializedInfo>> initialized_;
};

// Writes every economy record whole to "userAttributes.json".
class SaveUserAttributesController final : public framework::AbstractController {
protected:
    void InitializeController() override;

private:
    DI_INJECT(userAttributesUpdateStream_, ioService_)
    std::shared_ptr<IUserAttributesUpdateStream> userAttributesUpdateStream_;
    std::shared_ptr<framework::IIoService> ioService_;
};

// Keeps the running saves: loads the file when the start-up chain has finished, stores each save the carving
// publishes and rewrites the file whole. A file that is not a running-save file is kept beside it as
// "<name>.corrupt" and the list starts empty; while such a file can be neither read nor kept, it is left in
// place and nothing is written.
class RunningLevelsAllSavesRunningController final : public framework::AbstractController,
                                                     public IAllSavesRunningLevels {
public:
    using Contracts = di::Contracts<IAllSavesRunningLevels>;

    std::vector<SaveRunningLevelPtr>& AllSaves() override;

protected:
    void InitializeController() override;

private:
    void Load();
    void Store(const SaveRunningLevelPtr& save);

    DI_INJECT(loadingCompleted_, saveRunningLevels_, ioService_)
    std::shared_ptr<ILoadingCompletedStream> loadingCompleted_;
    std::shared_ptr<ISaveRunningLevelStream> saveRunningLevels_;
    std::shared_ptr<framework::IIoService> ioService_;
    std::optional<SaveAllRunningLevels> allSave_;
    // False while the file on disk may hold saves that could not be kept.
    bool mayWrite_ = true;
};

}  // namespace gameplay
