/*
 * Fills a row of text slots with the names around the current category and slides them. Once
 * loading has completed, the names in the playable list are measured in both fonts; Layout turns
 * those widths into positions, which Place applies at once and Change and Slide reach by tweens. A
 * swipe and a show or hide run as two separate sequences that may overlap and share one playing
 * flag, cleared when neither is left. The category controller has to hold the new current category
 * before a swipe is ordered, and the widths have to exist before anything is laid out.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "contracts/data/localization_manager.h"
#include "contracts/gameplay/startup_signals.h"
#include "framework/exceptions.h"
#include "framework/optional.h"
#include "platform/di/injection.h"
#include "platform/engine/component.h"
#include "platform/engine/graphics.h"
#include "platform/engine/object.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/scene_object.h"
#include "platform/rx/operators.h"
#include "platform/rx/subject.h"
#include "platform/tween/shortcuts.h"
#include "platform/tween/tween.h"
#include "template/animations/list_item_animations_controller.h"
#include "template/gallery/category_controller.h"
#include "template/gallery/gallery_views.h"

namespace baselode {

// One slot of the carousel's strip.
class CategoryCarouselItemExposer : public engine::Behaviour {
public:
    CategoryCarouselItemExposer() = default;
    CategoryCarouselItemExposer(const CategoryCarouselItemExposer&) = default;

    // Moved horizontally.
    engine::Ref<engine::RectTransform> Root;
    engine::Ref<engine::Text> Text;
    std::shared_ptr<engine::Font> UnselectedFont;
    std::shared_ptr<engine::Font> SelectedFont;

protected:
    // Root and Text belong to one particular slot, so they go through the map; the fonts are
    // shared resources and are left as they are.
    void RemapReferences(const engine::ReferenceMap& map) override {
        map.Remap(Root);
        map.Remap(Text);
    }
};

// The strip of category names in the level state's header: the current category in the middle slot in the
// selected font, its neighbours of the ring on either side. It slides in and out with the level state and moves
// by one name after a swipe, as the list animations order.
template <class TLevelConfigData, class TCategoryConfigData>
class CategoryCarouselExposer : public engine::Behaviour, public ICategoryCarouselState {
public:
    using Categories = ICategoryController<TLevelConfigData, TCategoryConfigData>;
    using OptionalCategory = typename Categories::OptionalCategory;
    using CategoryList = typename Categories::CategoryList;
    // Widths by category; the empty optional has none.
    using Widths =
        std::map<const typename GalleryCategoryTypes<TLevelConfigData, TCategoryConfigData>::Category*, float>;

    // In seconds, like the swipe's duration below.
    static constexpr float SHOW_CAROUSEL_DURATION = 1.0f;
    static constexpr float CHANGE_ITEM_DURATION = 0.5f;
    // The gap between two names.
    static constexpr float SPACE = 30.0f;

    CategoryCarouselExposer() = default;
    // A copy is another carousel: the same scene settings, none of the original's state.
    CategoryCarouselExposer(const CategoryCarouselExposer& other)
        : engine::Behaviour(other),
          ItemsRoot(other.ItemsRoot),
          items(other.items),
          utilItem(other.utilItem),
          SelectedItemFontSize(other.SelectedItemFontSize),
          UnselectedItemFontSize(other.UnselectedItemFontSize) {}

    // Active only in the level state.
    engine::Ref<engine::SceneObject> ItemsRoot;
    // From left to right; an odd number.
    std::vector<engine::Ref<CategoryCarouselItemExposer>> items;
    // Never shown: measures the names.
    engine::Ref<CategoryCarouselItemExposer> utilItem;
    // The sizes go into the measured widths, so a change made after Measure reaches the layout
    // with the next measurement.
    std::int32_t SelectedItemFontSize = 0;
    std::int32_t UnselectedItemFontSize = 0;

    // Turns true when a slide starts and false when the last of the two possible sequences has
    // ended or been killed.
    std::shared_ptr<rx::IReadOnlyReactiveProperty<bool>> IsPlayingAnimation() const override {
        return isPlayingAnimation_.AsReadOnly();
    }

    // The middle slot shows the current category, the k-th slot on either side its k-th neighbour.
    void UpdateCategories() {
        const OptionalCategory current = categoryController_->CurrentCategory()->Value();
        SetUp(Slot(MiddleIndex()), current, true);
        // An empty current category is not in the ring: the walk to the left then begins with the
        // last playable category and the walk to the right with the first.
        OptionalCategory previous = current;
        OptionalCategory next = current;
        // Both walks continue from their last answer, so a ring shorter than the strip repeats
        // itself: A, B, C in five slots around B reads C, A, B, C, A. An even strip fails on the
        // last k: with four slots the middle is 2, and k = 2 asks for slot 4, which throws after
        // the other slots have been written.
        for (std::size_t k = 1; k <= MiddleIndex(); ++k) {
            previous = categoryController_->GetPreviousPlayableCategory(previous);
            next = categoryController_->GetNextPlayableCategory(next);
            SetUp(Slot(MiddleIndex() - k), previous, false);
            SetUp(Slot(MiddleIndex() + k), next, false);
        }
    }

    // Stops every slide and switches the slots' components off; the slots stay drawn.
    void Clear() {
        // Killing the sequences leaves the names and positions as they were at that moment; a
        // swipe that is cut short here does not reach Place.
        StopShowHide();
        StopChange();
        // A slot that no longer exists is passed over here, whereas Slot would throw for it.
        for (const auto& item : items) {
            if (const auto slot = item.Lock())
                slot->SetEnabled(false);
        }
    }

    // The centre slot, for 2m + 1 slots m.
    std::size_t MiddleIndex() const { return items.size() / 2; }

protected:
    void Start() override {
        // The controller rebuilds its list on the same signal and may hear it later than the
        // carousel. The list is then still null, Measure leaves the width maps empty, and the
        // inner subscription measures again as soon as the list is set. First keeps a repeated
        // signal from adding a second inner subscription.
        engine::AddTo(rx::From(loadingCompleted_).First().Subscribe([this](rx::Unit) {
            Measure();
            engine::AddTo(rx::From(categoryController_->PlayableCategories()).Subscribe([this](const CategoryList&) {
                Measure();
                // With no category selected, Layout would find no width for the centre and throw,
                // so placing is skipped.
                if (categoryController_->CurrentCategory()->Value().HasValue)
                    Place();
            }),
                          *this);
        }),
                      *this);
        // The value the property already holds is skipped, so that an order given before this
        // component started is not carried out on subscription.
        engine::AddTo(
            rx::From(listItemAnimations_->LastAnimationItem()).Skip(1).Subscribe([this](const AnimationItem& item) {
                switch (item.AnimationType) {
                    // Moving to the right brings the left neighbour into the centre, so this order
                    // belongs to a step to the previous category; the next case is its mirror
                    // image.
                    case AnimationType::SwipeCarouselLeftToRight:
                        Change(true);
                        break;
                    case AnimationType::SwipeCarouselRightToLeft:
                        Change(false);
                        break;
                    case AnimationType::ShowCarousel:
                        Show();
                        break;
                    case AnimationType::HideCarousel:
                        Hide();
                        break;
                    default:
                        break;
                }
            }),
            *this);
    }

    // The callbacks of both sequences capture this, so neither sequence may outlive the component.
    void OnDestroy() override {
        StopShowHide();
        StopChange();
    }

    void RemapReferences(const engine::ReferenceMap& map) override {
        map.Remap(ItemsRoot);
        map.Remap(items);
        map.Remap(utilItem);
    }

private:
    // Gives a live slot or throws, so that a strip with too few slots or an unset reference shows
    // up at once instead of leaving a gap.
    std::shared_ptr<CategoryCarouselItemExposer> Slot(std::size_t index) const {
        if (index >= items.size())
            throw framework::ArgumentOutOfRangeException("index",
                                                         "The carousel has no slot " + std::to_string(index) + ".");
        const auto slot = items[index].Lock();
        if (!slot)
            throw framework::InvalidOperationException("The carousel's slot " + std::to_string(index) + " is not set.");
        return slot;
    }

    // An empty optional and an optional holding a null pointer both get the name that stands for
    // all categories.
    std::string NameOf(const OptionalCategory& category) const {
        if (!category.HasValue || !category.Value)
            return localizationManager_->Get("All_Categories_Name");
        return localizationManager_->Get(category.Value->LocalizationKeyName());
    }

    // A slot without a Text is left alone. Rebuild comes after text, font and size, because
    // Measure asks for the width straight after this call.
    void SetUp(const std::shared_ptr<CategoryCarouselItemExposer>& slot, const OptionalCategory& category,
               bool selected) const {
        const auto text = slot->Text.Lock();
        if (!text)
            return;
        text->SetText(NameOf(category));
        text->SetFont(selected ? slot->SelectedFont : slot->UnselectedFont);
        text->SetFontSize(static_cast<float>(selected ? SelectedItemFontSize : UnselectedItemFontSize));
        text->Rebuild();
    }

    float TextWidth(const std::shared_ptr<CategoryCarouselItemExposer>& slot) const {
        const auto text = slot->Text.Lock();
        return text ? text->PreferredWidth() : 0.0f;
    }

    // Both widths of a name are taken in advance because Layout needs them for names in a font
    // their slot does not show yet: at the start of a swipe the arriving name is still drawn
    // unselected.
    void Measure() {
        // The keys are plain addresses that keep no category alive, so entries of an earlier list
        // have to go before the new ones are added. If the method returns early, the maps stay
        // empty and WidthOf throws.
        unselectedWidths_.clear();
        selectedWidths_.clear();
        const auto measuring = utilItem.Lock();
        const auto& list = categoryController_->PlayableCategories()->Value();
        if (!measuring || !list)
            return;
        for (const auto& category : *list) {
            SetUp(measuring, category, false);
            unselectedWidths_[KeyOf(category)] = TextWidth(measuring);
            SetUp(measuring, category, true);
            selectedWidths_[KeyOf(category)] = TextWidth(measuring);
        }
    }

    static auto KeyOf(const OptionalCategory& category) { return category.HasValue ? category.Value.get() : nullptr; }

    // Throws for a category outside the measured list instead of taking its width as 0, which
    // would make names overlap.
    float WidthOf(const Widths& widths, const OptionalCategory& category) const {
        const auto found = widths.find(KeyOf(category));
        if (found == widths.end())
            throw framework::KeyNotFoundException(category.HasValue && category.Value ? category.Value->Id()
                                                                                      : std::string("(none)"));
        return found->second;
    }

    // One x per slot, with slot `target` holding `category` at 0.
    std::vector<float> Layout(std::size_t target, const OptionalCategory& category) const {
        if (target >= items.size())
            throw framework::ArgumentOutOfRangeException("index", "The carousel has no slot for its target.");
        // The target keeps its 0; the two loops overwrite the others, working outwards.
        std::vector<float> x(items.size(), 0.0f);
        OptionalCategory a = category;
        // The test lowers i before the body runs, so the body sees target - 1 down to 0 and is
        // skipped for target 0. Neighbouring centres lie half of both widths plus the gap apart,
        // and the target alone counts with its selected width. With B selected at 85, A at 22.5
        // and C at 12.5: A stands at -(85 + 22.5) / 2 - 30 = -83.75, and C left of it at -83.75 -
        // 17.5 - 30 = -131.25.
        for (std::size_t i = target; i-- > 0;) {
            const OptionalCategory b = categoryController_->GetPreviousPlayableCategory(a);
            const float wa = WidthOf(i + 1 == target ? selectedWidths_ : unselectedWidths_, a);
            x[i] = x[i + 1] - (wa + WidthOf(unselectedWidths_, b)) / 2.0f - SPACE;
            a = b;
        }
        a = category;
        for (std::size_t j = target; j + 1 < items.size(); ++j) {
            const OptionalCategory b = categoryController_->GetNextPlayableCategory(a);
            const float wa = WidthOf(j == target ? selectedWidths_ : unselectedWidths_, a);
            x[j + 1] = x[j] + (wa + WidthOf(unselectedWidths_, b)) / 2.0f + SPACE;
            a = b;
        }
        return x;
    }

    // Jumps without a tween. After a swipe the eye sees no jump: the name that arrived at 0 in a
    // neighbouring slot is now written into the middle slot, also at 0, and the others shift by
    // one slot likewise. The selected font changes here too, since the swipe animates the size
    // alone.
    void Place() {
        UpdateCategories();
        const auto x = Layout(MiddleIndex(), categoryController_->CurrentCategory()->Value());
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (const auto root = Slot(i)->Root.Lock())
                root->SetLocalPosition(glm::vec3(x[i], 0.0f, 0.0f));
        }
    }

    void Change(bool towardsTheRight) {
        StopChange();
        // The slots still carry the old names while the controller already holds the new category,
        // so the neighbour slot that shows this category becomes the target. A strip of one slot
        // has no such neighbour, and Layout throws for either direction.
        const std::size_t target = towardsTheRight ? MiddleIndex() - 1 : MiddleIndex() + 1;
        const auto x = Layout(target, categoryController_->CurrentCategory()->Value());
        auto sequence = tween::MakeSequence();
        for (std::size_t i = 0; i < items.size(); ++i) {
            const auto slot = Slot(i);
            const float size = static_cast<float>(i == target ? SelectedItemFontSize : UnselectedItemFontSize);
            if (const auto text = slot->Text.Lock()) {
                // The two tween functions hold a weak reference, so a text destroyed during the
                // slide is skipped and not kept alive.
                engine::Ref<engine::Text> weak = text;
                sequence.Insert(0.0f, tween::To([weak] { return weak.Lock() ? weak.Lock()->FontSize() : 0.0f; },
                                                [weak](float value) {
                                                    if (const auto alive = weak.Lock())
                                                        alive->SetFontSize(value);
                                                },
                                                size, CHANGE_ITEM_DURATION)
                                          .SetTarget(text.get()));
            }
            if (const auto root = slot->Root.Lock())
                sequence.Insert(0.0f, tween::LocalMoveX(root, x[i], CHANGE_ITEM_DURATION));
        }
        const std::uint64_t generation = ++changeGeneration_;
        sequence.OnComplete([this] { Place(); }).OnKill([this, generation] {
            // If sequence 4 reports its end after sequence 5 has started, 4 differs from 5 and the
            // report is dropped; otherwise it would empty the handle of the running sequence and
            // clear the flag too early.
            if (generation != changeGeneration_)
                return;
            changeSequence_ = framework::Optional<tween::Sequence>{};
            // A show or hide may still be running, in which case the flag stays true.
            isPlayingAnimation_.SetValue(showHideSequence_.HasValue);
        });
        // Handle and flag are set before Play, so a callback that fires during Play is not
        // overwritten afterwards.
        changeSequence_ = framework::Optionals::Of(sequence);
        isPlayingAnimation_.SetValue(true);
        (void)sequence.Play();
    }

    void Show() { Slide(true); }
    void Hide() { Slide(false); }

    // Show brings the strip in from the right by twice its leftmost name's distance; hide takes it out by the same.
    void Slide(bool show) {
        // Names are not touched here: UpdateCategories has to have filled the slots for the
        // current category, or the spacing would belong to other names.
        StopShowHide();
        auto sequence = tween::MakeSequence();
        const std::uint64_t generation = ++showHideGeneration_;
        sequence.OnKill([this, generation] {
            if (generation != showHideGeneration_)
                return;
            showHideSequence_ = framework::Optional<tween::Sequence>{};
            isPlayingAnimation_.SetValue(changeSequence_.HasValue);
        });
        showHideSequence_ = framework::Optionals::Of(sequence);
        const auto x = Layout(MiddleIndex(), categoryController_->CurrentCategory()->Value());
        const float x0 = x.empty() ? 0.0f : x.front();
        for (std::size_t i = 0; i < items.size(); ++i) {
            const auto root = Slot(i)->Root.Lock();
            if (!root)
                continue;
            if (show) {
                // With the leftmost name at -131.25, each slot starts 262.5 to the right of its
                // place, so the middle begins at 262.5. The start is set anew even when a hide was
                // interrupted halfway.
                root->SetLocalPosition(glm::vec3(x[i] - 2.0f * x0, 0.0f, 0.0f));
                sequence.Insert(0.0f, tween::LocalMoveX(root, x[i], SHOW_CAROUSEL_DURATION));
            } else {
                // Measured from where the slot is now, not from the layout, so a hide that
                // interrupts a show goes on without a jump.
                sequence.Insert(0.0f,
                                tween::LocalMoveX(root, root->LocalPosition().x - 2.0f * x0, SHOW_CAROUSEL_DURATION));
            }
        }
        isPlayingAnimation_.SetValue(true);
        (void)sequence.Play();
    }

    void StopShowHide() {
        if (showHideSequence_.HasValue) {
            // Kill runs the OnKill handler, which empties showHideSequence_; the copy keeps the
            // handle valid until Kill returns.
            auto running = showHideSequence_.Value;
            running.Kill();
        }
    }

    void StopChange() {
        if (changeSequence_.HasValue) {
            auto running = changeSequence_.Value;
            running.Kill();
        }
    }

    Widths unselectedWidths_;
    Widths selectedWidths_;
    // Filled while its sequence is running. Each OnKill handler looks at the other handle to
    // decide whether the flag may fall.
    framework::Optional<tween::Sequence> showHideSequence_;
    framework::Optional<tween::Sequence> changeSequence_;
    // Tells a sequence's end from that of the one that replaced it.
    std::uint64_t showHideGeneration_ = 0;
    std::uint64_t changeGeneration_ = 0;
    rx::ReactiveProperty<bool> isPlayingAnimation_{false};

    // Start and the methods it triggers use these without a null check, so injection has to come
    // before Start.
    DI_INJECT(categoryController_, localizationManager_, loadingCompleted_, listItemAnimations_)
    std::shared_ptr<Categories> categoryController_;
    std::shared_ptr<data::ILocalizationManager> localizationManager_;
    std::shared_ptr<gameplay::ILoadingCompletedStream> loadingCompleted_;
    std::shared_ptr<IListItemAnimationsController> listItemAnimations_;
};

}  // namespace baselode
