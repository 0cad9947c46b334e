/*
 * Keeps the gallery's headers in step with the save, the catalogue and the selected category.
 * Exposer components hold references to the widgets, while controllers and one injected component
 * subscribe to streams and write to them. A finished level first leaves a start ratio in the level
 * list controller; the next time its category is shown, the bar is set to that ratio and grows to
 * the current one. Hide and show requests travel from a setter interface through a hot stream to
 * the controller that slides the all-categories header. The save property must be up to date
 * before the streams that announce a new save or result fire, because the handlers read the
 * property.
 */
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "contracts/data/game_configuration.h"
#include "contracts/data/localization_manager.h"
#include "contracts/data/user_save_data.h"
#include "contracts/gameplay/startup_signals.h"
#include "contracts/levels/level_helpers.h"
#include "contracts/screens/end_game_result.h"
#include "contracts/screens/level_flow_streams.h"
#include "contracts/screens/menu_state.h"
#include "contracts/screens/menu_state_streams.h"
#include "data/save/user_save_streams.h"
#include "framework/abstract_controller.h"
#include "framework/abstract_streams.h"
#include "framework/config_assets.h"
#include "platform/di/injection.h"
#include "platform/engine/color.h"
#include "platform/engine/component.h"
#include "platform/engine/graphics.h"
#include "platform/engine/object.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/transform.h"
#include "platform/rx/operators.h"
#include "platform/rx/subject.h"
#include "template/gallery/category_controller.h"
#include "ui/animator/generated/list_level_menu_ac.h"

// The views around the gallery's lists: the all-categories header with the overall progress, the level menu
// header with the current category's completion, and the congratulation of a completed category.

namespace baselode {

// The gallery's colours, one entry per category at the category's Index - 1.
struct AllCategoryConfigurationScript {
    // Read with a bounds check, so the list needs at least as many entries as the highest category
    // Index; the category with Index 2 takes entry 1.
    std::vector<engine::Color> CategoryColors;
    std::vector<engine::Color> CategoryAltColors;
};

// The level's and the category's share of the category's completion: 0 for a category without levels.
inline float CompletionRatio(std::int32_t completed, std::size_t levels) {
    // Both operands become float before the division, so 1 of 4 gives 0.25. Dividing the integers
    // would cut it to 0.
    return levels == 0 ? 0.0f : static_cast<float>(completed) / static_cast<float>(levels);
}

// The base is virtual so that a class reaching this observable by several virtual paths still
// holds it once.
class IWantToHideGalleryAllCategoriesHeaderStream : public virtual rx::IObservable<rx::Unit> {};
// The sending side is an interface of its own: whoever asks for the slide needs no access to the
// stream.
class IWantToHideGalleryAllCategoriesHeaderSetter {
public:
    virtual ~IWantToHideGalleryAllCategoriesHeaderSetter() = default;
    virtual void Dispatch() = 0;
};
class IWantToShowGalleryAllCategoriesHeaderStream : public virtual rx::IObservable<rx::Unit> {};
class IWantToShowGalleryAllCategoriesHeaderSetter {
public:
    virtual ~IWantToShowGalleryAllCategoriesHeaderSetter() = default;
    virtual void Dispatch() = 0;
};

namespace detail {

// A request without value over a plain subject: not replayed.
template <class TStream, class TSetter>
class HeaderRequestStream : public framework::AbstractHotStream<rx::Unit>, public TStream, public TSetter {
public:
    using Contracts = di::Contracts<TStream, TSetter>;

    // Subscribers present at this moment get the request; later ones do not see it.
    void Dispatch() override { subject_.OnNext(rx::Unit{}); }

protected:
    // Hands out the observable side of the subject, so new values enter through Dispatch.
    rx::Observable<rx::Unit> Describe() override { return subject_.AsObservable(); }

private:
    rx::Subject<rx::Unit> subject_;
};

}  // namespace detail

// The two interface arguments make this a type distinct from the show stream, so the container can
// tell the two requests apart although they share all their code.
class WantToHideGalleryAllCategoriesHeaderStream final
    : public detail::HeaderRequestStream<IWantToHideGalleryAllCategoriesHeaderStream,
                                         IWantToHideGalleryAllCategoriesHeaderSetter> {};
class WantToShowGalleryAllCategoriesHeaderStream final
    : public detail::HeaderRequestStream<IWantToShowGalleryAllCategoriesHeaderStream,
                                         IWantToShowGalleryAllCategoriesHeaderSetter> {};

// The all-categories header: its place, the overall "saved/total" text and bar.
class CategoryMenuHeaderView : public engine::Behaviour {
public:
    // Moved by GalleryHeaderController; the other two references are written by ShowProgress.
    engine::Ref<engine::RectTransform> Root;
    engine::Ref<engine::Text> Completion;
    engine::Ref<engine::Image> ProgressBar;

    // `saved` levels of `total`; not translated.
    void ShowProgress(std::size_t saved, std::size_t total);

protected:
    // Protected, as this class is meant as a base. It has no template parameters, which lets
    // GalleryHeaderController take the header without knowing the level, category and save types.
    CategoryMenuHeaderView() = default;
    CategoryMenuHeaderView(const CategoryMenuHeaderView&) = default;
    void RemapReferences(const engine::ReferenceMap& map) override;
};

// Shows every saved level, completed or not, against the levels of all playable categories: once loading has
// completed, and again on every new save and every new playable list.
template <class TLevelConfigData, class TCategoryConfigData, class TLevelSaveData>
class CategoryMenuHeaderExposer final : public CategoryMenuHeaderView {
public:
    using Categories = ICategoryController<TLevelConfigData, TCategoryConfigData>;
    using CurrentSave = rx::IReadOnlyReactiveProperty<data::CurrentUserSaveData<TLevelSaveData>>;

    CategoryMenuHeaderExposer() = default;
    CategoryMenuHeaderExposer(const CategoryMenuHeaderExposer&) = default;

    // Recomputes both numbers from scratch, so it can run any number of times and in any order of
    // events. With categories of 4 and 1 levels and 2 saved levels it shows "2/5" and a bar of
    // 0.4.
    void Refresh() {
        std::size_t total = 0;
        // Without a list the total stays 0: the text is still written, the bar is not touched.
        if (const auto& list = categoryController_->PlayableCategories()->Value()) {
            // An entry without a category adds nothing to the total instead of being dereferenced.
            for (const auto& category : *list)
                total += category.HasValue && category.Value ? category.Value->Levels().size() : 0;
        }
        const auto* save = userSaveData_->Value().UserSaveData.get();
        // The save pointer may be null and is passed on as it is; the count comes from the save
        // alone and is not matched against the playable categories.
        ShowProgress(static_cast<std::size_t>(levels::LevelHelper::SavedLevelCount(save)), total);
    }

protected:
    // Runs after injection, since it uses the injected members at once. Each subscription is
    // attached to this component and ends with it.
    void Start() override {
        engine::AddTo(rx::From(loadingCompletedStream_).Subscribe([this](rx::Unit) {
            // Set before the refresh and not reset afterwards: from here on the two handlers below
            // may refresh too.
            loaded_ = true;
            Refresh();
        }),
                      *this);
        // The emitted save is ignored. Refresh reads the current save property, so that property
        // has to change before this stream fires.
        engine::AddTo(rx::From(lastUserSaveDataStream_).Subscribe([this](const data::UserSaveDataPtr<TLevelSaveData>&) {
            if (loaded_)
                Refresh();
        }),
                      *this);
        // A list that arrives before loading has completed is not lost: the refresh on completion
        // reads the property's value at that time.
        engine::AddTo(rx::From(categoryController_->PlayableCategories())
                          .Subscribe([this](const typename Categories::CategoryList&) {
                              if (loaded_)
                                  Refresh();
                          }),
                      *this);
    }

private:
    // Holds back the other two triggers, so no half-loaded numbers reach the header.
    bool loaded_ = false;

    DI_INJECT(categoryController_, loadingCompletedStream_, userSaveData_, lastUserSaveDataStream_)
    std::shared_ptr<Categories> categoryController_;
    std::shared_ptr<gameplay::ILoadingCompletedStream> loadingCompletedStream_;
    std::shared_ptr<CurrentSave> userSaveData_;
    std::shared_ptr<data::ILastUserSaveDataStream<TLevelSaveData>> lastUserSaveDataStream_;
};

// Slides the all-categories header up out of its place while a category is open, and back when it closes.
class GalleryHeaderController final : public framework::AbstractController {
public:
    using Contracts = di::Contracts<>;
    // Shared by both directions, so hiding and showing take equally long.
    static constexpr float SlideDuration = 0.5f;

protected:
    void InitializeController() override;

private:
    DI_INJECT(wantToHideStream_, wantToShowStream_, header_)
    std::shared_ptr<IWantToHideGalleryAllCategoriesHeaderStream> wantToHideStream_;
    std::shared_ptr<IWantToShowGalleryAllCategoriesHeaderStream> wantToShowStream_;
    // Taken as the base type, which keeps this controller free of template parameters.
    std::shared_ptr<CategoryMenuHeaderView> header_;
};

// The level menu header's texts and bar.
class LevelMenuExposer : public engine::Behaviour {
public:
    LevelMenuExposer() = default;
    LevelMenuExposer(const LevelMenuExposer&) = default;

    engine::Ref<engine::Text> CategoryName;
    engine::Ref<engine::Text> ProgressionText;
    // LevelListController sets its x scale directly; the animation script then has to act on the
    // same bar.
    engine::Ref<engine::Image> Progressionbar;

protected:
    void RemapReferences(const engine::ReferenceMap& map) override;
};

// Grows the level menu header's bar to a new ratio.
class LevelMenuHeaderProgressionAnimationScript : public engine::Behaviour {
public:
    LevelMenuHeaderProgressionAnimationScript() = default;
    LevelMenuHeaderProgressionAnimationScript(const LevelMenuHeaderProgressionAnimationScript&) = default;

    // Must be the transform of the bar that LevelMenuExposer::Progressionbar names. The start
    // ratio is set there and the growth runs here, so with two different objects the growth would
    // not begin at the start ratio.
    engine::Ref<engine::Transform> ProgressBarTransform;
    // Comes from the component's setup; the default of 0 leaves no time for visible growth.
    float AnimationDuration = 0.0f;

    // Takes no start value: the bar grows from its present scale, which the caller has to set
    // first. Does nothing once the transform is gone.
    void Animate(float target);

protected:
    void RemapReferences(const engine::ReferenceMap& map) override;
};

// A seed from the wall clock, for the gallery's random choices.
std::uint32_t ClockSeed();

// Sets a level menu header's bar's horizontal scale.
void SetBarScale(const engine::Ref<engine::Image>& bar, float ratio);

// Fills the level menu header for each category shown with the splash screen open, and grows its bar from the
// value before a newly completed level to the value after it.
template <class TLevelConfigData, class TCategoryConfigData, class TLevelSaveData, class TLevelResultData>
class LevelListController final : public framework::AbstractController {
public:
    using Contracts = di::Contracts<>;
    using Categories = ICategoryController<TLevelConfigData, TCategoryConfigData>;
    using OptionalCategory = typename Categories::OptionalCategory;
    using CurrentCatalogue =
        rx::IReadOnlyReactiveProperty<data::CurrentGameConfiguration<TLevelConfigData, TCategoryConfigData>>;
    using CurrentSave = rx::IReadOnlyReactiveProperty<data::CurrentUserSaveData<TLevelSaveData>>;
    using Result = screens::EndGameResult<TLevelConfigData, TLevelResultData>;

protected:
    // Connects two events that may lie far apart: a win stores a start ratio, and showing the
    // category uses it up.
    void InitializeController() override {
        // Skip(1) drops the value that a reactive property hands to a new subscriber, so the
        // header is filled from the first real change on.
        Disposable->Add(
            rx::From(categoryController_->CurrentCategory())
                .Skip(1)
                .Subscribe([this](const OptionalCategory& category) {
                    // A cleared category, or a change made while another menu is open, leaves the
                    // header and any stored start ratio untouched.
                    if (!category.HasValue || !category.Value ||
                        !menuStateController_->CurrentMenuState()->Value().IsOpen(screens::MenuType::SplashMenu))
                        return;
                    // SetData must come first, because it still needs the start ratio that Animate
                    // erases. In the reverse order it would find none and put the bar straight at
                    // its end value.
                    SetData(*category.Value);
                    Animate(*category.Value);
                }));
        // The save already holds the new result here: the bar later grows from one level below.
        Disposable->Add(rx::From(newLevelCompletedStream_).Subscribe([this](const Result& result) {
            // The category is looked up by the finished level's id in the catalogue, as the
            // currently selected category may be another one or none.
            const auto& categories = gameConfiguration_->Value().Configuration->CategoryConfigurations();
            const auto found = categories.find(result.CompletedLevel->CategoryId());
            // An id that the catalogue does not know is treated as an error and not skipped.
            if (found == categories.end())
                throw framework::KeyNotFoundException(result.CompletedLevel->CategoryId());
            const auto& category = *found->second;
            // A start ratio that is still waiting is kept. With 4 levels and 1 completed, winning
            // a second stores (2 - 1) / 4 = 0.25; winning a third before the category is shown
            // leaves 0.25, and the bar then grows from there to 0.75 in one go.
            if (!startValues_.contains(category.Id()))
                startValues_[category.Id()] = CompletionRatio(CompletedCount(category) - 1, category.Levels().size());
        }));
    }

private:
    // Without a save nothing counts as completed. Otherwise CategoryHelper decides which statuses
    // count, so a saved level is not necessarily a completed one.
    std::int32_t CompletedCount(const data::ICategoryConfiguration<TLevelConfigData, TCategoryConfigData>& category) {
        const auto* save = userSaveData_->Value().UserSaveData.get();
        return save == nullptr ? 0 : levels::CategoryHelper::GetCategoryCompletedLevels(category, *save);
    }

    // Writes the final numbers into the text at once, while the bar may still stand at the earlier
    // ratio. Each widget is updated on its own, so one missing reference does not stop the others.
    void SetData(const data::ICategoryConfiguration<TLevelConfigData, TCategoryConfigData>& category) {
        const std::int32_t completed = CompletedCount(category);
        const std::size_t count = category.Levels().size();
        if (const auto name = levelMenuExposer_->CategoryName.Lock())
            name->SetText(localizationManager_->Get(category.LocalizationKeyName()));
        // The translation arranges the two numbers: "{0} of {1}" with 1 and 4 gives "1 of 4".
        if (const auto text = levelMenuExposer_->ProgressionText.Lock())
            text->SetText(localizationManager_->Get("Level_List_Completion", "{0}/{1}",
                                                    {std::to_string(completed), std::to_string(count)}));
        // Looks the start ratio up without removing it, since Animate needs it next. With none
        // waiting, the bar goes directly to the current ratio.
        const auto stored = startValues_.find(category.Id());
        SetBarScale(levelMenuExposer_->Progressionbar,
                    stored != startValues_.end() ? stored->second : CompletionRatio(completed, count));
    }

    // Does nothing for a category without a new win, whose bar SetData has already placed.
    void Animate(const data::ICategoryConfiguration<TLevelConfigData, TCategoryConfigData>& category) {
        const auto stored = startValues_.find(category.Id());
        if (stored == startValues_.end())
            return;
        // Sets the start again, so the growth does not depend on what ran before this method.
        SetBarScale(levelMenuExposer_->Progressionbar, stored->second);
        // The target is computed now and not at the time of the win, so it includes all wins since
        // then.
        progressionAnimation_->Animate(CompletionRatio(CompletedCount(category), category.Levels().size()));
        // Forgetting the ratio keeps the same growth from playing again on the next visit, and
        // lets the next win store a new one. The iterator is invalid from here on.
        startValues_.erase(stored);
    }

    // Per category id: the bar value from which its next animation starts.
    std::map<std::string, float> startValues_;

    DI_INJECT(categoryController_, gameConfiguration_, userSaveData_, localizationManager_, menuStateController_,
              newLevelCompletedStream_, levelMenuExposer_, progressionAnimation_)
    std::shared_ptr<Categories> categoryController_;
    std::shared_ptr<CurrentCatalogue> gameConfiguration_;
    std::shared_ptr<CurrentSave> userSaveData_;
    std::shared_ptr<data::ILocalizationManager> localizationManager_;
    std::shared_ptr<screens::ICurrentMenuStateController> menuStateController_;
    std::shared_ptr<screens::INewLevelCompletedStream<TLevelConfigData, TLevelResultData>> newLevelCompletedStream_;
    std::shared_ptr<LevelMenuExposer> levelMenuExposer_;
    std::shared_ptr<LevelMenuHeaderProgressionAnimationScript> progressionAnimation_;
};

// Gives the controller below its one widget, the text that receives both colour and title.
class CategoryCompletedAnimationExposer : public engine::Behaviour {
public:
    CategoryCompletedAnimationExposer() = default;
    CategoryCompletedAnimationExposer(const CategoryCompletedAnimationExposer&) = default;

    engine::Ref<engine::Text> CongratulationText;

protected:
    void RemapReferences(const engine::ReferenceMap& map) override;
};

// The congratulation text takes the current category's colour, and one of 25 titles, at random, each time the
// category-completed animation starts.
template <class TLevelConfigData, class TCategoryConfigData>
class CategoryCompletedAnimationController final : public framework::AbstractController {
public:
    using Contracts = di::Contracts<>;
    using Categories = ICategoryController<TLevelConfigData, TCategoryConfigData>;
    using OptionalCategory = typename Categories::OptionalCategory;
    using LevelMenuAnimator = ui::GeneratedEventDispatcher::ListLevelMenuAC::ListLevelMenuACDispatcher;

    // Titles are numbered from 0, so the localization table needs CategoryCompletedTitle_0 to
    // CategoryCompletedTitle_24. Raise this number together with the table.
    static constexpr std::int32_t TitleCount = 25;

protected:
    // Colour and title have separate triggers: the colour is set when the category changes, the
    // title when the animation state is entered. The colour is therefore in place before the text
    // is shown.
    void InitializeController() override {
        Disposable->Add(rx::From(categoryController_->CurrentCategory())
                            .Skip(1)
                            .Subscribe([this](const OptionalCategory& category) {
                                // Clearing the category keeps the last colour.
                                if (!category.HasValue || !category.Value)
                                    return;
                                // Index counts from 1 and the list from 0, so Index 2 reads entry
                                // 1. at() throws when the list has no such entry.
                                if (const auto text = exposer_->CongratulationText.Lock())
                                    text->SetColor(allCategoryConfigurationScript_->CategoryColors.at(
                                        static_cast<std::size_t>(category.Value->Index() - 1)));
                            }));
        Disposable->Add(levelMenuAnimator_->BaseLayerCompleteCategoryEnterSubject.Subscribe([this](rx::Unit) {
            // The distribution includes both ends, hence the - 1: it yields 0 to 24. Draws are
            // independent, so the same title can come twice in a row.
            const std::int32_t title = std::uniform_int_distribution<std::int32_t>(0, TitleCount - 1)(random_);
            if (const auto text = exposer_->CongratulationText.Lock())
                text->SetText(localizationManager_->Get(fmt::format("CategoryCompletedTitle_{}", title)));
        }));
    }

private:
    // Seeded once per controller and then advanced by each draw. Seeding anew for each draw could
    // repeat titles when two draws fall close together.
    std::mt19937 random_{ClockSeed()};

    DI_INJECT(levelMenuAnimator_, exposer_, categoryController_, allCategoryConfigurationScript_, localizationManager_)
    std::shared_ptr<LevelMenuAnimator> levelMenuAnimator_;
    std::shared_ptr<CategoryCompletedAnimationExposer> exposer_;
    std::shared_ptr<Categories> categoryController_;
    std::shared_ptr<AllCategoryConfigurationScript> allCategoryConfigurationScript_;
    std::shared_ptr<data::ILocalizationManager> localizationManager_;
};

}  // namespace baselode
