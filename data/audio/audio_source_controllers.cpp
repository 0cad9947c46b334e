#include "data/audio/audio_source_controllers.h"

#include "platform/rx/rx.h"

namespace data {

template <class TSource>
void AudioSourceController<TSource>::InitializeController() {
    // Every full-screen advertisement request (interstitial or rewarded) silences the source...
    Disposable->Add(rx::From(wantToShowInterstitialStream_)
                        .Merge(rx::From(wantToShowRewardedStream_).AsUnitObservable())
                        .Subscribe([this](rx::Unit) { audioSource_->SetEnabled(false); }));
    // ...and every result of those requests, whatever its outcome, gives it back to the switch.
    Disposable->Add(rx::From(adRewardedResultStream_)
                        .AsUnitObservable()
                        .Merge(rx::From(adInterstitialResultStream_).AsUnitObservable())
                        .Subscribe([this](rx::Unit) {
                            audioSource_->SetEnabled(TSource::Switch(*userAccountAndPreferencesController_).Toggled);
                        }));
    Disposable->Add(rx::From(toggledStream_).Subscribe([this](const typename TSource::Toggled& toggled) {
        audioSource_->SetEnabled(toggled.Toggled);
        TSource::Expose(*audioExposer_, toggled.Toggled);
    }));
}

template class AudioSourceController<MusicSource>;
template class AudioSourceController<SoundEffectsSource>;

void SoundEffectsAudioSourceController::InitializeController() {
    AudioSourceController::InitializeController();
    for (const auto& button : buttons_) {
        Disposable->Add(rx::From(button).Subscribe([this](rx::Unit) {
            if (Source().Enabled())
                Source().Play();
        }));
    }
}

}  // namespace data
