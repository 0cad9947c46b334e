/*
 * Loads and saves the two economy files. For the player's attributes, a start-up request makes the
 * loaded stream read the file, the update stream then combines the controller's live values into
 * records once initialization is announced, and the save controller writes each record. Running
 * levels have one controller that loads the list when loading completes and rewrites it at every
 * published save. Failures to read or write are caught and logged, so play goes on with defaults
 * or with the values in memory.
 */
#include "gameplay/economy/economy_saves.h"

#include <exception>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "gameplay/economy/economy_saves_json.h"
#include "platform/engine/log.h"
#include "platform/rx/rx.h"

namespace gameplay {

// --- LoadedUserAttributesStream ------------------------------------------------------------------------------

UserAttributes LoadedUserAttributesStream::Load() {
    const std::string path = UserAttributes::ConfigPath();
    if (ioService_->FileExists(path)) {
        // Reading, parsing and checking share one try block, so a failure in any of them is logged
        // and falls through to the new player's record below. An absent file takes the same path
        // without a log entry.
        try {
            UserAttributes attributes = ReadUserAttributesJson(ioService_->ReadFile(path));
            attributes.Check();
            return attributes;
        } catch (const std::exception& error) {
            engine::Log::Error(fmt::format("User save is corrupted and got exception : {0}", error.what()));
        }
    }
    return UserAttributes::CreateDefault(configValues_->GetIntValue("user_attributes_start_money_amount"));
}

rx::Observable<UserAttributes> LoadedUserAttributesStream::Describe() {
    // The file is read again for every request; no record is cached between two of them.
    return rx::From(wantToInitialize_).Select([this](const WantToInitializeUserAttributes&) { return Load(); });
}

// --- UserAttributesUpdateStream ------------------------------------------------------------------------------

rx::Observable<UserAttributes> UserAttributesUpdateStream::Describe() {
    auto controller = userAttributesController_;
    // Nothing is combined before the initialization signal, so values the controller held earlier
    // cannot reach the saver and replace the stored economy. A further signal drops the old
    // combination and starts a new one.
    return rx::From(initialized_).SelectLatest([controller](const UserAttributesInitializedInfo&) {
        // The first record appears once all seven sources have given a value, and each later
        // change of any source gives another. An action that changes both money and a level
        // therefore produces two records, the first with only one of the changes.
        return rx::CombineLatest<std::int64_t>({
                                                   rx::From(controller->PicksStrengthLevel()),
                                                   rx::From(controller->PicksNumberLevel()),
                                                   rx::From(controller->PicksSpeedLevel()),
                                                   rx::From(controller->PicksMoneyPerPiecesLevel()),
                                                   rx::From(controller->MoneyLastValue()),
                                                   rx::From(controller->MoneyOfflineLevel()),
                                                   rx::From(controller->OfflineTimeStamp()),
                                               })
            .Select([](const std::vector<std::int64_t>& values) {
                // The values are matched by position alone: the order must agree with the list
                // above and with the constructor's parameters. All are 64-bit integers, so the
                // compiler would not notice a swap.
                return UserAttributes(values[0], values[1], values[2], values[3], values[4], values[5], values[6]);
            });
    });
}

// --- SaveUserAttributesController ----------------------------------------------------------------------------

void SaveUserAttributesController::InitializeController() {
    Disposable->Add(rx::From(userAttributesUpdateStream_).Subscribe([this](const UserAttributes& attributes) {
        // A failed write must not end this subscription: the next record rewrites the whole file.
        try {
            ioService_->WriteDataToFile(WriteUserAttributesJson(attributes), UserAttributes::ConfigPath());
        } catch (const std::exception& error) {
            engine::Log::Error(fmt::format("User attributes could not be written : {0}", error.what()));
        }
    }));
}

// --- RunningLevelsAllSavesRunningController ------------------------------------------------------------------

std::vector<SaveRunningLevelPtr>& RunningLevelsAllSavesRunningController::AllSaves() {
    // May be called before the load, in which case an empty list is created, and Load later merges
    // it into the file's list. Load replaces the elements, so iterators into the list must not be
    // kept across it.
    if (!allSave_)
        allSave_.emplace();
    return allSave_->allSave;
}

void RunningLevelsAllSavesRunningController::InitializeController() {
    Disposable->Add(rx::From(loadingCompleted_).Subscribe([this](const rx::Unit&) { Load(); }));
    Disposable->Add(rx::From(saveRunningLevels_).Subscribe([this](const SaveRunningLevelPtr& save) { Store(save); }));
}

void RunningLevelsAllSavesRunningController::Load() {
    SaveAllRunningLevels loaded;
    const std::string path = SaveAllRunningLevels::ConfigPath();
    if (ioService_->FileExists(path)) {
        std::string text;
        // Tells two failures apart: false means the file could not be read and there is no text to
        // keep, true means the text was read but could not be parsed and can still be copied.
        bool read = false;
        try {
            text = ioService_->ReadFile(path);
            read = true;
            loaded = ReadAllRunningLevelsJson(text);
        } catch (const std::exception& error) {
            loaded = SaveAllRunningLevels();
            engine::Log::Error(fmt::format("Running levels save is corrupted and got exception : {0}", error.what()));
            // Writing is blocked before the copy is tried and allowed again only after the copy is
            // written. If that write throws, the flag stays false and the original file is not
            // overwritten.
            mayWrite_ = false;
            if (read) {
                const std::string copyPath = path + ".corrupt";
                try {
                    ioService_->WriteDataToFile(text, copyPath);
                    mayWrite_ = true;
                    engine::Log::Warning(
                        fmt::format("Corrupted running levels save \"{0}\" is kept as \"{1}\"", path, copyPath));
                } catch (const std::exception& copyError) {
                    engine::Log::Error(
                        fmt::format("Corrupted running levels save cannot be kept, so it is left in "
                                    "place and running levels are not written : {0}",
                                    copyError.what()));
                }
            } else {
                engine::Log::Error(
                    "Running levels save cannot be read, so it is left in place and running levels "
                    "are not written");
            }
        }
    }
    // Saves stored before the signal (none in the game) stay the list's objects.
    if (allSave_)
        for (const SaveRunningLevelPtr& save : allSave_->allSave)
            loaded.Update(save);
    // Comes after the merge because the loop above still reads the old list.
    allSave_ = std::move(loaded);
}

void RunningLevelsAllSavesRunningController::Store(const SaveRunningLevelPtr& save) {
    if (!allSave_)
        allSave_.emplace();
    // The list in memory is updated before the write check, so AllSaves returns the new save even
    // when writing is blocked or fails.
    allSave_->Update(save);
    if (!mayWrite_)
        return;
    // A failed write must not end this subscription: the next save rewrites the whole file.
    try {
        ioService_->WriteDataToFile(WriteAllRunningLevelsJson(*allSave_), SaveAllRunningLevels::ConfigPath());
    } catch (const std::exception& error) {
        engine::Log::Error(fmt::format("Running levels could not be written : {0}", error.what()));
    }
}

}  // namespace gameplay
