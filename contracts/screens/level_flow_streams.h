#pragma once

#include <memory>

#include "contracts/data/game_configuration.h"
#include "contracts/screens/end_game_result.h"
#include "contracts/screens/loaded_level_data.h"
#include "platform/rx/observer.h"

// The level flow: which level is played, when it starts and how it ended. "Level" is a level of the catalogue.

namespace screens {

template <class TLevelConfigData>
using LevelConfigurationPtr = std::shared_ptr<data::ILevelConfiguration<TLevelConfigData>>;

// The requested level with its saved entry, once the in-game screen starts opening.
template <class TLevelConfigData, class TLevelSaveData>
class ILoadGameLevelStream : public virtual rx::IObservable<LoadedLevelData<TLevelConfigData, TLevelSaveData>> {};

// The level of each load; a late subscriber first receives the last one.
template <class TLevelConfigData>
class ICurrentLevelStream : public virtual rx::IObservable<LevelConfigurationPtr<TLevelConfigData>> {};

// The results that win a level for the first time (against the save as it was when the level was loaded).
template <class TLevelConfigData, class TLevelResultData>
class INewLevelCompletedStream : public virtual rx::IObservable<EndGameResult<TLevelConfigData, TLevelResultData>> {};

// The level after the one just completed, at each click of the end-of-level Next button.
template <class TLevelConfigData>
class IWantToPlayNextLevelStream : public virtual rx::IObservable<LevelConfigurationPtr<TLevelConfigData>> {};

// The level just completed, at each click of the end-of-level Retry button.
template <class TLevelConfigData>
class IWantToRetryLastCompletedLevelStream : public virtual rx::IObservable<LevelConfigurationPtr<TLevelConfigData>> {};

// The level being played, on the pause screen's Retry button and the back key on the end-of-level screen.
template <class TLevelConfigData>
class IWantToRetryCurrentLevelStream : public virtual rx::IObservable<LevelConfigurationPtr<TLevelConfigData>> {};

// The level to play from the splash screen; nothing triggers it.
template <class TLevelConfigData>
class IWantToGoToInGameFromSplashMenuStream : public virtual rx::IObservable<LevelConfigurationPtr<TLevelConfigData>> {
};

// The loaded level, at each click of the pause screen's Resume button.
template <class TLevelConfigData, class TLevelSaveData>
class IWantToResumeInGameStream : public virtual rx::IObservable<LoadedLevelData<TLevelConfigData, TLevelSaveData>> {};

// The level the player chose to play on the splash or level screen.
template <class TLevelConfigData>
class IWantToPlaySelectedLevelStream : public virtual rx::IObservable<LevelConfigurationPtr<TLevelConfigData>> {};

}  // namespace screens
