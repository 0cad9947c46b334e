#pragma once

#include <memory>

#include "contracts/levels/level_clicked_info.h"
#include "contracts/levels/unlockable_content.h"
#include "contracts/screens/level_flow_streams.h"
#include "contracts/screens/menu_state_streams.h"
#include "contracts/screens/popup_state.h"
#include "contracts/screens/popup_type.h"
#include "contracts/ui/click_stream.h"
#include "framework/abstract_streams.h"
#include "platform/di/injection.h"
#include "platform/rx/combining.h"
#include "platform/rx/creation.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/operators.h"
#include "screens/requests/request_identifiers.h"

namespace screens {

// The level the player chose to play: a tap on a playable level, the level screen's Replay button (its first
// click per opening of that screen), a level unlocked by a rewarded video after its tap, and a level whose
// download popup closed with Accept. The last three play the level of the last tap.
template <class TLevelConfigData>
class WantToPlaySelectedLevelStream final
    : public framework::AbstractHotStream<LevelConfigurationPtr<TLevelConfigData>>,
      public IWantToPlaySelectedLevelStream<TLevelConfigData> {
public:
    using Contracts = di::Contracts<IWantToPlaySelectedLevelStream<TLevelConfigData>>;
    using Level = LevelConfigurationPtr<TLevelConfigData>;
    using ClickedInfo = levels::LevelClickedInfo<TLevelConfigData>;

protected:
    rx::Observable<Level> Describe() override {
        const auto lastClicked = levelClickedController_->LastClickedLevel();
        const auto lastClickedLevel = [lastClicked](const auto&) { return lastClicked->Value().LevelConfiguration; };
        const auto replayButton = levelReplayButton_;
        return rx::Merge<Level>(
                   {
                       rx::From(lastClicked)
                           .Where([](const ClickedInfo& info) {
                               return info.ClickedLevelIntent == levels::ClickedLevelIntent::LevelIsPlayable;
                           })
                           .Select([](const ClickedInfo& info) { return info.LevelConfiguration; }),
                       rx::From(currentMenuStateStream_)
                           .Select([](const MenuState& state) { return state.IsOpen(MenuType::LevelMenu); })
                           .DistinctUntilChanged()
                           .SelectLatest([replayButton](bool open) {
                               return open ? replayButton->OnClickAsObservable().Take(1) : rx::Never<rx::Unit>();
                           })
                           .Select(lastClickedLevel),
                       // The entry the store holds when the stream connects is no unlock of this run's taps.
                       rx::From(unlockableLevelService_->LastUnlockedContent())
                           .Skip(1)
                           .Where([lastClicked](const levels::UnlockableContent& entry) {
                               return entry.UnlockSource == levels::UnlockSource::RewardedAd &&
                                      lastClicked->Value().ClickedLevelIntent ==
                                          levels::ClickedLevelIntent::DisplayRewardedAd;
                           })
                           .Select(lastClickedLevel),
                       rx::From(popupStateStream_)
                           .Where([](const PopupState<PopupType>& state) {
                               return state.TransitionState == PopupTransitionState::Closed &&
                                      state.CustomInfo == PopupType::DownloadAssetBundle &&
                                      state.ClosingReason == PopupClosingReason::Accept;
                           })
                           .Select(lastClickedLevel),
                   })
            // A path that reads the last tap before any tap has no level to play.
            .Where([](const Level& level) { return level != nullptr; });
    }

private:
    DI_INJECT(currentMenuStateStream_, levelClickedController_, unlockableLevelService_,
              di::WithId(levelReplayButton_, LevelMenuReplayButton), popupStateStream_)
    std::shared_ptr<ICurrentMenuStateStream> currentMenuStateStream_;
    std::shared_ptr<levels::ILevelClickedController<TLevelConfigData>> levelClickedController_;
    std::shared_ptr<levels::IUnlockableContentService<levels::UnlockableLevel>> unlockableLevelService_;
    std::shared_ptr<ui::IClickStream> levelReplayButton_;
    std::shared_ptr<rx::IObservable<PopupState<PopupType>>> popupStateStream_;
};

}  // namespace screens
