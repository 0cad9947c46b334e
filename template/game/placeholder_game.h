#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "contracts/ads/ad_show_streams.h"
#include "contracts/data/game_configuration.h"
#include "contracts/screens/end_game_result.h"
#include "contracts/screens/end_game_trigger_stream.h"
#include "contracts/screens/game_completed_stream.h"
#include "contracts/screens/level_flow_streams.h"
#include "contracts/screens/level_services.h"
#include "contracts/screens/loaded_level_data.h"
#include "contracts/screens/menu_state.h"
#include "contracts/screens/menu_state_streams.h"
#include "contracts/screens/user_level_status.h"
#include "framework/abstract_controller.h"
#include "framework/abstract_streams.h"
#include "framework/di_container_extensions.h"
#include "platform/di/container.h"
#include "platform/di/injection.h"
#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "platform/engine/graphics.h"
#include "platform/rx/operators.h"
#include "platform/rx/subject.h"
#include "template/records/rewarded_ad_source_type.h"
#include "ui/animator/generated/show_hide_ac.h"

// The template's stand-in for a game: every completed rewarded video while a level is on screen is a point, the
// player ends the level with a button, and the points are the level's grade and result.

namespace baselode {

// The scene objects of the placeholder game, set in the scene and handed to its installer.
struct PlaceholderGameScene {
    std::shared_ptr<engine::Button> endGame;
    std::shared_ptr<engine::Text> scoreText;
    std::shared_ptr<engine::Text> leveltext;
    std::shared_ptr<engine::Text> endGameText;
    std::shared_ptr<engine::Button> endGameMenuNextLevelButton;
    std::shared_ptr<engine::Canvas> canvas;
    std::shared_ptr<engine::Camera> camera;
    std::shared_ptr<ui::GeneratedParameterManipulation::ShowHideAC::ShowHideACReceiver> inGameShowHide;
    // Read by the template's rewarded request stream, which asks for an InGameHint video on each click.
    std::shared_ptr<engine::Button> increaseScoreWithAdButton;
};

// The name of a level's grade, as the end text shows it.
std::string ToString(screens::UserLevelStatus status);

// The points of the level on screen; a new subscriber receives the current score first.
class ILevelScoreStream : public virtual rx::IObservable<std::int32_t> {};

// The level a placeholder game was last started with; no level before the first.
template <class TLevelConfigData>
struct LastPlayedLevel {
    std::shared_ptr<data::ILevelConfiguration<TLevelConfigData>> Level;
    bool operator==(const LastPlayedLevel&) const = default;
};

// Grades a finished level from its points (4 or more: a perfect win; none: a loss). The result record is the
// score as a number.
template <class TLevelConfigData, class TLevelSaveData, class TLevelResultData>
class GameService final : public screens::IGameService<TLevelConfigData, TLevelResultData>,
                          public ILevelScoreStream,
                          public di::IInitializable,
                          public di::IDisposable {
public:
    using Contracts = di::Contracts<screens::IGameService<TLevelConfigData, TLevelResultData>, ILevelScoreStream>;
    using Loaded = screens::LoadedLevelData<TLevelConfigData, TLevelSaveData>;

    static screens::UserLevelStatus StatusOf(std::int32_t score) {
        if (score >= 4)
            return screens::UserLevelStatus::WinPerfect;
        if (score <= 0)
            return screens::UserLevelStatus::Lose;
        return static_cast<screens::UserLevelStatus>(score);
    }

    screens::EndGameResult<TLevelConfigData, TLevelResultData> ComputeGameResult(
        std::shared_ptr<data::ILevelConfiguration<TLevelConfigData>> currentLevel) override {
        const std::int32_t score = score_.Value();
        return {StatusOf(score), std::move(currentLevel), static_cast<TLevelResultData>(score), score};
    }

    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<std::int32_t> observer) override {
        return score_.Subscribe(std::move(observer));
    }

    void Initialize() override {
        disposable_->Add(
            rx::From(loadGameLevelStream_).Subscribe([this](const Loaded&) { score_.SetValueAndForceNotify(0); }));
        // Whatever the video was asked for, a level-unlock video from the gallery included.
        disposable_->Add(rx::From(adRewardedResultStream_)
                             .Where([](const ads::AdRewardedResult<RewardedAdSourceType>& result) {
                                 return result.ResultType == ads::AdRewardedResultType::Completed;
                             })
                             .Subscribe([this](const ads::AdRewardedResult<RewardedAdSourceType>&) {
                                 score_.SetValueAndForceNotify(score_.Value() + 1);
                             }));
    }
    void Dispose() override { disposable_->Dispose(); }

private:
    rx::ReactiveProperty<std::int32_t> score_{0};
    const std::shared_ptr<rx::CompositeDisposable> disposable_ = std::make_shared<rx::CompositeDisposable>();

    DI_INJECT(loadGameLevelStream_, adRewardedResultStream_)
    std::shared_ptr<screens::ILoadGameLevelStream<TLevelConfigData, TLevelSaveData>> loadGameLevelStream_;
    std::shared_ptr<ads::IAdRewardedResultStream<RewardedAdSourceType>> adRewardedResultStream_;
};

// The save keeps each level's best score: the result itself is saved, and replaces a saved one only when greater.
template <class TLevelResultData, class TLevelSaveData>
class SaveService final : public screens::ISaveService<TLevelResultData, TLevelSaveData> {
public:
    using Contracts = di::Contracts<screens::ISaveService<TLevelResultData, TLevelSaveData>>;

    TLevelSaveData ConvertToSaveData(const TLevelResultData& resultData) override {
        return static_cast<TLevelSaveData>(resultData);
    }
    bool ReplaceSaveData(const TLevelSaveData& oldSave, const TLevelSaveData& newSave) override {
        return newSave > oldSave;
    }
};

// Ends the level on every click of the end button.
class EndGameTriggerSream final : public framework::AbstractHotStream<rx::Unit>, public screens::IEndGameTriggerStream {
public:
    using Contracts = di::Contracts<screens::IEndGameTriggerStream>;

protected:
    rx::Observable<rx::Unit> Describe() override { return scene_->endGame->OnClick(); }

private:
    DI_INJECT(scene_)
    std::shared_ptr<PlaceholderGameScene> scene_;
};

// "Level - {id}" on every level load.
template <class TLevelConfigData, class TLevelSaveData>
class GameStartedController final : public framework::AbstractController {
public:
    using Contracts = di::Contracts<>;

protected:
    void InitializeController() override {
        Disposable->Add(
            rx::From(loadGameLevelStream_)
                .Subscribe([this](const screens::LoadedLevelData<TLevelConfigData, TLevelSaveData>& loaded) {
                    scene_->leveltext->SetText("Level - " + loaded.LevelConfiguration->Id());
                }));
    }

private:
    DI_INJECT(scene_, loadGameLevelStream_)
    std::shared_ptr<PlaceholderGameScene> scene_;
    std::shared_ptr<screens::ILoadGameLevelStream<TLevelConfigData, TLevelSaveData>> loadGameLevelStream_;
};

// The score, in decimal, on every published score.
class ScoreTextController final : public framework::AbstractController {
public:
    using Contracts = di::Contracts<>;

protected:
    void InitializeController() override {
        Disposable->Add(rx::From(levelScoreStream_).Subscribe([this](std::int32_t score) {
            scene_->scoreText->SetText(std::to_string(score));
        }));
    }

private:
    DI_INJECT(scene_, levelScoreStream_)
    std::shared_ptr<PlaceholderGameScene> scene_;
    std::shared_ptr<ILevelScoreStream> levelScoreStream_;
};

// "{status} - ({result}%)" on every finished game.
template <class TLevelConfigData, class TLevelResultData>
class GameCompletedController final : public framework::AbstractController {
public:
    using Contracts = di::Contracts<>;

protected:
    void InitializeController() override {
        Disposable->Add(
            rx::From(gameCompletedStream_)
                .Subscribe([this](const screens::EndGameResult<TLevelConfigData, TLevelResultData>& result) {
                    scene_->endGameText->SetText(
                        fmt::format("{} - ({}%)", ToString(result.UserLevelStatus), result.ResultData));
                }));
    }

private:
    DI_INJECT(scene_, gameCompletedStream_)
    std::shared_ptr<PlaceholderGameScene> scene_;
    std::shared_ptr<screens::IGameCompletedStream<TLevelConfigData, TLevelResultData>> gameCompletedStream_;
};

// Does nothing of its own: the get-more-points button is read by the template's rewarded request stream.
class GetMorePointsButtonController final : public framework::AbstractController {
public:
    using Contracts = di::Contracts<>;

protected:
    void InitializeController() override {}
};

// The in-game root is shown and hidden with the running screen change (closing and opening together), so not
// while an interstitial is still tried before it.
class InGameVisibilityController final : public framework::AbstractController {
public:
    using Contracts = di::Contracts<>;

protected:
    void InitializeController() override;

private:
    DI_INJECT(scene_, currentMenuStateStream_)
    std::shared_ptr<PlaceholderGameScene> scene_;
    std::shared_ptr<screens::ICurrentMenuStateStream> currentMenuStateStream_;
};

// The in-game canvas and camera are on while the in-game screen is current, or closes and the change runs.
class GameCameraAndCanvasController final : public framework::AbstractController {
public:
    using Contracts = di::Contracts<>;

protected:
    void InitializeController() override;

private:
    DI_INJECT(scene_, currentMenuStateStream_)
    std::shared_ptr<PlaceholderGameScene> scene_;
    std::shared_ptr<screens::ICurrentMenuStateStream> currentMenuStateStream_;
};

// The level of every level load, for the features that need the last one played.
template <class TLevelConfigData, class TLevelSaveData>
class LastPlayedLevelController final : public framework::AbstractController {
public:
    using Contracts = di::Contracts<>;

    std::shared_ptr<rx::IReadOnlyReactiveProperty<LastPlayedLevel<TLevelConfigData>>> LastLevelPlayed() const {
        return lastLevelPlayed_.AsReadOnly();
    }

protected:
    void InitializeController() override {
        Disposable->Add(
            rx::From(loadGameLevelStream_)
                .Subscribe([this](const screens::LoadedLevelData<TLevelConfigData, TLevelSaveData>& loaded) {
                    lastLevelPlayed_.SetValue(LastPlayedLevel<TLevelConfigData>{loaded.LevelConfiguration});
                }));
    }

private:
    rx::ReactiveProperty<LastPlayedLevel<TLevelConfigData>> lastLevelPlayed_;

    DI_INJECT(loadGameLevelStream_)
    std::shared_ptr<screens::ILoadGameLevelStream<TLevelConfigData, TLevelSaveData>> loadGameLevelStream_;
};

// The next-level button of the end-game screen answers only after a win: graded again from the latest loaded
// level each time that screen begins opening.
template <class TLevelConfigData, class TLevelSaveData, class TLevelResultData>
class EndGameNextLevelButtonController final : public framework::AbstractController {
public:
    using Contracts = di::Contracts<>;

protected:
    void InitializeController() override {
        Disposable->Add(
            rx::From(loadGameLevelStream_)
                .Subscribe([this](const screens::LoadedLevelData<TLevelConfigData, TLevelSaveData>& loaded) {
                    lastLoadedLevel_ = loaded.LevelConfiguration;
                }));
        Disposable->Add(rx::From(currentMenuStateStream_).Subscribe([this](const screens::MenuState& state) {
            if (state.Current != screens::MenuType::EndGameMenu || !state.HasState(screens::TransitionState::Opening))
                return;
            const auto result = gameService_->ComputeGameResult(lastLoadedLevel_);
            scene_->endGameMenuNextLevelButton->SetInteractable(
                screens::EndGameStatusHelper::IsWinningStatus(result.UserLevelStatus));
        }));
    }

private:
    std::shared_ptr<data::ILevelConfiguration<TLevelConfigData>> lastLoadedLevel_;

    DI_INJECT(scene_, loadGameLevelStream_, currentMenuStateStream_, gameService_)
    std::shared_ptr<PlaceholderGameScene> scene_;
    std::shared_ptr<screens::ILoadGameLevelStream<TLevelConfigData, TLevelSaveData>> loadGameLevelStream_;
    std::shared_ptr<screens::ICurrentMenuStateStream> currentMenuStateStream_;
    std::shared_ptr<screens::IGameService<TLevelConfigData, TLevelResultData>> gameService_;
};

// The placeholder game's bindings, over the scene objects the scene gives it.
template <class TLevelConfigData, class TLevelSaveData, class TLevelResultData>
class GameInstaller final : public di::Installer {
public:
    explicit GameInstaller(std::shared_ptr<PlaceholderGameScene> scene) : scene_(std::move(scene)) {}

    void InstallBindings() override {
        di::Container& container = GetContainer();
        framework::DiContainerExtensions::BindModel(container, scene_);
        using Extensions = framework::DiContainerExtensions;
        Extensions::BindController<GameStartedController<TLevelConfigData, TLevelSaveData>>(container);
        Extensions::BindController<GameCompletedController<TLevelConfigData, TLevelResultData>>(container);
        Extensions::BindController<GetMorePointsButtonController>(container);
        Extensions::BindController<ScoreTextController>(container);
        Extensions::BindController<InGameVisibilityController>(container);
        Extensions::BindController<
            EndGameNextLevelButtonController<TLevelConfigData, TLevelSaveData, TLevelResultData>>(container);
        Extensions::BindController<LastPlayedLevelController<TLevelConfigData, TLevelSaveData>>(container);
        Extensions::BindController<GameCameraAndCanvasController>(container);
        Extensions::BindStream<EndGameTriggerSream>(container);
        Extensions::BindService<GameService<TLevelConfigData, TLevelSaveData, TLevelResultData>>(container);
        Extensions::BindService<SaveService<TLevelResultData, TLevelSaveData>>(container);
        container.Bind<rx::IReadOnlyReactiveProperty<LastPlayedLevel<TLevelConfigData>>>()
            .template FromGetter<LastPlayedLevelController<TLevelConfigData, TLevelSaveData>>(
                [](LastPlayedLevelController<TLevelConfigData, TLevelSaveData>& controller) {
                    return controller.LastLevelPlayed();
                });
    }

private:
    std::shared_ptr<PlaceholderGameScene> scene_;
};

}  // namespace baselode
