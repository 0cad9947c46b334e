#pragma once

#include <cstddef>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "contracts/data/user_save_data.h"
#include "contracts/screens/end_game_result.h"
#include "contracts/screens/game_completed_stream.h"
#include "contracts/screens/level_services.h"
#include "contracts/screens/user_level_status.h"
#include "data/catalogue/game_configuration.h"
#include "data/save/config_paths.h"
#include "data/save/user_save_data_json.h"
#include "data/save/user_save_streams.h"
#include "framework/abstract_streams.h"
#include "framework/collection_extensions.h"
#include "framework/exceptions.h"
#include "framework/io_service.h"
#include "framework/optional.h"
#include "platform/di/injection.h"
#include "platform/engine/log.h"
#include "platform/rx/combining.h"
#include "platform/rx/creation.h"
#include "platform/rx/observable.h"
#include "platform/rx/operators.h"

// The streams of the level-progress save.

namespace data {

// Reads the save file once, when the stream is first subscribed (at container start at the latest), and
// publishes that save; nothing else ever. The current file wins; without it the older file is read and
// converted; without either the save is the default one. Nothing is written here; the temporary files that an
// interrupted write left in the save's folder are removed first.
template <class TLevelSaveData>
class UserSaveDataStreamFromJson final : public framework::AbstractReplayLastStream<UserSaveDataPtr<TLevelSaveData>>,
                                         public IUserSaveDataStream<TLevelSaveData> {
public:
    using Contracts = di::Contracts<IUserSaveDataStream<TLevelSaveData>>;

protected:
    rx::Observable<UserSaveDataPtr<TLevelSaveData>> Describe() override {
        return rx::Never<UserSaveDataPtr<TLevelSaveData>>().StartWith(Load());
    }

private:
    UserSaveDataPtr<TLevelSaveData> Load() {
        // Container start never fails because of the save, not even when its folder cannot be made.
        try {
            const std::string currentPath = ConfigPaths::UserSaveDataPath2();
            ioService_->RemoveLeftoverTemporaries(std::filesystem::path(currentPath).parent_path().string());
            if (ioService_->FileExists(currentPath)) {
                std::size_t skippedEntries = 0;
                auto save = Read<TLevelSaveData>(currentPath, &skippedEntries);
                if (!save)
                    return UserSaveData<TLevelSaveData>::CreateDefault();
                // A file read with entries left out is kept by the writer too, before they go for good.
                if (skippedEntries == 0)
                    fileState_->SetCurrentFileLoaded();
                return *save ? *save : UserSaveData<TLevelSaveData>::CreateDefault();
            }
            const std::string olderPath = ConfigPaths::UserSaveDataPath();
            if (ioService_->FileExists(olderPath)) {
                auto older = Read<float>(olderPath);
                return saveConverter_->Convert(older && *older ? **older : *UserSaveData<float>::CreateDefault());
            }
        } catch (const std::exception& error) {
            engine::Log::Error(fmt::format("User save is corrupted and got exception : {0}", error.what()));
        }
        return UserSaveData<TLevelSaveData>::CreateDefault();
    }

    // The save in the file (nullptr when it reads as nothing), or no value when the file does not read or is
    // no save, which is logged. An unreadable file (access refused, input and output error) counts as corrupt.
    template <class TRecord>
    std::optional<std::shared_ptr<UserSaveData<TRecord>>> Read(const std::string& path,
                                                               std::size_t* skippedEntries = nullptr) {
        try {
            return UserSaveDataJson<TRecord>::Parse(ioService_->ReadFile(path), path, skippedEntries);
        } catch (const std::exception& error) {
            engine::Log::Error(fmt::format("User save is corrupted and got exception : {0}", error.what()));
            return std::nullopt;
        }
    }

    DI_INJECT(ioService_, saveConverter_, fileState_)
    std::shared_ptr<framework::IIoService> ioService_;
    std::shared_ptr<ISaveConverter<TLevelSaveData, float>> saveConverter_;
    std::shared_ptr<UserSaveFileState> fileState_;
};

// After each completed game: the loaded save, updated with the game's result. Also passes on whatever the game
// injects through IAdditionalSaveDataStream.
template <class TLevelConfigData, class TLevelResultData, class TLevelSaveData>
class UserSaveDataToSaveStream final : public framework::AbstractHotStream<UserSaveDataPtr<TLevelSaveData>>,
                                       public IUserSaveDataToSaveStream<TLevelSaveData> {
public:
    using Contracts = di::Contracts<IUserSaveDataToSaveStream<TLevelSaveData>>;
    using Result = screens::EndGameResult<TLevelConfigData, TLevelResultData>;

    // Records a finished game in `save`. The last completed level moves only on a first win of a level (no
    // entry yet, or an entry that is no win); the entry is replaced, status included, only when there is none or
    // the save service says the new record replaces the old one.
    static void Update(UserSaveData<TLevelSaveData>& save, const Result& result,
                       screens::ISaveService<TLevelResultData, TLevelSaveData>& saveService) {
        if (!result.CompletedLevel)
            throw framework::NullReferenceException("The completed game has no level");
        const std::string& levelId = result.CompletedLevel->Id();
        const auto found = save.LevelSaveData.find(levelId);
        const auto entry = found == save.LevelSaveData.end() ? nullptr : found->second;

        if (screens::EndGameStatusHelper::IsWinningStatus(result.UserLevelStatus) &&
            (!entry || !screens::EndGameStatusHelper::IsWinningStatus(entry->LevelStatus())))
            save.LastCompletedLevelId = levelId;

        TLevelSaveData record = saveService.ConvertToSaveData(result.ResultData);
        if (entry && !saveService.ReplaceSaveData(entry->SaveData(), record))
            return;
        save.LevelSaveData.Set(levelId, std::make_shared<const typename UserSaveData<TLevelSaveData>::Entry>(
                                            result.UserLevelStatus, std::move(record)));
    }

protected:
    rx::Observable<UserSaveDataPtr<TLevelSaveData>> Describe() override {
        auto service = saveService_;
        return rx::From(gameCompletedStream_)
            .WithLatestFrom(rx::From(userSaveDataStream_),
                            [service](const Result& result, const UserSaveDataPtr<TLevelSaveData>& save) {
                                Update(*save, result, *service);
                                return save;
                            })
            .Merge(rx::From(additionalSaveDataStream_));
    }

private:
    DI_INJECT(gameCompletedStream_, userSaveDataStream_, saveService_, additionalSaveDataStream_)
    std::shared_ptr<screens::IGameCompletedStream<TLevelConfigData, TLevelResultData>> gameCompletedStream_;
    std::shared_ptr<IUserSaveDataStream<TLevelSaveData>> userSaveDataStream_;
    std::shared_ptr<screens::ISaveService<TLevelResultData, TLevelSaveData>> saveService_;
    std::shared_ptr<IAdditionalSaveDataStream<TLevelSaveData>> additionalSaveDataStream_;
};

// The latest save: the loaded one, then the one after each completed game.
template <class TLevelSaveData>
class LastUserSaveDataStream final : public framework::AbstractReplayLastStream<UserSaveDataPtr<TLevelSaveData>>,
                                     public ILastUserSaveDataStream<TLevelSaveData> {
public:
    using Contracts = di::Contracts<ILastUserSaveDataStream<TLevelSaveData>>;

protected:
    rx::Observable<UserSaveDataPtr<TLevelSaveData>> Describe() override {
        return rx::From(userSaveDataStream_).Merge(rx::From(userSaveDataToSaveStream_));
    }

private:
    DI_INJECT(userSaveDataStream_, userSaveDataToSaveStream_)
    std::shared_ptr<IUserSaveDataStream<TLevelSaveData>> userSaveDataStream_;
    std::shared_ptr<IUserSaveDataToSaveStream<TLevelSaveData>> userSaveDataToSaveStream_;
};

// The level last won for the first time, looked up in the catalogue each time the save or the catalogue
// changes; empty until both exist and whenever the id is not a level of the catalogue.
template <class TLevelConfigData, class TCategoryConfigData, class TLevelSaveData>
class UserLastCompletedLevelStream final
    : public framework::AbstractReplayLastStream<
          framework::Optional<std::shared_ptr<ILevelConfiguration<TLevelConfigData>>>>,
      public IUserLastCompletedLevelStream<TLevelConfigData> {
public:
    using Contracts = di::Contracts<IUserLastCompletedLevelStream<TLevelConfigData>>;
    using LevelOptional = framework::Optional<std::shared_ptr<ILevelConfiguration<TLevelConfigData>>>;
    using Catalogue = std::shared_ptr<IGameConfiguration<TLevelConfigData, TCategoryConfigData>>;

protected:
    rx::Observable<LevelOptional> Describe() override {
        return rx::From(lastUserSaveDataStream_)
            .CombineLatest(rx::From(gameConfigurationStream_),
                           [](const UserSaveDataPtr<TLevelSaveData>& save, const Catalogue& catalogue) {
                               return framework::IDictionaryExtension::GetOptionalValue(
                                   catalogue->LevelConfigurations(), save->LastCompletedLevelId);
                           })
            .StartWith(LevelOptional{});
    }

private:
    DI_INJECT(lastUserSaveDataStream_, gameConfigurationStream_)
    std::shared_ptr<ILastUserSaveDataStream<TLevelSaveData>> lastUserSaveDataStream_;
    std::shared_ptr<IGameConfigurationStream<TLevelConfigData, TCategoryConfigData>> gameConfigurationStream_;
};

}  // namespace data
