#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "contracts/ads/ad_show_streams.h"
#include "contracts/ads/rewarded_ad_source_type.h"
#include "contracts/data/localization_manager.h"
#include "contracts/gameplay/user_attributes.h"
#include "contracts/gameplay/user_attributes_controller.h"
#include "contracts/levels/level_config_data.h"
#include "contracts/screens/level_flow_streams.h"
#include "contracts/screens/menu_state_streams.h"
#include "data/remote_config/config_values_service.h"
#include "framework/abstract_controller.h"
#include "framework/optional.h"
#include "gameplay/boosters/attributes_button_script.h"
#include "platform/di/injection.h"
#include "platform/engine/canvas.h"
#include "platform/engine/graphics.h"
#include "platform/engine/particles.h"
#include "platform/engine/scroll_rect.h"
#include "platform/engine/transform.h"
#include "platform/tween/tween.h"
#include "ui/animator/generated/in_game_booster_button_controller.h"

namespace gameplay {

// The lower panel of the in-game screen: the money counter, the upgrade buttons, the money-multiplier button and
// the timed offers of the three tool boosters, and the marks of the boosters that run. It never starts a
// booster: taps become rewarded requests elsewhere, and it only follows the economy's booster states.
class SculptureUIBoostsController final : public framework::AbstractController {
public:
    using Contracts = di::Contracts<>;
    using Source = ads::RewardedAdSourceType;
    using Receiver =
        ui::GeneratedParameterManipulation::InGameBoosterButtonController::InGameBoosterButtonControllerReceiver;
    using CurrentLevelStream = screens::ICurrentLevelStream<levels::LevelConfigData>;

    static constexpr float TimeAnimFade = 0.5f;
    static constexpr float AlphaAnimFade = 0.4f;
    static constexpr float IntervalAnimFade = 2.0f;
    static constexpr std::int64_t MoneyVisualMultiplier = 10;
    static constexpr float ArrowSensibility = 0.15f;
    static constexpr int DecimalDigits = 1;

    SculptureUIBoostsController();
    ~SculptureUIBoostsController() override;
    SculptureUIBoostsController(const SculptureUIBoostsController&) = delete;
    SculptureUIBoostsController& operator=(const SculptureUIBoostsController&) = delete;

    // The controller made last, for the debug options; null once it is gone.
    static SculptureUIBoostsController* Instance();

    // Show that offer now, as when its turn comes.
    void ShowBoosterButtonSpeed() { ShowBoosterButton(BoosterType::Speed); }
    void ShowBoosterButtonStrength() { ShowBoosterButton(BoosterType::Strength); }
    void ShowBoosterButtonMoneyPerPieces() { ShowBoosterButton(BoosterType::MoneyPerPieces); }

    // Speed, Strength or MoneyPerPieces; any other type raises ArgumentOutOfRangeException("toShow").
    void ShowBoosterButton(BoosterType toShow);
    // Withdraws the shown offer and draws the next delay; nothing when no offer is shown.
    void HideBoosterButton();
    // A booster started or ended; a type other than the four raises ArgumentOutOfRangeException("boosterType").
    void ShowActiveBooster(BoosterType boosterType);
    void HideActiveBooster(BoosterType boosterType);

    BoosterType CurrentBoosterShow() const { return currentBoosterShow_; }
    float TimeLeftShowNextBooster() const { return timeLeftShowNextBooster_; }
    float TimeShowCurrentBooster() const { return timeShowCurrentBooster_; }
    int NextIndexBoosterToShow() const { return nextIndexBoosterToShow_; }
    const std::vector<BoosterType>& BoosterList() const { return boosterList_; }
    // The displayed money (already × 10).
    double CurrentPrintedMoney() const { return currentPrintedMoney_; }
    bool PausedCausedByRewarded() const { return pausedCausedByRewarded_; }

protected:
    void InitializeController() override;

private:
    void StartCurrentLevel();
    void StartTabAlphaSequence();
    void OnFrame(bool check);
    void UpdateArrow(bool wish, bool& shown, engine::CanvasGroup& canvas);
    void CheckButtonsAvailable();
    void CheckBoosters();
    void RefreshButtonTexts(const UserAttributes& attributes);
    std::string PriceText(std::int64_t price) const;
    float NextBoosterDelay() const;
    Receiver& ReceiverOf(BoosterType type) const;
    AttributesButtonScript& ButtonOf(BoosterType type) const;

    DI_INJECT(currentMenuState_, currentLevel_, userAttributes_, boosterState_, userAttributesUpdate_, localization_,
              configValues_, wantToShowRewarded_, adRewardedResult_,
              di::WithId(picksNumber_, "Game/Buttons/Picks/Number"),
              di::WithId(picksSpeed_, "Game/Buttons/Picks/Speed"),
              di::WithId(picksStrength_, "Game/Buttons/Picks/Strength"),
              di::WithId(picksMoneyPerPieces_, "Game/Buttons/Picks/MoneyPerPieces"),
              di::WithId(moneyOffline_, "Game/Buttons/MoneyOffline"),
              di::WithId(textMoneyCurrent_, "Game/CurrentValue/Money"),
              di::WithId(textMoneyBigFormat_, "Game/CurrentValue/MoneyBigFormat"),
              di::WithId(elemBooster_, "Game/CurrentValue/Booster"),
              di::WithId(rewardedMoneyBoosterText_, "InGame/Boosters/Money/MultiplierText"),
              di::WithId(moneyBoosterReceiver_, "InGame/Boosters/Money/Root"),
              di::WithId(speedBoosterReceiver_, "InGame/Boosters/Speed/Root"),
              di::WithId(strengthBoosterReceiver_, "InGame/Boosters/Strength/Root"),
              di::WithId(moneyPerPiecesBoosterReceiver_, "InGame/Boosters/MoneyPerPieces/Root"),
              di::WithId(picksScrollViewImage_, "Game/Tabs/Picks/PicksScrollView"),
              di::WithId(picksScrollRect_, "Game/Tabs/Picks/PicksScrollView"),
              di::WithId(picksArrowLeftCanvas_, "Game/Tabs/Picks/PicksArrowLeft"),
              di::WithId(picksArrowRightCanvas_, "Game/Tabs/Picks/PicksArrowRight"),
              di::WithId(moneyField_, "InGame/MeshSculptJob/MoneyField"))
    std::shared_ptr<screens::ICurrentMenuStateController> currentMenuState_;
    std::shared_ptr<CurrentLevelStream> currentLevel_;
    std::shared_ptr<IUserAttributesController> userAttributes_;
    std::shared_ptr<IBoosterStateStream> boosterState_;
    std::shared_ptr<IUserAttributesUpdateStream> userAttributesUpdate_;
    std::shared_ptr<data::ILocalizationManager> localization_;
    std::shared_ptr<data::IConfigValuesService> configValues_;
    std::shared_ptr<ads::IWantToShowRewardedStream<Source>> wantToShowRewarded_;
    std::shared_ptr<ads::IAdRewardedResultStream<Source>> adRewardedResult_;
    std::shared_ptr<AttributesButtonScript> picksNumber_;
    std::shared_ptr<AttributesButtonScript> picksSpeed_;
    std::shared_ptr<AttributesButtonScript> picksStrength_;
    std::shared_ptr<AttributesButtonScript> picksMoneyPerPieces_;
    std::vector<std::shared_ptr<AttributesButtonScript>> moneyOffline_;
    std::shared_ptr<engine::Text> textMoneyCurrent_;
    std::shared_ptr<engine::Text> textMoneyBigFormat_;
    std::shared_ptr<engine::Transform> elemBooster_;
    std::vector<std::shared_ptr<engine::Text>> rewardedMoneyBoosterText_;
    std::shared_ptr<Receiver> moneyBoosterReceiver_;
    std::shared_ptr<Receiver> speedBoosterReceiver_;
    std::shared_ptr<Receiver> strengthBoosterReceiver_;
    std::shared_ptr<Receiver> moneyPerPiecesBoosterReceiver_;
    std::shared_ptr<engine::Image> picksScrollViewImage_;
    std::shared_ptr<engine::ScrollRect> picksScrollRect_;
    std::shared_ptr<engine::CanvasGroup> picksArrowLeftCanvas_;
    std::shared_ptr<engine::CanvasGroup> picksArrowRightCanvas_;
    std::shared_ptr<engine::ParticleSystem> moneyField_;

    framework::Optional<tween::Sequence> currentTabAlphaSequence_;
    // Which sequence the optional holds, so that a late end of an older one leaves a newer one in place.
    std::uint64_t tabSequenceGeneration_ = 0;
    double currentPrintedMoney_ = 0.0;
    bool arrowPicksLeft_ = false;
    bool arrowPicksRight_ = false;
    float timeLeftShowNextBooster_ = 0.0f;
    float timeShowCurrentBooster_ = 0.0f;
    BoosterType currentBoosterShow_ = BoosterType::None;
    std::vector<BoosterType> boosterList_;
    int nextIndexBoosterToShow_ = 0;
    bool pausedCausedByRewarded_ = false;
    // The last economy record of this frame, for the texts rebuilt at its end.
    std::optional<UserAttributes> pendingAttributes_;
};

}  // namespace gameplay
