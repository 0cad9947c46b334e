/*
 * Lets the save code run without a disk, an economy or a real level flow. Tests set the public
 * fields of the fakes, which read them at each call, and push values through the public subjects
 * to whoever subscribed through the interface. The builder functions make levels, a catalogue and
 * results that fit together, and the silent streams fill bindings that must exist but never emit.
 */
#pragma once

#include <cerrno>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "contracts/levels/category_configuration_data.h"
#include "contracts/levels/level_config_data.h"
#include "contracts/levels/level_result_data.h"
#include "contracts/levels/level_save_data.h"
#include "contracts/screens/end_game_result.h"
#include "contracts/screens/end_game_trigger_stream.h"
#include "contracts/screens/game_completed_stream.h"
#include "contracts/services/rate_application_signals.h"
#include "data/catalogue/game_configuration.h"
#include "data/preferences/preference_values.h"
#include "data/save/game_save_services.h"
#include "framework/io_service.h"
#include "platform/rx/creation.h"
#include "platform/rx/disposable.h"
#include "platform/rx/observer.h"
#include "platform/rx/subject.h"

// Test doubles for the level-progress save.

namespace data::testing {

// Files in memory, keyed by their complete path. A path can be made to fail reading or writing the way the
// real service fails: with an IoException naming the path.
class FakeIoService final : public framework::IIoService {
public:
    // Tests seed this map directly and read results back from it; seeding leaves writtenPaths
    // untouched.
    std::map<std::string, std::string> files;
    // Affects reading only: FileExists still answers from files, so a path can exist and yet fail
    // to read.
    std::set<std::string> unreadable;
    // Blocks writes to a path and moves onto it, but neither moves away from it nor its deletion.
    std::set<std::string> unwritable;
    // One entry for each write that succeeded, in order and with repeats. Moves are not listed, so
    // a text written to a temporary path and then moved shows only the temporary path.
    std::vector<std::string> writtenPaths;
    std::vector<std::string> sweptFolders;

    bool FileExists(const std::string& path) override { return files.contains(path); }

    std::string ReadFile(const std::string& path) override {
        // Checked before the lookup, so an unreadable path reports EACCES even when it has no
        // file.
        if (unreadable.contains(path))
            throw framework::IoException(std::error_code(EACCES, std::generic_category()), path, "read");
        const auto found = files.find(path);
        if (found == files.end())
            throw framework::IoException(std::error_code(ENOENT, std::generic_category()), path, "read");
        return found->second;
    }

    // The fake keeps no encodings: a file's bytes are its text.
    std::string ReadBytes(const std::string& path) override { return ReadFile(path); }

    void WriteDataToFile(const std::string& text, const std::string& path) override {
        // Fails before the map is touched, so the earlier text of the path stays intact.
        if (unwritable.contains(path))
            throw framework::IoException(std::error_code(ENOSPC, std::generic_category()), path, "write");
        files[path] = text;
        writtenPaths.push_back(path);
    }

    // Replaces a file already at the target. Both failures name the source path and leave the
    // files as they were.
    void MoveFile(const std::string& from, const std::string& to) override {
        const auto found = files.find(from);
        if (found == files.end())
            throw framework::IoException(std::error_code(ENOENT, std::generic_category()), from, "move");
        if (unwritable.contains(to))
            throw framework::IoException(std::error_code(EACCES, std::generic_category()), from, "move");
        // The text is taken out first because erase invalidates the iterator; storing it last also
        // keeps the file when both paths are equal.
        std::string text = std::move(found->second);
        files.erase(found);
        files[to] = std::move(text);
    }

    // Deleting a path that has no file does nothing and raises no error.
    void DeleteFile(const std::string& path) override { files.erase(path); }

    // False means only that the file already existed, and its text is kept. A new path marked
    // unwritable throws instead.
    bool WriteNewFile(const std::string& text, const std::string& path) override {
        if (files.contains(path))
            return false;
        WriteDataToFile(text, path);
        return true;
    }

    // Records the request only; leftover files stay in the map.
    void RemoveLeftoverTemporaries(const std::string& folder) override { sweptFolders.push_back(folder); }
};

using Level = ILevelConfiguration<levels::LevelConfigData>;
using Result = screens::EndGameResult<levels::LevelConfigData, levels::LevelResultData>;
using Catalogue = IGameConfiguration<levels::LevelConfigData, levels::CategoryConfigurationData>;

// The category id "c1" has to match the one category that MakeCatalogue creates.
inline std::shared_ptr<Level> MakeLevel(std::string id, std::string textureName = "tex-default") {
    levels::LevelConfigData record;
    record.TextureName = std::move(textureName);
    return std::make_shared<LevelConfiguration<levels::LevelConfigData>>(1, std::move(id), "c1", std::move(record),
                                                                         false, 0, false);
}

// A catalogue of the given levels, all in one category.
inline std::shared_ptr<Catalogue> MakeCatalogue(const std::vector<std::shared_ptr<Level>>& levelList) {
    typename Catalogue::LevelDictionary levelDictionary;
    // The dictionary and the category below are given the same level objects, so both routes lead
    // to one instance.
    for (const auto& level : levelList)
        levelDictionary.Set(level->Id(), level);
    typename Catalogue::CategoryDictionary categories;
    categories.Set("c1",
                   std::make_shared<CategoryConfiguration<levels::LevelConfigData, levels::CategoryConfigurationData>>(
                       1, "c1", 0, levels::CategoryConfigurationData{}, levelList));
    return std::make_shared<GameConfiguration<levels::LevelConfigData, levels::CategoryConfigurationData>>(
        "1", std::move(levelDictionary), std::move(categories));
}

// The status can be overridden, so the result need not be a win; the score stays 0.
inline Result WinOf(std::shared_ptr<Level> level, float moneyGain, std::optional<std::string> texture,
                    screens::UserLevelStatus status = screens::UserLevelStatus::WinPerfect) {
    levels::LevelResultData resultData;
    resultData.MoneyGain = moneyGain;
    resultData.TextureUsed = std::move(texture);
    return Result(status, std::move(level), std::move(resultData), 0);
}

class FakeGameCompletedStream final
    : public screens::IGameCompletedStream<levels::LevelConfigData, levels::LevelResultData> {
public:
    // Keeps no history: a result pushed before the code under test subscribes is lost to it.
    rx::Subject<Result> results;
    rx::Subscription Subscribe(rx::ObserverPtr<Result> observer) override {
        return results.Subscribe(std::move(observer));
    }
};

class FakeGameConfigurationStream final
    : public IGameConfigurationStream<levels::LevelConfigData, levels::CategoryConfigurationData> {
public:
    // Replays the latest catalogue to late subscribers, so a test may push it before or after
    // start. After two pushes, a new subscriber gets only the second.
    rx::ReplaySubject<std::shared_ptr<Catalogue>> catalogues{1};
    rx::Subscription Subscribe(rx::ObserverPtr<std::shared_ptr<Catalogue>> observer) override {
        return catalogues.Subscribe(std::move(observer));
    }
};

class FakeConversionSettings final : public ISaveConversionSettings {
public:
    std::string textureBasic = "tex-basic";
    std::string TextureBasic() const override { return textureBasic; }
};

class FakeMoneyGain final : public IMoneyGainLastLevel {
public:
    std::int64_t moneyGain = 0;
    std::int64_t MoneyGainLastLevel() const override { return moneyGain; }
};

// What the account controllers installed beside the save listen to; nothing in the save tests sends them.
class SilentEndGameTriggerStream final : public screens::IEndGameTriggerStream {
public:
    rx::Subscription Subscribe(rx::ObserverPtr<rx::Unit> observer) override {
        return rx::Never<rx::Unit>().Subscribe(std::move(observer));
    }
};

// TStream must declare a virtual Subscribe for exactly T, or the override does not compile.
// Subscribers receive neither a value nor a completion.
template <class TStream, class T>
class SilentStream final : public TStream {
public:
    rx::Subscription Subscribe(rx::ObserverPtr<T> observer) override {
        return rx::Never<T>().Subscribe(std::move(observer));
    }
};

}  // namespace data::testing
