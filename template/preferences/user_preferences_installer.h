#pragma once

#include "data/audio/audio_source_controllers.h"
#include "data/audio/user_preferences_disabled_icons_controller.h"
#include "data/audio/want_to_toggle_streams.h"
#include "framework/di_container_extensions.h"
#include "platform/di/container.h"
#include "template/records/rewarded_ad_source_type.h"

namespace baselode {

// The template's music and sound-effect sources: the game's, silenced during the template's rewarded videos.
class MusicAudioSourceController final : public data::AudioSourceController<data::MusicSource, RewardedAdSourceType> {};
class SoundEffectsAudioSourceController final
    : public data::SoundEffectsAudioSourceControllerBase<RewardedAdSourceType> {};

// The menus' switch buttons and what the switches drive, as in the game, over the template's rewarded tags.
class UserPreferencesInstaller final : public di::Installer {
public:
    void InstallBindings() override {
        using Extensions = framework::DiContainerExtensions;
        di::Container& container = GetContainer();
        Extensions::BindStream<data::WantToToggleMusicStream>(container);
        Extensions::BindStream<data::WantToToggleSoundEffectsStream>(container);
        Extensions::BindStream<data::WantToToggleVibrationsStream>(container);
        Extensions::BindController<data::UserPreferencesDisabledIconsController>(container);
        Extensions::BindController<MusicAudioSourceController>(container);
        Extensions::BindController<SoundEffectsAudioSourceController>(container);
    }
};

}  // namespace baselode
