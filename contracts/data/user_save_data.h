#pragma once

#include <memory>
#include <string>
#include <utility>

#include "contracts/data/ordered_dictionary.h"
#include "contracts/screens/user_level_status.h"

namespace data {

// One level's entry in the level-progress save: how the level ended and the game's save record for it. An entry
// never changes; an update puts a new entry in its place.
template <class TLevelSaveData>
class LevelSaveData {
public:
    LevelSaveData(screens::UserLevelStatus levelStatus, TLevelSaveData saveData)
        : levelStatus_(levelStatus), saveData_(std::move(saveData)) {}

    screens::UserLevelStatus LevelStatus() const { return levelStatus_; }
    const TLevelSaveData& SaveData() const { return saveData_; }

    bool operator==(const LevelSaveData&) const = default;

private:
    screens::UserLevelStatus levelStatus_;
    TLevelSaveData saveData_;
};

// The level-progress save: the id of the last level won for the first time and one entry per finished level,
// in the order the levels were first added. One object lives as long as the container; updates change it in
// place, so everyone who holds it sees the latest content.
template <class TLevelSaveData>
class UserSaveData {
public:
    using Entry = data::LevelSaveData<TLevelSaveData>;
    using EntryPtr = std::shared_ptr<const Entry>;
    using Dictionary = OrderedDictionary<std::string, EntryPtr>;

    // A missing id reads as "", so the lookup of the last completed level never meets a missing key.
    std::string LastCompletedLevelId;
    Dictionary LevelSaveData;

    UserSaveData() = default;
    explicit UserSaveData(Dictionary levelSaveData) : LevelSaveData(std::move(levelSaveData)) {}
    UserSaveData(Dictionary levelSaveData, std::string lastCompletedLevelId)
        : LastCompletedLevelId(std::move(lastCompletedLevelId)), LevelSaveData(std::move(levelSaveData)) {}

    static std::shared_ptr<UserSaveData> CreateDefault() { return std::make_shared<UserSaveData>(Dictionary{}, ""); }
};

// What the injectable read-only property holds: the live save (none until it is loaded).
template <class TLevelSaveData>
struct CurrentUserSaveData {
    std::shared_ptr<data::UserSaveData<TLevelSaveData>> UserSaveData;

    // Converts both ways, implicitly: readers use it where they want the save itself.
    CurrentUserSaveData() = default;
    CurrentUserSaveData(std::shared_ptr<data::UserSaveData<TLevelSaveData>> save) : UserSaveData(std::move(save)) {}
    operator std::shared_ptr<data::UserSaveData<TLevelSaveData>>() const { return UserSaveData; }

    bool operator==(const CurrentUserSaveData&) const = default;
};

}  // namespace data
