/*
 * Narrows two injected streams into two requests: a tapped level into a level to play, and a
 * popup's state changes into a wish to quit. Each class states its pipeline in Describe, a filter
 * followed by a projection, and holds nothing but its source. That source has to be injected
 * before Describe is called.
 */
#pragma once

#include <memory>

#include "contracts/levels/level_clicked_info.h"
#include "contracts/screens/back_key_and_quit.h"
#include "contracts/screens/level_flow_streams.h"
#include "contracts/screens/popup_state.h"
#include "framework/abstract_streams.h"
#include "platform/di/injection.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/operators.h"
#include "template/popups/popup_type.h"

namespace baselode {

// The level the player chose to play: only a tap on a playable level. The template has no Replay button, no
// rewarded unlock that plays and no download.
template <class TLevelConfigData>
class WantToPlaySelectedLevelStream final
    : public framework::AbstractHotStream<screens::LevelConfigurationPtr<TLevelConfigData>>,
      public screens::IWantToPlaySelectedLevelStream<TLevelConfigData> {
public:
    using Contracts = di::Contracts<screens::IWantToPlaySelectedLevelStream<TLevelConfigData>>;
    using Level = screens::LevelConfigurationPtr<TLevelConfigData>;
    using ClickedInfo = levels::LevelClickedInfo<TLevelConfigData>;

protected:
    rx::Observable<Level> Describe() override {
        return rx::From(levelClickedController_->LastClickedLevel())
            .Where([](const ClickedInfo& info) {
                // The pointer test keeps a click info that has no level, as before the first tap,
                // from reaching subscribers as a null level. A tap with any other intent emits
                // nothing.
                return info.ClickedLevelIntent == levels::ClickedLevelIntent::LevelIsPlayable &&
                       info.LevelConfiguration != nullptr;
            })
            .Select([](const ClickedInfo& info) { return info.LevelConfiguration; });
    }

private:
    DI_INJECT(levelClickedController_)
    std::shared_ptr<levels::ILevelClickedController<TLevelConfigData>> levelClickedController_;
};

// One quit request each time the template's quit popup closes with Accept.
class WantToQuitApplicationStream final : public framework::AbstractHotStream<screens::WantToQuitApplicationSignal> {
public:
    using Contracts = di::Contracts<rx::IObservable<screens::WantToQuitApplicationSignal>>;

protected:
    rx::Observable<screens::WantToQuitApplicationSignal> Describe() override {
        return rx::From(popupCurrentStateStream_)
            .Where([](const screens::PopupState<PopupType>& state) {
                // All three fields must match in one state value: Accept on another popup gives
                // nothing, and neither does the quit popup closed for another reason. Waiting for
                // Closed means that a state which already carries Accept while the popup is still
                // closing does not count.
                return state.TransitionState == screens::PopupTransitionState::Closed &&
                       state.CustomInfo == PopupType::ApplicationQuit &&
                       state.ClosingReason == screens::PopupClosingReason::Accept;
            })
            .Select([](const screens::PopupState<PopupType>&) { return screens::WantToQuitApplicationSignal{}; });
    }

private:
    DI_INJECT(popupCurrentStateStream_)
    std::shared_ptr<rx::IObservable<screens::PopupState<PopupType>>> popupCurrentStateStream_;
};

}  // namespace baselode
