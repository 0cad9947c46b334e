/*
 * Listens to won levels and to content unlocks, and turns each into an item naming what to animate
 * and how. Both paths end in one shared reactive property, which the level list reads through the
 * controller's contract. A win may publish twice, first for the level and then for its category;
 * an unlock publishes at most once. Items are not queued, so a reader that subscribes late finds
 * just the latest.
 */
#pragma once

#include <memory>

#include <fmt/format.h>

#include "contracts/data/game_configuration.h"
#include "contracts/data/user_save_data.h"
#include "contracts/levels/level_helpers.h"
#include "contracts/levels/list_item_animation.h"
#include "contracts/levels/unlockable_content.h"
#include "contracts/screens/level_flow_streams.h"
#include "framework/abstract_controller.h"
#include "framework/di_container_extensions.h"
#include "platform/di/injection.h"
#include "platform/engine/log.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/operators.h"
#include "platform/rx/subject.h"

namespace levels {

// Turns a first win, a category's last completion and an unlock by the saved-level count into animation orders
// for the level list's tiles, published as the latest one.
template <class TLevelConfigData, class TCategoryConfigData, class TLevelResultData, class TLevelSaveData>
class ListItemAnimationController final : public framework::AbstractController, public IListItemAnimationController {
public:
    using Contracts = di::Contracts<IListItemAnimationController>;
    using CurrentCatalogue =
        rx::IReadOnlyReactiveProperty<data::CurrentGameConfiguration<TLevelConfigData, TCategoryConfigData>>;
    using CurrentSave = rx::IReadOnlyReactiveProperty<data::CurrentUserSaveData<TLevelSaveData>>;

    std::shared_ptr<rx::IReadOnlyReactiveProperty<AnimationItem>> LastAnimationItem() const override {
        return LastItem().AsReadOnly();
    }

protected:
    // Both subscriptions go into Disposable, which ties them to the controller's life; the win
    // handler needs this because it captures `this`.
    void InitializeController() override {
        Disposable->Add(
            rx::From(newLevelCompleted_)
                .Subscribe([this](const screens::EndGameResult<TLevelConfigData, TLevelResultData>& result) {
                    OnWon(result);
                }));
        // The property replays its present value on subscribing. Skipping that one keeps an unlock
        // from before start-up from being animated again.
        Disposable->Add(rx::From(unlockableLevelService_->LastUnlockedContent())
                            .Skip(1)
                            .Subscribe([](const UnlockableContent& content) { OnUnlocked(content); }));
    }

private:
    // One property for the whole process, shared by every instance.
    static rx::ReactiveProperty<AnimationItem>& LastItem() {
        // As a local static it outlives the controllers and keeps its last item, so a new
        // subscriber may first receive an item from an earlier controller. Being inside a class
        // template, it exists once for each set of template arguments.
        static rx::ReactiveProperty<AnimationItem> item;
        return item;
    }

    // The save has already merged the game, so the level just won counts towards its category.
    void OnWon(const screens::EndGameResult<TLevelConfigData, TLevelResultData>& result) {
        const auto& level = result.CompletedLevel;
        if (!level)
            return;
        // Published before the category is looked at, so the tile is animated even when the
        // configuration or the save is absent. The forced notification lets the same level be
        // announced twice in a row.
        LastItem().SetValueAndForceNotify(AnimationItem{level->Id(), AnimationType::LevelCompleted});
        // Both the injected property and the pointer inside its value may be null; either case
        // ends the work after the level's own item.
        const auto catalogue = gameConfiguration_ ? gameConfiguration_->Value().Configuration : nullptr;
        const auto save = userSaveData_ ? userSaveData_->Value().UserSaveData : nullptr;
        if (!catalogue || !save)
            return;
        // If A holds a1 and a2 and the save has both completed, winning a2 publishes a2 as
        // LevelCompleted and then A as CategoryCompleted. A category id that the configuration
        // lacks adds nothing.
        const auto category = catalogue->CategoryConfigurations().find(level->CategoryId());
        if (category != catalogue->CategoryConfigurations().end() && category->second &&
            CategoryHelper::IsCategoryCompleted(*category->second, *save))
            LastItem().SetValueAndForceNotify(AnimationItem{level->CategoryId(), AnimationType::CategoryCompleted});
    }

    static void OnUnlocked(const UnlockableContent& content) {
        switch (content.UnlockSource) {
            // An unlock by video gives no item, and the last one stays in place.
            case UnlockSource::RewardedAd:
                return;
            case UnlockSource::CompletedLevels:
                LastItem().SetValueAndForceNotify(
                    AnimationItem{content.Id, AnimationType::LevelUnlockCompletedRequiredLevels});
                return;
            default:
                // The level store holds no other source; a stray one is a bug, said without ending the watch.
                engine::Log::Error(fmt::format("ListItemAnimationController - unlock source {} of {} is out of range",
                                               static_cast<int>(content.UnlockSource), content.Id));
                return;
        }
    }

    DI_INJECT(unlockableLevelService_, newLevelCompleted_, gameConfiguration_, userSaveData_)
    std::shared_ptr<IUnlockableContentService<UnlockableLevel>> unlockableLevelService_;
    // Whether a win is the first is not checked here: each result that carries a level is
    // announced, so the stream decides what counts.
    std::shared_ptr<screens::INewLevelCompletedStream<TLevelConfigData, TLevelResultData>> newLevelCompleted_;
    std::shared_ptr<CurrentCatalogue> gameConfiguration_;
    std::shared_ptr<CurrentSave> userSaveData_;
};

// Binds the list item animations; installed right after the level menu.
template <class TLevelConfigData, class TCategoryConfigData, class TLevelResultData, class TLevelSaveData>
class AnimationsInstaller final : public di::Installer {
public:
    void InstallBindings() override {
        framework::DiContainerExtensions::BindController<
            ListItemAnimationController<TLevelConfigData, TCategoryConfigData, TLevelResultData, TLevelSaveData>>(
            GetContainer());
    }
};

}  // namespace levels
