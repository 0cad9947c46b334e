/*
 * Shows the current category's levels in a list of two-tile rows and plays what changed on them.
 * LevelListConfiguration fills a row on refresh, the row fills its tiles, and each tile picks a
 * look and sets its animator accordingly. A tap travels back through the tile's animator events to
 * the configuration, which writes the raw level for the click decision. One map of waiting
 * animations is shared: the configuration adds entries, the tiles play and erase them. Rows filled
 * while the splash menu is not open wait in a separate list until it is.
 */
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "contracts/data/game_configuration.h"
#include "contracts/data/localization_manager.h"
#include "contracts/data/user_save_data.h"
#include "contracts/levels/level_clicked_info.h"
#include "contracts/levels/level_helpers.h"
#include "contracts/levels/level_service.h"
#include "contracts/levels/unlockable_content.h"
#include "contracts/screens/menu_state.h"
#include "contracts/screens/menu_state_streams.h"
#include "contracts/screens/popup_state.h"
#include "contracts/services/vibration_streams.h"
#include "framework/exceptions.h"
#include "framework/optional.h"
#include "platform/di/injection.h"
#include "platform/engine/audio.h"
#include "platform/engine/color.h"
#include "platform/engine/component.h"
#include "platform/engine/graphics.h"
#include "platform/engine/input.h"
#include "platform/engine/object.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/scene_object.h"
#include "platform/rx/combining.h"
#include "platform/rx/disposable.h"
#include "platform/rx/operators.h"
#include "platform/rx/subject.h"
#include "platform/tween/tween.h"
#include "template/animations/list_item_animations_controller.h"
#include "template/gallery/category_controller.h"
#include "template/gallery/gallery_headers.h"
#include "template/gallery/gallery_views.h"
#include "template/gallery/playing_level_list_item_animation_stream.h"
#include "ui/animator/generated/level_list_item_ac.h"
#include "ui/animator/generated/list_level_menu_ac.h"
#include "ui/animator/generated/show_hide_left_right_ac.h"
#include "ui/list/infinite_list_configuration.h"
#include "ui/list/over_drag_feedback.h"

// The level state of the gallery: the current category's levels, two tiles a row, each tile showing whether its
// level is open, completed or locked, and playing the animations of what changed since the player last saw it.

namespace baselode {

// The look a tile was given when it was last filled. Playing an animation moves the animator but
// leaves this value as it was until the next Init.
enum class LevelListItemVisualState : std::int32_t {
    Unlocked = 0,
    Completed = 1,
    RewardedAdLocked = 2,
    RequiredCompletedLevelsLocked = 3,
};

// The tile animations waiting to be played, by level id; shared by the list and its tiles.
using LevelAnimations = std::map<std::string, AnimationType>;
using LevelAnimationsPtr = std::shared_ptr<LevelAnimations>;

namespace detail {

// A catalogue id as a whole number written back in decimal ("007" is "7"); the template's ids are numbers.
inline std::string DecimalId(const std::string& id, const char* what) {
    const char* first = id.data();
    const char* last = id.data() + id.size();
    // from_chars accepts a leading minus but not a plus, so a plus is stepped over by hand.
    if (first != last && *first == '+')
        ++first;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // The error code covers text without digits and values beyond 64 bits. The end check covers
    // trailing characters: "12a" parses as 12 but stops at the "a", and is refused.
    if (error != std::errc() || end != last || first == last)
        throw framework::FormatException(std::string("The ") + what + " is not a decimal whole number.");
    return std::to_string(value);
}

// x (1 - g) + y g, channel by channel.
inline engine::Color Blend(const engine::Color& x, const engine::Color& y, float g) {
    // With g = 0.25, a channel at 0.8 in x and 0.4 in y gives 0.8 * 0.75 + 0.4 * 0.25 = 0.7. The
    // weight is not clamped, so it should lie between 0 and 1.
    return engine::Color{x.r * (1.0f - g) + y.r * g, x.g * (1.0f - g) + y.g * g, x.b * (1.0f - g) + y.b * g,
                         x.a * (1.0f - g) + y.a * g};
}

inline void PlaySound(const engine::Ref<engine::AudioSource>& sound) {
    if (const auto source = sound.Lock())
        source->Play();
}

}  // namespace detail

// One level of the list: its picture, its number and one of four looks, which its animator shows.
template <class TLevelConfigData, class TCategoryConfigData>
class LevelListItemExposer : public engine::Behaviour {
public:
    using Level = data::ILevelConfiguration<TLevelConfigData>;
    using LevelPtr = std::shared_ptr<Level>;
    using Category = data::ICategoryConfiguration<TLevelConfigData, TCategoryConfigData>;
    using CategoryPtr = std::shared_ptr<Category>;
    using ReceiverType = ui::GeneratedParameterManipulation::LevelListItemAC::LevelListItemACReceiver;
    using DispatcherType = ui::GeneratedEventDispatcher::LevelListItemAC::LevelListItemACDispatcher;

    // How long a played animation stays in the waiting animations.
    static constexpr float PendingRemovalDelay = 0.5f;

    LevelListItemExposer() = default;
    // A copy is another tile: the same scene settings, none of the original's state.
    LevelListItemExposer(const LevelListItemExposer& other)
        : engine::Behaviour(other),
          RectTransform(other.RectTransform),
          Button(other.Button),
          LockText(other.LockText),
          LevelNumberText(other.LevelNumberText),
          BackgroundColorImage(other.BackgroundColorImage),
          Image(other.Image),
          UncompletedLevelCategoryImage(other.UncompletedLevelCategoryImage),
          LevelsAtlas(other.LevelsAtlas),
          CategoryImagesAtlas(other.CategoryImagesAtlas),
          LevelNumberLockedColor(other.LevelNumberLockedColor),
          BackgroundLockedColor(other.BackgroundLockedColor),
          SoundWhenClick(other.SoundWhenClick),
          SoundWhenComplete(other.SoundWhenComplete),
          SoundWhenUnlock(other.SoundWhenUnlock),
          GreyScale(other.GreyScale),
          ListItemAcReceiver(other.ListItemAcReceiver),
          ListItemAcDispatcher(other.ListItemAcDispatcher) {}

    engine::Ref<engine::RectTransform> RectTransform;
    engine::Ref<engine::Button> Button;
    engine::Ref<engine::Text> LockText;
    engine::Ref<engine::Text> LevelNumberText;
    // Tinted with the category's alternative colour, blended towards BackgroundLockedColor by
    // GreyScale.
    engine::Ref<engine::Image> BackgroundColorImage;
    // The level's picture.
    engine::Ref<engine::Image> Image;
    engine::Ref<engine::Image> UncompletedLevelCategoryImage;
    // Pictures by level id and by category id, assets.
    std::shared_ptr<engine::SpriteAtlas> LevelsAtlas;
    std::shared_ptr<engine::SpriteAtlas> CategoryImagesAtlas;
    engine::Color LevelNumberLockedColor = engine::Color::White();
    engine::Color BackgroundLockedColor = engine::Color::White();
    // Each may be empty.
    engine::Ref<engine::AudioSource> SoundWhenClick;
    engine::Ref<engine::AudioSource> SoundWhenComplete;
    engine::Ref<engine::AudioSource> SoundWhenUnlock;
    // Driven by the animator: 0 shows the category's colours, 1 the locked ones.
    float GreyScale = 0.0f;
    engine::Ref<ReceiverType> ListItemAcReceiver;
    engine::Ref<DispatcherType> ListItemAcDispatcher;

    const LevelPtr& LevelConf() const { return level_; }
    const CategoryPtr& CategoryConf() const { return category_; }
    LevelListItemVisualState VisualState() const { return visualState_; }

    // Fills the tile for a level. The level must not be null, while the animations may be. Both
    // ids must be whole numbers: DecimalId throws otherwise, and by then the look and the lock
    // text have already been set.
    void Init(const CategoryPtr& category, const LevelPtr& level, std::int32_t savedLevels, bool completed,
              const LevelAnimationsPtr& animations) {
        level_ = level;
        category_ = category;
        animations_ = animations;
        // Called directly because Update reacts to a change of GreyScale only, and a new category
        // changes the colours while GreyScale may stay the same.
        UpdateColours();
        // A waiting animation means that the player has not yet seen the change. The tile then
        // starts from the look before it, so that PlayAnimations has something to change.
        const bool pending = animations && animations->contains(level->Id());
        if (completed) {
            // A completed level whose animation still waits appears unlocked first; CompleteSet
            // takes it to completed later.
            visualState_ = pending ? LevelListItemVisualState::Unlocked : LevelListItemVisualState::Completed;
        } else if (!level->RequireAdDisplay() && level->RequiredCompletedLevels() <= 0) {
            visualState_ = LevelListItemVisualState::Unlocked;
        } else if (unlockableLevelService_->HasUnlockedContent(level->Id()) && !pending) {
            // An unlocked level with an animation waiting falls through to its locked look
            // instead, from which the unlock animation starts.
            visualState_ = LevelListItemVisualState::Unlocked;
        } else {
            // A level that asks for both an ad and saved levels takes the ad look.
            visualState_ = level->RequireAdDisplay() ? LevelListItemVisualState::RewardedAdLocked
                                                     : LevelListItemVisualState::RequiredCompletedLevelsLocked;
        }
        FireInstantTrigger();

        // The second text wins when both apply. With 1 level saved and 3 required the text is
        // filled with 1 and 3, but if the level also needs an ad the "free" text replaces it. When
        // neither applies the text is left as it was.
        if (const auto text = LockText.Lock()) {
            if (savedLevels < level->RequiredCompletedLevels())
                text->SetText(localizationManager_->Get(
                    "Level_List_Item_Locked_Required_Completed_Levels", "Complete {0}/{1}",
                    {std::to_string(savedLevels), std::to_string(level->RequiredCompletedLevels())}));
            if (level->RequireAdDisplay())
                text->SetText(localizationManager_->Get("Level_List_Item_Free", "GRATUIT"));
        }
        // The atlases are searched by the normalized number, so id "007" finds the picture named
        // "7", while the tile's number shows the id as written. Both ids are converted before any
        // picture changes.
        const std::string levelName = detail::DecimalId(level->Id(), "level's Id");
        const std::string categoryName = detail::DecimalId(level->CategoryId(), "level's CategoryId");
        // Without an atlas the sprite is cleared, so that no picture of an earlier level stays on
        // the tile.
        if (const auto image = Image.Lock())
            image->SetSprite(LevelsAtlas ? LevelsAtlas->GetSprite(levelName) : nullptr);
        if (const auto image = UncompletedLevelCategoryImage.Lock())
            image->SetSprite(CategoryImagesAtlas ? CategoryImagesAtlas->GetSprite(categoryName) : nullptr);
        if (const auto text = LevelNumberText.Lock())
            text->SetText(level->Id());
    }

    // Plays the waiting animation of the tile's level, then forgets it a little later.
    void PlayAnimations() {
        // True before the first Init and after Reset, for instance on the right tile of a row that
        // holds a single level.
        if (!animations_ || !level_)
            return;
        const auto found = animations_->find(level_->Id());
        if (found == animations_->end())
            return;
        switch (found->second) {
            case AnimationType::LevelUnlockRewardedAd:
                Receiver().RewardedAdUnlockSet();
                vibration_->Fire();
                detail::PlaySound(SoundWhenUnlock);
                break;
            case AnimationType::LevelUnlockCompletedRequiredLevels:
                Receiver().RequiredCompletedLevelUnlockSet();
                detail::PlaySound(SoundWhenUnlock);
                break;
            case AnimationType::LevelCompleted:
                Receiver().CompleteSet();
                detail::PlaySound(SoundWhenComplete);
                break;
            default:
                // Thrown before a removal is scheduled, so the entry stays in the map.
                throw framework::ArgumentOutOfRangeException("AnimationType",
                                                             std::to_string(static_cast<std::int32_t>(found->second)),
                                                             "A level tile plays no such animation.");
        }
        // A tile keeps at most one removal going. Playing again within the half second replays the
        // animation and starts the delay anew.
        StopPendingRemoval();
        // The callback holds its own copies of the map pointer and the id. It therefore does not
        // touch the tile, and it erases the entry of the level that was played even if the tile
        // has since taken another one.
        const LevelAnimationsPtr animations = animations_;
        const std::string id = level_->Id();
        pendingRemoval_ = tween::MakeSequence().AppendInterval(PendingRemovalDelay).AppendCallback([animations, id] {
            animations->erase(id);
        });
    }

    // Forgets the level, its picture and the waiting animations, and the removal still to come.
    void Reset() {
        // The category is kept, so a change of GreyScale can still recolour the tile. Stopping the
        // removal leaves the map entry in place: a tile reset within half a second of playing will
        // play that animation again when its level is next shown.
        level_ = nullptr;
        animations_ = nullptr;
        if (const auto image = Image.Lock())
            image->SetSprite(nullptr);
        StopPendingRemoval();
    }

protected:
    // These subscriptions are made once and end with the tile; none of them captures a level, so
    // refilling the tile needs no new ones.
    void Start() override {
        // The button itself only starts the press feedback and the sound. The list acts on the tap
        // later, when the animator enters its pressed-over state.
        if (const auto button = Button.Lock())
            engine::AddTo(button->OnClick().Subscribe([this](rx::Unit) {
                Receiver().FeedbackPressedSet();
                detail::PlaySound(SoundWhenClick);
            }),
                          *this);
        if (const auto dispatcher = ListItemAcDispatcher.Lock()) {
            // Entering any of these three animated states reports that a tile animation is
            // playing. The loop walks over pointers to members, so another state is added by
            // extending the list.
            for (const auto starting : {&DispatcherType::BaseLayerCompleteEnterSubject,
                                        &DispatcherType::BaseLayerRewardedAdUnlockEnterSubject,
                                        &DispatcherType::BaseLayerRequiredCompletedLevelUnlockEnterSubject})
                engine::AddTo(
                    ((*dispatcher).*starting).Subscribe([this](rx::Unit) { playingAnimation_->Dispatch(true); }),
                    *this);
            // Completed and Unlocked are the resting states that the animations lead to, and
            // entering either one reports the end. The instant triggers can lead here as well, so
            // false may be reported without a true before it.
            for (const auto ending :
                 {&DispatcherType::BaseLayerCompletedEnterSubject, &DispatcherType::BaseLayerUnlockedEnterSubject})
                engine::AddTo(
                    ((*dispatcher).*ending).Subscribe([this](rx::Unit) { playingAnimation_->Dispatch(false); }), *this);
        }
    }

    void Update() override {
        // An exact comparison is enough, since lastGreyScale_ is a plain copy of the value and not
        // a computed one.
        if (GreyScale != lastGreyScale_)
            UpdateColours();
    }

    // As with Reset, an entry whose removal had not yet come stays waiting.
    void OnDestroy() override { StopPendingRemoval(); }

    // Points a copied tile at its own parts instead of the original's. Each engine::Ref field is
    // listed both here and in the copy constructor, and a new one needs both. The atlases are
    // shared assets and need no remapping.
    void RemapReferences(const engine::ReferenceMap& map) override {
        map.Remap(RectTransform);
        map.Remap(Button);
        map.Remap(LockText);
        map.Remap(LevelNumberText);
        map.Remap(BackgroundColorImage);
        map.Remap(Image);
        map.Remap(UncompletedLevelCategoryImage);
        map.Remap(SoundWhenClick);
        map.Remap(SoundWhenComplete);
        map.Remap(SoundWhenUnlock);
        map.Remap(ListItemAcReceiver);
        map.Remap(ListItemAcDispatcher);
    }

private:
    // Texts, pictures and sounds may be missing and are skipped, but without the animator a tile
    // could not show its state, so this throws.
    ReceiverType& Receiver() const {
        const auto receiver = ListItemAcReceiver.Get();
        if (receiver == nullptr)
            throw framework::InvalidOperationException("The level tile has no animator receiver.");
        return *receiver;
    }

    // The instant triggers set a look without its transition; the animated changes are started by
    // PlayAnimations.
    void FireInstantTrigger() {
        switch (visualState_) {
            case LevelListItemVisualState::Completed:
                Receiver().CompletedInstantSet();
                break;
            case LevelListItemVisualState::RewardedAdLocked:
                Receiver().RewardedAdLockedInstantSet();
                break;
            case LevelListItemVisualState::RequiredCompletedLevelsLocked:
                Receiver().RequiredCompletedLevelLockedInstantSet();
                break;
            case LevelListItemVisualState::Unlocked:
                Receiver().UnlockedInstantSet();
                break;
        }
    }

    void UpdateColours() {
        // Recorded before the early return, so that a tile without a category does not come back
        // here every frame.
        lastGreyScale_ = GreyScale;
        if (!category_)
            return;
        // Category indices start at 1, so index 1 reads element 0. An index of 0 becomes -1 and
        // then a huge unsigned value, which at() answers with an exception instead of reading
        // outside the colours.
        const auto index = static_cast<std::size_t>(static_cast<std::int64_t>(category_->Index()) - 1);
        if (const auto image = BackgroundColorImage.Lock())
            image->SetColor(detail::Blend(allCategoryConfigurationScript_->CategoryAltColors.at(index),
                                          BackgroundLockedColor, GreyScale));
        // The number takes the category's main colour and the background its alternative one, each
        // with its own locked colour.
        if (const auto text = LevelNumberText.Lock())
            text->SetColor(detail::Blend(allCategoryConfigurationScript_->CategoryColors.at(index),
                                         LevelNumberLockedColor, GreyScale));
    }

    void StopPendingRemoval() {
        // The sequence may never have been started or may have finished already; there is nothing
        // to kill then.
        if (pendingRemoval_.IsActive())
            pendingRemoval_.Kill();
    }

    LevelPtr level_;
    CategoryPtr category_;
    // The list's own map, not a copy: an entry erased by this tile is gone for the others too.
    // Null until Init and after Reset.
    LevelAnimationsPtr animations_;
    LevelListItemVisualState visualState_ = LevelListItemVisualState::Unlocked;
    float lastGreyScale_ = 0.0f;
    tween::Sequence pendingRemoval_;

    DI_INJECT(playingAnimation_, localizationManager_, vibration_, unlockableLevelService_,
              allCategoryConfigurationScript_)
    std::shared_ptr<IPlayingLevelListItemAnimationSetter> playingAnimation_;
    std::shared_ptr<data::ILocalizationManager> localizationManager_;
    std::shared_ptr<services::ISimpleLightVibrationStream> vibration_;
    std::shared_ptr<levels::IUnlockableContentService<levels::UnlockableLevel>> unlockableLevelService_;
    std::shared_ptr<AllCategoryConfigurationScript> allCategoryConfigurationScript_;
};

// A row of the level list: two tiles, the right one only when the category has a level for it.
template <class TLevelConfigData, class TCategoryConfigData, class TLevelSaveData>
class TwoLevelsListItemExposer : public engine::Behaviour, public ui::IVisualElementExposer {
public:
    using Tile = LevelListItemExposer<TLevelConfigData, TCategoryConfigData>;
    using LevelPtr = typename Tile::LevelPtr;
    using CategoryPtr = typename Tile::CategoryPtr;
    using Save = std::shared_ptr<data::UserSaveData<TLevelSaveData>>;

    TwoLevelsListItemExposer() = default;
    // The position flags, the size and the injected service are left out. The tile references
    // still point to the original's tiles until RemapReferences has run.
    TwoLevelsListItemExposer(const TwoLevelsListItemExposer& other)
        : engine::Behaviour(other),
          ui::IVisualElementExposer(other),
          RectTransform(other.RectTransform),
          itemExposers(other.itemExposers) {}

    engine::Ref<engine::RectTransform> RectTransform;
    // Left, then right.
    std::vector<engine::Ref<Tile>> itemExposers;

    // Written by the list configuration.
    bool isFirst = false;
    bool isLast = false;
    float size = 0.0f;

    std::shared_ptr<engine::RectTransform> RootRectTransform() const override { return RectTransform.Lock(); }
    bool IsFirst() const override { return isFirst; }
    bool IsLast() const override { return isLast; }
    float Size() const override { return size; }

    // Null for a position the row does not have and for a tile that no longer exists, so callers
    // need a single check.
    std::shared_ptr<Tile> TileAt(std::size_t which) const {
        return which < itemExposers.size() ? itemExposers[which].Lock() : nullptr;
    }

    // Fills the row from one level and an optional second one. The first must not be null, as it
    // is dereferenced to ask for its completion.
    void Init(const LevelPtr& first, const framework::Optional<LevelPtr>& second, const Save& save,
              const LevelAnimationsPtr& animations, const CategoryPtr& category) {
        const auto left = TileAt(0);
        const auto right = TileAt(1);
        // Both tiles are reset before either is filled. A row reused for a single level would
        // otherwise keep the old level, picture and pending removal on its right tile.
        if (left)
            left->Reset();
        if (right)
            right->Reset();
        // Counted once for the row, so both tiles show the same progress.
        const std::int32_t saved = levels::LevelHelper::SavedLevelCount(save.get());
        if (left)
            left->Init(category, first, saved, levelService_->IsLevelCompleted(*first), animations);
        if (second.HasValue && right)
            right->Init(category, second.Value, saved, levelService_->IsLevelCompleted(*second.Value), animations);
    }

    void PlayAnimations() {
        for (const auto& item : itemExposers) {
            // A tile left in its reset state returns at once, so a row with one level needs no
            // special case.
            if (const auto tile = item.Lock())
                tile->PlayAnimations();
        }
    }

protected:
    void RemapReferences(const engine::ReferenceMap& map) override {
        map.Remap(RectTransform);
        map.Remap(itemExposers);
    }

private:
    DI_INJECT(levelService_)
    std::shared_ptr<levels::ILevelService<TLevelConfigData>> levelService_;
};

// The level list's configuration: fills its rows with the current category's levels, hands taps to the click
// decision, and slides the list out and in after a swipe.
template <class TLevelConfigData, class TCategoryConfigData, class TLevelSaveData, class TPopupType>
class LevelListConfiguration : public ui::MonoInfiniteListConfiguration<
                                   TwoLevelsListItemExposer<TLevelConfigData, TCategoryConfigData, TLevelSaveData>>,
                               public ILevelListState,
                               public ILevelListFade {
public:
    using Row = TwoLevelsListItemExposer<TLevelConfigData, TCategoryConfigData, TLevelSaveData>;
    using RowPtr = std::shared_ptr<Row>;
    using Tile = typename Row::Tile;
    using Base = ui::MonoInfiniteListConfiguration<Row>;
    using ItemList = typename ui::IInfiniteListConfiguration<Row>::ItemList;
    using Categories = ICategoryController<TLevelConfigData, TCategoryConfigData>;
    using CurrentSave = rx::IReadOnlyReactiveProperty<data::CurrentUserSaveData<TLevelSaveData>>;
    using ShowHideReceiver = ui::GeneratedParameterManipulation::ShowHideLeftRightAC::ShowHideLeftRightACReceiver;
    using ShowHideDispatcher = ui::GeneratedEventDispatcher::ShowHideLeftRightAC::ShowHideLeftRightACDispatcher;
    using LevelMenuReceiver = ui::GeneratedParameterManipulation::ListLevelMenuAC::ListLevelMenuACReceiver;

    // Every row reports this same size to the list.
    static constexpr std::int32_t ITEM_HEIGHT = 180;

    LevelListConfiguration() = default;
    // A copy is another list: the same scene settings, none of the original's state.
    LevelListConfiguration(const LevelListConfiguration& other)
        : Base(other),
          ILevelListState(other),
          ILevelListFade(other),
          OverDragTop(other.OverDragTop),
          OverDragBottom(other.OverDragBottom) {}

    engine::Ref<engine::RectTransform> OverDragTop;
    engine::Ref<engine::RectTransform> OverDragBottom;

    std::shared_ptr<rx::IReadOnlyReactiveProperty<bool>> IsActive() const override { return isActive_.AsReadOnly(); }
    std::shared_ptr<rx::IReadOnlyReactiveProperty<bool>> IsDragging() const override {
        return isDragging_.AsReadOnly();
    }

    // The tile animations waiting to be played, and the category-completed ones waiting for a tile.
    const LevelAnimationsPtr& LevelAnimationsWaiting() const { return levelAnimations_; }
    const std::map<std::string, AnimationType>& CategoryAnimationsWaiting() const { return categoryAnimations_; }
    const std::vector<RowPtr>& WaitingRows() const { return waitingRows_; }

    // Playing the waiting rows does not take them out of waitingRows_. Whether anything plays a
    // second time depends on the shared animation map, from which the tiles erase what they have
    // played.
    void ShowFadeIn() override {
        isActive_.SetValue(true);
        this->Enabled.SetValue(true);
        this->ManualDragEnabled.SetValue(true);
        PlayWaitingRows();
        showHideReceiver_->ShowFadeInSet();
    }

    // IsActive drops at once, but the list stays enabled while it fades. The subscription in Start
    // disables it when the animator enters its hidden state.
    void HideFadeOut() override {
        isActive_.SetValue(false);
        showHideReceiver_->HideFadeOutSet();
    }

    // Called by the list for each row it shows, hides or refreshes, and by RefreshRowsInPlace for
    // all its current rows. It either fills the row and attaches its tap listeners, or puts it
    // away and detaches them.
    void RefreshVisualElement(std::int32_t index, const RowPtr& row, ui::RefreshReason reason) override {
        const auto current = categoryController_->CurrentCategory()->Value();
        // Without a current category the row is left exactly as it is.
        if (!current.HasValue || !current.Value)
            return;
        const auto& category = current.Value;
        const auto& levels = category->Levels();
        const std::int64_t count = static_cast<std::int64_t>(levels.size());
        // Index of the last row at two levels a row: 5 levels give ceil(1.5) = 2, so rows 0 to 2;
        // 4 levels give 1. An empty category gives -1, so no index is valid.
        const auto lastRow = static_cast<std::int64_t>(std::ceil(static_cast<double>(count) * 0.5 - 1.0));
        // Any other reason means that the row is going away, whatever its index.
        const bool shown = reason == ui::RefreshReason::Show || reason == ui::RefreshReason::ShowInstant ||
                           reason == ui::RefreshReason::ManualRefresh;
        const bool valid = shown && index >= 0 && index <= lastRow;
        row->isFirst = index == 0;
        row->isLast = index == lastRow;
        row->size = static_cast<float>(ITEM_HEIGHT);
        // A row put away must also leave the waiting rows, or a later PlayWaitingRows would play
        // animations and sounds on a hidden row.
        if (!valid) {
            row->Owner().SetActive(false);
            Cancel(row);
            waitingRows_.erase(std::remove(waitingRows_.begin(), waitingRows_.end(), row), waitingRows_.end());
            return;
        }
        row->Owner().SetActive(true);
        // Row 2 takes levels 4 and 5. With 5 levels in the category only level 4 exists, so second
        // stays empty and the right tile is switched off below.
        const auto firstIndex = static_cast<std::size_t>(2 * index);
        const auto first = levels[firstIndex];
        const auto second = firstIndex + 1 < levels.size() ? framework::Optionals::Of(levels[firstIndex + 1])
                                                           : framework::Optional<typename Row::LevelPtr>{};
        if (const auto right = row->TileAt(1))
            right->Owner().SetActive(second.HasValue);
        row->Init(first, second, userSaveData_->Value().UserSaveData, levelAnimations_, category);

        // A row refreshed again listens afresh, so that no tap counts twice.
        auto& listeners = ListenersOf(row);
        // Must follow row->Init, because ListenToTile takes the level from the tile.
        ListenToTile(listeners, row->TileAt(0), category);
        if (second.HasValue)
            ListenToTile(listeners, row->TileAt(1), category);

        // With the splash menu open the player can see the row, so it plays now. Otherwise it
        // waits, entered once however often it is refreshed.
        if (SplashOpen())
            row->PlayAnimations();
        else if (std::find(waitingRows_.begin(), waitingRows_.end(), row) == waitingRows_.end())
            waitingRows_.push_back(row);
    }

    void InformItemEvent(std::int32_t, const RowPtr&, ui::ItemEventInformation) override {}
    void HandleDragEvent(bool dragging) override { isDragging_.SetValue(dragging); }
    void HandleOverDragEvent(float overDrag) override {
        ui::OverDragFeedback::Play(OverDragTop, OverDragBottom, overDrag);
    }

protected:
    void Start() override {
        // Skip(1) passes over the animation item already held at subscription, which belongs to an
        // earlier change.
        disposables_->Add(
            rx::From(listItemAnimations_->LastAnimationItem()).Skip(1).Subscribe([this](const AnimationItem& item) {
                OnAnimationItem(item);
            }));
        // Turning the list off here, and not in HideFadeOut, keeps the rows in place until the
        // fade has ended.
        disposables_->Add(showHideDispatcher_->BaseLayerHiddenEnterSubject.Subscribe([this](rx::Unit) {
            this->Enabled.SetValue(false);
            this->ManualDragEnabled.SetValue(false);
        }));
        disposables_->Add(rx::From(menuStateStream_).Subscribe([this](const screens::MenuState& state) {
            if (state.IsOpen(screens::MenuType::SplashMenu) &&
                categoryController_->CurrentCategory()->Value().HasValue) {
                // The rows are refilled before the waiting ones play, so that the looks follow the
                // save and the unlocks as they are now.
                RefreshRowsInPlace();
                PlayWaitingRows();
                this->ManualDragEnabled.SetValue(true);
            } else {
                this->ManualDragEnabled.SetValue(false);
            }
        }));
        // Dragging is held back while a popup is opening, open or closing. The notification is
        // forced, so observers hear of every popup change even when the value stays the same.
        disposables_->Add(rx::From(popupController_->CurrentPopupState())
                              .Subscribe([this](const screens::PopupState<TPopupType>& state) {
                                  this->ManualDragEnabled.SetValueAndForceNotify(state.TransitionState ==
                                                                                 screens::PopupTransitionState::Closed);
                              }));
        this->StartElementIndex.SetValue(0);
        this->ListLinearDrag.SetValue(1.0f);
        this->ListGeometricDrag.SetValue(0.999f);
        this->ListScrollThreshold.SetValue(9.0f);
    }

    void Update() override {
        // Acts on the frame in which the key goes down, so holding it flips the direction once.
        if (engine::Input::GetKeyDown(engine::KeyCode::RightShift))
            this->ListReactiveOrientation.SetValue(this->ListReactiveOrientation.Value() == ui::Orientation::Downwards
                                                       ? ui::Orientation::Upwards
                                                       : ui::Orientation::Downwards);
    }

    // The tile subscriptions capture this list and must end with it, as the tiles' dispatchers may
    // live longer.
    void OnDestroy() override {
        disposables_->Dispose();
        for (auto& [row, listeners] : listeners_)
            listeners->Dispose();
        listeners_.clear();
    }

    void RemapReferences(const engine::ReferenceMap& map) override {
        Base::RemapReferences(map);
        map.Remap(OverDragTop);
        map.Remap(OverDragBottom);
    }

private:
    // Asks the controller for the present state, so it also answers correctly between two events
    // of the stream.
    bool SplashOpen() const {
        return menuStateController_->CurrentMenuState()->Value().IsOpen(screens::MenuType::SplashMenu);
    }

    // Sorts incoming items into three kinds: those kept for a tile to play, those that move the
    // whole list now, and category completions, which wait for a tile's own animation to end.
    void OnAnimationItem(const AnimationItem& item) {
        switch (item.AnimationType) {
            // A later item for the same level replaces the one still waiting, so a tile plays one
            // animation per level.
            case AnimationType::LevelUnlockRewardedAd:
            case AnimationType::LevelCompleted:
                (*levelAnimations_)[item.Id] = item.AnimationType;
                break;
            // The new category may slide in only after the old rows are out of sight, so Display
            // waits for the animator to enter the hidden state between the two slides. First()
            // ends the subscription after that one event; without it, each later slide would run
            // this display again.
            case AnimationType::DisplayLevelListLeftToRight:
            case AnimationType::DisplayLevelListRightToLeft: {
                // Copied because the item is only a reference and the callback runs after this
                // call has returned.
                const AnimationType type = item.AnimationType;
                disposables_->Add(
                    showHideDispatcher_->BaseLayerDummyTransitionHiddenEnterSubject.AsObservable().First().Subscribe(
                        [this, type](rx::Unit) { Display(type); }));
                break;
            }
            case AnimationType::HideLevelListLeftToRight:
                showHideReceiver_->HideLeftToRightSet();
                break;
            case AnimationType::HideLevelListRightToLeft:
                showHideReceiver_->HideRightToLeftSet();
                break;
            // Kept by category id until a tile of that category reaches its completed look;
            // ListenToTile reads it there.
            case AnimationType::CategoryCompleted:
                categoryAnimations_[item.Id] = AnimationType::CategoryCompleted;
                break;
            default:
                break;
        }
    }

    // The list refills with the new current category as it slides in.
    void Display(AnimationType type) {
        // Going to false first gives observers of Enabled a change to react to even if the list
        // was already enabled. The slide is triggered in between, before the list is enabled
        // again.
        this->Enabled.SetValue(false);
        this->ManualDragEnabled.SetValue(false);
        if (type == AnimationType::DisplayLevelListRightToLeft)
            showHideReceiver_->ShowRightToLeftSet();
        else
            showHideReceiver_->ShowLeftToRightSet();
        this->Enabled.SetValue(true);
        this->ManualDragEnabled.SetValue(true);
    }

    void PlayWaitingRows() {
        // A copy: playing changes no list, but must not depend on that.
        const std::vector<RowPtr> rows = waitingRows_;
        for (const auto& row : rows)
            row->PlayAnimations();
    }

    // Runs the normal refresh on the rows the list currently holds, without scrolling or
    // rebuilding it. The loop works on a copy, so a change to the list's items during a refresh
    // cannot disturb it.
    void RefreshRowsInPlace() {
        this->ListApplyOnAllListElementsIntentSubject.OnNext([this](const ItemList& items) {
            const ItemList rows = items;
            for (const auto& [index, row] : rows)
                RefreshVisualElement(index, row, ui::RefreshReason::ManualRefresh);
        });
    }

    // Ends the row's previous subscriptions and returns a new, empty group. The reference is good
    // until the next ListenersOf or Cancel for the same row, which may release the group.
    rx::CompositeDisposable& ListenersOf(const RowPtr& row) {
        // The key is a bare pointer and does not keep the row alive. A first visit inserts an
        // empty entry, hence the check below.
        auto& listeners = listeners_[row.get()];
        if (listeners)
            listeners->Dispose();
        listeners = std::make_shared<rx::CompositeDisposable>();
        return *listeners;
    }

    // The row's tiles stop answering until it is refreshed.
    void Cancel(const RowPtr& row) {
        cancelClickListening_.OnNext(row);
        // A row may be cancelled without having listeners, for instance when it is hidden twice;
        // nothing happens then.
        const auto found = listeners_.find(row.get());
        if (found != listeners_.end()) {
            found->second->Dispose();
            listeners_.erase(found);
        }
    }

    // Adds a tile's subscriptions to the row's group, so they end together on the next refresh or
    // cancel. A missing tile or dispatcher leaves the row without taps on that side.
    void ListenToTile(rx::CompositeDisposable& listeners, const std::shared_ptr<Tile>& tile,
                      const typename Tile::CategoryPtr& category) {
        if (!tile)
            return;
        const auto dispatcher = tile->ListItemAcDispatcher.Lock();
        if (!dispatcher)
            return;
        // Captured by value below, so a tap reports the level the tile held when the row was
        // refreshed.
        const auto level = tile->LevelConf();
        // Only a tile with an animation waiting can be the one that completes the category.
        // Without this check, a tile merely set to its completed look would start the celebration
        // too early.
        if (level && levelAnimations_->contains(level->Id())) {
            const std::string categoryId = category->Id();
            listeners.Add(dispatcher->BaseLayerCompletedEnterSubject.Subscribe([this, categoryId](rx::Unit) {
                const auto found = categoryAnimations_.find(categoryId);
                if (found != categoryAnimations_.end() && found->second == AnimationType::CategoryCompleted) {
                    levelMenuReceiver_->CompleteCategorySet();
                    vibration_->Fire();
                }
                // Erased after the first completed tile, so a second tile in the same category
                // finds nothing and the celebration plays once. Erasing an absent id has no
                // effect.
                categoryAnimations_.erase(categoryId);
            }));
        }
        listeners.Add(dispatcher->FeedbackLayerPressedOverEnterSubject.Subscribe([this, level](rx::Unit) {
            // The level is handed over before the tiles are silenced. If it is playable, all rows
            // stop answering, so a further tap cannot pick another level while the game starts. If
            // it is not, the tiles stay live and the player can tap again.
            levelClickedController_->LastRawClickedLevel().SetValueAndForceNotify(level);
            if (levelService_->IsLevelPlayable(*level))
                CancelAllRows();
        }));
    }

    // The rows remain visible but deaf. They answer again after a refresh, such as the one made
    // when the splash menu is open again.
    void CancelAllRows() {
        this->ListApplyOnAllListElementsIntentSubject.OnNext([this](const ItemList& items) {
            const ItemList rows = items;
            for (const auto& [index, row] : rows)
                Cancel(row);
        });
    }

    rx::ReactiveProperty<bool> isActive_{false};
    rx::ReactiveProperty<bool> isDragging_{false};
    // A row sent here stops answering its tiles' taps.
    rx::Subject<RowPtr> cancelClickListening_;
    // Held by shared pointer because a tile's delayed removal may still need the map after the
    // list is gone.
    LevelAnimationsPtr levelAnimations_ = std::make_shared<LevelAnimations>();
    // By category id; filled from animation items and emptied by the tile listeners.
    std::map<std::string, AnimationType> categoryAnimations_;
    // Rows refreshed while the splash screen was not open; they play their tiles' animations once it is.
    std::vector<RowPtr> waitingRows_;
    // The tile subscriptions of each spawned row, ended when the row is sent on cancel click listening.
    std::map<const Row*, std::shared_ptr<rx::CompositeDisposable>> listeners_;
    // The list's own subscriptions, including the one-time waits made for each slide-in. Those of
    // the tiles are kept apart in listeners_, since they change with every refresh.
    std::shared_ptr<rx::CompositeDisposable> disposables_ = std::make_shared<rx::CompositeDisposable>();

    DI_INJECT(categoryController_, levelClickedController_, levelService_, userSaveData_, menuStateController_,
              menuStateStream_, popupController_, listItemAnimations_, showHideReceiver_, showHideDispatcher_,
              levelMenuReceiver_, vibration_)
    std::shared_ptr<Categories> categoryController_;
    std::shared_ptr<levels::ILevelClickedController<TLevelConfigData>> levelClickedController_;
    std::shared_ptr<levels::ILevelService<TLevelConfigData>> levelService_;
    std::shared_ptr<CurrentSave> userSaveData_;
    // Read on demand by SplashOpen, while the stream below announces the changes.
    std::shared_ptr<screens::ICurrentMenuStateController> menuStateController_;
    std::shared_ptr<screens::ICurrentMenuStateStream> menuStateStream_;
    std::shared_ptr<screens::IPopupController<TPopupType>> popupController_;
    std::shared_ptr<IListItemAnimationsController> listItemAnimations_;
    // The receiver starts the list's slides and fades, and the dispatcher tells when a state has
    // been entered; the code that enables or refills the list relies on the second.
    std::shared_ptr<ShowHideReceiver> showHideReceiver_;
    std::shared_ptr<ShowHideDispatcher> showHideDispatcher_;
    std::shared_ptr<LevelMenuReceiver> levelMenuReceiver_;
    std::shared_ptr<services::ISimpleLightVibrationStream> vibration_;
};

}  // namespace baselode
