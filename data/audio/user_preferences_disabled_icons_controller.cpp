/*
 * Passes each switch value to Show, which replaces that switch's fade and sets its pause-menu
 * icon. A fade empties its own slot when it is killed, so a filled slot marks one that may still
 * run. The callbacks hold references to those member slots, which is why both disposal and
 * destruction kill what is left.
 */
#include "data/audio/user_preferences_disabled_icons_controller.h"

#include <initializer_list>

#include "platform/rx/rx.h"
#include "platform/tween/shortcuts.h"

namespace data {

UserPreferencesDisabledIconsController::~UserPreferencesDisabledIconsController() {
    // A fade must not reach back into a controller that is gone.
    KillFades();
}

void UserPreferencesDisabledIconsController::InitializeController() {
    Disposable->Add(rx::From(vibrationsToggledStream_).Subscribe([this](const VibrationsToggled& vibrations) {
        Show(vibrationTween_, optionsMenuVibrationsFront_, *pauseMenuVibrationsDisabledIcon_, vibrations.Toggled);
    }));
    Disposable->Add(rx::From(musicToggledStream_).Subscribe([this](const MusicToggled& music) {
        Show(musicTween_, optionsMenuMusicFront_, *pauseMenuMusicDisabledIcon_, music.Toggled);
    }));
    Disposable->Add(rx::From(soundEffectsToggledStream_).Subscribe([this](const SoundEffectsToggled& soundEffects) {
        Show(soundTween_, optionsMenuSoundEffectsFront_, *pauseMenuSoundEffectsDisabledIcon_, soundEffects.Toggled);
    }));
    Disposable->Add(rx::Disposable::Create([this] { KillFades(); }));
}

void UserPreferencesDisabledIconsController::Show(framework::Optional<tween::Sequence>& fade,
                                                  const std::shared_ptr<engine::CanvasGroup>& front,
                                                  engine::SceneObject& disabledIcon, bool toggled) {
    // Kill before storing: the old fade's OnKill empties this same slot and would wipe the new
    // sequence if it ran after the assignment.
    if (fade.HasValue)
        fade.Value.Kill();
    fade = framework::Optionals::Of(
        tween::MakeSequence().Append(tween::Fade(front, toggled ? 1.0f : 0.0f, TimeAnim)).OnKill([&fade] {
            fade = framework::Optionals::Empty<tween::Sequence>();
        }));
    // The icon changes at once, without waiting for the fade, and has the opposite sense of the
    // switch.
    disabledIcon.SetActive(!toggled);
}

void UserPreferencesDisabledIconsController::KillFades() {
    // Emptied slots are skipped, so the destructor's call after a disposal finds nothing to kill.
    for (auto* fade : {&vibrationTween_, &musicTween_, &soundTween_}) {
        if (fade->HasValue)
            fade->Value.Kill();
    }
}

}  // namespace data
