#pragma once

#include <memory>

#include "data/preferences/preference_values.h"
#include "framework/abstract_controller.h"
#include "framework/optional.h"
#include "platform/di/injection.h"
#include "platform/engine/canvas.h"
#include "platform/engine/scene_object.h"
#include "platform/rx/observer.h"
#include "platform/tween/tween.h"

namespace data {

// Shows the state of the three switches on the menus: the options menu fades each switch's front group in when
// the switch is on and out when it is off; the pause menu shows each switch's disabled icon exactly while the
// switch is off. A new value kills the fade still running for that switch.
//
// The pause-menu icons are bound as their scene objects, shown by their active flag.
class UserPreferencesDisabledIconsController final : public framework::AbstractController {
public:
    using Contracts = di::Contracts<>;

    // Seconds of a front group's fade.
    static constexpr float TimeAnim = 0.2f;

    ~UserPreferencesDisabledIconsController() override;

protected:
    void InitializeController() override;

private:
    static void Show(framework::Optional<tween::Sequence>& fade, const std::shared_ptr<engine::CanvasGroup>& front,
                     engine::SceneObject& disabledIcon, bool toggled);
    void KillFades();

    DI_INJECT(di::WithId(optionsMenuVibrationsFront_, "OptionsMenu/VibrationsFront"),
              di::WithId(optionsMenuMusicFront_, "OptionsMenu/MusicFront"),
              di::WithId(optionsMenuSoundEffectsFront_, "OptionsMenu/SoundEffectsFront"),
              di::WithId(pauseMenuVibrationsDisabledIcon_, "PauseMenu/VibrationsDisabledIcon"),
              di::WithId(pauseMenuMusicDisabledIcon_, "PauseMenu/MusicDisabledIcon"),
              di::WithId(pauseMenuSoundEffectsDisabledIcon_, "PauseMenu/SoundEffectsDisabledIcon"),
              vibrationsToggledStream_, musicToggledStream_, soundEffectsToggledStream_)
    std::shared_ptr<engine::CanvasGroup> optionsMenuVibrationsFront_;
    std::shared_ptr<engine::CanvasGroup> optionsMenuMusicFront_;
    std::shared_ptr<engine::CanvasGroup> optionsMenuSoundEffectsFront_;
    std::shared_ptr<engine::SceneObject> pauseMenuVibrationsDisabledIcon_;
    std::shared_ptr<engine::SceneObject> pauseMenuMusicDisabledIcon_;
    std::shared_ptr<engine::SceneObject> pauseMenuSoundEffectsDisabledIcon_;
    std::shared_ptr<rx::IObservable<VibrationsToggled>> vibrationsToggledStream_;
    std::shared_ptr<rx::IObservable<MusicToggled>> musicToggledStream_;
    std::shared_ptr<rx::IObservable<SoundEffectsToggled>> soundEffectsToggledStream_;

    // The fade running for each switch; emptied when it ends or is killed.
    framework::Optional<tween::Sequence> vibrationTween_;
    framework::Optional<tween::Sequence> musicTween_;
    framework::Optional<tween::Sequence> soundTween_;
};

}  // namespace data
