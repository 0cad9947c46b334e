/*
 * Classifies a tapped level and publishes the outcome. Views push the raw level into one property;
 * a subscription made at initialization lets it through only when the menu transition is done, and
 * Decide then weighs the level against the catalogue, the save and the unlock store. The result, a
 * level paired with an intent, comes out through a second, read-only property. When a look-up
 * fails nothing is published, so the previous value stays in place.
 */
#pragma once

#include <memory>
#include <string>

#include <fmt/format.h>

#include "contracts/data/game_configuration.h"
#include "contracts/data/user_save_data.h"
#include "contracts/levels/level_clicked_info.h"
#include "contracts/levels/level_helpers.h"
#include "contracts/levels/unlockable_content.h"
#include "contracts/screens/menu_state.h"
#include "contracts/screens/menu_state_streams.h"
#include "framework/abstract_controller.h"
#include "platform/di/injection.h"
#include "platform/engine/log.h"
#include "platform/rx/operators.h"
#include "platform/rx/subject.h"

namespace baselode {

// Turns a tap on a level tile of the gallery into what it means: play, offer the rewarded unlock, or ask for
// more saved levels. The template has no completed-level viewer, downloads or debug override, and does not
// announce unlocked categories.
template <class TLevelConfigData, class TCategoryConfigData, class TLevelSaveData>
class LevelClickedController final : public framework::AbstractController,
                                     public levels::ILevelClickedController<TLevelConfigData> {
public:
    using Contracts = di::Contracts<levels::ILevelClickedController<TLevelConfigData>>;
    using Level = typename levels::ILevelClickedController<TLevelConfigData>::Level;
    using Info = levels::LevelClickedInfo<TLevelConfigData>;
    using CurrentCatalogue =
        rx::IReadOnlyReactiveProperty<data::CurrentGameConfiguration<TLevelConfigData, TCategoryConfigData>>;
    using CurrentSave = rx::IReadOnlyReactiveProperty<data::CurrentUserSaveData<TLevelSaveData>>;

    // Levels of this category are always playable, whether or not the catalogue holds the category.
    static constexpr const char* ImportedCategoryId = "Imported";

    std::shared_ptr<rx::IReadOnlyReactiveProperty<Info>> LastClickedLevel() const override {
        return lastClickedLevel_.AsReadOnly();
    }
    rx::ReactiveProperty<Level>& LastRawClickedLevel() override { return lastRawClickedLevel_; }

protected:
    // Skip(1) passes over the value the property already holds at subscription, so that only later
    // writes count as taps.
    void InitializeController() override {
        // Taps during a screen change are dropped, not kept.
        Disposable->Add(lastRawClickedLevel_.AsObservable()
                            .Skip(1)
                            .Where([this](const Level&) {
                                // The state is read at the moment of each tap, so a tap is judged
                                // by the transition then under way.
                                return menuStateController_->CurrentMenuState()->Value().TransitionState ==
                                       screens::TransitionState::Done;
                            })
                            .Subscribe([this](const Level& level) {
                                // Decide dereferences the level, so a null one stops here.
                                if (level)
                                    Decide(level);
                            }));
    }

private:
    // Null when no catalogue property was injected or it holds no configuration yet. The pointer
    // is borrowed from the property's current value: use it within the call and don't store it.
    const data::IGameConfiguration<TLevelConfigData, TCategoryConfigData>* Catalogue() const {
        return gameConfiguration_ ? gameConfiguration_->Value().Configuration.get() : nullptr;
    }
    const data::UserSaveData<TLevelSaveData>* Save() const {
        return userSaveData_ ? userSaveData_->Value().UserSaveData.get() : nullptr;
    }

    void Decide(const Level& level) {
        // Must stay ahead of the catalogue check, which would reject an imported level whose
        // category is not listed. The tapped object itself is published, since the catalogue may
        // have no entry for it.
        if (level->CategoryId() == ImportedCategoryId) {
            lastClickedLevel_.SetValueAndForceNotify(Info{level, levels::ClickedLevelIntent::LevelIsPlayable});
            return;
        }
        const auto* catalogue = Catalogue();
        if (catalogue == nullptr || !catalogue->CategoryConfigurations().contains(level->CategoryId())) {
            engine::Log::Warning(
                fmt::format("Impossible to find a category (id {}) for level id {}", level->CategoryId(), level->Id()));
            return;
        }
        // The ad offer is what remains when neither branch below applies. For a level that needs 3
        // saved levels and an ad, 2 saved gives MustCompleteMoreLevels even if it is unlocked, 3
        // saved gives DisplayRewardedAd, and 3 saved with the unlock gives LevelIsPlayable.
        levels::ClickedLevelIntent intent = levels::ClickedLevelIntent::DisplayRewardedAd;
        if (levels::LevelHelper::SavedLevelCount(Save()) < level->RequiredCompletedLevels())
            intent = levels::ClickedLevelIntent::MustCompleteMoreLevels;
        else if (!level->RequireAdDisplay() || unlockableLevelService_->HasUnlockedContent(level->Id()))
            intent = levels::ClickedLevelIntent::LevelIsPlayable;

        // The catalogue's own level object.
        const auto entry = catalogue->LevelConfigurations().find(level->Id());
        // Covers both an id the catalogue lacks and an entry that holds a null level.
        if (entry == catalogue->LevelConfigurations().end() || !entry->second) {
            engine::Log::Error("Impossible to find level in LevelClickedController");
            return;
        }
        // Notification is forced because two taps on one level give equal values, and the second
        // must reach the listeners too.
        lastClickedLevel_.SetValueAndForceNotify(Info{entry->second, intent});
    }

    rx::ReactiveProperty<Info> lastClickedLevel_;
    rx::ReactiveProperty<Level> lastRawClickedLevel_;

    DI_INJECT(gameConfiguration_, userSaveData_, unlockableLevelService_, menuStateController_)
    std::shared_ptr<CurrentCatalogue> gameConfiguration_;
    std::shared_ptr<CurrentSave> userSaveData_;
    std::shared_ptr<levels::IUnlockableContentService<levels::UnlockableLevel>> unlockableLevelService_;
    std::shared_ptr<screens::ICurrentMenuStateController> menuStateController_;
};

}  // namespace baselode
