/*
 * Rebuilds a list of playable categories when loading completes and after an unlock, and answers
 * questions about neighbours by position in that list, wrapping at both ends. Observers read the
 * state through read-only properties; it changes through the setters, the two swipe steps and, for
 * the current category, the loading of a level. The current category is independent of the list,
 * so it may be empty or missing from it, and the neighbour queries allow for that. They throw
 * until a list with at least one category exists.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "contracts/data/game_configuration.h"
#include "contracts/gameplay/startup_signals.h"
#include "contracts/levels/level_service.h"
#include "contracts/levels/unlockable_content.h"
#include "contracts/screens/level_flow_streams.h"
#include "contracts/screens/loaded_level_data.h"
#include "framework/abstract_controller.h"
#include "framework/config_assets.h"
#include "framework/exceptions.h"
#include "framework/optional.h"
#include "platform/di/injection.h"
#include "platform/rx/operators.h"
#include "platform/rx/subject.h"

// The gallery's model of categories: which ones can be browsed, in ring order, which one is current and which
// was current before.

namespace baselode {

// Gathers the aliases in one place, so that the controller and its views use the same types for a
// pair of record types.
template <class TLevelConfigData, class TCategoryConfigData>
struct GalleryCategoryTypes {
    using Category = data::ICategoryConfiguration<TLevelConfigData, TCategoryConfigData>;
    using CategoryPtr = std::shared_ptr<Category>;
    // Empty: no category selected.
    using OptionalCategory = framework::Optional<CategoryPtr>;
    // Null until the first rebuild; a rebuild always sets a new list, so that it always notifies.
    using CategoryList = std::shared_ptr<const std::vector<OptionalCategory>>;
};

// The two swipe steps, which need no knowledge of the records.
class ICategoryNavigation {
public:
    virtual ~ICategoryNavigation() = default;
    // While false, the two swipe steps do nothing.
    virtual bool UpdateEnabled() const = 0;
    // Affects the two swipe steps alone; setting a category directly works either way.
    virtual void SetUpdateEnabled(bool enabled) = 0;
    virtual void SetNextCategoryToCurrent() = 0;
    virtual void SetPreviousCategoryToCurrent() = 0;
};

template <class TLevelConfigData, class TCategoryConfigData>
class ICategoryController : public ICategoryNavigation {
public:
    using Types = GalleryCategoryTypes<TLevelConfigData, TCategoryConfigData>;
    using CategoryPtr = typename Types::CategoryPtr;
    using OptionalCategory = typename Types::OptionalCategory;
    using CategoryList = typename Types::CategoryList;

    virtual ~ICategoryController() = default;

    virtual std::shared_ptr<rx::IReadOnlyReactiveProperty<OptionalCategory>> CurrentCategory() const = 0;
    // What was current before the last SetCurrentCategory; empty until the first call.
    virtual std::shared_ptr<rx::IReadOnlyReactiveProperty<OptionalCategory>> PreviousCategory() const = 0;
    // Null until SetCompletedCategory is called; nothing else in the controller writes it.
    virtual std::shared_ptr<rx::IReadOnlyReactiveProperty<CategoryPtr>> CompletedCategory() const = 0;
    virtual std::shared_ptr<rx::IReadOnlyReactiveProperty<CategoryList>> PlayableCategories() const = 0;
    virtual void SetCurrentCategory(const OptionalCategory& category) = 0;
    virtual void SetCompletedCategory(const CategoryPtr& category) = 0;
    // Both queries leave the state as it is and ignore UpdateEnabled, so a view can walk the ring
    // as far as it likes.
    virtual OptionalCategory GetNextPlayableCategory(const OptionalCategory& category) const = 0;
    virtual OptionalCategory GetPreviousPlayableCategory(const OptionalCategory& category) const = 0;
};

template <class TLevelConfigData, class TCategoryConfigData, class TLevelSaveData>
class CategoryController final : public framework::AbstractController,
                                 public ICategoryController<TLevelConfigData, TCategoryConfigData> {
public:
    using Base = ICategoryController<TLevelConfigData, TCategoryConfigData>;
    using Contracts = di::Contracts<Base, ICategoryNavigation>;
    using CategoryPtr = typename Base::CategoryPtr;
    using OptionalCategory = typename Base::OptionalCategory;
    using CategoryList = typename Base::CategoryList;
    using CurrentCatalogue =
        rx::IReadOnlyReactiveProperty<data::CurrentGameConfiguration<TLevelConfigData, TCategoryConfigData>>;
    using Loaded = screens::LoadedLevelData<TLevelConfigData, TLevelSaveData>;

    // The current category's value while no category is selected.
    static inline const OptionalCategory AllCategories{};

    std::shared_ptr<rx::IReadOnlyReactiveProperty<OptionalCategory>> CurrentCategory() const override {
        return currentCategory_.AsReadOnly();
    }
    std::shared_ptr<rx::IReadOnlyReactiveProperty<OptionalCategory>> PreviousCategory() const override {
        return previousCategory_.AsReadOnly();
    }
    std::shared_ptr<rx::IReadOnlyReactiveProperty<CategoryPtr>> CompletedCategory() const override {
        return completedCategory_.AsReadOnly();
    }
    std::shared_ptr<rx::IReadOnlyReactiveProperty<CategoryList>> PlayableCategories() const override {
        return playableCategories_.AsReadOnly();
    }
    bool UpdateEnabled() const override { return updateEnabled_; }
    void SetUpdateEnabled(bool enabled) override { updateEnabled_ = enabled; }

    void SetCurrentCategory(const OptionalCategory& category) override {
        // Written before the current category, so that an observer of the new current category
        // already finds the matching previous one. Selecting C while B is current gives previous
        // B; selecting C once more gives previous C.
        previousCategory_.SetValue(currentCategory_.Value());
        currentCategory_.SetValue(category);
    }
    void SetCompletedCategory(const CategoryPtr& category) override { completedCategory_.SetValue(category); }

    void SetNextCategoryToCurrent() override {
        // The flag is tested before the ring is asked, so a disabled step does not throw on an
        // empty list either. The step goes through SetCurrentCategory and thereby records the
        // previous category.
        if (updateEnabled_)
            SetCurrentCategory(GetNextPlayableCategory(currentCategory_.Value()));
    }
    void SetPreviousCategoryToCurrent() override {
        if (updateEnabled_)
            SetCurrentCategory(GetPreviousPlayableCategory(currentCategory_.Value()));
    }

    // Around the ring: after the last comes the first. A category that is not in the list (or none) is followed
    // by the first playable category.
    OptionalCategory GetNextPlayableCategory(const OptionalCategory& category) const override {
        const auto& list = NonEmptyList();
        // IndexOf gives -1 for a category that is not found, so next becomes 0, the first entry.
        // In a list of three, index 2 gives 3, which is past the end and wraps to the front.
        const std::ptrdiff_t next = IndexOf(list, category) + 1;
        return next < static_cast<std::ptrdiff_t>(list.size()) ? list[static_cast<std::size_t>(next)] : list.front();
    }
    // Around the ring the other way: a category that is not in the list (or none) is preceded by the last.
    OptionalCategory GetPreviousPlayableCategory(const OptionalCategory& category) const override {
        const auto& list = NonEmptyList();
        // Needs a signed type: index 0 gives -1 and a category that is not found gives -2, and
        // both lead to the last entry.
        const std::ptrdiff_t previous = IndexOf(list, category) - 1;
        return previous >= 0 ? list[static_cast<std::size_t>(previous)] : list.back();
    }

    // Walks the ring from the category of Index 1 and keeps the categories the category rule lets through.
    void UpdatePlayableCategories() {
        const auto& categories = Catalogue().CategoryConfigurations();
        CategoryPtr first;
        // The configurations are keyed by id, so the start of the ring has to be searched for by
        // its Index.
        for (const auto& [id, category] : categories) {
            if (category && category->Index() == 1) {
                first = category;
                break;
            }
        }
        if (!first)
            throw framework::InvalidOperationException("Sequence contains no matching element");
        // The list is built apart and swapped in whole at the end, so a reader still holding the
        // old list sees no change in it. The current category is not adjusted, even if it has
        // dropped out of the new list.
        auto list = std::make_shared<std::vector<OptionalCategory>>();
        CategoryPtr category = first;
        // The test comes after the step because the first category itself has Index 1 and would
        // end the loop at once. The walk relies on NextCategory either running out or leading back
        // to Index 1. With A, B, C in the ring and B not playable, the list becomes A, C.
        do {
            if (categoryService_->IsCategoryPlayable(category->Id()))
                list->push_back(framework::Optionals::Of(category));
            category = category->NextCategory();
        } while (category && category->Index() != 1);
        playableCategories_.SetValue(std::move(list));
    }

protected:
    void InitializeController() override {
        // The swipe steps do nothing until this point, since the field starts as false.
        updateEnabled_ = true;
        // Subscriptions go into Disposable because their handlers capture this and must end with
        // the controller.
        Disposable->Add(rx::From(loadingCompletedStream_).Subscribe([this](rx::Unit) { UpdatePlayableCategories(); }));
        // A blank content is filtered out, so it cannot start a rebuild, which would throw while
        // the game configuration is not loaded.
        Disposable->Add(rx::From(unlockableCategoryService_->LastUnlockedContent())
                            .Where([](const levels::UnlockableContent& content) { return !content.Id.empty(); })
                            .Subscribe([this](const levels::UnlockableContent&) { UpdatePlayableCategories(); }));
        // After a game the gallery lists the category of the level last played; the previous category stays.
        Disposable->Add(rx::From(loadGameLevelStream_).Subscribe([this](const Loaded& loaded) {
            const auto& categories = Catalogue().CategoryConfigurations();
            // Looked up among all configured categories, not in the playable list, so the current
            // category may be one outside the ring; the next step then leads to the first playable
            // category. The property is set directly because SetCurrentCategory would overwrite
            // the previous category.
            const auto found = categories.find(loaded.LevelConfiguration->CategoryId());
            if (found == categories.end())
                throw framework::KeyNotFoundException(loaded.LevelConfiguration->CategoryId());
            currentCategory_.SetValue(framework::Optionals::Of(found->second));
        }));
    }

private:
    // The reference points into the configuration held by the injected property. Callers use it
    // within the same call and do not keep it, since a newly loaded configuration may replace it.
    const data::IGameConfiguration<TLevelConfigData, TCategoryConfigData>& Catalogue() const {
        const auto& configuration = gameConfiguration_->Value().Configuration;
        if (!configuration)
            throw framework::InvalidOperationException("The game configuration is not loaded yet.");
        return *configuration;
    }

    // The navigation queries need a category to go to.
    const std::vector<OptionalCategory>& NonEmptyList() const {
        // A list not built yet and a list without entries are treated alike. The returned
        // reference belongs to the list now in the property and must not be kept across a rebuild.
        const auto& list = playableCategories_.Value();
        if (!list || list->empty())
            throw framework::ArgumentOutOfRangeException("index", "There is no playable category to go to.");
        return *list;
    }

    // The signed result leaves room for -1 as the answer for a missing category, which both
    // neighbour queries build on.
    static std::ptrdiff_t IndexOf(const std::vector<OptionalCategory>& list, const OptionalCategory& category) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i] == category)
                return static_cast<std::ptrdiff_t>(i);
        }
        return -1;
    }

    // Both category properties start out empty, meaning no selection, and the two below them start
    // as null.
    rx::ReactiveProperty<OptionalCategory> currentCategory_;
    rx::ReactiveProperty<OptionalCategory> previousCategory_;
    rx::ReactiveProperty<CategoryPtr> completedCategory_;
    rx::ReactiveProperty<CategoryList> playableCategories_;
    bool updateEnabled_ = false;

    // InitializeController subscribes to three of these, so they have to be injected before it
    // runs.
    DI_INJECT(loadingCompletedStream_, gameConfiguration_, unlockableCategoryService_, categoryService_,
              loadGameLevelStream_)
    std::shared_ptr<gameplay::ILoadingCompletedStream> loadingCompletedStream_;
    std::shared_ptr<CurrentCatalogue> gameConfiguration_;
    std::shared_ptr<levels::IUnlockableContentService<levels::UnlockableCategory>> unlockableCategoryService_;
    std::shared_ptr<levels::ICategoryService> categoryService_;
    std::shared_ptr<screens::ILoadGameLevelStream<TLevelConfigData, TLevelSaveData>> loadGameLevelStream_;
};

}  // namespace baselode
