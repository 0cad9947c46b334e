/*
 * Shows the playable categories as a list, turns a tapped row into the header of the level state,
 * and brings the list back at a return. Row taps and back requests meet in two subjects, which
 * lead to a selection or a return; both run tween sequences whose callbacks carry out the later
 * steps. The optional vector of return sequences is also the state flag: present while no category
 * is selected, absent while one is. A row has to be injected before it is given its category, and
 * a swipe later changes the header row's category in place.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "contracts/data/game_configuration.h"
#include "contracts/data/localization_manager.h"
#include "contracts/data/user_save_data.h"
#include "contracts/gameplay/startup_signals.h"
#include "contracts/levels/level_helpers.h"
#include "contracts/screens/back_key_and_quit.h"
#include "contracts/screens/menu_state.h"
#include "contracts/screens/menu_state_streams.h"
#include "contracts/screens/popup_state.h"
#include "contracts/services/vibration_streams.h"
#include "framework/optional.h"
#include "platform/di/injection.h"
#include "platform/engine/audio.h"
#include "platform/engine/canvas.h"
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
#include "platform/tween/shortcuts.h"
#include "platform/tween/tween.h"
#include "template/animations/list_item_animations_controller.h"
#include "template/gallery/category_carousel.h"
#include "template/gallery/category_controller.h"
#include "template/gallery/gallery_headers.h"
#include "template/gallery/gallery_views.h"
#include "template/gallery/splash_menu_state.h"
#include "ui/animator/generated/category_list_item_ac.h"
#include "ui/feedback_button_script.h"
#include "ui/list/infinite_list_configuration.h"
#include "ui/list/over_drag_feedback.h"

// The category state of the gallery: the list of playable categories, whose tapped row grows into the level
// state's header, and the return from it.

namespace baselode {

// The gallery's timings, in seconds; the scene may change them.
class AnimationsDuration : public engine::Behaviour {
public:
    AnimationsDuration() = default;
    AnimationsDuration(const AnimationsDuration&) = default;

    // Used twice: the rows fade out for this long at a selection, and the header rises and fades
    // for this long at a return.
    float CategoryItemsDisappearDuration = 0.3f;
    float CategorySelectedItemMoveToHeaderPositionDuration = 0.65f;
    // Counted from the start of the selection, not from the end of the header's move. With the
    // defaults the level list appears at 0.4 s, while the header is still moving until 0.65 s.
    float LevelListAppearDelay = 0.4f;
    // Length of the fade that brings the rows back after the header has gone; dragging stays off
    // until it ends.
    float CategoryItemsRepositionDuration = 1.0f;
};

namespace detail {

// A tween of a vector property of an interface element, through its getter and setter.
template <class Get, class Set>
tween::Tweener<glm::vec2> RectTween(const std::shared_ptr<engine::RectTransform>& rect, Get get, Set set,
                                    const glm::vec2& end, float duration) {
    // The tween holds the element weakly, so it does not prolong its life. Once the element is
    // gone, the getter answers zero and the setter does nothing, so the rest of the tween has no
    // effect.
    engine::Ref<engine::RectTransform> weak = rect;
    return tween::To(
               [weak, get]() -> glm::vec2 {
                   const auto alive = weak.Lock();
                   return alive ? get(*alive) : glm::vec2(0.0f);
               },
               [weak, set](const glm::vec2& value) {
                   if (const auto alive = weak.Lock())
                       set(*alive, value);
               },
               end, duration)
        .SetTarget(rect.get());
}

inline tween::Tweener<glm::vec2> AnchorMinTween(const std::shared_ptr<engine::RectTransform>& rect,
                                                const glm::vec2& end, float duration) {
    return RectTween(
        rect, [](const engine::RectTransform& r) { return r.AnchorMin(); },
        [](engine::RectTransform& r, const glm::vec2& v) { r.SetAnchorMin(v); }, end, duration);
}

inline tween::Tweener<glm::vec2> AnchorMaxTween(const std::shared_ptr<engine::RectTransform>& rect,
                                                const glm::vec2& end, float duration) {
    return RectTween(
        rect, [](const engine::RectTransform& r) { return r.AnchorMax(); },
        [](engine::RectTransform& r, const glm::vec2& v) { r.SetAnchorMax(v); }, end, duration);
}

inline tween::Tweener<glm::vec2> SizeDeltaTween(const std::shared_ptr<engine::RectTransform>& rect,
                                                const glm::vec2& end, float duration) {
    return RectTween(
        rect, [](const engine::RectTransform& r) { return r.SizeDelta(); },
        [](engine::RectTransform& r, const glm::vec2& v) { r.SetSizeDelta(v); }, end, duration);
}

// Null when the reference is empty or its image is gone, so callers test the result or the image
// before they use it.
inline std::shared_ptr<engine::RectTransform> RectOf(const engine::Ref<engine::Image>& image) {
    const auto alive = image.Lock();
    return alive ? alive->Owner().GetRectTransform() : nullptr;
}

inline void SetActive(const engine::Ref<engine::Image>& image, bool active) {
    if (const auto alive = image.Lock())
        alive->Owner().SetActive(active);
}

// A row of a width of 350 at the top of its container, its height kept.
inline void PlaceInList(engine::RectTransform& rect, float width) {
    // With both anchors on one point the size delta is the row's real width. This also undoes the
    // header's layout, whose anchors span the parent and whose width delta is zero.
    rect.SetSizeDelta(glm::vec2(width, rect.SizeDelta().y));
    rect.SetAnchorMin(glm::vec2(0.5f, 1.0f));
    rect.SetAnchorMax(glm::vec2(0.5f, 1.0f));
}

}  // namespace detail

// One category of the list, and the header of the level state once selected.
template <class TLevelConfigData, class TCategoryConfigData, class TLevelSaveData>
class CategoryListItemExposer : public engine::Behaviour, public ui::IVisualElementExposer {
public:
    using Category = data::ICategoryConfiguration<TLevelConfigData, TCategoryConfigData>;
    using CategoryPtr = std::shared_ptr<Category>;
    using Save = std::shared_ptr<data::UserSaveData<TLevelSaveData>>;
    using ReceiverType = ui::GeneratedParameterManipulation::CategoryListItemAC::CategoryListItemACReceiver;
    using DispatcherType = ui::GeneratedEventDispatcher::CategoryListItemAC::CategoryListItemACDispatcher;

    static constexpr float ProgressDuration = 0.5f;
    static constexpr float FillDuration = 0.25f;
    static constexpr float PictureDuration = 0.5f;
    // The incoming picture starts this long after the outgoing one, so a change lasts 0.2 + 0.5 =
    // 0.7 s in all; the fills are done after 0.25 s.
    static constexpr float IncomingPictureDelay = 0.2f;
    static constexpr float IncomingPictureOffset = 50.0f;
    static constexpr float IncomingFillHeight = 106.0f;

    CategoryListItemExposer() = default;
    // A copy is another row: the same scene settings, none of the original's state.
    CategoryListItemExposer(const CategoryListItemExposer& other)
        : engine::Behaviour(other),
          ui::IVisualElementExposer(other),
          RectTransform(other.RectTransform),
          CategoryName(other.CategoryName),
          CategoryImageCount(other.CategoryImageCount),
          CategoryCompletion(other.CategoryCompletion),
          CategoryCompletionWhenHeader(other.CategoryCompletionWhenHeader),
          SelectCategoryButton(other.SelectCategoryButton),
          BackButton(other.BackButton),
          CategoryImageContainer(other.CategoryImageContainer),
          CategoryImage(other.CategoryImage),
          CategoryImage2(other.CategoryImage2),
          ProgressBar(other.ProgressBar),
          ProgressBarWhenHeader(other.ProgressBarWhenHeader),
          BackgroundImage(other.BackgroundImage),
          TriangleImage(other.TriangleImage),
          FillImage(other.FillImage),
          FillImage2(other.FillImage2),
          CategoryImagesAtlas(other.CategoryImagesAtlas),
          DefaultProgressBarColorWhenHeader(other.DefaultProgressBarColorWhenHeader),
          DefaultProgressBarTextColorWhenHeader(other.DefaultProgressBarTextColorWhenHeader),
          SoundWhenBecomingHeader(other.SoundWhenBecomingHeader),
          CanvasGroup(other.CanvasGroup),
          AnimatorReceiver(other.AnimatorReceiver),
          AnimatorDispatcher(other.AnimatorDispatcher),
          CarouselContainer(other.CarouselContainer) {}

    engine::Ref<engine::RectTransform> RectTransform;
    engine::Ref<engine::Text> CategoryName;
    engine::Ref<engine::Text> CategoryImageCount;
    engine::Ref<engine::Text> CategoryCompletion;
    engine::Ref<engine::Text> CategoryCompletionWhenHeader;
    engine::Ref<engine::Button> SelectCategoryButton;
    engine::Ref<ui::FeedbackButtonScript> BackButton;
    engine::Ref<engine::RectTransform> CategoryImageContainer;
    // The current picture and the incoming one.
    engine::Ref<engine::Image> CategoryImage;
    // Switched on for a change of category; at its end the first picture takes over the sprite and
    // this one is hidden.
    engine::Ref<engine::Image> CategoryImage2;
    engine::Ref<engine::Image> ProgressBar;
    engine::Ref<engine::Image> ProgressBarWhenHeader;
    engine::Ref<engine::Image> BackgroundImage;
    engine::Ref<engine::Image> TriangleImage;
    // The current colour fill and the incoming one.
    engine::Ref<engine::Image> FillImage;
    engine::Ref<engine::Image> FillImage2;
    // Category pictures by category id, an asset.
    std::shared_ptr<engine::SpriteAtlas> CategoryImagesAtlas;
    // Colours of the header's bar and text until the category is complete; then the category's own
    // colour replaces both.
    engine::Color DefaultProgressBarColorWhenHeader = engine::Color::White();
    engine::Color DefaultProgressBarTextColorWhenHeader = engine::Color::White();
    // Empty: the row is silent.
    engine::Ref<engine::AudioSource> SoundWhenBecomingHeader;
    engine::Ref<engine::CanvasGroup> CanvasGroup;
    engine::Ref<ReceiverType> AnimatorReceiver;
    engine::Ref<DispatcherType> AnimatorDispatcher;
    engine::Ref<engine::RectTransform> CarouselContainer;

    // Written by the list configuration.
    bool isFirst = false;
    bool isLast = false;
    float size = 0.0f;

    std::shared_ptr<engine::RectTransform> RootRectTransform() const override { return RectTransform.Lock(); }
    bool IsFirst() const override { return isFirst; }
    bool IsLast() const override { return isLast; }
    float Size() const override { return size; }

    // After a swipe this is the header's new category, no longer the one that belongs to the row's
    // index; the next Init from the list sets it again.
    const CategoryPtr& CategoryConfiguration() const { return category_; }
    // The header's change of category runs.
    std::shared_ptr<rx::IReadOnlyReactiveProperty<bool>> IsPlayingAnimation() const {
        return isPlayingAnimation_.AsReadOnly();
    }

    // Fills the row at each showing. A missing scene element is skipped, but the injected
    // localization manager and colour script are used without a check, so injection has to come
    // first.
    void Init(const CategoryPtr& category, const Save& save) {
        category_ = category;
        save_ = save;
        // Works from the kept category and save, so both have to be stored first.
        UpdateProgressBar();
        if (const auto name = CategoryName.Lock())
            name->SetText(localizationManager_->Get(category->LocalizationKeyName()));
        if (const auto count = CategoryImageCount.Lock())
            count->SetText(localizationManager_->Get("Category_Item_Description", "**",
                                                     {std::to_string(category->Levels().size())}));
        if (const auto image = CategoryImage.Lock())
            image->SetSprite(PictureOf(*category));
        const std::size_t index = ColourIndex(*category);
        if (const auto image = BackgroundImage.Lock())
            image->SetColor(allCategoryConfigurationScript_->CategoryAltColors.at(index));
        const engine::Color colour = allCategoryConfigurationScript_->CategoryColors.at(index);
        if (const auto image = TriangleImage.Lock())
            image->SetColor(colour);
        if (const auto image = FillImage.Lock())
            image->SetColor(colour);
    }

    // The completion of the kept category in the kept save.
    void UpdateProgressBar() {
        if (!category_)
            return;
        // No save counts as nothing completed. With 3 of 12 levels completed the ratio is 0.25,
        // the bars are scaled to a quarter and both texts read 3/12.
        const std::int32_t completed =
            save_ ? levels::CategoryHelper::GetCategoryCompletedLevels(*category_, *save_) : 0;
        const std::size_t count = category_->Levels().size();
        const float ratio = static_cast<float>(completed) / static_cast<float>(count);
        // The list's bar takes the ratio at once through its x scale; the header's bar grows or
        // shrinks to it over half a second, so progress can be seen after a game or a swipe.
        if (const auto bar = detail::RectOf(ProgressBar))
            bar->SetLocalScale(glm::vec3(ratio, 1.0f, 1.0f));
        if (const auto bar = detail::RectOf(ProgressBarWhenHeader))
            (void)tween::ScaleX(bar, ratio, ProgressDuration);
        // Only a category with all its levels completed gives its own colour to the header's bar
        // and text.
        const bool full = ratio >= 1.0f;
        const engine::Color barColour =
            full ? allCategoryConfigurationScript_->CategoryColors.at(ColourIndex(*category_))
                 : DefaultProgressBarColorWhenHeader;
        const engine::Color textColour =
            full ? allCategoryConfigurationScript_->CategoryColors.at(ColourIndex(*category_))
                 : DefaultProgressBarTextColorWhenHeader;
        if (const auto bar = ProgressBarWhenHeader.Lock())
            (void)tween::Tint(bar, barColour, ProgressDuration);
        if (const auto text = CategoryCompletionWhenHeader.Lock())
            (void)tween::Tint(text, textColour, ProgressDuration);
        const std::string completion = std::to_string(completed) + "/" + std::to_string(count);
        if (const auto text = CategoryCompletion.Lock())
            text->SetText(completion);
        if (const auto text = CategoryCompletionWhenHeader.Lock())
            text->SetText(completion);
    }

    // The header slides to another category: the pictures cross, the colour fills sweep across.
    void ChangeCategory(const CategoryPtr& category, bool leftToRight) {
        // Raised before anything moves and lowered in the completion callback; the configuration
        // passes it on as IsPlayingHeaderAnimation.
        isPlayingAnimation_.SetValue(true);
        category_ = category;
        // The category has been replaced above, so the header's bar slides from the old category's
        // ratio to the new one's while the pictures cross.
        UpdateProgressBar();
        const auto container = CategoryImageContainer.Lock();
        const glm::vec2 p = container ? container->AnchoredPosition() : glm::vec2(0.0f);
        const float w = container ? container->GetRect().width : 0.0f;
        // Horizontal anchors as minimum and maximum, in parent widths. The incoming fill waits one
        // width outside, at -1 to 0 for a left-to-right change or at 1 to 2 for the other, and
        // ends at 0 to 1 in both cases.
        const glm::vec2 incomingAnchors = leftToRight ? glm::vec2(-1.0f, 0.0f) : glm::vec2(1.0f, 2.0f);
        // The outgoing fill rests at 1 to 2, where the completion callback puts it, so 2 to 3
        // takes it one width to the right and 0 to 1 one width to the left.
        const glm::vec2 outgoingFillAnchors = leftToRight ? glm::vec2(2.0f, 3.0f) : glm::vec2(0.0f, 1.0f);
        const float outgoingX = leftToRight ? w : -w;
        // The picture starts 50 units from the container's own x, on the side it comes from. With
        // the container at x 0 and a change from left to right it slides from -50 to 0, while the
        // outgoing one leaves by the container's width.
        const float incomingX = leftToRight ? p.x - IncomingPictureOffset : p.x + IncomingPictureOffset;
        const auto sprite = PictureOf(*category);
        const engine::Color colour = allCategoryConfigurationScript_->CategoryColors.at(ColourIndex(*category));

        if (const auto incoming = CategoryImage2.Lock()) {
            incoming->Owner().GetRectTransform()->SetAnchoredPosition(glm::vec2(incomingX, p.y));
            incoming->SetSprite(sprite);
            incoming->SetAlpha(0.0f);
            incoming->Owner().SetActive(true);
        }
        const auto fill = detail::RectOf(FillImage);
        const auto fill2 = detail::RectOf(FillImage2);
        if (const auto incomingFill = FillImage2.Lock()) {
            SetHorizontalAnchors(*fill2, incomingAnchors);
            incomingFill->SetColor(colour);
            // No width of its own: the anchors alone give the fill its width while they move.
            fill2->SetSizeDelta(glm::vec2(0.0f, IncomingFillHeight));
            incomingFill->Owner().SetActive(true);
        }

        auto sequence = tween::MakeSequence();
        if (fill) {
            sequence.Insert(0.0f, detail::AnchorMinTween(fill, glm::vec2(outgoingFillAnchors.x, fill->AnchorMin().y),
                                                         FillDuration));
            sequence.Insert(0.0f, detail::AnchorMaxTween(fill, glm::vec2(outgoingFillAnchors.y, fill->AnchorMax().y),
                                                         FillDuration));
        }
        if (fill2) {
            sequence.Insert(0.0f, detail::AnchorMinTween(fill2, glm::vec2(0.0f, fill2->AnchorMin().y), FillDuration));
            sequence.Insert(0.0f, detail::AnchorMaxTween(fill2, glm::vec2(1.0f, fill2->AnchorMax().y), FillDuration));
        }
        if (const auto outgoing = CategoryImage.Lock()) {
            sequence.Insert(0.0f, tween::AnchorPosX(outgoing->Owner().GetRectTransform(), outgoingX, PictureDuration));
            sequence.Insert(0.0f, tween::Fade(outgoing, 0.0f, PictureDuration));
        }
        if (const auto incoming = CategoryImage2.Lock()) {
            sequence.Insert(IncomingPictureDelay,
                            tween::AnchorPosX(incoming->Owner().GetRectTransform(), 0.0f, PictureDuration));
            sequence.Insert(IncomingPictureDelay, tween::Fade(incoming, 1.0f, PictureDuration));
        }
        // Swaps the roles back: the main picture and fill take the new sprite and colour at their
        // resting places, and the incoming pair is hidden. The next change then starts from the
        // same layout, whichever way this one went.
        sequence.OnComplete([this, sprite, colour] {
            if (const auto outgoing = CategoryImage.Lock()) {
                const auto rect = outgoing->Owner().GetRectTransform();
                rect->SetAnchoredPosition(glm::vec2(0.0f, rect->AnchoredPosition().y));
                outgoing->SetAlpha(1.0f);
                outgoing->SetSprite(sprite);
            }
            detail::SetActive(CategoryImage2, false);
            if (const auto current = FillImage.Lock()) {
                current->SetColor(colour);
                const auto rect = current->Owner().GetRectTransform();
                rect->SetAnchorMin(glm::vec2(1.0f, 0.0f));
                rect->SetAnchorMax(glm::vec2(2.0f, 1.0f));
            }
            detail::SetActive(FillImage2, false);
            isPlayingAnimation_.SetValue(false);
        });
        // Kept so that OnDestroy can stop it, since the completion callback uses this row.
        changeSequence_ = sequence;
        (void)sequence.Play();
    }

protected:
    // The sound follows the animator, not the tap: it plays when the dispatcher reports the entry
    // into the header transition, after Select has set the trigger. AddTo ties the subscription to
    // the life of this row.
    void Start() override {
        if (const auto dispatcher = AnimatorDispatcher.Lock())
            engine::AddTo(dispatcher->BaseLayerDummyIdleToHeaderEnterSubject.Subscribe([this](rx::Unit) {
                if (const auto sound = SoundWhenBecomingHeader.Lock())
                    sound->Play();
            }),
                          *this);
    }

    void OnDestroy() override {
        if (changeSequence_.IsActive())
            changeSequence_.Kill();
    }

    // A cloned row starts with references to the original's elements, and the map turns them to
    // the clone's own. A new scene reference has to be added here and in the copy constructor. The
    // atlas is left out, being a shared asset.
    void RemapReferences(const engine::ReferenceMap& map) override {
        map.Remap(RectTransform);
        map.Remap(CategoryName);
        map.Remap(CategoryImageCount);
        map.Remap(CategoryCompletion);
        map.Remap(CategoryCompletionWhenHeader);
        map.Remap(SelectCategoryButton);
        map.Remap(BackButton);
        map.Remap(CategoryImageContainer);
        map.Remap(CategoryImage);
        map.Remap(CategoryImage2);
        map.Remap(ProgressBar);
        map.Remap(ProgressBarWhenHeader);
        map.Remap(BackgroundImage);
        map.Remap(TriangleImage);
        map.Remap(FillImage);
        map.Remap(FillImage2);
        map.Remap(SoundWhenBecomingHeader);
        map.Remap(CanvasGroup);
        map.Remap(AnimatorReceiver);
        map.Remap(AnimatorDispatcher);
        map.Remap(CarouselContainer);
    }

private:
    static std::size_t ColourIndex(const Category& category) {
        // Category 1 takes the colours at entry 0, category 2 those at entry 1. An index of 0
        // becomes -1 and then the largest size value, far outside the colour lists.
        return static_cast<std::size_t>(static_cast<std::int64_t>(category.Index()) - 1);
    }

    std::shared_ptr<engine::Sprite> PictureOf(const Category& category) const {
        return CategoryImagesAtlas ? CategoryImagesAtlas->GetSprite(category.Id()) : nullptr;
    }

    static void SetHorizontalAnchors(engine::RectTransform& rect, const glm::vec2& anchors) {
        rect.SetAnchorMin(glm::vec2(anchors.x, rect.AnchorMin().y));
        rect.SetAnchorMax(glm::vec2(anchors.y, rect.AnchorMax().y));
    }

    CategoryPtr category_;
    // Shared, not copied, so UpdateProgressBar counts what the same save object holds at the time
    // of the call; the header can pick up a game just played without a new Init.
    Save save_;
    tween::Sequence changeSequence_;
    rx::ReactiveProperty<bool> isPlayingAnimation_{false};

    DI_INJECT(localizationManager_, allCategoryConfigurationScript_)
    std::shared_ptr<data::ILocalizationManager> localizationManager_;
    std::shared_ptr<AllCategoryConfigurationScript> allCategoryConfigurationScript_;
};

// The category list's configuration: fills its rows with the playable categories, turns a tapped row into the
// level state's header and brings the list back at a return.
template <class TLevelConfigData, class TCategoryConfigData, class TLevelSaveData, class TPopupType>
class CategoryListConfiguration : public ui::MonoInfiniteListConfiguration<
                                      CategoryListItemExposer<TLevelConfigData, TCategoryConfigData, TLevelSaveData>>,
                                  public ICategoryListEvents {
public:
    using Row = CategoryListItemExposer<TLevelConfigData, TCategoryConfigData, TLevelSaveData>;
    using RowPtr = std::shared_ptr<Row>;
    using Base = ui::MonoInfiniteListConfiguration<Row>;
    using ItemList = typename ui::IInfiniteListConfiguration<Row>::ItemList;
    using Categories = ICategoryController<TLevelConfigData, TCategoryConfigData>;
    using CurrentSave = rx::IReadOnlyReactiveProperty<data::CurrentUserSaveData<TLevelSaveData>>;
    using Carousel = CategoryCarouselExposer<TLevelConfigData, TCategoryConfigData>;

    static constexpr std::int32_t ITEM_WIDTH = 350;
    // Given to the list as each row's size; the row's own rectangle keeps its height, as
    // PlaceInList sets only the width.
    static constexpr std::int32_t ITEM_HEIGHT = 138;
    // How far the header rises as it fades at a return.
    static constexpr float HeaderRise = 100.0f;

    CategoryListConfiguration() = default;
    // A copy is another list: the same scene settings, none of the original's state.
    CategoryListConfiguration(const CategoryListConfiguration& other)
        : Base(other),
          ICategoryListEvents(other),
          DuplicateRoot(other.DuplicateRoot),
          OverDragTop(other.OverDragTop),
          OverDragBottom(other.OverDragBottom),
          animationsDuration(other.animationsDuration),
          canvasGroup(other.canvasGroup) {}

    // Parent of the header row.
    engine::Ref<engine::RectTransform> DuplicateRoot;
    engine::Ref<engine::RectTransform> OverDragTop;
    engine::Ref<engine::RectTransform> OverDragBottom;
    engine::Ref<AnimationsDuration> animationsDuration;
    // The rows, faded as a whole.
    engine::Ref<engine::CanvasGroup> canvasGroup;

    // Reports a row's tap even when the filter in Start keeps it from Select because the splash
    // menu is not open.
    rx::Observable<rx::Unit> ClickOnCategory() const override {
        return clickOnCategory_.AsObservable().Select([](const RowPtr&) { return rx::Unit{}; });
    }
    // Carries the header's button and the back key alike, so listeners need not tell them apart.
    rx::Observable<rx::Unit> ClickOnBackButton() const override { return clickOnBackButton_.AsObservable(); }
    std::shared_ptr<rx::IReadOnlyReactiveProperty<bool>> IsPlayingHeaderAnimation() const override {
        return isPlayingHeaderAnimation_.AsReadOnly();
    }

    // The header row, or none in the category state.
    const RowPtr& SelectedItem() const { return selectedItem_; }
    // A return is under way or no category is selected.
    bool ReturnUnderWay() const { return returnSequences_.has_value(); }

    void RefreshVisualElement(std::int32_t index, const RowPtr& row, ui::RefreshReason reason) override {
        const auto& list = categoryController_->PlayableCategories()->Value();
        const std::int64_t count = list ? static_cast<std::int64_t>(list->size()) : 0;
        // With 3 categories, index 0 is the first and index 2 the last; indices -1 and 3 are
        // outside the list and are hidden below. Before there is a list the count is 0, so each
        // index is hidden.
        row->isFirst = index == 0;
        row->isLast = index + 1 == count;
        row->size = static_cast<float>(ITEM_HEIGHT);
        if (const auto rect = row->RectTransform.Lock())
            detail::PlaceInList(*rect, static_cast<float>(ITEM_WIDTH));
        const bool shown = reason == ui::RefreshReason::Show || reason == ui::RefreshReason::ShowInstant;
        if (index < 0 || index > count - 1 || !shown) {
            row->Owner().SetActive(false);
            // Ends the hidden row's click subscriptions, so that a later showing can subscribe
            // again without two answers to one tap.
            cancelClickListening_.OnNext(row);
            return;
        }
        row->Owner().SetActive(true);
        row->Init((*list)[static_cast<std::size_t>(index)].Value, userSaveData_->Value().UserSaveData);
        const auto cancelled = cancelClickListening_.AsObservable();
        // The header is sent through cancelClickListening_ as well, but must still answer its back
        // button. The second condition keeps this subscription for as long as the row is the
        // selected item.
        if (const auto back = row->BackButton.Lock())
            subscriptions_->Add(back->OnClickAsObservable()
                                    .TakeUntil(cancelled.Where([this, row](const RowPtr& cancelledRow) {
                                        return cancelledRow == row && selectedItem_ != row;
                                    }))
                                    .Subscribe([this](rx::Unit) { clickOnBackButton_.OnNext(rx::Unit{}); }));
        // The selection button has no such exception: being selected ends it, so the header cannot
        // be selected again.
        if (const auto select = row->SelectCategoryButton.Lock())
            subscriptions_->Add(
                select->OnClick()
                    .TakeUntil(cancelled.Where([row](const RowPtr& cancelledRow) { return cancelledRow == row; }))
                    .Subscribe([this, row](rx::Unit) { clickOnCategory_.OnNext(row); }));
    }

    void InformItemEvent(std::int32_t, const RowPtr&, ui::ItemEventInformation) override {}
    void HandleDragEvent(bool) override {}
    void HandleOverDragEvent(float overDrag) override {
        ui::OverDragFeedback::Play(OverDragTop, OverDragBottom, overDrag);
    }

protected:
    void Start() override {
        subscriptions_->Add(rx::From(loadingCompleted_).Subscribe([this](rx::Unit) { this->Enabled.SetValue(true); }));
        subscriptions_->Add(rx::From(menuStateStream_).Subscribe([this](const screens::MenuState& state) {
            this->ManualDragEnabled.SetValue(state.IsVisible(screens::MenuType::SplashMenu));
            // A game just played may have changed the header's completion.
            if (state.IsOpen(screens::MenuType::SplashMenu) &&
                categoryController_->CurrentCategory()->Value().HasValue && selectedItem_)
                selectedItem_->UpdateProgressBar();
        }));
        subscriptions_->Add(rx::From(popupController_->CurrentPopupState())
                                .Subscribe([this](const screens::PopupState<TPopupType>& state) {
                                    // Notifies even when the value is the same, so the list hears
                                    // of each popup state and not only of changes.
                                    this->ManualDragEnabled.SetValueAndForceNotify(
                                        state.TransitionState == screens::PopupTransitionState::Closed);
                                }));
        subscriptions_->Add(clickOnCategory_.AsObservable()
                                .Where([this](const RowPtr&) {
                                    return menuStateController_->CurrentMenuState()->Value().IsOpen(
                                        screens::MenuType::SplashMenu);
                                })
                                .Subscribe([this](const RowPtr& row) { Select(row); }));
        subscriptions_->Add(
            rx::From(wantToBackStream_)
                .Where([this](rx::Unit) {
                    // The back key counts only in the level state, with the splash menu open and
                    // the popup closed. It is then sent into the button's subject, so Return and
                    // outside listeners see the same event for both.
                    return menuStateController_->CurrentMenuState()->Value().IsOpen(screens::MenuType::SplashMenu) &&
                           popupController_->CurrentPopupState()->Value().TransitionState ==
                               screens::PopupTransitionState::Closed &&
                           splashMenuStateController_->CurrentState()->Value() == SplashMenuState::Level;
                })
                .Subscribe([this](rx::Unit) { clickOnBackButton_.OnNext(rx::Unit{}); }));
        subscriptions_->Add(clickOnBackButton_.AsObservable().Subscribe([this](rx::Unit) { Return(); }));
        // Skip(1) passes over the item already held at subscription, so an old animation is not
        // played again.
        subscriptions_->Add(
            rx::From(listItemAnimations_->LastAnimationItem()).Skip(1).Subscribe([this](const AnimationItem& item) {
                if (item.AnimationType == AnimationType::SwipeCarouselLeftToRight ||
                    item.AnimationType == AnimationType::SwipeCarouselRightToLeft) {
                    // The header takes the category from the controller, not from the animation
                    // item, so the controller has to be moved before the swipe is announced.
                    const auto current = categoryController_->CurrentCategory()->Value();
                    if (selectedItem_ && current.HasValue)
                        selectedItem_->ChangeCategory(current.Value,
                                                      item.AnimationType == AnimationType::SwipeCarouselLeftToRight);
                } else if (item.AnimationType == AnimationType::CategoryCompleted) {
                    vibration_->Fire();
                }
            }));
        this->StartElementIndex.SetValue(0);
        this->ListLinearDrag.SetValue(0.9f);
        this->ListGeometricDrag.SetValue(0.999f);
    }

    // Right shift turns the list's direction over at runtime: Downwards becomes Upwards, and
    // anything else becomes Downwards.
    void Update() override {
        if (engine::Input::GetKeyDown(engine::KeyCode::RightShift))
            this->ListReactiveOrientation.SetValue(this->ListReactiveOrientation.Value() == ui::Orientation::Downwards
                                                       ? ui::Orientation::Upwards
                                                       : ui::Orientation::Downwards);
    }

    // The subscriptions and the sequences' callbacks use this object, so they all end here. The
    // subscriptions go first, so that no tap or stream event can start another sequence
    // afterwards.
    void OnDestroy() override {
        subscriptions_->Dispose();
        if (selectSequence_.IsActive())
            selectSequence_.Kill();
        if (returnSequences_) {
            for (auto& sequence : *returnSequences_) {
                if (sequence.IsActive())
                    sequence.Kill();
            }
        }
    }

    void RemapReferences(const engine::ReferenceMap& map) override {
        Base::RemapReferences(map);
        map.Remap(DuplicateRoot);
        map.Remap(OverDragTop);
        map.Remap(OverDragBottom);
        map.Remap(animationsDuration);
        map.Remap(canvasGroup);
    }

private:
    const AnimationsDuration& Durations() const {
        // One shared set of defaults serves a list without timings. The reference is looked up
        // again at each call, so a change made in the scene counts from the next sequence on.
        static const AnimationsDuration defaults;
        const auto* durations = animationsDuration.Get();
        return durations ? *durations : defaults;
    }

    // Turns a tapped row into the header. State and parents change at once and only the looks are
    // animated, by a sequence that Return may cut short.
    void Select(const RowPtr& row) {
        if (returnSequences_) {
            // Completing the first return sequence adds the second.
            for (std::size_t i = 0; i < returnSequences_->size(); ++i) {
                // The size is read anew in each pass: completing the first sequence runs
                // RefillAfterReturn, which adds the second, and the next pass completes that too.
                // The handle is copied because the addition may move the vector's contents. At the
                // first selection the vector is empty and the loop does nothing.
                auto sequence = (*returnSequences_)[i];
                if (sequence.IsActive())
                    sequence.Complete();
            }
        }
        // None from here on, which is what lets the next Return run.
        returnSequences_.reset();
        categoryController_->SetCurrentCategory(framework::Optionals::Of(row->CategoryConfiguration()));
        // Drops the previous header's animation flag before the new row is followed; the other way
        // round, this call would end the new subscription as well.
        cancelSelectedItemListening_.OnNext(rx::Unit{});
        // Set before the row goes through cancelClickListening_ below; that is what keeps its back
        // button working.
        selectedItem_ = row;
        subscriptions_->Add(rx::From(row->IsPlayingAnimation())
                                .TakeUntil(cancelSelectedItemListening_.AsObservable())
                                .Subscribe([this](bool playing) { isPlayingHeaderAnimation_.SetValue(playing); }));
        if (const auto receiver = row->AnimatorReceiver.Lock())
            receiver->TransformInHeaderSet();
        wantToHideHeader_->Dispatch();
        cancelClickListening_.OnNext(row);

        this->SoftDisabled.SetValue(true);
        this->ManualDragEnabled.SetValueAndForceNotify(false);
        if (const auto back = row->BackButton.Lock())
            back->Owner().SetActive(true);
        // The header leaves the list's container before that is switched off, or it would vanish
        // with the other rows. Keeping its world position, it starts the move from where it was
        // tapped.
        if (const auto root = DuplicateRoot.Lock())
            row->Owner().SetParent(&root->Owner(), true);
        if (const auto container = this->Container.Lock())
            container->Owner().SetActive(false);

        this->ListApplyOnAllListElementsIntentSubject.OnNext([this, row](const ItemList& items) {
            const AnimationsDuration& durations = Durations();
            std::vector<RowPtr> others;
            for (const auto& [index, item] : items) {
                if (item != row)
                    others.push_back(item);
            }
            // With the default timings the header moves until 0.65 s, the level list appears at
            // 0.4 s and the rows fade from 0.4 s to 0.7 s. The sequence therefore ends at 0.7 s,
            // and the carousel is shown then.
            auto sequence = tween::MakeSequence();
            sequence.InsertCallback(0.0f, [others] {
                for (const auto& other : others) {
                    if (const auto receiver = other->AnimatorReceiver.Lock())
                        receiver->DisappearSet();
                }
            });
            if (const auto rect = row->RectTransform.Lock()) {
                const float move = durations.CategorySelectedItemMoveToHeaderPositionDuration;
                sequence.Insert(0.0f, tween::AnchorPosY(rect, 0.0f, move));
                // Anchors that span the parent's top edge, with a width delta of zero, make the
                // header as wide as its parent; the height is the present one and stays.
                sequence.Insert(0.0f, detail::SizeDeltaTween(rect, glm::vec2(0.0f, rect->GetRect().height), move));
                sequence.Insert(0.0f, detail::AnchorMinTween(rect, glm::vec2(0.0f, 1.0f), move));
                sequence.Insert(0.0f, detail::AnchorMaxTween(rect, glm::vec2(1.0f, 1.0f), move));
            }
            sequence.InsertCallback(durations.LevelListAppearDelay, [this] { levelList_->ShowFadeIn(); });
            if (const auto group = canvasGroup.Lock())
                sequence.Insert(durations.LevelListAppearDelay,
                                tween::Fade(group, 0.0f, durations.CategoryItemsDisappearDuration));
            sequence.OnComplete([this] { listItemAnimations_->ShowCarousel(); });
            // Return kills this sequence, so a quick return also stops a level list or carousel
            // that has not appeared yet.
            selectSequence_ = sequence;
            (void)sequence.Play();
        });

        // There is one carousel for all rows, so each selection moves it into the new header.
        if (const auto place = row->CarouselContainer.Lock())
            carousel_->Owner().SetParent(&place->Owner(), false);
        if (const auto items = carousel_->ItemsRoot.Lock())
            items->SetActive(true);
        carousel_->UpdateCategories();
        carousel_->Clear();
    }

    void Return() {
        // The kill comes before the level list is hidden, because a callback still waiting in this
        // sequence would show the list again.
        if (selectSequence_.IsActive())
            selectSequence_.Kill();
        // Already present: a return runs or nothing is selected, so a second back press starts
        // nothing.
        if (returnSequences_)
            return;
        returnSequences_.emplace();
        levelList_->HideFadeOut();
        wantToShowHeader_->Dispatch();

        const RowPtr header = selectedItem_;
        auto first = tween::MakeSequence();
        if (header) {
            const float duration = Durations().CategoryItemsDisappearDuration;
            // Relative to the present position, so a return that interrupts the header's move
            // starts from where it stands: at y -60 it rises to 40.
            if (const auto rect = header->RectTransform.Lock())
                first.Insert(0.0f, tween::AnchorPosY(rect, rect->AnchoredPosition().y + HeaderRise, duration));
            if (const auto group = header->CanvasGroup.Lock())
                first.Insert(0.0f, tween::Fade(group, 0.0f, duration));
        }
        first.OnComplete([this, header] { RefillAfterReturn(header); });
        returnSequences_->push_back(first);
        (void)first.Play();
    }

    // Runs when the header has faded: puts it back among the rows, refills the list and fades it
    // in.
    void RefillAfterReturn(const RowPtr& header) {
        const auto container = this->Container.Lock();
        if (container)
            container->Owner().SetActive(true);
        if (const auto items = carousel_->ItemsRoot.Lock())
            items->SetActive(false);
        if (header && container)
            header->Owner().SetParent(&container->Owner(), true);
        // Cleared before the list is switched off and on, so that a refresh that hides this row
        // ends its back button too.
        selectedItem_ = nullptr;

        // Switching off and on makes the property notify, which a repeated true would not; the
        // soft disabling is lifted for that moment. Then dragging is turned off and the soft
        // disabling set again until the rows have faded in.
        this->Enabled.SetValue(false);
        this->SoftDisabled.SetValue(false);
        this->Enabled.SetValue(true);
        this->ManualDragEnabled.SetValue(false);
        this->SoftDisabled.SetValue(true);

        this->ListApplyOnAllListElementsIntentSubject.OnNext([this](const ItemList& items) {
            for (const auto& [index, item] : items) {
                // All rows get the list's layout, which matters for the former header: it still
                // spans its parent.
                if (const auto rect = item->RectTransform.Lock())
                    detail::PlaceInList(*rect, static_cast<float>(ITEM_WIDTH));
            }
            auto second = tween::MakeSequence();
            if (const auto group = canvasGroup.Lock())
                second.Insert(0.0f, tween::Fade(group, 1.0f, Durations().CategoryItemsRepositionDuration));
            second.OnComplete([this] {
                // The last step of the return. Select can reach it early by completing this
                // sequence, and then turns both settings over again for the new header.
                this->ManualDragEnabled.SetValue(true);
                this->SoftDisabled.SetValue(false);
            });
            // Kept for Select and OnDestroy to find. The optional stays present after the fade has
            // ended, as the mark of the category state.
            if (returnSequences_)
                returnSequences_->push_back(second);
            (void)second.Play();
        });
    }

    rx::Subject<RowPtr> clickOnCategory_;
    rx::Subject<rx::Unit> clickOnBackButton_;
    // A row sent here stops answering its buttons (its back button only while it is not the header).
    rx::Subject<RowPtr> cancelClickListening_;
    rx::Subject<rx::Unit> cancelSelectedItemListening_;
    RowPtr selectedItem_;
    rx::ReactiveProperty<bool> isPlayingHeaderAnimation_{false};
    tween::Sequence selectSequence_;
    // Present in the category state and while a return runs; none from a selection to the next return.
    std::optional<std::vector<tween::Sequence>> returnSequences_{std::in_place};
    std::shared_ptr<rx::CompositeDisposable> subscriptions_ = std::make_shared<rx::CompositeDisposable>();

    DI_INJECT(categoryController_, splashMenuStateController_, userSaveData_, menuStateController_, menuStateStream_,
              popupController_, wantToBackStream_, listItemAnimations_, loadingCompleted_, wantToHideHeader_,
              wantToShowHeader_, carousel_, levelList_, vibration_)
    std::shared_ptr<Categories> categoryController_;
    std::shared_ptr<ISplashMenuStateController> splashMenuStateController_;
    std::shared_ptr<CurrentSave> userSaveData_;
    std::shared_ptr<screens::ICurrentMenuStateController> menuStateController_;
    std::shared_ptr<screens::ICurrentMenuStateStream> menuStateStream_;
    std::shared_ptr<screens::IPopupController<TPopupType>> popupController_;
    std::shared_ptr<screens::IWantToBackStream> wantToBackStream_;
    std::shared_ptr<IListItemAnimationsController> listItemAnimations_;
    std::shared_ptr<gameplay::ILoadingCompletedStream> loadingCompleted_;
    std::shared_ptr<IWantToHideGalleryAllCategoriesHeaderSetter> wantToHideHeader_;
    std::shared_ptr<IWantToShowGalleryAllCategoriesHeaderSetter> wantToShowHeader_;
    std::shared_ptr<Carousel> carousel_;
    std::shared_ptr<ILevelListFade> levelList_;
    std::shared_ptr<services::ISimpleLightVibrationStream> vibration_;
};

}  // namespace baselode
