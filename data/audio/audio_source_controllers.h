#pragma once

#include <memory>
#include <string_view>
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
#include "platform/rx/combining.h"
#include "platform/rx/observable.h"
#include "platform/rx/operators.h"

namespace data {

// One of the game's audio sources follows its switch, and is silenced while a full-screen advertisement is asked
// for or shown: each interstitial or rewarded request disables it, each of their results puts it back to the
// switch. The switch itself also drives the mixer's volume of that source. `TSource` names the switch's record,
// the source's identifier, and how to read the switch and tell the mixer; `TRewardedSource` is the game's tag of
// its rewarded videos.
template <class TSource, class TRewardedSource>
class AudioSourceController : public framework::AbstractController {
public:
    using Contracts = di::Contracts<>;

protected:
    void InitializeController() override {
        // Every full-screen advertisement request (interstitial or rewarded) silences the source...
        Disposable->Add(rx::From(wantToShowInterstitialStream_)
                            .Merge(rx::From(wantToShowRewardedStream_).AsUnitObservable())
                            .Subscribe([this](rx::Unit) { audioSource_->SetEnabled(false); }));
        // ...and every result of those requests, whatever its outcome, gives it back to the switch.
        Disposable->Add(rx::From(adRewardedResultStream_)
                            .AsUnitObservable()
                            .Merge(rx::From(adInterstitialResultStream_).AsUnitObservable())
                            .Subscribe([this](rx::Unit) {
                                audioSource_->SetEnabled(
                                    TSource::Switch(*userAccountAndPreferencesController_).Toggled);
                            }));
        Disposable->Add(rx::From(toggledStream_).Subscribe([this](const typename TSource::Toggled& toggled) {
            audioSource_->SetEnabled(toggled.Toggled);
            TSource::Expose(*audioExposer_, toggled.Toggled);
        }));
    }

    engine::AudioSource& Source() const { return *audioSource_; }

private:
    DI_INJECT(di::WithId(audioSource_, TSource::AudioSourceId), toggledStream_, userAccountAndPreferencesController_,
              wantToShowInterstitialStream_, wantToShowRewardedStream_, adRewardedResultStream_,
              adInterstitialResultStream_, audioExposer_)
    std::shared_ptr<engine::AudioSource> audioSource_;
    std::shared_ptr<rx::IObservable<typename TSource::Toggled>> toggledStream_;
    std::shared_ptr<IUserAccountAndPreferencesController> userAccountAndPreferencesController_;
    std::shared_ptr<screens::IWantToShowInterstitialStream> wantToShowInterstitialStream_;
    std::shared_ptr<ads::IWantToShowRewardedStream<TRewardedSource>> wantToShowRewardedStream_;
    std::shared_ptr<ads::IAdRewardedResultStream<TRewardedSource>> adRewardedResultStream_;
    std::shared_ptr<ads::IAdInterstitialResultStream> adInterstitialResultStream_;
    std::shared_ptr<AudioExposer> audioExposer_;
};

// Switching music off disables the source before the mixer fades, so it goes quiet at once; the fade is heard
// only when music comes on.
struct MusicSource {
    using Toggled = MusicToggled;
    static constexpr std::string_view AudioSourceId = "Game/MainMusicAudioSource";
    static const Toggled& Switch(IUserAccountAndPreferencesController& preferences) {
        return preferences.MusicToggled().Value();
    }
    static void Expose(AudioExposer& exposer, bool enabled) { exposer.SetMusicEnabled(enabled); }
};

// The mixer's sound-effect volume changes at once.
struct SoundEffectsSource {
    using Toggled = SoundEffectsToggled;
    static constexpr std::string_view AudioSourceId = "Game/MainSoundEffectsAudioSource";
    static const Toggled& Switch(IUserAccountAndPreferencesController& preferences) {
        return preferences.SoundEffectsToggled().Value();
    }
    static void Expose(AudioExposer& exposer, bool enabled) { exposer.SetSoundEffectEnabled(enabled); }
};

// The sound-effect source also plays the shared click sound, from its start, for every click of the listed
// buttons while the source is enabled: not while sound effects are off or an advertisement is on.
//
// The listed buttons are bound as their click streams, each an observable of empty values under
// "Game/MainSoundEffectsButton".
template <class TRewardedSource>
class SoundEffectsAudioSourceControllerBase : public AudioSourceController<SoundEffectsSource, TRewardedSource> {
protected:
    using Base = AudioSourceController<SoundEffectsSource, TRewardedSource>;

    void InitializeController() override {
        Base::InitializeController();
        for (const auto& button : buttons_) {
            this->Disposable->Add(rx::From(button).Subscribe([this](rx::Unit) {
                if (this->Source().Enabled())
                    this->Source().Play();
            }));
        }
    }

private:
    DI_INJECT_WITH_BASE(Base, di::WithId(buttons_, "Game/MainSoundEffectsButton"))
    std::vector<std::shared_ptr<rx::IObservable<rx::Unit>>> buttons_;
};

// The game's two sources, over its rewarded tags; compiled once, in audio_source_controllers.cpp.
extern template class AudioSourceController<MusicSource, ads::RewardedAdSourceType>;
extern template class AudioSourceController<SoundEffectsSource, ads::RewardedAdSourceType>;
extern template class SoundEffectsAudioSourceControllerBase<ads::RewardedAdSourceType>;

class MusicAudioSourceController final : public AudioSourceController<MusicSource, ads::RewardedAdSourceType> {};
class SoundEffectsAudioSourceController final
    : public SoundEffectsAudioSourceControllerBase<ads::RewardedAdSourceType> {};

}  // namespace data
