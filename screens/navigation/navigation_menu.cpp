/*
 * Applies a state to the bar by fading canvas groups side by side and switching which of them take
 * input. SetState makes the groups inert at once, and the sequence's end action gives input back
 * to two of them if the state was Home. Allowed judges clicks by the stored state alone, so it
 * does not wait for a fade. The money label is fed separately, by a subscription opened in Start
 * and closed in OnDestroy.
 */
#include "screens/navigation/navigation_menu.h"

#include <string>
#include <vector>

#include "framework/exceptions.h"
#include "platform/engine/log.h"
#include "platform/rx/rx.h"
#include "platform/tween/shortcuts.h"

namespace screens {

namespace {

struct Fade {
    std::shared_ptr<engine::CanvasGroup> group;
    float alpha;
};

}  // namespace

void NavigationMenu::SetState(NavigationMenuStateEnum state) {
    using enum NavigationMenuStateEnum;
    if (state == None) {
        engine::Log::Error("NavigationMenu: Error, no button selected");
        currentState_ = None;
        return;
    }
    // The check comes before anything is touched: 6 throws and leaves the state, the running fade
    // and the groups as they were.
    const auto value = static_cast<std::int32_t>(state);
    if (value < 0 || value > 5)
        throw framework::ArgumentOutOfRangeException("button", std::to_string(value), "Unknown navigation menu state");

    // The kill must precede the reset below: it runs the end action, and that of a Home fade makes
    // two groups interactive again.
    if (currentSequence_)
        currentSequence_->Kill();  // where it stands: not completed
    for (const auto& group : {settingsCanvas, homeRightCanvas, homeLeftCanvas, moneyCanvas, missionsCanvas})
        SetInteractable(group, false);

    std::vector<Fade> fades;
    switch (state) {
        case Settings:
        case InGame:
            fades = {{homeRightCanvas, 0.0f}, {homeLeftCanvas, 0.0f}, {settingsCanvas, 0.0f}, {missionsCanvas, 0.0f}};
            break;
        case Home:
            fades = {{homeRightCanvas, 0.0f}, {homeLeftCanvas, 0.0f}, {settingsCanvas, 1.0f}, {missionsCanvas, 1.0f}};
            break;
        case Missions:
            fades = {{settingsCanvas, 0.0f}};
            break;
        case InGameSoftAnimation:
            fades = {{missionsCanvas, 1.0f}};
            break;
        case None:
            break;
    }
    tween::Sequence sequence = tween::MakeSequence();
    // Every fade is inserted at 0, so they run in parallel; a group the state does not list keeps
    // its alpha.
    for (const auto& fade : fades)
        sequence.Insert(0.0f, tween::Fade(fade.group, fade.alpha, timeTransition));
    const std::uint64_t id = ++lastSequenceId_;
    // Runs when the sequence ends and when it is stopped.
    sequence.OnKill([this, state, id, alive = std::weak_ptr<bool>(alive_)] {
        if (alive.expired())
            return;
        if (state == Home) {
            SetInteractable(settingsCanvas, true);
            SetInteractable(missionsCanvas, true);
        }
        // An unstored InGame fade with id 1 may end while Home's id 2 is stored; the ids differ,
        // so Home can still be stopped.
        if (currentSequenceId_ == id) {
            currentSequence_.reset();
            currentSequenceId_ = 0;
        }
    });
    if (state == Settings || state == Home || state == Missions) {
        currentSequence_ = sequence;
        currentSequenceId_ = id;
    }
    currentState_ = state;
}

bool NavigationMenu::Allowed(NavigationMenuButtonEnum button) const {
    switch (button) {
        case NavigationMenuButtonEnum::Settings:
        case NavigationMenuButtonEnum::Missions:
            return currentState_ == NavigationMenuStateEnum::Home;
        case NavigationMenuButtonEnum::Home:
            return currentState_ == NavigationMenuStateEnum::Settings;
        default:
            return false;
    }
}

void NavigationMenu::Start() {
    moneySubscription_ = rx::From(userAttributesUpdateStream_).Subscribe([this](const gameplay::UserAttributes&) {
        moneyText->SetText(localizationManager_->GetNumberStringFormat(
            static_cast<double>(userAttributesController_->MoneyCurrentValue())));
    });
}

void NavigationMenu::OnDestroy() {
    if (moneySubscription_)
        moneySubscription_->Dispose();
    // Reaches only a stored fade; the InGame and InGameSoftAnimation fades rely on the alive_
    // check in their end action.
    if (currentSequence_)
        currentSequence_->Kill();
}

void NavigationMenu::SetInteractable(const std::shared_ptr<engine::CanvasGroup>& group, bool on) {
    group->SetInteractable(on);
    group->SetBlocksRaycasts(on);
}

}  // namespace screens
