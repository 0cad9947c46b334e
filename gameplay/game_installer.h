/*
 * Wires the game's own controllers, services and streams into the scene's dependency container.
 * GameInstaller registers them one after another in InstallBindings, and BindForwardedProperty
 * adds the two cases where a consumer needs a property that a controller holds, not the
 * controller. A request for such a property goes from the scene container to a child container,
 * then to the controller's getter. Bindings are found by type, so their order here does not limit
 * who may depend on whom.
 */
#pragma once

#include <memory>

#include "contracts/screens/popup_type.h"
#include "data/save/game_save_services.h"
#include "framework/di_container_extensions.h"
#include "gameplay/boosters/sculpture_ui_boosts_controller.h"
#include "gameplay/economy/economy_saves.h"
#include "gameplay/economy/user_attributes_controller.h"
#include "gameplay/game_save_adapters.h"
#include "gameplay/ingame/camera_in_game_move_controller.h"
#include "gameplay/ingame/end_game_controller.h"
#include "gameplay/ingame/game_camera_and_canvas_controller.h"
#include "gameplay/ingame/game_started_controller.h"
#include "gameplay/ingame/in_game_background_controller.h"
#include "gameplay/ingame/in_game_visibility_controller.h"
#include "gameplay/ingame/last_played_level_controller.h"
#include "gameplay/rewards/click_in_game_sculpture_stream.h"
#include "gameplay/rewards/end_game_reward_streams.h"
#include "gameplay/rewards/reward_panels.h"
#include "gameplay/rewards/rewarded_offers.h"
#include "gameplay/rewards/tap_money_controllers.h"
#include "gameplay/splash/splash_popup_controller.h"
#include "gameplay/splash/tutorial_controller.h"
#include "levels/missions/want_to_request_missions_reset_rewarded_stream.h"
#include "platform/di/container.h"
#include "platform/rx/subject.h"

namespace gameplay {

// Binds a read-only property that a controller owns so that consumers inject the property itself and never the
// controller: a child container resolves the scene's one controller and hands out its property object, and the
// scene container answers the property type from that child.
template <class TProperty, class TController, class TGetter>
void BindForwardedProperty(di::Container& container, TGetter getter) {
    // Each call makes its own child, so the getter binding for one property stays apart from the
    // scene container's binding of the same type.
    di::Container& child = container.CreateSubContainer();
    child.StartAndDisposeWithParent();
    // TController is spelled out because it cannot be deduced from a generic lambda type; callers
    // name the property and the controller and let TGetter be deduced.
    child.Bind<TProperty>()
        .template FromGetter<TController>([getter](TController& controller) { return getter(controller); })
        .AsSingle();
    // The lambda captures the container that `child` refers to, not the local name, so it stays
    // valid after this function returns, but only while that child container lives. AsSingle on
    // both bindings keeps the first object obtained, so a getter must hand out the controller's
    // lasting property and not a fresh one per call.
    container.Bind<TProperty>().FromMethod([&child] { return child.Resolve<TProperty>(); }).AsSingle();
}

// The game's own in-game controllers, services and request streams, in the order the game lists them.
template <class TLevelConfigData, class TLevelSaveData, class TLevelResultData>
class GameInstaller final : public di::Installer {
public:
    void InstallBindings() override {
        using E = framework::DiContainerExtensions;
        di::Container& container = GetContainer();
        // EndGameController has an empty Contracts list, so it offers no interface to inject; its
        // work is the subscriptions it makes in InitializeController.
        E::BindController<EndGameController>(container);
        E::BindController<InGameVisibilityController>(container);
        E::BindController<LastPlayedLevelController>(container);
        E::BindController<GameCameraAndCanvasController>(container);
        E::BindController<CameraInGameMoveController>(container);
        E::BindController<RunningLevelsAllSavesRunningController>(container);
        E::BindController<GameStartedController>(container);
        E::BindService<data::GameService>(container);
        E::BindService<data::SaveService>(container);
        E::BindService<data::SaveConverterService>(container);
        // Bound under data::IMoneyGainLastLevel; each call passes on to the user attributes
        // controller, so the save code reads the current amount and not a copy taken at install.
        E::BindService<EconomyMoneyGainLastLevel>(container);
        // Bound under data::ISaveConversionSettings; it needs the carving settings object to be
        // resolvable from the same scene.
        E::BindService<CarvingSaveConversionSettings>(container);
        // The property type is the only key, with no id, so a second forwarded property of this
        // same type would clash with this one.
        BindForwardedProperty<rx::IReadOnlyReactiveProperty<LastPlayedLevelController::Value>,
                              LastPlayedLevelController>(
            container, [](LastPlayedLevelController& controller) { return controller.LastLevelPlayed(); });
        // The getter runs when the property is resolved, which is why it can name a controller
        // that is bound further down.
        BindForwardedProperty<UserAttributesController::ClickConfiguration, InGameClickSculptureController>(
            container,
            [](InGameClickSculptureController& controller) { return controller.InGameClickSculptureConfiguration(); });
        E::BindController<SculptureUIBoostsController>(container);
        E::BindController<UserAttributesController>(container);
        E::BindController<SaveUserAttributesController>(container);
        E::BindController<OfflineEarningsPopupController>(container);
        E::BindController<TutorialController>(container);
        E::BindController<InGameBackgroundController>(container);
        E::BindController<EndGameRewardedPopupController>(container);
        E::BindController<SplashPopupController>(container);
        E::BindController<InGameClickSculptureController>(container);
        E::BindController<InGameDiamondBonusController>(container);
        // The container looks types up at run time, so leaving out one of these stream lines still
        // compiles and shows only when something asks for that stream.
        E::BindStream<LoadedUserAttributesStream>(container);
        E::BindStream<UserAttributesUpdateStream>(container);
        E::BindStream<UserBoughtUpgradeStream>(container);
        E::BindStream<WantToRequestEndGameRewardedStream>(container);
        E::BindStream<WantToRequestInGameRewardedStream>(container);
        E::BindStream<WantToShowOfflineEarningsStream>(container);
        E::BindStream<WantToShowOfflineDoubleRewardedStream>(container);
        E::BindStream<WantToShowEndGameRewardedPopupStream>(container);
        E::BindStream<WantToShowInGameRewardedPopupStream>(container);
        E::BindStream<WantToRequestUnlockLevelRewardedStream>(container);
        // The popup enum and one of its values are template arguments, so the popup this stream is
        // tied to is fixed here at compile time.
        E::BindStream<levels::WantToRequestMissionsResetRewardedStream<
            screens::PopupType, screens::PopupType::MissionsResetRewardedAdUnavailable>>(container);
        E::BindStream<WantToRequestInGameStrengthRewardedStream>(container);
        E::BindStream<WantToRequestInGameSpeedRewardedStream>(container);
        E::BindStream<WantToRequestInGameMoneyPerPiecesRewardedStream>(container);
        E::BindStream<WantToRequestInGameDiamondBonusRewardedStream>(container);
        E::BindStream<ClickInGameSculptureStream>(container);
        E::BindStream<EndGameCollectNoRewardedStream>(container);
        E::BindStream<EndGameCollectRewardedStream>(container);
    }
};

}  // namespace gameplay
