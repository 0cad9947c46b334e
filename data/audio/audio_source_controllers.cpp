#include "data/audio/audio_source_controllers.h"

namespace data {

namespace {

// Every full-screen advertisement request (interstitial or rewarded) as one stream.
rx::Observable<rx::Unit> AdvertisementRequests(
    const std::shared_ptr<screens::IWantToShowInterstitialStream>& interstitials,
    const std::shared_ptr<ads::IWantToShowRewardedStream<ads::RewardedAdSourceType>>& rewarded) {
    return rx::From(interstitials).Merge(rx::From(rewarded).AsUnitObservable());
}

// Every result of those requests, whatever its outcome.
rx::Observable<rx::Unit> AdvertisementResults(
    const std::shared_ptr<ads::IAdRewardedResultStream<ads::RewardedAdSourceType>>& rewarded,
    const std::shared_ptr<ads::IAdInterstitialResultStream>& interstitials) {
    return rx::From(rewarded).AsUnitObservable().Merge(rx::From(interstitials).AsUnitObservable());
}

}  // namespace

void MusicAudioSourceController::InitializeController() {
    Disposable->Add(
        AdvertisementRequests(wantToShowInterstitialStream, wantToShowRewardedStream).Subscribe([this](rx::Unit) {
            audioSource->SetEnabled(false);
        }));
    Disposable->Add(
        AdvertisementResults(adRewardedResultStream, adInterstitialResultStream).Subscribe([this](rx::Unit) {
            audioSource->SetEnabled(userAccountAndPreferencesController->MusicToggled().Value().Toggled);
        }));
    Disposable->Add(rx::From(musicToggledStream).Subscribe([this](const MusicToggled& music) {
        audioSource->SetEnabled(music.Toggled);
        audioExposer->SetMusicEnabled(music.Toggled);
    }));
}

void SoundEffectsAudioSourceController::InitializeController() {
    Disposable->Add(
        AdvertisementRequests(wantToShowInterstitialStream, wantToShowRewardedStream).Subscribe([this](rx::Unit) {
            audioSource->SetEnabled(false);
        }));
    Disposable->Add(
        AdvertisementResults(adRewardedResultStream, adInterstitialResultStream).Subscribe([this](rx::Unit) {
            audioSource->SetEnabled(userAccountAndPreferencesController->SoundEffectsToggled().Value().Toggled);
        }));
    Disposable->Add(rx::From(soundEffectsToggledStream).Subscribe([this](const SoundEffectsToggled& soundEffects) {
        audioSource->SetEnabled(soundEffects.Toggled);
        audioExposer->SetSoundEffectEnabled(soundEffects.Toggled);
    }));
    for (const auto& button : buttons) {
        Disposable->Add(rx::From(button).Subscribe([this](rx::Unit) {
            if (audioSource->Enabled())
                audioSource->Play();
        }));
    }
}

}  // namespace data
