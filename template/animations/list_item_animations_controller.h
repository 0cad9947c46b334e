/*
 * Translates gallery events into animation orders that views observe through a single reactive
 * property. The controller subscribes to the header request, category changes, wins and unlocks,
 * and each handler passes its orders to Publish, the one place that writes the property. Swipes
 * and wins can publish several orders in a row, so an observer has to be subscribed to see them
 * all; reading the value afterwards gives just the last. The installer at the end binds the
 * controller.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "contracts/data/game_configuration.h"
#include "contracts/data/user_save_data.h"
#include "contracts/levels/level_helpers.h"
#include "contracts/levels/unlockable_content.h"
#include "contracts/screens/level_flow_streams.h"
#include "contracts/screens/menu_state_streams.h"
#include "framework/abstract_controller.h"
#include "framework/di_container_extensions.h"
#include "framework/exceptions.h"
#include "platform/di/container.h"
#include "platform/di/injection.h"
#include "platform/rx/observable.h"
#include "platform/rx/operators.h"
#include "platform/rx/subject.h"
#include "template/gallery/category_controller.h"
#include "template/gallery/gallery_headers.h"
#include "template/gallery/swipe_listener.h"

namespace baselode {

// The animation orders of the template's gallery.
enum class AnimationType : std::int32_t {
    LevelUnlockRewardedAd = 101,
    LevelUnlockCompletedRequiredLevels = 102,
    LevelCompleted = 103,
    DisplayLevelListLeftToRight = 104,
    HideLevelListLeftToRight = 105,
    DisplayLevelListRightToLeft = 106,
    HideLevelListRightToLeft = 107,
    CategoryCompleted = 202,
    SwipeCarouselLeftToRight = 301,
    SwipeCarouselRightToLeft = 302,
    ShowCarousel = 303,
    HideCarousel = 304,
};

// One order: whom it is for (a level id, a category id or one of the controller's keys) and what to play.
struct AnimationItem {
    // Levels, categories and the fixed controller keys share this field, so a level with the id
    // "Carousel" could not be told apart from the carousel itself.
    std::string Id;
    // The type is qualified because the member has the same name and hides it inside the struct.
    // The initial 0 matches no enumerator, so an empty item is not mistaken for an order.
    baselode::AnimationType AnimationType{};

    AnimationItem() = default;
    AnimationItem(std::string id, baselode::AnimationType type) : Id(std::move(id)), AnimationType(type) {}

    bool operator==(const AnimationItem&) const = default;
};

class IListItemAnimationsController {
public:
    virtual ~IListItemAnimationsController() = default;
    // The latest order; the empty item (no id, type 0) before the first. Every order notifies, also one equal to
    // the previous.
    virtual std::shared_ptr<rx::IReadOnlyReactiveProperty<AnimationItem>> LastAnimationItem() const = 0;
    // Publishes ("Carousel", ShowCarousel).
    virtual void ShowCarousel() = 0;
};

// Declared with the animations; nothing implements or calls it.
class IPlayable {
public:
    virtual ~IPlayable() = default;
    virtual const std::string& Id() const = 0;
    virtual float AnimationDuration() const = 0;
    virtual void Play() = 0;
    virtual rx::Observable<rx::Unit> AnimationCompleted() const = 0;
};

// Turns the gallery's events into animation orders, each published at once, in a fixed order: the
// all-categories header hides the carousel, a category swipe turns the carousel and swaps the level lists, a first
// win plays the level (and its category when that completes it), an unlock plays the level's unlock.
template <class TLevelConfigData, class TCategoryConfigData, class TLevelResultData, class TLevelSaveData>
class ListItemAnimationsController final : public framework::AbstractController, public IListItemAnimationsController {
public:
    using Contracts = di::Contracts<IListItemAnimationsController>;
    using CurrentCatalogue =
        rx::IReadOnlyReactiveProperty<data::CurrentGameConfiguration<TLevelConfigData, TCategoryConfigData>>;
    using CurrentSave = rx::IReadOnlyReactiveProperty<data::CurrentUserSaveData<TLevelSaveData>>;
    using Categories = ICategoryController<TLevelConfigData, TCategoryConfigData>;
    using OptionalCategory = typename Categories::OptionalCategory;

    static constexpr const char* CarouselAnimationKey = "Carousel";
    static constexpr const char* CurrentLevelAnimationKey = "LevelCurrent";
    static constexpr const char* PreviousLevelAnimationKey = "LevelPrevious";

    // Forward (right to left) or backward, for a move between category indexes 1 to `maximum`.
    static bool Forward(std::int32_t current, std::int32_t previous, std::int32_t maximum) {
        // Indexes start at 1, and the two ends are neighbours because the carousel wraps around.
        constexpr std::int32_t minimum = 1;
        // Arriving at the first category is forward just when coming from the last: with a maximum
        // of 6, 6 to 1 is forward and 2 to 1 is backward.
        if (current == minimum)
            return previous == maximum;
        // Leaving the first category, the lower half counts as forward: with a maximum of 6, 1 to
        // 3 is forward, while 1 to 4 and 1 to 6 are backward.
        if (previous == minimum)
            return current <= maximum / 2;
        return current > previous;
    }

    std::shared_ptr<rx::IReadOnlyReactiveProperty<AnimationItem>> LastAnimationItem() const override {
        return lastAnimationItem_.AsReadOnly();
    }
    void ShowCarousel() override { Publish(CarouselAnimationKey, AnimationType::ShowCarousel); }

protected:
    // The subscriptions are handed to Disposable, which holds them for the controller; their
    // lambdas capture this and must not run after it is gone.
    void InitializeController() override {
        Disposable->Add(rx::From(wantToShowGalleryAllCategoriesHeaderStream_).Subscribe([this](rx::Unit) {
            Publish(CarouselAnimationKey, AnimationType::HideCarousel);
        }));
        // Nothing is skipped here, so a value replayed on subscription also reaches
        // OnCategoryChanged, which publishes no order when there is no previous category.
        Disposable->Add(
            rx::From(categoryController_->CurrentCategory()).Subscribe([this](const OptionalCategory& current) {
                OnCategoryChanged(current);
            }));
        Disposable->Add(
            rx::From(newLevelCompletedStream_)
                .Subscribe([this](const screens::EndGameResult<TLevelConfigData, TLevelResultData>& result) {
                    OnWon(result);
                }));
        // The first value delivered is dropped, as a reactive property replays its current one on
        // subscription. An unlock from before this point is thus not animated as new.
        Disposable->Add(rx::From(unlockableLevelService_->LastUnlockedContent())
                            .Skip(1)
                            .Subscribe([this](const levels::UnlockableContent& content) { OnUnlocked(content); }));
    }

private:
    // Notification is forced because a property normally stays silent on an equal value, and two
    // ShowCarousel calls in a row must play twice.
    void Publish(const std::string& id, AnimationType type) {
        lastAnimationItem_.SetValueAndForceNotify(AnimationItem{id, type});
    }

    // Gives 0 for an absent or null category, which lies below the valid indexes that start at 1.
    static std::int32_t IndexOf(const OptionalCategory& category) {
        return category.HasValue && category.Value ? category.Value->Index() : 0;
    }

    // Animates a category change made in the gallery. Changes made while swiping is disabled or
    // the splash menu is not open are ignored before anything else is read.
    void OnCategoryChanged(const OptionalCategory& current) {
        if (!swipeListener_->Enabled() ||
            !currentMenuStateController_->CurrentMenuState()->Value().IsOpen(screens::MenuType::SplashMenu))
            return;
        const auto playable = categoryController_->PlayableCategories()->Value();
        // Checked before back() is called, and before the previous category is looked at, so an
        // empty list throws even on the first selection.
        if (!playable || playable->empty())
            throw framework::InvalidOperationException(
                "ListItemAnimationsController - a category change needs at least one playable category");
        // Takes the last element's index as the highest, so the playable categories must be sorted
        // by index.
        const std::int32_t maximum = IndexOf(playable->back());
        // Read while the change is being announced, so the category controller has to update the
        // previous category before it notifies the current one.
        const OptionalCategory previousCategory = categoryController_->PreviousCategory()->Value();
        const std::int32_t previous = IndexOf(previousCategory);
        if (!previousCategory.HasValue)
            return;
        // With a maximum of 4, going from 2 to 3 is forward: the carousel swipes right to left,
        // then the old list is hidden and the new one displayed in the same direction. Going from
        // 3 to 2 sends the mirrored three orders.
        if (Forward(IndexOf(current), previous, maximum)) {
            Publish(CarouselAnimationKey, AnimationType::SwipeCarouselRightToLeft);
            Publish(PreviousLevelAnimationKey, AnimationType::HideLevelListRightToLeft);
            Publish(CurrentLevelAnimationKey, AnimationType::DisplayLevelListRightToLeft);
        } else {
            Publish(CarouselAnimationKey, AnimationType::SwipeCarouselLeftToRight);
            Publish(PreviousLevelAnimationKey, AnimationType::HideLevelListLeftToRight);
            Publish(CurrentLevelAnimationKey, AnimationType::DisplayLevelListLeftToRight);
        }
    }

    void OnWon(const screens::EndGameResult<TLevelConfigData, TLevelResultData>& result) {
        const auto& level = result.CompletedLevel;
        if (!level)
            return;
        // Published before the category is looked up, so the level's order has already gone out
        // when a missing category makes this method throw.
        Publish(level->Id(), AnimationType::LevelCompleted);
        // A configuration must be current by the time a win arrives; unlike the save below, it is
        // taken as present.
        const auto catalogue = gameConfiguration_->Value().Configuration;
        const auto& categories = catalogue->CategoryConfigurations();
        const auto category = categories.find(level->CategoryId());
        if (category == categories.end() || !category->second)
            throw std::out_of_range("ListItemAnimationsController - the category \"" + level->CategoryId() +
                                    "\" of the completed level is not in the configuration");
        // Completion is judged on the save as it stands now, so the win must already be recorded
        // there for the last level to complete its category. Without a save, the category order is
        // left out.
        const auto save = currentUserSave_->Value().UserSaveData;
        if (save && levels::CategoryHelper::IsCategoryCompleted(*category->second, *save))
            Publish(level->CategoryId(), AnimationType::CategoryCompleted);
    }

    // Maps the way a level was unlocked to its animation; the order is addressed to the unlocked
    // content's own id.
    void OnUnlocked(const levels::UnlockableContent& content) {
        switch (content.UnlockSource) {
            case levels::UnlockSource::RewardedAd:
                Publish(content.Id, AnimationType::LevelUnlockRewardedAd);
                return;
            case levels::UnlockSource::CompletedLevels:
                Publish(content.Id, AnimationType::LevelUnlockCompletedRequiredLevels);
                return;
            // A new unlock source needs its own case here, otherwise its first unlock throws with
            // the numeric value in the message.
            default:
                throw framework::ArgumentOutOfRangeException(
                    "UnlockSource", std::to_string(static_cast<std::int32_t>(content.UnlockSource)),
                    "Unknown unlock source of a level");
        }
    }

    rx::ReactiveProperty<AnimationItem> lastAnimationItem_{AnimationItem{}};

    // Every name listed is a member declared below, so a new dependency has to be added in both
    // places.
    DI_INJECT(unlockableLevelService_, newLevelCompletedStream_, gameConfiguration_, currentUserSave_,
              currentMenuStateController_, categoryController_, swipeListener_,
              wantToShowGalleryAllCategoriesHeaderStream_)
    std::shared_ptr<levels::IUnlockableContentService<levels::UnlockableLevel>> unlockableLevelService_;
    std::shared_ptr<screens::INewLevelCompletedStream<TLevelConfigData, TLevelResultData>> newLevelCompletedStream_;
    // The configuration and the save are read when a level is won and not subscribed to, so
    // changes to them alone publish no order.
    std::shared_ptr<CurrentCatalogue> gameConfiguration_;
    std::shared_ptr<CurrentSave> currentUserSave_;
    std::shared_ptr<screens::ICurrentMenuStateController> currentMenuStateController_;
    std::shared_ptr<Categories> categoryController_;
    // Serves as a gate and not as a source of events: its Enabled() is consulted when the category
    // changes.
    std::shared_ptr<SwipeListener> swipeListener_;
    std::shared_ptr<IWantToShowGalleryAllCategoriesHeaderStream> wantToShowGalleryAllCategoriesHeaderStream_;
};

// Binds the template's list-item animations.
template <class TLevelConfigData, class TCategoryConfigData, class TLevelResultData, class TLevelSaveData>
class GameAnimationsInstaller final : public di::Installer {
public:
    // The controller is offered as IListItemAnimationsController through its Contracts. None of
    // the services and streams it injects is bound here.
    void InstallBindings() override {
        framework::DiContainerExtensions::BindController<
            ListItemAnimationsController<TLevelConfigData, TCategoryConfigData, TLevelResultData, TLevelSaveData>>(
            GetContainer());
    }
};

}  // namespace baselode
