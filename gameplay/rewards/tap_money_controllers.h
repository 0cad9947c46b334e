/*
 * Feeds taps on the in-game sculpture to two controllers: one shows money bursts, the other fills
 * a bonus that a completed rewarded video pays out. They meet only in injected services such as
 * the tap stream, the configuration values and the localization, and neither calls the other. The
 * first publishes its table as a read-only property and keeps the memory that NextBoosterToShow
 * needs between two bursts. The second is itself two observables, told apart by signal type: the
 * payment goes out first, and the landing of the icons follows.
 */
#pragma once

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "carving/super_mesh_shaper_settings.h"
#include "contracts/ads/ad_show_streams.h"
#include "contracts/ads/rewarded_ad_source_type.h"
#include "contracts/data/localization_manager.h"
#include "contracts/data/user_save_data.h"
#include "contracts/gameplay/soft_currency.h"
#include "contracts/gameplay/startup_signals.h"
#include "contracts/gameplay/user_attributes_controller.h"
#include "contracts/levels/level_config_data.h"
#include "contracts/levels/level_save_data.h"
#include "contracts/screens/level_flow_streams.h"
#include "contracts/screens/menu_state_streams.h"
#include "contracts/ui/click_stream.h"
#include "data/remote_config/config_values_service.h"
#include "framework/abstract_controller.h"
#include "gameplay/rewards/in_game_click_sculpture.h"
#include "platform/di/injection.h"
#include "platform/engine/camera.h"
#include "platform/engine/graphics.h"
#include "platform/engine/particles.h"
#include "platform/rx/observer.h"
#include "platform/rx/subject.h"
#include "ui/animator/generated/in_game_diamond_bonus_controller.h"
#include "ui/soft_currency_icon.h"

namespace gameplay {

// Round robin over the running boosters, for the booster bursts: each running booster gets its turn, in the
// order money multiplier, speed, strength, money per piece.
BoosterType NextBoosterToShow(BoosterType flags, BoosterType& lastDisplayedBoosterType);

// The tap-money table from remote configuration, and the bursts of a tap and of a booster money-gain report.
class InGameClickSculptureController final : public framework::AbstractController {
public:
    using Contracts = di::Contracts<>;
    using CurrentSave = rx::IReadOnlyReactiveProperty<data::CurrentUserSaveData<levels::LevelSaveData>>;

    InGameClickSculptureController();

    // Subscribers get a read-only view, so they follow later changes of the table but can't write
    // one. The method bears the name of its value type and hides it within the class, hence the
    // gameplay:: qualifier on the type here and on configuration_.
    std::shared_ptr<rx::IReadOnlyReactiveProperty<gameplay::InGameClickSculptureConfiguration>>
    InGameClickSculptureConfiguration() const {
        return configuration_.AsReadOnly();
    }
    // The money of one tap now, displayed (× 10 × the money booster).
    std::string TapText() const;

protected:
    void InitializeController() override;

private:
    // The flags may hold several running boosters, but one call shows a single one, chosen by
    // NextBoosterToShow. Two reports of speed and money together show money first and speed
    // second.
    void ShowBoosterBurst(BoosterType flags);

    // Members listed by bare name are resolved by type alone. The scene has two particle systems,
    // two texts and three cameras here, so these need an id too, and it must equal the id they are
    // bound under.
    DI_INJECT(clickInGameSculpture_, currentMenuState_, remoteConfigInitialized_, currentUserSaveData_, configValues_,
              localization_, boosterState_, userAttributes_, boosterMoneyGain_, settings_,
              di::WithId(moneyBlastClick_, "InGame/MeshSculptJob/MoneyBlastClick"),
              di::WithId(textMoney_, "InGame/MeshSculptJob/MoneyBlastClick/Text"),
              di::WithId(cameraTextMoneyClickSculpture_, "Game/CameraTextMoneyClickSculpture"),
              di::WithId(moneyBlastBoostParticle_, "InGame/MeshSculptJob/MoneyBlastBoost"),
              di::WithId(moneyBlastBoostText_, "InGame/MeshSculptJob/MoneyBlastClickBoost/Text"),
              di::WithId(cameraTextMoneyClickSculptureBoost_, "Game/CameraTextMoneyClickSculptureBoost"),
              di::WithId(cameraGame_, "Game/Camera3D"))
    std::shared_ptr<IClickInGameSculptureStream> clickInGameSculpture_;
    std::shared_ptr<screens::ICurrentMenuStateStream> currentMenuState_;
    std::shared_ptr<rx::IObservable<RemoteConfigInitializedInfo>> remoteConfigInitialized_;
    std::shared_ptr<CurrentSave> currentUserSaveData_;
    std::shared_ptr<data::IConfigValuesService> configValues_;
    std::shared_ptr<data::ILocalizationManager> localization_;
    std::shared_ptr<IBoosterStateStream> boosterState_;
    std::shared_ptr<IUserAttributesController> userAttributes_;
    std::shared_ptr<IBoosterMoneyGainStream> boosterMoneyGain_;
    std::shared_ptr<carving::SuperMeshShaperFromIndependentMeshSettings> settings_;
    std::shared_ptr<engine::ParticleSystem> moneyBlastClick_;
    std::shared_ptr<engine::Text> textMoney_;
    std::shared_ptr<engine::Camera> cameraTextMoneyClickSculpture_;
    std::shared_ptr<engine::ParticleSystem> moneyBlastBoostParticle_;
    std::shared_ptr<engine::Text> moneyBlastBoostText_;
    std::shared_ptr<engine::Camera> cameraTextMoneyClickSculptureBoost_;
    std::shared_ptr<engine::Camera> cameraGame_;

    // The table in use. Remote text that can't be read as a table gives the built-in one and a
    // warning, not an empty table.
    rx::ReactiveProperty<gameplay::InGameClickSculptureConfiguration> configuration_;
    // Memory of the round robin, passed by reference and updated with each pick. None starts the
    // round at the money multiplier, and a call with no running booster sets it back to None.
    BoosterType lastDisplayedBoosterType_ = BoosterType::None;
};

// Counts a level's taps into the diamond bonus, activates its button when full, and pays soft currency for a
// completed video on it.
class InGameDiamondBonusController final : public framework::AbstractController,
                                           public IIncrementSoftCurrencyFromInGameDiamondBonusStream,
                                           public IInGameDiamondSoftCurrencyAnimationCompleteStream {
public:
    using Contracts = di::Contracts<IIncrementSoftCurrencyFromInGameDiamondBonusStream,
                                    IInGameDiamondSoftCurrencyAnimationCompleteStream>;
    using LoadGameLevelStream = screens::ILoadGameLevelStream<levels::LevelConfigData, levels::LevelSaveData>;
    using Source = ads::RewardedAdSourceType;
    using Dispatcher =
        ui::GeneratedEventDispatcher::InGameDiamondBonusController::InGameDiamondBonusControllerDispatcher;
    using Receiver =
        ui::GeneratedParameterManipulation::InGameDiamondBonusController::InGameDiamondBonusControllerReceiver;

    // The three constants together set how long a payout takes on screen: 5 icons × 0.2 s of delay
    // plus 1.5 s of flight make 2.5 s. A change to one of them moves the moment of the completion
    // event, and with it the step counts in the test.
    static constexpr int SoftCurrencyAnimationNumberOfIcon = 5;
    static constexpr float SoftCurrencyAnimationTimeAnimation = 1.5f;
    static constexpr float SoftCurrencyAnimationDelayBetweenIcon = 0.2f;

    // The observer's signal type picks the overload and so the subject. This one carries the
    // amount to pay.
    rx::Subscription Subscribe(rx::ObserverPtr<IncrementSoftCurrencyFromInGameDiamondBonusSignal> observer) override {
        return incrementSubject_.Subscribe(std::move(observer));
    }
    // The Unit overload reports that the icons have landed. It carries no amount, as that has
    // already gone out with the increment signal.
    rx::Subscription Subscribe(rx::ObserverPtr<rx::Unit> observer) override {
        return animationCompleteSubject_.Subscribe(std::move(observer));
    }

protected:
    void InitializeController() override;

private:
    // Three members share the id "InGame/DiamondBonus/Root"; their types tell them apart, so an id
    // has to be unique only within one type.
    DI_INJECT(clickInGameSculpture_, loadGameLevel_, adRewardedResult_, configValues_, localization_,
              incrementAnimator_, di::WithId(dispatcher_, "InGame/DiamondBonus/Root"),
              di::WithId(receiver_, "InGame/DiamondBonus/Root"),
              di::WithId(buttonDiamondBonus_, "InGame/DiamondBonus/Root"),
              di::WithId(inGameDiamondBonusText_, "InGame/DiamondBonus/Text"),
              di::WithId(inGameDiamondBonusSoftCurrencyIcon_, "InGame/DiamondBonus/SoftCurrencyIcon"),
              di::WithId(inGameCamera_, "Game/Camera2D"),
              di::WithId(navigationMenuSoftCurrencyIcon_, "NavigationMenu/SoftCurrencyIcon"),
              di::WithId(navigationMenuCamera_, "NavigationMenu/Camera"))
    std::shared_ptr<IClickInGameSculptureStream> clickInGameSculpture_;
    std::shared_ptr<LoadGameLevelStream> loadGameLevel_;
    // A result names its ad source beside its outcome, because the stream is typed by source and
    // not made for this bonus alone.
    std::shared_ptr<ads::IAdRewardedResultStream<Source>> adRewardedResult_;
    std::shared_ptr<data::IConfigValuesService> configValues_;
    std::shared_ptr<data::ILocalizationManager> localization_;
    std::shared_ptr<ui::SoftCurrencyIncrementAnimatorScript> incrementAnimator_;
    std::shared_ptr<Dispatcher> dispatcher_;
    std::shared_ptr<Receiver> receiver_;
    std::shared_ptr<ui::IClickStream> buttonDiamondBonus_;
    std::shared_ptr<engine::Text> inGameDiamondBonusText_;
    std::shared_ptr<ui::SoftCurrencyIcon> inGameDiamondBonusSoftCurrencyIcon_;
    std::shared_ptr<engine::Camera> inGameCamera_;
    std::shared_ptr<ui::SoftCurrencyIcon> navigationMenuSoftCurrencyIcon_;
    std::shared_ptr<engine::Camera> navigationMenuCamera_;

    // Fires when the video is completed, ahead of the icon flight. Code that books the currency
    // belongs on this subject; code that waits for the visuals belongs on
    // animationCompleteSubject_.
    rx::Subject<IncrementSoftCurrencyFromInGameDiamondBonusSignal> incrementSubject_;
    rx::Subject<rx::Unit> animationCompleteSubject_;
};

}  // namespace gameplay
