/*
 * Registers the toggle side of the menus in the container: three request streams, then the
 * controllers that react to the resulting switch values. Those controllers inject the preferences
 * controller, the exposer, the advertisement streams and the scene's sources and icons, so the
 * container must be able to resolve these as well.
 */
#include "data/audio/user_preferences_installer.h"

#include "data/audio/audio_source_controllers.h"
#include "data/audio/user_preferences_disabled_icons_controller.h"
#include "data/audio/want_to_toggle_streams.h"
#include "framework/di_container_extensions.h"

namespace data {

void UserPreferencesInstaller::InstallBindings() {
    auto& container = GetContainer();
    framework::DiContainerExtensions::BindStream<WantToToggleMusicStream>(container);
    framework::DiContainerExtensions::BindStream<WantToToggleSoundEffectsStream>(container);
    framework::DiContainerExtensions::BindStream<WantToToggleVibrationsStream>(container);
    framework::DiContainerExtensions::BindController<UserPreferencesDisabledIconsController>(container);
    framework::DiContainerExtensions::BindController<MusicAudioSourceController>(container);
    framework::DiContainerExtensions::BindController<SoundEffectsAudioSourceController>(container);
}

}  // namespace data
