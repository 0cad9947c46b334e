#pragma once

#include <memory>
#include <vector>

#include "contracts/ads/ad_show_streams.h"
#include "contracts/ads/rewarded_ad_source_type.h"
#include "contracts/screens/want_to_show_interstitial_stream.h"
#include "data/audio/audio_exposer.h"
#include "data/preferences/preference_values.h"
#include "data/preferences/user_account_and_preferences_controller.h"
#include "framework/abstract_controller.h"
#include "platform/di/injection.h"
#include "platform/engine/audio.h"
#include "platform/rx/rx.h"

namespace data {

// The game's music source follows the music switch, and is silenced while a full-screen advertisement is asked
// for or shown: each interstitial or rewarded request disables it, each of their results puts it back to the
// switch. The switch itself also drives the mixer's music volume. Switching music off disables the source before
// the mixer fades, so it goes quiet at once; the fade is heard only when music comes on.
class MusicAudioSourceController final : public framework::AbstractController {
public:
    using Contracts = di::Contracts<>;

protected:
    void InitializeController() override;

private:
    DI_INJECT(di::WithId(audioSource, "Game/MainMusicAudioSource"), musicToggledStream,
              userAccountAndPreferencesController, wantToShowInterstitialStream, wantToShowRewardedStream,
              adRewardedResultStream, adInterstitialResultStream, audioExposer)
    std::shared_ptr<engine::AudioSource> audioSource;
    std::shared_ptr<rx::IObservable<MusicToggled>> musicToggledStream;
    std::shared_ptr<IUserAccountAndPreferencesController> userAccountAndPreferencesController;
    std::shared_ptr<screens::IWantToShowInterstitialStream> wantToShowInterstitialStream;
    std::shared_ptr<ads::IWantToShowRewardedStream<ads::RewardedAdSourceType>> wantToShowRewardedStream;
    std::shared_ptr<ads::IAdRewardedResultStream<ads::RewardedAdSourceType>> adRewardedResultStream;
    std::shared_ptr<ads::IAdInterstitialResultStream> adInterstitialResultStream;
    std::shared_ptr<AudioExposer> audioExposer;
};

// The same for the sound-effect source and switch (the mixer's sound-effect volume changes at once). It also
// plays the shared click sound, from its start, for every click of the listed buttons while the source is
// enabled: not while sound effects are off or an advertisement is on.
//
// The listed buttons are bound as their click streams, each an observable of empty values under
// "Game/MainSoundEffectsButton".
class SoundEffectsAudioSourceController final : public framework::AbstractController {
public:
    using Contracts = di::Contracts<>;

protected:
    void InitializeController() override;

private:
    DI_INJECT(di::WithId(audioSource, "Game/MainSoundEffectsAudioSource"), soundEffectsToggledStream,
              userAccountAndPreferencesController, wantToShowInterstitialStream, wantToShowRewardedStream,
              adRewardedResultStream, adInterstitialResultStream, audioExposer,
              di::WithId(buttons, "Game/MainSoundEffectsButton"))
    std::shared_ptr<engine::AudioSource> audioSource;
    std::shared_ptr<rx::IObservable<SoundEffectsToggled>> soundEffectsToggledStream;
    std::shared_ptr<IUserAccountAndPreferencesController> userAccountAndPreferencesController;
    std::shared_ptr<screens::IWantToShowInterstitialStream> wantToShowInterstitialStream;
    std::shared_ptr<ads::IWantToShowRewardedStream<ads::RewardedAdSourceType>> wantToShowRewardedStream;
    std::shared_ptr<ads::IAdRewardedResultStream<ads::RewardedAdSourceType>> adRewardedResultStream;
    std::shared_ptr<ads::IAdInterstitialResultStream> adInterstitialResultStream;
    std::shared_ptr<AudioExposer> audioExposer;
    std::vector<std::shared_ptr<rx::IObservable<rx::Unit>>> buttons;
};

}  // namespace data
