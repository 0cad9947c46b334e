#pragma once

#include <exception>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "contracts/data/user_save_data.h"
#include "contracts/gameplay/startup_signals.h"
#include "data/save/config_paths.h"
#include "data/save/user_save_data_json.h"
#include "data/save/user_save_streams.h"
#include "framework/abstract_controller.h"
#include "framework/io_service.h"
#include "platform/di/injection.h"
#include "platform/engine/log.h"
#include "platform/rx/disposable.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/subject.h"

// The controllers of the level-progress save.

namespace data {

// Writes the whole save to the current file after every completed game. A current file that the load did not
// read whole as a save (it did not read, it was no save, entries were left out, or it was not there then) may
// hold progress: before its first
// replacement its bytes are kept beside it as "<name>.corrupt", or ".corrupt.1", ".corrupt.2" ... when that name
// is taken, for a copy is never written over. While such a file can be neither read nor kept, it is left in place
// and nothing is written.
template <class TLevelSaveData>
class UserSaveDataController final : public framework::AbstractController {
protected:
    void InitializeController() override {
        Disposable->Add(
            rx::From(userSaveDataToSaveStream_).Subscribe([this](const UserSaveDataPtr<TLevelSaveData>& save) {
                unwritten_ = Write(*save) ? nullptr : save;
            }));
        // A save left unwritten gets one more try when the controller goes (the game quits), so that a passing
        // failure on the last game of a run costs nothing.
        Disposable->Add(rx::Disposable::Create([this] {
            if (const auto save = std::exchange(unwritten_, nullptr))
                Write(*save);
        }));
    }

private:
    // False when the save was not written. A failure (a full disk, an unreadable file, a folder that cannot be
    // made) must not end the subscription: the next completed game writes the whole save again, this game's
    // progress included.
    bool Write(const UserSaveData<TLevelSaveData>& save) {
        try {
            const std::string path = ConfigPaths::UserSaveDataPath2();
            if (!currentFileChecked_) {
                if (!fileState_->CurrentFileLoaded() && !KeepCurrentFile(path))
                    return false;
                currentFileChecked_ = true;
            }
            ioService_->WriteDataToFile(UserSaveDataJson<TLevelSaveData>::Serialize(save), path);
            return true;
        } catch (const std::exception& error) {
            engine::Log::Error(fmt::format("User save could not be written : {0}", error.what()));
            return false;
        }
    }

    // False while the file at `path` may hold progress that could not be kept.
    bool KeepCurrentFile(const std::string& path) {
        std::string bytes;
        try {
            bytes = ioService_->ReadBytes(path);
        } catch (const framework::IoException& error) {
            if (error.code() == std::errc::no_such_file_or_directory)
                return true;
            engine::Log::Error(fmt::format(
                "User save cannot be read, so it is left in place and the save is not written : {0}", error.what()));
            return false;
        }
        try {
            for (int number = 0;; ++number) {
                const std::string copyPath =
                    number == 0 ? path + ".corrupt" : fmt::format("{}.corrupt.{}", path, number);
                if (ioService_->WriteNewFile(bytes, copyPath)) {
                    engine::Log::Warning(fmt::format("User save \"{0}\" was not loaded whole, so it is kept as \"{1}\"",
                                                     engine::Printable(path), engine::Printable(copyPath)));
                    return true;
                }
            }
        } catch (const std::exception& error) {
            engine::Log::Error(fmt::format(
                "Corrupted user save cannot be kept, so it is left in place and the save is not written : {0}",
                error.what()));
            return false;
        }
    }

    DI_INJECT(userSaveDataToSaveStream_, ioService_, fileState_)
    std::shared_ptr<IUserSaveDataToSaveStream<TLevelSaveData>> userSaveDataToSaveStream_;
    std::shared_ptr<framework::IIoService> ioService_;
    std::shared_ptr<UserSaveFileState> fileState_;
    // Set once the current file may be replaced: it was loaded, kept or missing.
    bool currentFileChecked_ = false;
    // The latest save, while it is not on storage.
    UserSaveDataPtr<TLevelSaveData> unwritten_;
};

// Holds the latest save in CurrentSave, which the rest of the game reads when it needs the save.
template <class TLevelSaveData>
class CurrentUserSaveDataController final : public framework::AbstractController {
public:
    using Property = rx::IReadOnlyReactiveProperty<CurrentUserSaveData<TLevelSaveData>>;

    // Holds an empty record until the save is loaded.
    std::shared_ptr<Property> CurrentSave() const { return currentSave_.AsReadOnly(); }

protected:
    void InitializeController() override {
        Disposable->Add(
            rx::From(lastUserSaveDataStream_).Subscribe([this](const UserSaveDataPtr<TLevelSaveData>& save) {
                currentSave_.SetValue(CurrentUserSaveData<TLevelSaveData>(save));
            }));
    }

private:
    DI_INJECT(lastUserSaveDataStream_)
    std::shared_ptr<ILastUserSaveDataStream<TLevelSaveData>> lastUserSaveDataStream_;
    rx::ReactiveProperty<CurrentUserSaveData<TLevelSaveData>> currentSave_;
};

// The user-save step of the start-up chain: after each request, one answer for every save that the latest-save
// stream publishes (at once for the loaded save, then after every completed game). Answers are replayed, all of
// them, to every subscriber.
template <class TLevelSaveData>
class UserSaveDataInitializeController final : public framework::AbstractController,
                                               public virtual rx::IObservable<gameplay::UserSaveDataInitializedInfo> {
public:
    using Contracts = di::Contracts<rx::IObservable<gameplay::UserSaveDataInitializedInfo>>;

    ~UserSaveDataInitializeController() override { answering_->Dispose(); }

    rx::Subscription Subscribe(rx::ObserverPtr<gameplay::UserSaveDataInitializedInfo> observer) override {
        return initialized_.Subscribe(std::move(observer));
    }

protected:
    void InitializeController() override {
        auto lastSaves = lastUserSaveDataStream_;
        answering_->Add(
            rx::From(wantToInitialize_).Subscribe([this, lastSaves](const gameplay::WantToInitializeUserSaveDataInfo&) {
                answering_->Add(rx::From(lastSaves).Subscribe(
                    [this](const UserSaveDataPtr<TLevelSaveData>&) { initialized_.OnNext({}); }));
            }));
    }

private:
    DI_INJECT(wantToInitialize_, lastUserSaveDataStream_)
    std::shared_ptr<rx::IObservable<gameplay::WantToInitializeUserSaveDataInfo>> wantToInitialize_;
    std::shared_ptr<ILastUserSaveDataStream<TLevelSaveData>> lastUserSaveDataStream_;
    rx::ReplaySubject<gameplay::UserSaveDataInitializedInfo> initialized_;
    // Not in Disposable: the step keeps answering after the controller's disposal, as long as its sources run;
    // the subscriptions end with the controller object.
    const std::shared_ptr<rx::CompositeDisposable> answering_ = std::make_shared<rx::CompositeDisposable>();
};

}  // namespace data
