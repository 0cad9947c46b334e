#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "contracts/ads/ad_show_streams.h"
#include "contracts/ads/rewarded_ad_source_type.h"
#include "contracts/screens/game_completed_stream.h"
#include "contracts/screens/menu_state_streams.h"
#include "data/preferences/user_account_and_preferences_controller.h"
#include "framework/abstract_controller.h"
#include "framework/di_container_extensions.h"
#include "platform/di/container.h"
#include "platform/di/injection.h"
#include "platform/engine/log.h"
#include "platform/rx/observable.h"
#include "platform/rx/operators.h"
#include "platform/sdk/games_service.h"

namespace services {

// The identifiers of the achievements and the leaderboard in the games service. Each is configuration of the
// service for this game; here each is its role's name, which the games service stand-in takes as it is.
namespace GamesServiceIds {
inline constexpr std::string_view achievement_opened_options = "achievement_opened_options";
inline constexpr std::string_view achievement_opened_endgame = "achievement_opened_endgame";
inline constexpr std::string_view achievement_opened_pause = "achievement_opened_pause";
inline constexpr std::string_view achievement_viewed_an_rewarded_video = "achievement_viewed_an_rewarded_video";
inline constexpr std::string_view achievement_opened_splash = "achievement_opened_splash";
inline constexpr std::string_view achievement_opened_ingame = "achievement_opened_ingame";
inline constexpr std::string_view achievement_welcome = "achievement_welcome";
inline constexpr std::string_view achievement_welcome_back = "achievement_welcome_back";
inline constexpr std::string_view achievement_follower = "achievement_follower";
inline constexpr std::string_view achievement_fan = "achievement_fan";
inline constexpr std::string_view leaderboard_main = "leaderboard_main";
}  // namespace GamesServiceIds

namespace detail {

// A controller that talks to the games service: the one bound, else the program's instance.
class AchievementReporter : public framework::AbstractController {
protected:
    sdk::GamesService& GamesService() {
        if (!gamesService_)
            gamesService_ = sdk::GamesService::DefaultInstance();
        return *gamesService_;
    }
    // Reports the achievement as fully reached; the outcome is logged in every build.
    void ReportWithProgressLog(std::string_view id) {
        GamesService().ReportProgress(std::string(id), 100.0, [](bool success) {
            engine::Log::Info(success ? "Successfully reported progress" : "Failed to report progress");
        });
    }

    std::shared_ptr<sdk::GamesService> gamesService_;
};

}  // namespace detail

// Reports an achievement at every opening of one screen (the screen state reaching it with the phase Done)
// while the player is signed in.
template <class TAchievement>
class ScreenOpenedAchievementController final : public detail::AchievementReporter {
public:
    using Contracts = di::Contracts<>;

protected:
    void InitializeController() override {
        Disposable->Add(rx::From(currentMenuStateStream_)
                            .Where([](const screens::MenuState& state) {
                                return state.TransitionState == screens::TransitionState::Done &&
                                       state.Current == TAchievement::Screen;
                            })
                            .Subscribe([this](const screens::MenuState&) {
                                if (GamesService().IsAuthenticated())
                                    ReportWithProgressLog(TAchievement::Id);
                            }));
    }

private:
    DI_INJECT(currentMenuStateStream_, di::Optional(gamesService_))
    std::shared_ptr<screens::ICurrentMenuStateStream> currentMenuStateStream_;
};

struct OptionMenuOpenedAchievement {
    static constexpr screens::MenuType Screen = screens::MenuType::OptionMenu;
    static constexpr std::string_view Id = GamesServiceIds::achievement_opened_options;
};
struct EndGameMenuOpenedAchievement {
    static constexpr screens::MenuType Screen = screens::MenuType::EndGameMenu;
    static constexpr std::string_view Id = GamesServiceIds::achievement_opened_endgame;
};
struct PauseMenuOpenedAchievement {
    static constexpr screens::MenuType Screen = screens::MenuType::PauseMenu;
    static constexpr std::string_view Id = GamesServiceIds::achievement_opened_pause;
};
struct SplashMenuOpenedAchievement {
    static constexpr screens::MenuType Screen = screens::MenuType::SplashMenu;
    static constexpr std::string_view Id = GamesServiceIds::achievement_opened_splash;
};
struct InGameMenuOpenedAchievement {
    static constexpr screens::MenuType Screen = screens::MenuType::InGameMenu;
    static constexpr std::string_view Id = GamesServiceIds::achievement_opened_ingame;
};

using OptionMenuOpenedAchievementController = ScreenOpenedAchievementController<OptionMenuOpenedAchievement>;
using EndGameMenuOpenedAchievementController = ScreenOpenedAchievementController<EndGameMenuOpenedAchievement>;
using PauseMenuOpenedAchievementController = ScreenOpenedAchievementController<PauseMenuOpenedAchievement>;
using SplashMenuOpenedAchievementController = ScreenOpenedAchievementController<SplashMenuOpenedAchievement>;
using InGameMenuOpenedAchievementController = ScreenOpenedAchievementController<InGameMenuOpenedAchievement>;

// Reports watching a rewarded video to its end, whatever its source, while the player is signed in.
template <class TSource>
class RewardedVideoViewedAchievementController final : public detail::AchievementReporter {
public:
    using Contracts = di::Contracts<>;

protected:
    void InitializeController() override {
        Disposable->Add(rx::From(adRewardedResultStream_)
                            .Where([](const ads::AdRewardedResult<TSource>& result) {
                                return result.ResultType == ads::AdRewardedResultType::Completed;
                            })
                            .Subscribe([this](const ads::AdRewardedResult<TSource>&) {
                                if (GamesService().IsAuthenticated())
                                    ReportWithProgressLog(GamesServiceIds::achievement_viewed_an_rewarded_video);
                            }));
    }

private:
    DI_INJECT(adRewardedResultStream_, di::Optional(gamesService_))
    std::shared_ptr<ads::IAdRewardedResultStream<TSource>> adRewardedResultStream_;
};

// The four achievements of coming back: the first splash screen of a run, and consecutive end-game days reaching
// 1, 3 and 7 (the stored count at start, then each change). No sign-in is checked.
class RetentionAchievementController final : public detail::AchievementReporter {
public:
    using Contracts = di::Contracts<>;

protected:
    void InitializeController() override;

private:
    void Report(std::string_view id);

    DI_INJECT(currentMenuStateStream_, userAccountAndPreferencesController_, di::Optional(gamesService_))
    std::shared_ptr<screens::ICurrentMenuStateStream> currentMenuStateStream_;
    std::shared_ptr<data::IUserAccountAndPreferencesController> userAccountAndPreferencesController_;
};

// Sends the score of every finished game to the leaderboard, signed in or not.
template <class TLevelConfigData, class TLevelResultData>
class SaveScoreWhenGameIsEndedController final : public detail::AchievementReporter {
public:
    using Contracts = di::Contracts<>;

protected:
    void InitializeController() override {
        Disposable->Add(
            rx::From(gameCompletedStream_)
                .Subscribe([this](const screens::EndGameResult<TLevelConfigData, TLevelResultData>& result) {
                    GamesService().ReportScore(static_cast<std::int64_t>(result.Score),
                                               std::string(GamesServiceIds::leaderboard_main), [](bool) {});
                }));
    }

private:
    DI_INJECT(gameCompletedStream_, di::Optional(gamesService_))
    std::shared_ptr<screens::IGameCompletedStream<TLevelConfigData, TLevelResultData>> gameCompletedStream_;
};

// The achievement controllers in their binding order, over the game's (or the template's) rewarded sources.
template <class TSource = ads::RewardedAdSourceType>
class AchievementsInstaller final : public di::Installer {
public:
    void InstallBindings() override {
        auto& container = GetContainer();
        framework::DiContainerExtensions::BindController<OptionMenuOpenedAchievementController>(container);
        framework::DiContainerExtensions::BindController<EndGameMenuOpenedAchievementController>(container);
        framework::DiContainerExtensions::BindController<PauseMenuOpenedAchievementController>(container);
        framework::DiContainerExtensions::BindController<RewardedVideoViewedAchievementController<TSource>>(container);
        framework::DiContainerExtensions::BindController<SplashMenuOpenedAchievementController>(container);
        framework::DiContainerExtensions::BindController<InGameMenuOpenedAchievementController>(container);
        framework::DiContainerExtensions::BindController<RetentionAchievementController>(container);
    }
};

template <class TLevelConfigData, class TLevelResultData>
class LeaderboardsInstaller final : public di::Installer {
public:
    void InstallBindings() override {
        framework::DiContainerExtensions::BindController<
            SaveScoreWhenGameIsEndedController<TLevelConfigData, TLevelResultData>>(GetContainer());
    }
};

}  // namespace services
