#pragma once

#include <memory>

#include "contracts/ads/ad_show_streams.h"
#include "contracts/ads/interstitial_streams.h"
#include "contracts/screens/menu_state.h"
#include "contracts/screens/menu_state_streams.h"
#include "contracts/screens/want_to_show_interstitial_stream.h"
#include "framework/abstract_controller.h"
#include "platform/di/injection.h"
#include "platform/rx/observable.h"
#include "platform/rx/subject.h"
#include "screens/state/screen_identifiers.h"
#include "screens/state/trampoline.h"
#include "ui/animator/generated/show_hide_ac.h"

namespace screens {

// Owns the one screen state and moves it from screen to screen. Screen requests, the shown states of the
// screens' root animators and the ends of interstitials become intents; each intent gives the next state
// through the transition function, and the state is published when it changes.
//
// Intents are handled one at a time: one that arrives while another is being handled (raised by a subscriber
// of the announcement or of the state being published) waits until that one is done, so every subscriber sees
// every state, in order. It is not a request queue: a request that finds a change under way is announced and
// dropped when its turn comes.
class CurrentMenuStateController final : public framework::AbstractController,
                                         public ICurrentMenuStateController,
                                         public ICurrentMenuStateStream,
                                         public IWantToSetUpForTransitionsStream,
                                         public IWantToShowInterstitialStream {
public:
    using Contracts = di::Contracts<ICurrentMenuStateController, ICurrentMenuStateStream,
                                    IWantToSetUpForTransitionsStream, IWantToShowInterstitialStream>;
    using ShowHideACDispatcher = ui::GeneratedEventDispatcher::ShowHideAC::ShowHideACDispatcher;

    CurrentMenuStateController();

    std::shared_ptr<rx::IReadOnlyReactiveProperty<MenuState>> CurrentMenuState() const override;
    // The state: the present one at once, then every change.
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<MenuState> observer) override;
    // Interstitial show requests for the advertising layer.
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<rx::Unit> observer) override;
    // The announcements of screen requests.
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<PreviousAndCurrentMenu> observer) override;

    // The transition function. Reads nothing but its arguments and, in the two rows that may start an
    // interstitial, whether one is ready. Raises framework::ArgumentOutOfRangeException for a phase outside
    // 2, 4, 6, 8, 16 and, in a known phase, for an intent type outside 1 to 5.
    MenuState GetNextGameStateStatusFromIntent(const MenuState& menuState, const ChangeMenuIntent& intent) const;

protected:
    void InitializeController() override;

private:
    void Handle(const ChangeMenuIntent& intent);
    bool IsInterstitialReady() const;
    rx::Observable<ChangeMenuIntent> Intents() const;

    rx::ReactiveProperty<MenuState> currentMenuState_;
    rx::Subject<PreviousAndCurrentMenu> wantToSetUpForTransitionsSubject_;
    rx::Subject<rx::Unit> wantToShowInterstitialSubject_;
    Trampoline<ChangeMenuIntent> intents_;

    DI_INJECT(di::WithId(loadingMenuDispatcher_, LoadingMenuScreen.AnimationRoot),
              di::WithId(splashMenuDispatcher_, SplashMenuScreen.AnimationRoot),
              di::WithId(levelMenuDispatcher_, LevelMenuScreen.AnimationRoot),
              di::WithId(optionMenuDispatcher_, OptionMenuScreen.AnimationRoot),
              di::WithId(inGameMenuDispatcher_, InGameMenuScreen.AnimationRoot),
              di::WithId(pauseMenuDispatcher_, PauseMenuScreen.AnimationRoot),
              di::WithId(endGameMenuDispatcher_, EndGameMenuScreen.AnimationRoot),
              di::WithId(advertisementMenuDispatcher_, AdvertisementMenuScreen.AnimationRoot),
              wantToDisplaySplashMenuStream_, wantToDisplayOptionMenuStream_, wantToDisplayLevelMenuStream_,
              wantToDisplayInGameMenuStream_, wantToDisplayPauseMenuStream_, wantToDisplayEndGameMenuStream_,
              wantToDisplayAdvertisementMenuStream_, wantToShowExtraInterstitialStream_,
              adIsInterstitialReadyController_, adInterstitialResultStream_)
    std::shared_ptr<ShowHideACDispatcher> loadingMenuDispatcher_;
    std::shared_ptr<ShowHideACDispatcher> splashMenuDispatcher_;
    std::shared_ptr<ShowHideACDispatcher> levelMenuDispatcher_;
    std::shared_ptr<ShowHideACDispatcher> optionMenuDispatcher_;
    std::shared_ptr<ShowHideACDispatcher> inGameMenuDispatcher_;
    std::shared_ptr<ShowHideACDispatcher> pauseMenuDispatcher_;
    std::shared_ptr<ShowHideACDispatcher> endGameMenuDispatcher_;
    std::shared_ptr<ShowHideACDispatcher> advertisementMenuDispatcher_;
    std::shared_ptr<IWantToDisplaySplashMenuStream> wantToDisplaySplashMenuStream_;
    std::shared_ptr<IWantToDisplayOptionMenuStream> wantToDisplayOptionMenuStream_;
    std::shared_ptr<IWantToDisplayLevelMenuStream> wantToDisplayLevelMenuStream_;
    std::shared_ptr<IWantToDisplayInGameMenuStream> wantToDisplayInGameMenuStream_;
    std::shared_ptr<IWantToDisplayPauseMenuStream> wantToDisplayPauseMenuStream_;
    std::shared_ptr<IWantToDisplayEndGameMenuStream> wantToDisplayEndGameMenuStream_;
    std::shared_ptr<IWantToDisplayAdvertisementMenuStream> wantToDisplayAdvertisementMenuStream_;
    std::shared_ptr<ads::IWantToShowExtraInterstitialStream> wantToShowExtraInterstitialStream_;
    std::shared_ptr<ads::IAdIsInterstitialReadyController> adIsInterstitialReadyController_;
    std::shared_ptr<ads::IAdInterstitialResultStream> adInterstitialResultStream_;
};

}  // namespace screens
