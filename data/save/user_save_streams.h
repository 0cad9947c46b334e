#pragma once

#include <memory>

#include "contracts/data/user_save_data.h"
#include "data/catalogue/game_configuration.h"
#include "framework/optional.h"
#include "platform/rx/observer.h"

// What the level-progress save offers the rest of the game. Every value of the save streams is the same live
// save object.

namespace data {

template <class TLevelSaveData>
using UserSaveDataPtr = std::shared_ptr<UserSaveData<TLevelSaveData>>;

// The save loaded at container start, once.
template <class TLevelSaveData>
class IUserSaveDataStream : public virtual rx::IObservable<UserSaveDataPtr<TLevelSaveData>> {};

// The save after each completed game, and every further save a game injects to be written.
template <class TLevelSaveData>
class IUserSaveDataToSaveStream : public virtual rx::IObservable<UserSaveDataPtr<TLevelSaveData>> {};

// The latest save; a late subscriber receives it at once.
template <class TLevelSaveData>
class ILastUserSaveDataStream : public virtual rx::IObservable<UserSaveDataPtr<TLevelSaveData>> {};

// Further saves for the writer, from the game.
template <class TLevelSaveData>
class IAdditionalSaveDataStream : public virtual rx::IObservable<UserSaveDataPtr<TLevelSaveData>> {};

// The catalogue's level whose id is the save's LastCompletedLevelId; empty at first and when the id is not in
// the catalogue (as "" in a new save).
template <class TLevelConfigData>
class IUserLastCompletedLevelStream
    : public virtual rx::IObservable<framework::Optional<std::shared_ptr<ILevelConfiguration<TLevelConfigData>>>> {};

// What the load at start made of the current save file, for the writer: a file the game did not load may hold
// progress, so it is kept before it is first replaced. One object, bound by UserInstaller.
class UserSaveFileState {
public:
    // True once the load has read the current file whole as a save (one that reads as nothing included).
    bool CurrentFileLoaded() const { return currentFileLoaded_; }
    void SetCurrentFileLoaded() { currentFileLoaded_ = true; }

private:
    bool currentFileLoaded_ = false;
};

// Converts a save of the older format, whose per-level record was TOldLevelSaveData, into the current one.
template <class TLevelSaveData, class TOldLevelSaveData>
class ISaveConverter {
public:
    virtual ~ISaveConverter() = default;
    virtual UserSaveDataPtr<TLevelSaveData> Convert(const UserSaveData<TOldLevelSaveData>& oldSave) = 0;
};

}  // namespace data
