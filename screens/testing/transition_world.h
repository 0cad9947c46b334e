#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "contracts/ads/ad_show_streams.h"
#include "contracts/ads/interstitial_streams.h"
#include "contracts/data/game_configuration.h"
#include "contracts/data/user_save_data.h"
#include "contracts/levels/category_configuration_data.h"
#include "contracts/levels/level_config_data.h"
#include "contracts/levels/level_result_data.h"
#include "contracts/levels/level_save_data.h"
#include "contracts/screens/back_key_and_quit.h"
#include "contracts/screens/end_game_trigger_stream.h"
#include "contracts/screens/level_flow_streams.h"
#include "contracts/screens/level_services.h"
#include "contracts/screens/menu_state_streams.h"
#include "contracts/screens/popup_state.h"
#include "data/catalogue/game_configuration.h"
#include "data/save/user_save_streams.h"
#include "platform/di/container.h"
#include "platform/rx/disposable.h"
#include "platform/rx/observer.h"
#include "platform/rx/subject.h"
#include "screens/state/transition_installer.h"
#include "screens/testing/screen_fakes.h"
#include "screens/testing/screens_scene.h"

// The screen machinery and the level flow as the game installs them (TransitionInstaller over the game's
// records), over the objects of a ScreensScene and neighbours fed by hand. Declare an EngineScope before it.

namespace screens::testing {

using GameLevel = data::ILevelConfiguration<levels::LevelConfigData>;
using GameLevelPtr = std::shared_ptr<GameLevel>;
using GameResult = EndGameResult<levels::LevelConfigData, levels::LevelResultData>;
using GameLoaded = LoadedLevelData<levels::LevelConfigData, levels::LevelSaveData>;
using GameSave = data::UserSaveData<levels::LevelSaveData>;
using GameCatalogue = data::IGameConfiguration<levels::LevelConfigData, levels::CategoryConfigurationData>;
using GameTransitionInstaller = TransitionInstaller<levels::LevelConfigData, levels::CategoryConfigurationData,
                                                    levels::LevelResultData, levels::LevelSaveData>;

inline GameLevelPtr MakeLevel(std::int32_t index, std::string id) {
    return std::make_shared<data::LevelConfiguration<levels::LevelConfigData>>(
        index, std::move(id), "c1", levels::LevelConfigData{}, false, 0, false);
}

// Levels linked in a ring, first to last and the last back to the first, as the catalogue links them.
inline std::vector<GameLevelPtr> MakeLevelRing(const std::vector<std::string>& ids) {
    std::vector<GameLevelPtr> ring;
    for (const auto& id : ids)
        ring.push_back(MakeLevel(static_cast<std::int32_t>(ring.size()) + 1, id));
    for (std::size_t i = 0; i < ring.size(); ++i)
        ring[i]->SetNextLevel(ring[(i + 1) % ring.size()]);
    return ring;
}

inline std::shared_ptr<const GameSave::Entry> SaveEntry(UserLevelStatus status, float moneyGain = 0.0f) {
    levels::LevelSaveData record;
    record.MoneyGain = moneyGain;
    return std::make_shared<const GameSave::Entry>(status, record);
}

// Wins every level perfectly unless told otherwise; counts its calls.
class FakeGameService final : public IGameService<levels::LevelConfigData, levels::LevelResultData> {
public:
    GameResult ComputeGameResult(GameLevelPtr currentLevel) override {
        ++calls;
        levels::LevelResultData record;
        record.MoneyGain = moneyGain;
        return GameResult(status, std::move(currentLevel), record, 0);
    }
    UserLevelStatus status = UserLevelStatus::WinPerfect;
    float moneyGain = 10.0f;
    int calls = 0;
};

// The seven screen requests the machine listens to, and the achievements request it does not.
struct ScreenRequests {
    std::shared_ptr<SubjectStream<IWantToDisplaySplashMenuStream>> splash =
        MakeStream<IWantToDisplaySplashMenuStream>();
    std::shared_ptr<SubjectStream<IWantToDisplayLevelMenuStream>> level = MakeStream<IWantToDisplayLevelMenuStream>();
    std::shared_ptr<SubjectStream<IWantToDisplayOptionMenuStream>> options =
        MakeStream<IWantToDisplayOptionMenuStream>();
    std::shared_ptr<SubjectStream<IWantToDisplayInGameMenuStream>> inGame =
        MakeStream<IWantToDisplayInGameMenuStream>();
    std::shared_ptr<SubjectStream<IWantToDisplayPauseMenuStream>> pause = MakeStream<IWantToDisplayPauseMenuStream>();
    std::shared_ptr<SubjectStream<IWantToDisplayEndGameMenuStream>> endGame =
        MakeStream<IWantToDisplayEndGameMenuStream>();
    std::shared_ptr<SubjectStream<IWantToDisplayAdvertisementMenuStream>> advertisement =
        MakeStream<IWantToDisplayAdvertisementMenuStream>();

    // Asks for the screen; `interstitial` is the request's wish.
    void Request(MenuType menu, bool interstitial = false) const {
        const WantToDisplayMenuParameters parameters{interstitial};
        switch (menu) {
            case MenuType::SplashMenu:
                return splash->Emit(parameters);
            case MenuType::LevelMenu:
                return level->Emit(parameters);
            case MenuType::OptionMenu:
                return options->Emit(parameters);
            case MenuType::InGameMenu:
                return inGame->Emit(parameters);
            case MenuType::PauseMenu:
                return pause->Emit(parameters);
            case MenuType::EndGameMenu:
                return endGame->Emit(parameters);
            case MenuType::AdvertisementMenu:
                return advertisement->Emit(parameters);
            default:
                throw std::invalid_argument("no request stream for " + ToString(menu));
        }
    }

    // `withInGame` false leaves the in-game request to a stream of the test's own.
    void Bind(di::Container& container, bool withInGame = true) const {
        container.Bind<IWantToDisplaySplashMenuStream>().FromInstance(splash);
        container.Bind<IWantToDisplayLevelMenuStream>().FromInstance(level);
        container.Bind<IWantToDisplayOptionMenuStream>().FromInstance(options);
        if (withInGame)
            container.Bind<IWantToDisplayInGameMenuStream>().FromInstance(inGame);
        container.Bind<IWantToDisplayPauseMenuStream>().FromInstance(pause);
        container.Bind<IWantToDisplayEndGameMenuStream>().FromInstance(endGame);
        container.Bind<IWantToDisplayAdvertisementMenuStream>().FromInstance(advertisement);
    }
};

class TransitionWorld {
public:
    ScreensScene scene;
    ScreenRequests requests;
    std::shared_ptr<FakeInterstitialAds> ads = std::make_shared<FakeInterstitialAds>();
    std::shared_ptr<SubjectStream<ads::IWantToShowExtraInterstitialStream>> extraInterstitials =
        MakeStream<ads::IWantToShowExtraInterstitialStream>();
    std::shared_ptr<ReplayStream<data::ILastUserSaveDataStream<levels::LevelSaveData>>> saves =
        std::make_shared<ReplayStream<data::ILastUserSaveDataStream<levels::LevelSaveData>>>();
    std::shared_ptr<SubjectStream<IEndGameTriggerStream>> endGameTrigger = MakeStream<IEndGameTriggerStream>();
    std::shared_ptr<SubjectStream<IWantToPlaySelectedLevelStream<levels::LevelConfigData>>> selectedLevels =
        MakeStream<IWantToPlaySelectedLevelStream<levels::LevelConfigData>>();
    std::shared_ptr<
        ReplayStream<data::IGameConfigurationStream<levels::LevelConfigData, levels::CategoryConfigurationData>>>
        catalogues = std::make_shared<
            ReplayStream<data::IGameConfigurationStream<levels::LevelConfigData, levels::CategoryConfigurationData>>>();
    std::shared_ptr<ReplayStream<data::IUserLastCompletedLevelStream<levels::LevelConfigData>>> lastCompleted =
        std::make_shared<ReplayStream<data::IUserLastCompletedLevelStream<levels::LevelConfigData>>>();
    std::shared_ptr<FakeGameService> gameService = std::make_shared<FakeGameService>();
    std::shared_ptr<rx::Subject<WantToQuitApplicationSignal>> quitSignals =
        std::make_shared<rx::Subject<WantToQuitApplicationSignal>>();
    std::shared_ptr<FakePopupPhase> popupPhase = std::make_shared<FakePopupPhase>();
    di::Container container;
    // False: the game's own request streams, level selection, quit request and popup controller are bound by
    // the test (in `before`), not the hand-fed stand-ins.
    bool standIns = true;

    // Binds the neighbours, then what `before` binds (as a composition root installs the game's own
    // screen-request streams before the transition installer), then the transition installer, and starts.
    void Start(const std::function<void(di::Container&)>& before = {}, bool withInGameRequests = true) {
        scene.Bind(container);
        if (standIns)
            requests.Bind(container, withInGameRequests);
        container.Bind<ads::IAdIsInterstitialReadyController, ads::IAdInterstitialResultStream>().FromInstance(ads);
        container.Bind<ads::IWantToShowExtraInterstitialStream>().FromInstance(extraInterstitials);
        container.Bind<data::ILastUserSaveDataStream<levels::LevelSaveData>>().FromInstance(saves);
        container.Bind<IEndGameTriggerStream>().FromInstance(endGameTrigger);
        if (standIns)
            container.Bind<IWantToPlaySelectedLevelStream<levels::LevelConfigData>>().FromInstance(selectedLevels);
        container.Bind<data::IGameConfigurationStream<levels::LevelConfigData, levels::CategoryConfigurationData>>()
            .FromInstance(catalogues);
        container.Bind<data::IUserLastCompletedLevelStream<levels::LevelConfigData>>().FromInstance(lastCompleted);
        container.Bind<IGameService<levels::LevelConfigData, levels::LevelResultData>>().FromInstance(gameService);
        if (standIns) {
            container.Bind<rx::IObservable<WantToQuitApplicationSignal>>().FromInstance(quitSignals);
            container.Bind<ICurrentPopupTransitionState>().FromInstance(popupPhase);
        }
        if (before)
            before(container);
        container.Install<GameTransitionInstaller>();
        container.Start();
        ads->Watch(container.Resolve<IWantToShowInterstitialStream>());
    }

    MenuState State() { return container.Resolve<ICurrentMenuStateController>()->CurrentMenuState()->Value(); }
    ManualShowHideRoot& Root(MenuType menu) { return scene.Root(menu); }

    // One frame of the roots' animators: each takes its pending trigger.
    void Animate() {
        for (auto& screen : scene.Screens())
            screen.root.Evaluate();
    }
    // The roots take their triggers, the closing ones finish hiding, then the target finishes showing, which
    // ends the change.
    void FinishOpening(MenuType menu) {
        Animate();
        for (auto& screen : scene.Screens()) {
            if (screen.root.State() == "Hide")
                screen.root.CompleteState();
        }
        Root(menu).CompleteState();
    }
    // From the start: the loading screen shown, then the splash screen.
    void OpenSplash() {
        FinishOpening(MenuType::LoadingMenu);
        requests.Request(MenuType::SplashMenu);
        FinishOpening(MenuType::SplashMenu);
    }
};

}  // namespace screens::testing
