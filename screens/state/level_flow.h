#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "contracts/data/game_configuration.h"
#include "contracts/screens/back_key_and_quit.h"
#include "contracts/screens/end_game_result.h"
#include "contracts/screens/end_game_trigger_stream.h"
#include "contracts/screens/game_completed_stream.h"
#include "contracts/screens/level_flow_streams.h"
#include "contracts/screens/level_services.h"
#include "contracts/screens/loaded_level_data.h"
#include "contracts/screens/menu_state_streams.h"
#include "contracts/screens/popup_state.h"
#include "contracts/screens/user_level_status.h"
#include "contracts/ui/click_stream.h"
#include "data/save/user_save_streams.h"
#include "framework/abstract_streams.h"
#include "framework/collection_extensions.h"
#include "framework/exceptions.h"
#include "framework/optional.h"
#include "platform/di/injection.h"
#include "platform/engine/graphics.h"
#include "platform/rx/combining.h"
#include "platform/rx/creation.h"
#include "platform/rx/disposable.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/operators.h"
#include "screens/state/field_stream.h"
#include "screens/state/screen_identifiers.h"

// The level flow: level requests name a level, the load waits for the in-game screen to start opening, and the
// end of a level gives its result. Every stream is hot and connected at container start, so it sees every event
// of its sources from then on; a value combined with the latest value of another stream is dropped while that
// stream has produced none. The streams reach one another through FromField.

namespace screens {

// The requested level with its saved entry, emitted when the in-game screen starts opening (phase 4 or 6; the
// interstitial phase 16 has no Opening bit, so a level behind an interstitial loads when the interstitial ends).
// A newer request replaces the wait of an older one. The wait watches the screen state before the save, so a
// request made while the in-game screen is already opening meets that state before any save and is dropped.
template <class TLevelConfigData, class TLevelSaveData>
class LoadGameLevelStream final
    : public framework::AbstractHotStream<LoadedLevelData<TLevelConfigData, TLevelSaveData>>,
      public ILoadGameLevelStream<TLevelConfigData, TLevelSaveData> {
public:
    using Contracts = di::Contracts<ILoadGameLevelStream<TLevelConfigData, TLevelSaveData>>;
    using Loaded = LoadedLevelData<TLevelConfigData, TLevelSaveData>;
    using Level = LevelConfigurationPtr<TLevelConfigData>;
    using SavePtr = data::UserSaveDataPtr<TLevelSaveData>;

    static bool IsInGameOpening(const MenuState& state) {
        return state.Current == MenuType::InGameMenu && state.HasState(TransitionState::Opening);
    }

protected:
    rx::Observable<Loaded> Describe() override {
        return rx::Merge<Level>({FromField(wantToGoToInGameFromSplashMenuStream_),
                                 FromField(wantToRetryLastCompletedLevelStream_),
                                 FromField(wantToRetryCurrentLevelStream_), FromField(wantToPlayNextLevelStream_),
                                 FromField(wantToPlaySelectedLevelStream_)})
            .SelectLatest([this](const Level& level) { return WaitForInGameOpening(level); });
    }

private:
    // The first state with the in-game screen opening, with the latest save; the wait ends there, loaded or not.
    rx::Observable<Loaded> WaitForInGameOpening(Level level) const {
        return rx::Create<Loaded>([level = std::move(level), states = currentMenuStateStream_,
                                   saves = lastUserSaveDataStream_](rx::ObserverPtr<Loaded> observer) {
            auto latestSave = std::make_shared<std::optional<SavePtr>>();
            auto ended = std::make_shared<bool>(false);
            auto subscriptions = std::make_shared<rx::CompositeDisposable>();
            subscriptions->Add(rx::From(states).Subscribe([level, latestSave, ended, observer](const MenuState& state) {
                if (*ended || !IsInGameOpening(state))
                    return;
                *ended = true;
                if (latestSave->has_value())
                    observer->OnNext(Loaded{level, framework::IDictionaryExtension::GetOptionalValue(
                                                       (**latestSave)->LevelSaveData, level->Id())});
                observer->OnCompleted();
            }));
            if (!*ended)
                subscriptions->Add(
                    rx::From(saves).Subscribe([latestSave](const SavePtr& save) { *latestSave = save; }));
            return subscriptions;
        });
    }

    DI_INJECT(wantToGoToInGameFromSplashMenuStream_, wantToRetryLastCompletedLevelStream_,
              wantToRetryCurrentLevelStream_, wantToPlayNextLevelStream_, wantToPlaySelectedLevelStream_,
              currentMenuStateStream_, lastUserSaveDataStream_)
    std::shared_ptr<IWantToGoToInGameFromSplashMenuStream<TLevelConfigData>> wantToGoToInGameFromSplashMenuStream_;
    std::shared_ptr<IWantToRetryLastCompletedLevelStream<TLevelConfigData>> wantToRetryLastCompletedLevelStream_;
    std::shared_ptr<IWantToRetryCurrentLevelStream<TLevelConfigData>> wantToRetryCurrentLevelStream_;
    std::shared_ptr<IWantToPlayNextLevelStream<TLevelConfigData>> wantToPlayNextLevelStream_;
    std::shared_ptr<IWantToPlaySelectedLevelStream<TLevelConfigData>> wantToPlaySelectedLevelStream_;
    std::shared_ptr<ICurrentMenuStateStream> currentMenuStateStream_;
    std::shared_ptr<data::ILastUserSaveDataStream<TLevelSaveData>> lastUserSaveDataStream_;
};

// The level of each load; a late subscriber first receives the last one.
template <class TLevelConfigData, class TLevelSaveData>
class CurrentLevelStream final : public framework::AbstractReplayLastStream<LevelConfigurationPtr<TLevelConfigData>>,
                                 public ICurrentLevelStream<TLevelConfigData> {
public:
    using Contracts = di::Contracts<ICurrentLevelStream<TLevelConfigData>>;

protected:
    rx::Observable<LevelConfigurationPtr<TLevelConfigData>> Describe() override {
        return FromField(loadGameLevelStream_)
            .Select([](const LoadedLevelData<TLevelConfigData, TLevelSaveData>& loaded) {
                return loaded.LevelConfiguration;
            });
    }

private:
    DI_INJECT(loadGameLevelStream_)
    std::shared_ptr<ILoadGameLevelStream<TLevelConfigData, TLevelSaveData>> loadGameLevelStream_;
};

// The result of each finished game, computed once by the game service for the current level.
template <class TLevelConfigData, class TLevelResultData>
class GameCompletedStream final
    : public framework::AbstractHotStream<EndGameResult<TLevelConfigData, TLevelResultData>>,
      public IGameCompletedStream<TLevelConfigData, TLevelResultData> {
public:
    using Contracts = di::Contracts<IGameCompletedStream<TLevelConfigData, TLevelResultData>>;

protected:
    rx::Observable<EndGameResult<TLevelConfigData, TLevelResultData>> Describe() override {
        return FromField(endGameTriggerStream_)
            .WithLatestFrom(FromField(currentLevelStream_),
                            [this](rx::Unit, const LevelConfigurationPtr<TLevelConfigData>& level) {
                                return gameService_->ComputeGameResult(level);
                            });
    }

private:
    DI_INJECT(endGameTriggerStream_, currentLevelStream_, gameService_)
    std::shared_ptr<IEndGameTriggerStream> endGameTriggerStream_;
    std::shared_ptr<ICurrentLevelStream<TLevelConfigData>> currentLevelStream_;
    std::shared_ptr<IGameService<TLevelConfigData, TLevelResultData>> gameService_;
};

// The winning results of levels that had no winning entry in the save when they were loaded.
template <class TLevelConfigData, class TLevelResultData, class TLevelSaveData>
class NewLevelCompletedStream final
    : public framework::AbstractHotStream<EndGameResult<TLevelConfigData, TLevelResultData>>,
      public INewLevelCompletedStream<TLevelConfigData, TLevelResultData> {
public:
    using Contracts = di::Contracts<INewLevelCompletedStream<TLevelConfigData, TLevelResultData>>;
    using Result = EndGameResult<TLevelConfigData, TLevelResultData>;
    using Loaded = LoadedLevelData<TLevelConfigData, TLevelSaveData>;

protected:
    rx::Observable<Result> Describe() override {
        return FromField(gameCompletedStream_)
            .Where([](const Result& result) { return EndGameStatusHelper::IsWinningStatus(result.UserLevelStatus); })
            .WithLatestFrom(FromField(loadGameLevelStream_),
                            [](const Result& result, const Loaded& loaded) { return std::make_pair(result, loaded); })
            .Where([](const std::pair<Result, Loaded>& pair) {
                const auto& entry = pair.second.LevelSaveData;
                return !entry.HasValue || !EndGameStatusHelper::IsWinningStatus(entry.Value->LevelStatus());
            })
            .Select([](const std::pair<Result, Loaded>& pair) { return pair.first; });
    }

private:
    DI_INJECT(gameCompletedStream_, loadGameLevelStream_)
    std::shared_ptr<IGameCompletedStream<TLevelConfigData, TLevelResultData>> gameCompletedStream_;
    std::shared_ptr<ILoadGameLevelStream<TLevelConfigData, TLevelSaveData>> loadGameLevelStream_;
};

// The level after the last completed one, at each click of the end-of-level Next button.
template <class TLevelConfigData, class TLevelResultData>
class WantToPlayNextLevelStream final : public framework::AbstractHotStream<LevelConfigurationPtr<TLevelConfigData>>,
                                        public IWantToPlayNextLevelStream<TLevelConfigData> {
public:
    using Contracts = di::Contracts<IWantToPlayNextLevelStream<TLevelConfigData>>;

protected:
    rx::Observable<LevelConfigurationPtr<TLevelConfigData>> Describe() override {
        return endGameMenuNextLevelButton_->OnClickAsObservable().WithLatestFrom(
            FromField(gameCompletedStream_),
            [](rx::Unit, const EndGameResult<TLevelConfigData, TLevelResultData>& result) {
                return result.CompletedLevel->NextLevel();
            });
    }

private:
    DI_INJECT(di::WithId(endGameMenuNextLevelButton_, EndGameMenuNextLevelButton), gameCompletedStream_)
    std::shared_ptr<ui::IClickStream> endGameMenuNextLevelButton_;
    std::shared_ptr<IGameCompletedStream<TLevelConfigData, TLevelResultData>> gameCompletedStream_;
};

// The last completed level, at each click of the end-of-level Retry button (a plain button: the click counts
// at the press).
template <class TLevelConfigData, class TLevelResultData>
class WantToRetryLastCompletedLevelStream final
    : public framework::AbstractHotStream<LevelConfigurationPtr<TLevelConfigData>>,
      public IWantToRetryLastCompletedLevelStream<TLevelConfigData> {
public:
    using Contracts = di::Contracts<IWantToRetryLastCompletedLevelStream<TLevelConfigData>>;

protected:
    rx::Observable<LevelConfigurationPtr<TLevelConfigData>> Describe() override {
        return endGameMenuRetryButton_->OnClick().WithLatestFrom(
            FromField(gameCompletedStream_),
            [](rx::Unit, const EndGameResult<TLevelConfigData, TLevelResultData>& result) {
                return result.CompletedLevel;
            });
    }

private:
    DI_INJECT(di::WithId(endGameMenuRetryButton_, EndGameMenuRetryButton), gameCompletedStream_)
    std::shared_ptr<engine::Button> endGameMenuRetryButton_;
    std::shared_ptr<IGameCompletedStream<TLevelConfigData, TLevelResultData>> gameCompletedStream_;
};

// The level being played, on the pause screen's Retry button and on the back key while the end-of-level screen
// is open (phase Done) with no popup up. A back key under a popup is the popup's: taking it here would replace
// a next level waiting for that popup's closing with the current one.
template <class TLevelConfigData, class TLevelSaveData>
class WantToRetryCurrentLevelStream final
    : public framework::AbstractHotStream<LevelConfigurationPtr<TLevelConfigData>>,
      public IWantToRetryCurrentLevelStream<TLevelConfigData> {
public:
    using Contracts = di::Contracts<IWantToRetryCurrentLevelStream<TLevelConfigData>>;

protected:
    rx::Observable<LevelConfigurationPtr<TLevelConfigData>> Describe() override {
        return pauseMenuRetryButton_->OnClick()
            .Merge(FromField(wantToBackStream_).Where([this](rx::Unit) { return BackKeyRetries(); }))
            .WithLatestFrom(FromField(loadGameLevelStream_),
                            [](rx::Unit, const LoadedLevelData<TLevelConfigData, TLevelSaveData>& loaded) {
                                return loaded.LevelConfiguration;
                            });
    }

private:
    bool BackKeyRetries() const {
        const MenuState& state = currentMenuStateController_->CurrentMenuState()->Value();
        return state.Current == MenuType::EndGameMenu && state.TransitionState == TransitionState::Done &&
               currentPopupTransitionState_->CurrentPopupTransitionState() == PopupTransitionState::Closed;
    }

    DI_INJECT(di::WithId(pauseMenuRetryButton_, PauseMenuRetryButton), wantToBackStream_, currentMenuStateController_,
              currentPopupTransitionState_, loadGameLevelStream_)
    std::shared_ptr<engine::Button> pauseMenuRetryButton_;
    std::shared_ptr<IWantToBackStream> wantToBackStream_;
    std::shared_ptr<ICurrentMenuStateController> currentMenuStateController_;
    std::shared_ptr<ICurrentPopupTransitionState> currentPopupTransitionState_;
    std::shared_ptr<ILoadGameLevelStream<TLevelConfigData, TLevelSaveData>> loadGameLevelStream_;
};

// The loaded level, at each click of the pause screen's Resume button. Nothing in the game listens to it.
template <class TLevelConfigData, class TLevelSaveData>
class WantToResumeInGameStream final
    : public framework::AbstractHotStream<LoadedLevelData<TLevelConfigData, TLevelSaveData>>,
      public IWantToResumeInGameStream<TLevelConfigData, TLevelSaveData> {
public:
    using Contracts = di::Contracts<IWantToResumeInGameStream<TLevelConfigData, TLevelSaveData>>;
    using Loaded = LoadedLevelData<TLevelConfigData, TLevelSaveData>;

protected:
    rx::Observable<Loaded> Describe() override {
        return pauseMenuResumeButton_->OnClickAsObservable().WithLatestFrom(
            FromField(loadGameLevelStream_), [](rx::Unit, const Loaded& loaded) { return loaded; });
    }

private:
    DI_INJECT(di::WithId(pauseMenuResumeButton_, PauseMenuResumeButton), loadGameLevelStream_)
    std::shared_ptr<ui::IClickStream> pauseMenuResumeButton_;
    std::shared_ptr<ILoadGameLevelStream<TLevelConfigData, TLevelSaveData>> loadGameLevelStream_;
};

// The level to play from the splash screen: the one after the last completed level, or the catalogue's first
// level when none was completed. Its trigger is an empty source, so it never emits.
template <class TLevelConfigData, class TCategoryConfigData>
class WantToGoToInGameFromSplashMenuStream final
    : public framework::AbstractHotStream<LevelConfigurationPtr<TLevelConfigData>>,
      public IWantToGoToInGameFromSplashMenuStream<TLevelConfigData> {
public:
    using Contracts = di::Contracts<IWantToGoToInGameFromSplashMenuStream<TLevelConfigData>>;
    using Level = LevelConfigurationPtr<TLevelConfigData>;
    using Catalogue = std::shared_ptr<data::IGameConfiguration<TLevelConfigData, TCategoryConfigData>>;
    using LastCompleted = framework::Optional<Level>;

    static Level LevelToPlay(const Catalogue& catalogue, const LastCompleted& lastCompletedLevel) {
        if (lastCompletedLevel.HasValue)
            return lastCompletedLevel.Value->NextLevel();
        const auto& levels = catalogue->LevelConfigurations();
        if (levels.size() == 0)
            throw framework::InvalidOperationException("The catalogue has no level to play");
        return levels.begin()->second;
    }

protected:
    rx::Observable<Level> Describe() override {
        return rx::Empty<rx::Unit>()
            .WithLatestFrom(FromField(gameConfigurationStream_),
                            [](rx::Unit, const Catalogue& catalogue) { return catalogue; })
            .WithLatestFrom(FromField(userLastCompletedLevelStream_), &LevelToPlay);
    }

private:
    DI_INJECT(gameConfigurationStream_, userLastCompletedLevelStream_)
    std::shared_ptr<data::IGameConfigurationStream<TLevelConfigData, TCategoryConfigData>> gameConfigurationStream_;
    std::shared_ptr<data::IUserLastCompletedLevelStream<TLevelConfigData>> userLastCompletedLevelStream_;
};

}  // namespace screens
