/*
 * Sorts a tap on a level into one intent and publishes level and intent together through
 * LastClickedLevel. A tap enters as a write to LastRawClickedLevel, passes the screen-transition
 * filter set up in InitializeController and reaches Decide, whose checks run in a fixed order and
 * stop at the first match. Publish swaps the tapped object for the catalogue's own, while an
 * imported level can go out as tapped. The last unlocked category is a second input that feeds the
 * same output with LevelJustUnlocked. When the category or the level cannot be found, nothing is
 * published.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "contracts/data/game_configuration.h"
#include "contracts/data/user_save_data.h"
#include "contracts/levels/assets_service.h"
#include "contracts/levels/level_clicked_info.h"
#include "contracts/levels/level_helpers.h"
#include "contracts/levels/level_service.h"
#include "contracts/levels/unlockable_content.h"
#include "contracts/screens/menu_state.h"
#include "contracts/screens/menu_state_streams.h"
#include "framework/abstract_controller.h"
#include "platform/di/injection.h"
#include "platform/engine/log.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/operators.h"
#include "platform/rx/subject.h"
#include "platform/rx/timed.h"

namespace levels {

// Turns a tap on a level of the level list into what the tap means, and announces the first level of a category
// that has just been unlocked. Every reaction to a tap watches LastClickedLevel and picks its intents.
template <class TLevelConfigData, class TCategoryConfigData, class TLevelSaveData>
class LevelClickedController final : public framework::AbstractController,
                                     public ILevelClickedController<TLevelConfigData> {
public:
    using Contracts = di::Contracts<ILevelClickedController<TLevelConfigData>>;
    using Level = typename ILevelClickedController<TLevelConfigData>::Level;
    using Info = LevelClickedInfo<TLevelConfigData>;
    using CurrentCatalogue =
        rx::IReadOnlyReactiveProperty<data::CurrentGameConfiguration<TLevelConfigData, TCategoryConfigData>>;
    using CurrentSave = rx::IReadOnlyReactiveProperty<data::CurrentUserSaveData<TLevelSaveData>>;

    // The "Imported" category's levels are always playable: a level from outside the catalogue can be started.
    static constexpr const char* ImportedCategoryId = "Imported";

    // The debug options' CanPlayLockLevel: while set, the saved-level threshold no longer blocks a tap. Kept for
    // the process, never stored.
    static inline bool allowPlayLockeLevel = false;

    // Hands out a read-only view, so a decision can be written only from inside this class.
    std::shared_ptr<rx::IReadOnlyReactiveProperty<Info>> LastClickedLevel() const override {
        return lastClickedLevel_.AsReadOnly();
    }
    // The mutable reference is the entrance for taps. Callers write with SetValueAndForceNotify,
    // so that a second tap on the same level still counts as a new one.
    rx::ReactiveProperty<Level>& LastRawClickedLevel() override { return lastRawClickedLevel_; }

protected:
    // Skip(1) discards the value that the property emits on subscription, which is no tap. The
    // transition state is read when the tap arrives, so the filter judges each tap by the screen
    // of that moment.
    void InitializeController() override {
        // Taps during a screen change are dropped, not kept.
        Disposable->Add(lastRawClickedLevel_.AsObservable()
                            .Skip(1)
                            .Where([this](const Level&) {
                                return menuStateController_->CurrentMenuState()->Value().TransitionState ==
                                       screens::TransitionState::Done;
                            })
                            .Subscribe([this](const Level& level) {
                                // A null level must stop here, because Decide dereferences its
                                // argument at once.
                                if (level)
                                    Decide(level);
                            }));
        // One frame later, so that the level list has rebuilt its rows for the unlocked category.
        Disposable->Add(rx::From(unlockableCategoryService_->LastUnlockedContent())
                            .Where([](const UnlockableContent& content) { return !content.Id.empty(); })
                            .DelayFrame(1)
                            .Subscribe([this](const UnlockableContent& content) { AnnounceUnlocked(content.Id); }));
    }

private:
    // The pointer is borrowed from the property's current value. Fetch it again for each use
    // instead of storing it, since the property can move on to another configuration.
    const data::IGameConfiguration<TLevelConfigData, TCategoryConfigData>* Catalogue() const {
        return gameConfiguration_ ? gameConfiguration_->Value().Configuration.get() : nullptr;
    }
    // A null result is passed to SavedLevelCount as it is.
    const data::UserSaveData<TLevelSaveData>* Save() const {
        return userSaveData_ ? userSaveData_->Value().UserSaveData.get() : nullptr;
    }

    // The order of the checks is part of the result: completed, imported, locked by count, locked
    // by ad, then the download state. Each step returns, so one tap publishes at most one intent.
    void Decide(const Level& level) {
        const auto* catalogue = Catalogue();
        // Imported levels pass through this check too: if the catalogue has no "Imported"
        // category, their tap ends in the warning.
        if (catalogue == nullptr || !catalogue->CategoryConfigurations().contains(level->CategoryId())) {
            engine::Log::Warning(
                fmt::format("Impossible to find a category (id {}) for level id {}", level->CategoryId(), level->Id()));
            return;
        }
        // Completion alone is not enough. A completed level that is not downloaded falls through
        // to the lock checks and, if none applies, ends as MustBeDownloaded.
        if (levelService_->IsLevelCompleted(*level) && assetsService_->IsLevelAlreadyDownloaded(*level, true)) {
            Publish(*level, ClickedLevelIntent::LevelIsCompleted);
            return;
        }
        // Placed ahead of the threshold, ad and download checks, so an imported level that
        // requires 9 saved levels starts even with none saved.
        if (level->CategoryId() == ImportedCategoryId) {
            // The tapped object itself: no look-up, so a level the catalogue does not list still starts.
            lastClickedLevel_.SetValueAndForceNotify(Info{level, ClickedLevelIntent::LevelIsPlayable});
            return;
        }
        // The comparison is strict: with 3 levels required, 2 saved ones block the tap and 3 let
        // it through.
        if (LevelHelper::SavedLevelCount(Save()) < level->RequiredCompletedLevels() && !allowPlayLockeLevel) {
            Publish(*level, ClickedLevelIntent::MustCompleteMoreLevels);
            return;
        }
        // Once the level's id is recorded as unlocked, the ad is no longer asked for and the tap
        // goes on to the download check.
        if (level->RequireAdDisplay() && !unlockableLevelService_->HasUnlockedContent(level->Id())) {
            Publish(*level, ClickedLevelIntent::DisplayRewardedAd);
            return;
        }
        Publish(*level, assetsService_->IsLevelAlreadyDownloaded(*level, true) ? ClickedLevelIntent::LevelIsPlayable
                                                                               : ClickedLevelIntent::MustBeDownloaded);
    }

    // The catalogue's own level object with the intent.
    void Publish(const data::ILevelConfiguration<TLevelConfigData>& level, ClickedLevelIntent intent) {
        // The look-up goes by id because the tapped object may stem from an earlier catalogue;
        // subscribers then get the current object.
        const auto* catalogue = Catalogue();
        Level found;
        if (catalogue != nullptr) {
            const auto entry = catalogue->LevelConfigurations().find(level.Id());
            if (entry != catalogue->LevelConfigurations().end())
                found = entry->second;
        }
        // Covers a null catalogue, an id it does not list and an entry that holds a null level.
        if (!found) {
            engine::Log::Error("Impossible to find level in LevelClickedController");
            return;
        }
        // Forced, because tapping the same level twice gives an equal value that still has to
        // reach the subscribers.
        lastClickedLevel_.SetValueAndForceNotify(Info{found, intent});
    }

    // Called a frame after the unlock, so the catalogue used is the one current at that later
    // moment.
    void AnnounceUnlocked(const std::string& categoryId) {
        const auto* catalogue = Catalogue();
        if (catalogue == nullptr)
            return;
        for (const auto& [id, level] : catalogue->LevelConfigurations()) {
            // First means first in the container's iteration order. If no level carries the
            // category id, the loop ends without publishing.
            if (level && level->CategoryId() == categoryId) {
                lastClickedLevel_.SetValueAndForceNotify(Info{level, ClickedLevelIntent::LevelJustUnlocked});
                return;
            }
        }
    }

    // Starts as a default Info, which a subscriber must skip if it wants decisions only.
    rx::ReactiveProperty<Info> lastClickedLevel_;
    rx::ReactiveProperty<Level> lastRawClickedLevel_;

    DI_INJECT(gameConfiguration_, userSaveData_, unlockableCategoryService_, unlockableLevelService_,
              menuStateController_, levelService_, assetsService_)
    std::shared_ptr<CurrentCatalogue> gameConfiguration_;
    std::shared_ptr<CurrentSave> userSaveData_;
    std::shared_ptr<IUnlockableContentService<UnlockableCategory>> unlockableCategoryService_;
    std::shared_ptr<IUnlockableContentService<UnlockableLevel>> unlockableLevelService_;
    std::shared_ptr<screens::ICurrentMenuStateController> menuStateController_;
    std::shared_ptr<ILevelService<TLevelConfigData>> levelService_;
    std::shared_ptr<IAssetsService<TLevelConfigData>> assetsService_;
};

}  // namespace levels
