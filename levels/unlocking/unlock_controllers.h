/*
 * Turns three kinds of events into unlocks: a completed rewarded video, a finished game and a tap
 * on a category for sale. Two controllers subscribe to those streams when they are initialised and
 * keep the subscriptions in Disposable; their handlers decide whether an event counts and then go
 * through UnlockLogged to the level store or the category store. A third controller loads both
 * stores at start, and the installer binds the stores and the three controllers into one
 * container. The rules hold no state of their own: clicks, save and catalogue are read afresh when
 * an event arrives.
 */
#pragma once

#include <exception>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "contracts/ads/ad_show_streams.h"
#include "contracts/ads/rewarded_ad_source_type.h"
#include "contracts/data/game_configuration.h"
#include "contracts/data/user_save_data.h"
#include "contracts/levels/category_to_unlock_clicked.h"
#include "contracts/levels/level_clicked_info.h"
#include "contracts/levels/level_helpers.h"
#include "contracts/levels/unlockable_content.h"
#include "contracts/screens/game_completed_stream.h"
#include "framework/abstract_controller.h"
#include "framework/di_container_extensions.h"
#include "levels/unlockable/unlockable_content_service.h"
#include "platform/di/injection.h"
#include "platform/engine/log.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/operators.h"
#include "platform/rx/subject.h"

namespace levels {

namespace detail {

// An unlock whose store could not be written unlocked nothing (the store says so by raising); it is logged, and
// the rule keeps listening for the next event.
template <class TMarker>
void UnlockLogged(IUnlockableContentService<TMarker>& store, const std::string& id, UnlockSource source,
                  const char* rule) {
    // Only exceptions derived from std::exception stop here; anything else travels on into the
    // stream that delivered the event. In the loop over the catalogue this means one failed level
    // is logged and the levels after it still get their turn.
    try {
        (void)store.UnlockContent(id, source);
    } catch (const std::exception& error) {
        engine::Log::Error(fmt::format("{} - could not unlock {}: {}", rule, id, error.what()));
    }
}

}  // namespace detail

// Loads both stores when the container starts, before the start-up chain runs.
class InitializeUnlockableContentsController final : public framework::AbstractController {
protected:
    void InitializeController() override {
        // The name becomes part of the file name: the tests find the unlocks in
        // unlocked-Levels.json and unlocked-Categories.json. Changing it would leave the unlocks
        // already saved under the old name unread.
        unlockableLevelService_->Initialize("Levels");
        unlockableCategoryService_->Initialize("Categories");
    }

private:
    DI_INJECT(unlockableLevelService_, unlockableCategoryService_)
    std::shared_ptr<IUnlockableContentService<UnlockableLevel>> unlockableLevelService_;
    std::shared_ptr<IUnlockableContentService<UnlockableCategory>> unlockableCategoryService_;
};

// Unlocks the last clicked level when its rewarded video completes, and every level whose saved-level threshold
// a finished game reaches, except the levels that ask for a rewarded video: those only a video unlocks.
template <class TLevelConfigData, class TCategoryConfigData, class TLevelSaveData, class TLevelResultData>
class LevelUnlockedController final : public framework::AbstractController {
public:
    using CurrentCatalogue =
        rx::IReadOnlyReactiveProperty<data::CurrentGameConfiguration<TLevelConfigData, TCategoryConfigData>>;
    using CurrentSave = rx::IReadOnlyReactiveProperty<data::CurrentUserSaveData<TLevelSaveData>>;

protected:
    void InitializeController() override {
        // Both conditions are needed. A completed video from another source, such as EndGame, must
        // not unlock a level, and neither must a LevelUnlock video that was skipped or failed.
        Disposable->Add(rx::From(rewardedResults_)
                            .Where([](const ads::AdRewardedResult<ads::RewardedAdSourceType>& result) {
                                return result.SourceInfo == ads::RewardedAdSourceType::LevelUnlock &&
                                       result.ResultType == ads::AdRewardedResultType::Completed;
                            })
                            .Subscribe([this](const ads::AdRewardedResult<ads::RewardedAdSourceType>&) {
                                UnlockLastClickedLevel();
                            }));
        // The content of the result is ignored: a finished game is just the signal to count the
        // saved levels again, so a lost game triggers the check as much as a won one.
        Disposable->Add(rx::From(gameCompleted_)
                            .Subscribe([this](const screens::EndGameResult<TLevelConfigData, TLevelResultData>&) {
                                UnlockByCompletedLevels();
                            }));
    }

private:
    // The click is read when the video completes, not when it starts, so the level clicked last by
    // that moment is the one unlocked. Neither its threshold nor RequireAdDisplay is checked here.
    void UnlockLastClickedLevel() {
        const auto& level = levelClickedController_->LastClickedLevel()->Value().LevelConfiguration;
        // No tap yet (a video of this source started some other way): nothing to unlock.
        if (!level)
            return;
        detail::UnlockLogged(*unlockableLevelService_, level->Id(), UnlockSource::RewardedAd,
                             "LevelUnlockedController");
    }

    // The save has merged the finished game before this runs, so the count includes it.
    void UnlockByCompletedLevels() {
        // Without a configuration property, or while it holds no catalogue yet, a finished game
        // unlocks nothing. The next finished game scans the whole catalogue again, so thresholds
        // reached in the meantime are caught up then.
        const auto catalogue = gameConfiguration_ ? gameConfiguration_->Value().Configuration : nullptr;
        if (!catalogue)
            return;
        const auto count = LevelHelper::SavedLevelCount(userSaveData_->Value().UserSaveData.get());
        for (const auto& [id, level] : catalogue->LevelConfigurations()) {
            // With a count of 2, thresholds 1 and 2 pass and 5 does not. The test for a positive
            // threshold keeps out levels with 0 or -1, which the comparison with the count alone
            // would let through. Levels reached in earlier games pass again each time, so the rule
            // relies on the store to treat a repeated unlock as nothing new.
            if (level && level->RequiredCompletedLevels() > 0 && level->RequiredCompletedLevels() <= count &&
                !level->RequireAdDisplay())
                detail::UnlockLogged(*unlockableLevelService_, level->Id(), UnlockSource::CompletedLevels,
                                     "LevelUnlockedController");
        }
    }

    DI_INJECT(unlockableLevelService_, rewardedResults_, levelClickedController_, gameCompleted_, userSaveData_,
              gameConfiguration_)
    std::shared_ptr<IUnlockableContentService<UnlockableLevel>> unlockableLevelService_;
    std::shared_ptr<ads::IAdRewardedResultStream<ads::RewardedAdSourceType>> rewardedResults_;
    std::shared_ptr<ILevelClickedController<TLevelConfigData>> levelClickedController_;
    std::shared_ptr<screens::IGameCompletedStream<TLevelConfigData, TLevelResultData>> gameCompleted_;
    std::shared_ptr<CurrentSave> userSaveData_;
    std::shared_ptr<CurrentCatalogue> gameConfiguration_;
};

// Unlocks a category bought with soft currency; an unaffordable tap unlocks nothing.
template <class TLevelConfigData, class TCategoryConfigData>
class CategoryUnlockedController final : public framework::AbstractController {
protected:
    // The price is neither compared nor charged here: the click already carries the verdict in
    // Affordable. A click without a category is dropped before its Id is read.
    void InitializeController() override {
        Disposable->Add(
            rx::From(categoryClicks_)
                .Subscribe([this](const CategoryAndAffordable<TLevelConfigData, TCategoryConfigData>& click) {
                    if (click.Affordable && click.Category)
                        detail::UnlockLogged(*unlockableCategoryService_, click.Category->Id(),
                                             UnlockSource::SoftCurrency, "CategoryUnlockedController");
                }));
    }

private:
    DI_INJECT(unlockableCategoryService_, categoryClicks_)
    std::shared_ptr<IUnlockableContentService<UnlockableCategory>> unlockableCategoryService_;
    std::shared_ptr<ICategoryToUnlockClickedStream<TLevelConfigData, TCategoryConfigData>> categoryClicks_;
};

// The two stores and the three rules; the composition root installs it.
template <class TLevelConfigData, class TCategoryConfigData, class TLevelSaveData, class TLevelResultData>
class UnlockableContentInstaller final : public di::Installer {
public:
    // The container initialises a batch of objects in the order of their bindings, so moving a
    // line here can change which of these objects is initialised first.
    void InstallBindings() override {
        auto& container = GetContainer();
        framework::DiContainerExtensions::BindService<UnlockableCategoryService>(container);
        framework::DiContainerExtensions::BindService<UnlockableLevelService>(container);
        framework::DiContainerExtensions::BindController<
            CategoryUnlockedController<TLevelConfigData, TCategoryConfigData>>(container);
        framework::DiContainerExtensions::BindController<
            LevelUnlockedController<TLevelConfigData, TCategoryConfigData, TLevelSaveData, TLevelResultData>>(
            container);
        framework::DiContainerExtensions::BindController<InitializeUnlockableContentsController>(container);
    }
};

}  // namespace levels
