/*
 * Moves the screen state through its phases. InitializeController() feeds the merged intents to a
 * trampoline, which hands them one by one to Handle(), and that stores what the transition
 * function returns. An ordinary change goes from Done to Closing | Opening and back to Done once
 * the target reports that it is shown. With a wished and ready interstitial it first enters
 * TryingToShowInterstitial; publishing that phase sends the show request, and the result comes
 * back as another intent.
 */
#include "screens/state/current_menu_state_controller.h"

#include <cstdint>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "framework/exceptions.h"
#include "platform/rx/rx.h"

namespace screens {

namespace {

// The phases as numbers, so that the combined phase 6 has a case of its own.
constexpr std::int32_t kClosing = static_cast<std::int32_t>(TransitionState::Closing);
constexpr std::int32_t kOpening = static_cast<std::int32_t>(TransitionState::Opening);
constexpr std::int32_t kClosingAndOpening = kClosing | kOpening;
constexpr std::int32_t kDone = static_cast<std::int32_t>(TransitionState::Done);
constexpr std::int32_t kTryingToShowInterstitial = static_cast<std::int32_t>(TransitionState::TryingToShowInterstitial);

// Compares whole values and not single bits: Opening | Done is 4 | 8 = 12 and is refused, although
// both bits are known.
bool IsKnownPhase(std::int32_t phase) {
    return phase == kClosing || phase == kOpening || phase == kClosingAndOpening || phase == kDone ||
           phase == kTryingToShowInterstitial;
}

// A range test, so it depends on the numeric order of the enumerators. SetUp lies outside the
// range, which is why Handle() replaces it before asking for the next state.
bool IsKnownIntentType(ChangeMenuIntentType type) {
    const auto value = static_cast<std::int32_t>(type);
    return value >= static_cast<std::int32_t>(ChangeMenuIntentType::OpenAnimationFinished) &&
           value <= static_cast<std::int32_t>(ChangeMenuIntentType::CloseAndOpenAnimationFinished);
}

MenuState WithPhase(MenuState state, TransitionState phase) {
    state.TransitionState = phase;
    return state;
}

}  // namespace

// The handler captures this, but intents are posted only from the subscription made in
// InitializeController(), when all members exist.
CurrentMenuStateController::CurrentMenuStateController()
    : currentMenuState_(MenuState::Start()), intents_([this](const ChangeMenuIntent& intent) { Handle(intent); }) {}

// Hands out a read-only view, which keeps Handle() the single place that sets the state.
std::shared_ptr<rx::IReadOnlyReactiveProperty<MenuState>> CurrentMenuStateController::CurrentMenuState() const {
    return currentMenuState_.AsReadOnly();
}

rx::Subscription CurrentMenuStateController::Subscribe(rx::ObserverPtr<MenuState> observer) {
    return currentMenuState_.Subscribe(std::move(observer));
}

// Backed by a subject, which replays nothing: a late subscriber misses earlier requests, unlike a
// subscriber to the state.
rx::Subscription CurrentMenuStateController::Subscribe(rx::ObserverPtr<rx::Unit> observer) {
    return wantToShowInterstitialSubject_.Subscribe(std::move(observer));
}

rx::Subscription CurrentMenuStateController::Subscribe(rx::ObserverPtr<PreviousAndCurrentMenu> observer) {
    return wantToSetUpForTransitionsSubject_.Subscribe(std::move(observer));
}

void CurrentMenuStateController::InitializeController() {
    // Extra interstitials bypass the state machine. A result that arrives while the phase is Done
    // becomes an intent that changes nothing.
    Disposable->Add(rx::From(wantToShowExtraInterstitialStream_).Subscribe([this](rx::Unit) {
        wantToShowInterstitialSubject_.OnNext(rx::Unit{});
    }));
    // The request is sent while the phase is being published, that is, inside Handle(). A result
    // that comes back at once is therefore queued by the trampoline until this publication is
    // over.
    Disposable->Add(currentMenuState_.AsObservable()
                        .Where([](const MenuState& state) {
                            return state.TransitionState == TransitionState::TryingToShowInterstitial;
                        })
                        .Subscribe([this](const MenuState&) { wantToShowInterstitialSubject_.OnNext(rx::Unit{}); }));
    // Connected last, so that the subscription that requests interstitials is already in place
    // when the first intent can change the state.
    Disposable->Add(Intents().Subscribe([this](const ChangeMenuIntent& intent) { intents_.Post(intent); }));
}

rx::Observable<ChangeMenuIntent> CurrentMenuStateController::Intents() const {
    // Builds one mapper per screen. It emits SetUp, not BeginTransition, so that Handle()
    // announces the request first.
    const auto request = [](MenuType menu) {
        return [menu](const WantToDisplayMenuParameters& parameters) {
            return ChangeMenuIntent{menu, ChangeMenuIntentType::SetUp, parameters.WantToDisplayInterstitial};
        };
    };
    // The intent type must fit the phase in which the screen is awaited. The loading screen is
    // current in the start state, whose phase is Opening, so it reports OpenAnimationFinished; the
    // others are reached through Closing | Opening.
    const auto shown = [](const std::shared_ptr<ShowHideACDispatcher>& dispatcher, MenuType menu,
                          ChangeMenuIntentType type) {
        return dispatcher->BaseLayerShownEnterSubject.AsObservable().Select([menu, type](rx::Unit) {
            return ChangeMenuIntent{menu, type, false};
        });
    };
    const auto state = currentMenuState_.AsReadOnly();
    std::vector<rx::Observable<ChangeMenuIntent>> sources{
        rx::From(wantToDisplaySplashMenuStream_).Select(request(MenuType::SplashMenu)),
        rx::From(wantToDisplayOptionMenuStream_).Select(request(MenuType::OptionMenu)),
        rx::From(wantToDisplayLevelMenuStream_).Select(request(MenuType::LevelMenu)),
        rx::From(wantToDisplayInGameMenuStream_).Select(request(MenuType::InGameMenu)),
        rx::From(wantToDisplayPauseMenuStream_).Select(request(MenuType::PauseMenu)),
        rx::From(wantToDisplayEndGameMenuStream_).Select(request(MenuType::EndGameMenu)),
        rx::From(wantToDisplayAdvertisementMenuStream_).Select(request(MenuType::AdvertisementMenu)),
        shown(loadingMenuDispatcher_, MenuType::LoadingMenu, ChangeMenuIntentType::OpenAnimationFinished),
        shown(splashMenuDispatcher_, MenuType::SplashMenu, ChangeMenuIntentType::CloseAndOpenAnimationFinished),
        shown(levelMenuDispatcher_, MenuType::LevelMenu, ChangeMenuIntentType::CloseAndOpenAnimationFinished),
        shown(optionMenuDispatcher_, MenuType::OptionMenu, ChangeMenuIntentType::CloseAndOpenAnimationFinished),
        shown(inGameMenuDispatcher_, MenuType::InGameMenu, ChangeMenuIntentType::CloseAndOpenAnimationFinished),
        shown(pauseMenuDispatcher_, MenuType::PauseMenu, ChangeMenuIntentType::CloseAndOpenAnimationFinished),
        shown(endGameMenuDispatcher_, MenuType::EndGameMenu, ChangeMenuIntentType::CloseAndOpenAnimationFinished),
        shown(advertisementMenuDispatcher_, MenuType::AdvertisementMenu,
              ChangeMenuIntentType::CloseAndOpenAnimationFinished),
        // The screen current when the result arrives, so leaving the interstitial keeps the target screen.
        rx::From(adInterstitialResultStream_).Select([state](ads::AdInterstitialResultType) {
            return ChangeMenuIntent{state->Value().Current, ChangeMenuIntentType::InterstitialFinished, false};
        }),
    };
    return rx::Merge(std::move(sources));
}

// Runs for one intent at a time. With SplashMenu shown, a request for InGameMenu announces
// {SplashMenu, InGameMenu}, becomes BeginTransition and then yields {SplashMenu, InGameMenu,
// Closing | Opening}.
void CurrentMenuStateController::Handle(const ChangeMenuIntent& intent) {
    ChangeMenuIntent next = intent;
    if (next.IntentType == ChangeMenuIntentType::SetUp) {
        // Announced before the change is computed, whether or not the machine takes it.
        wantToSetUpForTransitionsSubject_.OnNext(PreviousAndCurrentMenu{currentMenuState_.Value().Current, next.State});
        next.IntentType = ChangeMenuIntentType::BeginTransition;
    }
    // The state is read again here, after the announcement. An ignored intent gives back an equal
    // state, which the property does not publish.
    currentMenuState_.SetValue(GetNextGameStateStatusFromIntent(currentMenuState_.Value(), next));
}

bool CurrentMenuStateController::IsInterstitialReady() const {
    return adIsInterstitialReadyController_->IsInterstitialReady()->Value();
}

MenuState CurrentMenuStateController::GetNextGameStateStatusFromIntent(const MenuState& menuState,
                                                                       const ChangeMenuIntent& intent) const {
    const TransitionState phase = menuState.TransitionState;
    // The phase is checked before the intent, so when both are bad the error names the phase.
    if (!IsKnownPhase(static_cast<std::int32_t>(phase)))
        throw framework::ArgumentOutOfRangeException(
            "menuState.TransitionState", fmt::format("Unknown menuState TransitionState {0}", ToString(phase)));
    if (!IsKnownIntentType(intent.IntentType))
        throw framework::ArgumentOutOfRangeException(
            "intent.IntentType",
            fmt::format("Unknown intent type {0} menu Current {1} Transition: {2}", ToString(intent.IntentType),
                        ToString(menuState.Current), ToString(phase)));

    switch (static_cast<std::int32_t>(phase)) {
        case kDone:
            // A request for the screen already shown changes nothing: no root would get a Show, and the change
            // would never end.
            if (intent.IntentType == ChangeMenuIntentType::BeginTransition && intent.State != menuState.Current) {
                // The wish is tested first, so readiness is not read for a request without one.
                const bool interstitial = intent.ShowInterstitial && IsInterstitialReady();
                // The old current screen becomes Previous, and Current names the target from here
                // on, before it is shown. The wish is stored as given, even when no interstitial
                // is ready.
                return MenuState{menuState.Current, intent.State,
                                 interstitial ? TransitionState::TryingToShowInterstitial
                                              : TransitionState::Closing | TransitionState::Opening,
                                 intent.ShowInterstitial};
            }
            break;
        case kClosingAndOpening:
            // A shown report from a screen other than the target, such as the one being left, must
            // not end the change.
            if (intent.IntentType == ChangeMenuIntentType::CloseAndOpenAnimationFinished &&
                intent.State == menuState.Current)
                return WithPhase(menuState, TransitionState::Done);
            break;
        case kOpening:
            if (intent.IntentType == ChangeMenuIntentType::OpenAnimationFinished && intent.State == menuState.Current)
                return WithPhase(menuState, TransitionState::Done);
            break;
        case kTryingToShowInterstitial:
            if (intent.IntentType == ChangeMenuIntentType::InterstitialFinished) {
                MenuState next = WithPhase(menuState, TransitionState::Closing | TransitionState::Opening);
                // Takes the screen from the intent and keeps Previous. Intents() fills in the
                // current screen, so the target normally stays the same.
                next.Current = intent.State;
                return next;
            }
            break;
        case kClosing:
            // Here the leaving screen reports, so the intent is matched with Previous. Readiness
            // is read at this point, and only if the stored wish is set.
            if (intent.IntentType == ChangeMenuIntentType::CloseAnimationFinished && intent.State == menuState.Previous)
                return WithPhase(menuState, menuState.TryToShowInterstitial && IsInterstitialReady()
                                                ? TransitionState::TryingToShowInterstitial
                                                : TransitionState::Opening);
            break;
        default:
            break;
    }
    // Pairs of phase and intent that match no case above end here with the state unchanged, which
    // is how a request during a change is dropped.
    return menuState;
}

}  // namespace screens
