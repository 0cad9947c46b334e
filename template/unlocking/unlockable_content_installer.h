/*
 * Unlocks levels in two ways, by a completed rewarded video and by the number of saved levels, and
 * binds the services this relies on. The controller subscribes to both triggers when it is
 * initialized, and each ends in UnlockLogged on the same level service, with a source value that
 * tells the two apart. The level of a video comes from the last click, while the threshold pass
 * reads the catalogue and the save at the moment a game finishes.
 */
#pragma once

#include <exception>
#include <memory>

#include <fmt/format.h>

#include "contracts/ads/ad_show_streams.h"
#include "contracts/data/game_configuration.h"
#include "contracts/data/user_save_data.h"
#include "contracts/levels/level_clicked_info.h"
#include "contracts/levels/level_helpers.h"
#include "contracts/levels/unlockable_content.h"
#include "contracts/screens/game_completed_stream.h"
#include "framework/abstract_controller.h"
#include "framework/di_container_extensions.h"
#include "levels/unlockable/unlockable_content_service.h"
#include "levels/unlocking/unlock_controllers.h"
#include "platform/di/container.h"
#include "platform/di/injection.h"
#include "platform/rx/observable.h"
#include "platform/rx/operators.h"
#include "template/records/rewarded_ad_source_type.h"

namespace baselode {

// Unlocks the last clicked level when its LevelUnlock video completes, and every level whose saved-level
// threshold a finished game reaches, a level that asks for a rewarded video included.
template <class TLevelConfigData, class TCategoryConfigData, class TLevelSaveData, class TLevelResultData>
class LevelUnlockedController final : public framework::AbstractController {
public:
    using CurrentCatalogue =
        rx::IReadOnlyReactiveProperty<data::CurrentGameConfiguration<TLevelConfigData, TCategoryConfigData>>;
    using CurrentSave = rx::IReadOnlyReactiveProperty<data::CurrentUserSaveData<TLevelSaveData>>;
    using Result = ads::AdRewardedResult<RewardedAdSourceType>;

protected:
    void InitializeController() override {
        // The callback holds a bare this, so the subscription must not outlive the controller; it
        // goes into Disposable instead of being dropped.
        Disposable->Add(rx::From(rewardedResults_)
                            .Where([](const Result& result) {
                                return result.SourceInfo == RewardedAdSourceType::LevelUnlock &&
                                       result.ResultType == ads::AdRewardedResultType::Completed;
                            })
                            .Subscribe([this](const Result&) { UnlockLastClickedLevel(); }));
        // The end-game result itself is ignored: whatever result arrives starts the pass, and only
        // the saved count decides what unlocks.
        Disposable->Add(rx::From(gameCompleted_)
                            .Subscribe([this](const screens::EndGameResult<TLevelConfigData, TLevelResultData>&) {
                                UnlockByCompletedLevels();
                            }));
    }

private:
    // The ad result is not asked for a level. The last click is read when the video completes, not
    // when it starts, so it must still be the tap that led to the video.
    void UnlockLastClickedLevel() {
        const auto& level = levelClickedController_->LastClickedLevel()->Value().LevelConfiguration;
        // No tap yet (a video of this source started some other way): nothing to unlock.
        if (!level)
            return;
        levels::detail::UnlockLogged(*unlockableLevelService_, level->Id(), levels::UnlockSource::RewardedAd,
                                     "LevelUnlockedController");
    }

    // The save has merged the finished game before this runs, so the count includes it.
    void UnlockByCompletedLevels() {
        // Null when there is no configuration source or it holds no catalogue yet; the pass then
        // does nothing, and the next finished game tries again.
        const auto catalogue = gameConfiguration_ ? gameConfiguration_->Value().Configuration : nullptr;
        if (!catalogue)
            return;
        const auto count = levels::LevelHelper::SavedLevelCount(userSaveData_->Value().UserSaveData.get());
        for (const auto& [id, level] : catalogue->LevelConfigurations()) {
            // A requirement of 0 means no threshold. With a count of 5, levels requiring 3 and 5
            // unlock, while those requiring 0 or 6 do not. Levels unlocked after an earlier game
            // match again each time, so the unlock call has to accept repeats.
            if (level && level->RequiredCompletedLevels() > 0 && level->RequiredCompletedLevels() <= count)
                levels::detail::UnlockLogged(*unlockableLevelService_, level->Id(),
                                             levels::UnlockSource::CompletedLevels, "LevelUnlockedController");
        }
    }

    DI_INJECT(unlockableLevelService_, rewardedResults_, levelClickedController_, gameCompleted_, userSaveData_,
              gameConfiguration_)
    std::shared_ptr<levels::IUnlockableContentService<levels::UnlockableLevel>> unlockableLevelService_;
    std::shared_ptr<ads::IAdRewardedResultStream<RewardedAdSourceType>> rewardedResults_;
    std::shared_ptr<levels::ILevelClickedController<TLevelConfigData>> levelClickedController_;
    std::shared_ptr<screens::IGameCompletedStream<TLevelConfigData, TLevelResultData>> gameCompleted_;
    std::shared_ptr<CurrentSave> userSaveData_;
    std::shared_ptr<CurrentCatalogue> gameConfiguration_;
};

// The two stores, the level rule and the stores' loading. The template unlocks no category: its category store
// is loaded and read, never written.
template <class TLevelConfigData, class TCategoryConfigData, class TLevelSaveData, class TLevelResultData>
class UnlockableContentInstaller final : public di::Installer {
public:
    void InstallBindings() override {
        using Extensions = framework::DiContainerExtensions;
        auto& container = GetContainer();
        Extensions::BindService<levels::UnlockableCategoryService>(container);
        Extensions::BindService<levels::UnlockableLevelService>(container);
        // The four type arguments must be those the streams and properties are bound with, since
        // other arguments name different contract types.
        Extensions::BindController<
            LevelUnlockedController<TLevelConfigData, TCategoryConfigData, TLevelSaveData, TLevelResultData>>(
            container);
        Extensions::BindController<levels::InitializeUnlockableContentsController>(container);
    }
};

}  // namespace baselode
