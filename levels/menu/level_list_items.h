#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "contracts/ads/ad_show_streams.h"
#include "contracts/ads/rewarded_ad_source_type.h"
#include "contracts/data/game_configuration.h"
#include "contracts/data/localization_manager.h"
#include "contracts/data/user_save_data.h"
#include "contracts/levels/assets_service.h"
#include "contracts/levels/category_configuration_data.h"
#include "contracts/levels/level_config_data.h"
#include "contracts/levels/level_save_data.h"
#include "contracts/levels/level_service.h"
#include "contracts/levels/list_item_animation.h"
#include "contracts/services/vibration_streams.h"
#include "framework/optional.h"
#include "levels/menu/menu_resources.h"
#include "platform/di/injection.h"
#include "platform/engine/canvas.h"
#include "platform/engine/color.h"
#include "platform/engine/component.h"
#include "platform/engine/graphics.h"
#include "platform/engine/object.h"
#include "platform/engine/rect_transform.h"
#include "platform/rx/disposable.h"
#include "platform/rx/subject.h"
#include "platform/tween/tween.h"
#include "ui/animator/generated/button_feedback_ac.h"
#include "ui/animator/generated/single_level_item_ac.h"
#include "ui/feedback_button_script.h"
#include "ui/layout_element.h"
#include "ui/list/infinite_list_configuration.h"
#include "ui/soft_currency_icon.h"

namespace levels {

// The tile animations waiting to be played, by level id; shared by the list and every tile, and emptied as the
// tiles play them.
using LevelAnimations = std::map<std::string, AnimationType>;
using LevelAnimationsPtr = std::shared_ptr<LevelAnimations>;

// The border colours of the premium tiles and of the category rows, by category id.
struct BorderColors {
    BorderColors() = delete;

    static const std::map<std::string, engine::Color32>& Table();
    // A premium tile of a category without an entry: the same gold as the first category.
    static constexpr engine::Color32 Fallback{248, 215, 28, 255};
};

// One level of the list: completed, playable, locked by the saved-level count or locked by a rewarded video, with
// the premium highlight and short state animations. It only draws and reports presses: the list acts on the tap
// once the tile's animator enters its pressed-over state.
class SingleLevelItemExposer : public engine::Behaviour {
public:
    using Level = std::shared_ptr<data::ILevelConfiguration<LevelConfigData>>;
    using ReceiverType = ui::GeneratedParameterManipulation::SingleLevelItemAC::SingleLevelItemACReceiver;
    using DispatcherType = ui::GeneratedEventDispatcher::SingleLevelItemAC::SingleLevelItemACDispatcher;
    using CurrentSave = rx::IReadOnlyReactiveProperty<data::CurrentUserSaveData<LevelSaveData>>;

    // The length of every fade, in seconds.
    static constexpr float TimeAnimation = 0.5f;

    SingleLevelItemExposer() = default;
    // A copy is another tile: the same scene settings, none of the original's state.
    SingleLevelItemExposer(const SingleLevelItemExposer& other);

    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<engine::RectTransform> rectTransform;
    std::vector<engine::Ref<engine::RichText>> mainText;
    std::vector<engine::Ref<engine::RichText>> lockText;
    engine::Ref<ReceiverType> singleLevelItemAcReceiver;
    engine::Ref<DispatcherType> singleLevelItemAcDispatcher;
    engine::Ref<engine::CanvasGroup> previewCanvas;
    engine::Ref<engine::CanvasGroup> mainTextCanvas;
    engine::Ref<engine::CanvasGroup> lockCanvas;
    engine::Ref<engine::Image> preview;
    engine::Ref<engine::Image> previewContainerMaskImage;
    std::int32_t sizeTextLevel = 60;
    std::int32_t sizeTextLockLevel = 30;
    std::int32_t sizeTextAdLevel = 30;
    engine::Ref<engine::CanvasGroup> iconLockerCanvas;
    engine::Ref<engine::CanvasGroup> iconVideoCanvas;
    engine::Ref<ui::LayoutElement> iconLockerLayout;
    engine::Ref<ui::LayoutElement> iconVideoLayout;
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Image> backgroundImage;
    engine::Ref<engine::Image> backgroundPremiumBorderImage;
    engine::Ref<ui::ShinyEffect> backgroundPremiumShiny;
    engine::Ref<ui::ShinyEffect> tagPremiumShiny;
    // The sprite atlas of the tile backgrounds, an asset.
    std::shared_ptr<engine::SpriteAtlas> backAtlas;
    engine::Ref<engine::CanvasGroup> tagPremiumCanvas;
    std::vector<engine::Ref<engine::RichText>> tagPremiumText;

    // Remembers the level and shows its appearance; without a level the tile is switched off.
    void Init(const framework::Optional<Level>& level, const LevelAnimationsPtr& animations);
    void SetActive(bool active);
    // Plays the waiting animation of the tile's level, if any, and removes it from the map when done.
    void PlayAnimations(const LevelAnimationsPtr& animations);
    // The button takes taps exactly while the list is not dragged.
    void Dragged(bool dragging);
    void OnClick();

    const framework::Optional<Level>& LevelConfiguration() const { return levelConfiguration_; }
    float PreviewAlpha() const;
    void SetPreviewAlpha(float alpha);
    // One value per tap the list acts on: the tile's animator entering its pressed-over state.
    rx::Observable<rx::Unit> OnPressedOver() const;
    bool HasRunningAnimation() const { return currentSequence_.HasValue; }

protected:
    void Start() override;
    void OnDestroy() override;
    void RemapReferences(const engine::ReferenceMap& map) override;

private:
    void ShowDefaultAppearance(const LevelAnimationsPtr& animations);
    void ApplyPremium();
    void SetBackground(const data::ILevelConfiguration<LevelConfigData>& level);
    void WriteNumber(const data::ILevelConfiguration<LevelConfigData>& level);
    void ShowCompleted();
    void ShowPlayable();
    void ShowLockedByCount(const data::ILevelConfiguration<LevelConfigData>& level);
    void ShowLockedByVideo();
    void SetLockText(const std::string& text, std::int32_t size);
    void LoadPreview(const data::ILevelConfiguration<LevelConfigData>& level);
    bool BundlePresentOrNotNeeded(const data::ILevelConfiguration<LevelConfigData>& level) const;
    std::int32_t SavedLevelCount() const;

    framework::Optional<Level> levelConfiguration_;
    framework::Optional<tween::Sequence> currentSequence_;
    bool rewardedShowing_ = false;
    std::shared_ptr<rx::CompositeDisposable> watches_ = std::make_shared<rx::CompositeDisposable>();

    DI_INJECT(localizationManager_, simpleLightVibrationStream_, levelService_, assetsService_, userSaveData_,
              wantToShowRewarded_, rewardedResults_)
    std::shared_ptr<data::ILocalizationManager> localizationManager_;
    std::shared_ptr<services::ISimpleLightVibrationStream> simpleLightVibrationStream_;
    std::shared_ptr<ILevelService<LevelConfigData>> levelService_;
    std::shared_ptr<IAssetsService<LevelConfigData>> assetsService_;
    std::shared_ptr<CurrentSave> userSaveData_;
    std::shared_ptr<ads::IWantToShowRewardedStream<ads::RewardedAdSourceType>> wantToShowRewarded_;
    std::shared_ptr<ads::IAdRewardedResultStream<ads::RewardedAdSourceType>> rewardedResults_;
};

// A category sold for soft currency, in place of its levels.
class CategoryToUnlockItemExposer : public engine::Behaviour {
public:
    using Category = std::shared_ptr<data::ICategoryConfiguration<LevelConfigData, CategoryConfigurationData>>;
    using PressReceiver = ui::GeneratedParameterManipulation::ButtonFeedbackAC::ButtonFeedbackACReceiver;

    static constexpr const char* BackgroundPrefix = "BackgroundCategoryToUnlock/backgroundCategory";
    static constexpr const char* DefaultBackground = "BackgroundCategoryToUnlock/defaultBackgroundCategory";

    CategoryToUnlockItemExposer() = default;
    CategoryToUnlockItemExposer(const CategoryToUnlockItemExposer&) = default;

    engine::Ref<engine::CanvasGroup> mainCanvasGroup;
    engine::Ref<engine::Image> backgroundImage;
    engine::Ref<engine::Image> borderImage;
    std::vector<engine::Ref<engine::RichText>> categoryName;
    std::vector<engine::Ref<engine::RichText>> categoryPrice;
    engine::Ref<engine::Button> button;
    engine::Ref<ui::FeedbackButtonScript> feedbackButtonScript;
    engine::Ref<PressReceiver> buttonFeedbackAcReceiver;

    void Init(const Category& category);
    void SetActive(bool active);
    void Dragged(bool dragging);
    void OnClick();

    const Category& CategoryConfiguration() const { return categoryConfiguration_; }
    std::shared_ptr<ui::FeedbackButtonScript> FeedbackButtonScript() const { return feedbackButtonScript.Lock(); }

protected:
    void Start() override;
    void RemapReferences(const engine::ReferenceMap& map) override;

private:
    Category categoryConfiguration_;

    DI_INJECT(localizationManager_, di::Optional(resources_))
    std::shared_ptr<data::ILocalizationManager> localizationManager_;
    std::shared_ptr<IMenuResources> resources_;
};

// One row of the level list: two tiles side by side, or the category row.
class LevelsListItemExposer : public engine::Behaviour, public ui::IVisualElementExposer {
public:
    using Level = SingleLevelItemExposer::Level;
    using CurrentSave = SingleLevelItemExposer::CurrentSave;

    LevelsListItemExposer() = default;
    LevelsListItemExposer(const LevelsListItemExposer&) = default;

    engine::Ref<engine::RectTransform> rootRectTransform;
    // Exactly two: left, then right.
    std::vector<engine::Ref<SingleLevelItemExposer>> itemExposers;
    engine::Ref<CategoryToUnlockItemExposer> categoryToUnlockItemExposer;

    // Written by the list configuration.
    bool isFirst = false;
    bool isLast = false;
    float size = 0.0f;

    std::shared_ptr<engine::RectTransform> RootRectTransform() const override { return rootRectTransform.Lock(); }
    bool IsFirst() const override { return isFirst; }
    bool IsLast() const override { return isLast; }
    float Size() const override { return size; }

    void Init(const CategoryToUnlockItemExposer::Category& category);
    void Init(const framework::Optional<Level>& first, const framework::Optional<Level>& second,
              const LevelAnimationsPtr& animations);
    void Disabled();
    void Dragged(bool dragging);
    void PlayAnimation(const LevelAnimationsPtr& animations);

    std::shared_ptr<SingleLevelItemExposer> Tile(std::size_t which) const;
    std::shared_ptr<CategoryToUnlockItemExposer> CategoryRow() const { return categoryToUnlockItemExposer.Lock(); }

protected:
    void RemapReferences(const engine::ReferenceMap& map) override;
};

}  // namespace levels
