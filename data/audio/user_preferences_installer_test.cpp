/*
 * Drives the audio-switch wiring through a real container: fake buttons and hand-fed advertisement
 * streams go in, and source flags, logged requests, mixer volumes, icons and front alphas come
 * out. Starting values have to be set before Start, which already applies the stored switches.
 * Events reach the controllers inside the emitting call, so flags and icons are checked without a
 * frame, while fades move only by the time a test gives the engine loop.
 */
#include "data/audio/user_preferences_installer.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "contracts/ads/ad_show_streams.h"
#include "contracts/ads/rewarded_ad_source_type.h"
#include "contracts/screens/want_to_show_interstitial_stream.h"
#include "contracts/ui/click_stream.h"
#include "data/audio/audio_exposer.h"
#include "data/preferences/testing/preference_fakes.h"
#include "data/preferences/user_account_and_preferences_controller.h"
#include "framework/di_container_extensions.h"
#include "platform/engine/audio.h"
#include "platform/engine/canvas.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/testing/engine_scope.h"
#include "platform/prefs/testing/scoped_preference_store.h"

namespace data {
namespace {

using namespace std::chrono_literals;
using engine::AudioSource;
using testing::MakeStream;
using testing::SubjectStream;
using Kind = engine::AudioSource::RequestKind;
using Rewarded = ads::AdRewardedResult<ads::RewardedAdSourceType>;

// Spelled out rather than taken from AudioExposer, so changing a parameter name there makes these
// tests fail.
constexpr std::string_view kMusicVolume = "MusicGroup_Volume";
constexpr std::string_view kSoundEffectVolume = "SoundEffectGroup_Volume";

// Counts over the source's whole request log, so a result covers everything since the source was
// made and not just the latest action.
std::size_t CountOf(const AudioSource& source, Kind kind) {
    const auto& requests = source.Requests();
    return static_cast<std::size_t>(std::count_if(requests.begin(), requests.end(),
                                                  [kind](const AudioSource::Request& r) { return r.kind == kind; }));
}

// A menu button as the switch streams know it.
class FakeClickStream final : public ui::IClickStream {
public:
    rx::Observable<rx::Unit> OnClickAsObservable() const override { return clicks_.AsObservable(); }
    // The subject notifies its observers before this returns, so a test can check the switch on
    // the next line.
    void Click() { clicks_.OnNext(rx::Unit{}); }

private:
    rx::Subject<rx::Unit> clicks_;
};

// The menus, the two sources and the mixer, with the advertising layer, the menu buttons and the listed click
// buttons played by hand; the preferences controller is the real one, on a store of its own.
class DataAudioToggles : public ::testing::Test {
protected:
    DataAudioToggles() {
        // Both volumes begin at the silent end, so a later 0 shows that something raised them.
        mixer->ExposeParameter(std::string(kMusicVolume), -80.0f);
        mixer->ExposeParameter(std::string(kSoundEffectVolume), -80.0f);
        music = MakeSource("MainMusic", {"theme", 0.0f}, true);
        soundEffects = MakeSource("MainSoundEffects", {"click", 0.1f}, false);
        exposer = game->CreateChild("Audio")->AddComponent<AudioExposer>();
        exposer->AudioMixer = mixer;
        // Two menus times three names gives six buttons, with identifiers such as
        // "PauseMenu/ToggleMusicButton".
        for (const char* menu : {"OptionsMenu", "PauseMenu"}) {
            for (const char* name : {"ToggleMusicButton", "ToggleSoundEffectsButton", "ToggleVibrationsButton"})
                buttons[std::string(menu) + "/" + name] = std::make_shared<FakeClickStream>();
        }
        for (const char* name : {"VibrationsFront", "MusicFront", "SoundEffectsFront"})
            fronts[name] = game->CreateChild(name)->AddComponent<engine::CanvasGroup>();
        for (const char* name : {"VibrationsDisabledIcon", "MusicDisabledIcon", "SoundEffectsDisabledIcon"})
            icons[name] = game->CreateChild(name);
    }

    // Binds everything the installer's controllers inject, then starts them. Values put in the
    // store, the mixer or the fronts after this call miss the controllers' first pass.
    void Start() {
        container.Bind<AudioSource>().FromInstance(music).WithId("Game/MainMusicAudioSource");
        container.Bind<AudioSource>().FromInstance(soundEffects).WithId("Game/MainSoundEffectsAudioSource");
        container.Bind<AudioExposer>().FromInstance(exposer);
        for (const auto& [id, button] : buttons)
            container.Bind<ui::IClickStream>().FromInstance(button).WithId(id);
        for (const auto& [name, front] : fronts)
            container.Bind<engine::CanvasGroup>().FromInstance(front).WithId("OptionsMenu/" + name);
        for (const auto& [name, icon] : icons)
            container.Bind<engine::SceneObject>().FromInstance(icon).WithId("PauseMenu/" + name);
        // Both click streams share one identifier, and the sound-effect controller receives them
        // together as a vector.
        for (const auto& click : clickButtons)
            container.Bind<rx::IObservable<rx::Unit>>().FromInstance(click).WithId("Game/MainSoundEffectsButton");
        container.Bind<screens::IWantToShowInterstitialStream>().FromInstance(interstitialRequests);
        container.Bind<ads::IWantToShowRewardedStream<ads::RewardedAdSourceType>>().FromInstance(rewardedRequests);
        container.Bind<ads::IAdRewardedResultStream<ads::RewardedAdSourceType>>().FromInstance(rewardedResults);
        container.Bind<ads::IAdInterstitialResultStream>().FromInstance(interstitialResults);

        container.Install<UserPreferencesInstaller>();
        // The real preferences controller closes the loop: it turns a button's request into a
        // stored switch value, which the audio and icon controllers then follow.
        framework::DiContainerExtensions::BindController<UserAccountAndPreferencesController>(container);
        container.Start();
        preferences = container.Resolve<IUserAccountAndPreferencesController>();
        // Spending that frame here lets a test's own first step count in full, so 1000 ms is
        // exactly half of the two-second fade.
        engine.loop.Step(0ms);  // the first frame has no delta
    }

    std::shared_ptr<AudioSource> MakeSource(const std::string& name, engine::AudioClip clip, bool playOnAwake) {
        auto object = game->CreateChild(name);
        // The object stays inactive until the clip and flags are set; activating it last lets
        // play-on-awake find them in place.
        object->SetActive(false);
        auto source = object->AddComponent<AudioSource>();
        source->SetClip(std::move(clip));
        source->SetPlayOnAwake(playOnAwake);
        source->SetLoop(playOnAwake);
        object->SetActive(true);
        return source;
    }

    // An unknown identifier throws from the map lookup instead of silently clicking nothing.
    void Click(const std::string& id) { buttons.at(id)->Click(); }
    float Volume(std::string_view parameter) const { return mixer->GetFloat(parameter).value(); }

    engine::testing::EngineScope engine;
    prefs::ScopedPreferenceStore scope;
    // A reference into the scope above, so the scope has to be declared first.
    prefs::PreferenceStore& store = scope.Store();
    std::shared_ptr<engine::SceneObject> game = engine::SceneObject::Create("Game");
    std::shared_ptr<engine::AudioMixer> mixer = std::make_shared<engine::AudioMixer>("Main");
    std::shared_ptr<AudioSource> music;
    std::shared_ptr<AudioSource> soundEffects;
    std::shared_ptr<AudioExposer> exposer;
    std::map<std::string, std::shared_ptr<FakeClickStream>> buttons;
    std::map<std::string, std::shared_ptr<engine::CanvasGroup>> fronts;
    std::map<std::string, std::shared_ptr<engine::SceneObject>> icons;
    std::vector<std::shared_ptr<SubjectStream<rx::IObservable<rx::Unit>>>> clickButtons = {
        MakeStream<rx::IObservable<rx::Unit>>(), MakeStream<rx::IObservable<rx::Unit>>()};
    std::shared_ptr<SubjectStream<screens::IWantToShowInterstitialStream>> interstitialRequests =
        MakeStream<screens::IWantToShowInterstitialStream>();
    std::shared_ptr<SubjectStream<ads::IWantToShowRewardedStream<ads::RewardedAdSourceType>>> rewardedRequests =
        MakeStream<ads::IWantToShowRewardedStream<ads::RewardedAdSourceType>>();
    std::shared_ptr<SubjectStream<ads::IAdRewardedResultStream<ads::RewardedAdSourceType>>> rewardedResults =
        MakeStream<ads::IAdRewardedResultStream<ads::RewardedAdSourceType>>();
    std::shared_ptr<SubjectStream<ads::IAdInterstitialResultStream>> interstitialResults =
        MakeStream<ads::IAdInterstitialResultStream>();
    // Declared after the engine, store, scene and streams, so it is destroyed before the objects
    // its controllers use.
    di::Container container;
    std::shared_ptr<IUserAccountAndPreferencesController> preferences;
};

// Nothing is stored for music here, so this also pins that the switch is on by default.
TEST_F(DataAudioToggles, MusicOnAtStartPlaysAndFadesInOverTwoSeconds) {
    Start();

    EXPECT_TRUE(music->Enabled());
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_TRUE(exposer->MusicEnabled());
    engine.loop.Step(1000ms);
    // At half time out-quad gives 1 - 0.5 * 0.5 = 0.75, and -80 + 80 * 0.75 = -20.
    EXPECT_FLOAT_EQ(Volume(kMusicVolume), -20.0f);  // the default ease, out-quad, at one half
    engine.loop.Step(1000ms);
    EXPECT_EQ(Volume(kMusicVolume), 0.0f);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(CountOf(*music, Kind::Stop), 0u);
}

TEST_F(DataAudioToggles, MusicOffAtStartIsSilentAtOnceAndStoppedAfterTheFade) {
    store.SetInt("music_enabled", 0);
    // Lifts the volume from the fixture's -80, so the fade out has its full range to cross;
    // otherwise the final check would hold without any fade.
    mixer->SetFloat(kMusicVolume, 0.0f);
    Start();

    EXPECT_FALSE(music->Enabled());
    // Playback ends because the source is disabled, not because of a Stop request; that request is
    // logged only when the fade completes.
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_FALSE(exposer->MusicEnabled());
    // Nineteen steps of 100 ms end just short of the two seconds, so the single step after them is
    // the one that completes the fade.
    engine.loop.StepFor(1900ms, 100ms);
    EXPECT_EQ(CountOf(*music, Kind::Stop), 0u);
    engine.loop.Step(100ms);
    EXPECT_EQ(Volume(kMusicVolume), -80.0f);
    EXPECT_EQ(CountOf(*music, Kind::Stop), 1u);
}

// Reverses a fade halfway and checks that the new one takes over the current volume instead of
// jumping to 0 first.
TEST_F(DataAudioToggles, MusicOffDuringTheFadeInKillsItWhereItStands) {
    Start();
    engine.loop.Step(1000ms);
    ASSERT_FLOAT_EQ(Volume(kMusicVolume), -20.0f);

    Click("PauseMenu/ToggleMusicButton");
    EXPECT_FALSE(preferences->MusicToggled().Value().Toggled);
    // The fallback of -1 differs from both stored values, so reading 0 proves that the switch was
    // written.
    EXPECT_EQ(store.GetInt("music_enabled", -1), 0);
    EXPECT_FALSE(music->Enabled());
    EXPECT_FALSE(music->IsPlaying());

    // The fade out starts where the fade in stopped.
    engine.loop.Step(1000ms);
    // The new fade covers the 60 dB from -20 to -80, and at half time it stands at -20 - 60 * 0.75
    // = -65.
    EXPECT_FLOAT_EQ(Volume(kMusicVolume), -65.0f);
    EXPECT_EQ(CountOf(*music, Kind::Stop), 0u);
    engine.loop.Step(1000ms);
    EXPECT_EQ(Volume(kMusicVolume), -80.0f);
    EXPECT_EQ(CountOf(*music, Kind::Stop), 1u);
}

// The fade out begun at start would request its Stop after two seconds; switching music on at one
// second has to cancel that request.
TEST_F(DataAudioToggles, MusicBackOnBeforeTheFadeOutEndsIsNotStopped) {
    store.SetInt("music_enabled", 0);
    Start();
    engine.loop.Step(1000ms);

    Click("OptionsMenu/ToggleMusicButton");
    // Three seconds pass both the moment the killed fade would have ended, one second in, and the
    // end of the new fade in, two seconds in.
    engine.loop.StepFor(3000ms, 100ms);

    EXPECT_TRUE(music->Enabled());
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(Volume(kMusicVolume), 0.0f);
    EXPECT_EQ(CountOf(*music, Kind::Stop), 0u);
}

TEST_F(DataAudioToggles, EachMenuButtonSendsOneRequest) {
    Start();
    std::vector<std::string> requests;
    auto m = rx::From(container.Resolve<IWantToToggleMusicStream>()).Subscribe([&](const WantToToggleMusic&) {
        requests.push_back("music");
    });
    auto s =
        rx::From(container.Resolve<IWantToToggleSoundEffectsStream>()).Subscribe([&](const WantToToggleSoundEffects&) {
            requests.push_back("sfx");
        });
    auto v = rx::From(container.Resolve<IWantToToggleVibrationsStream>()).Subscribe([&](const WantToToggleVibrations&) {
        requests.push_back("vibrations");
    });

    // The clicks alternate between menus and kinds, so a button wired to the wrong stream, or
    // sending twice, would change the recorded list.
    Click("PauseMenu/ToggleMusicButton");
    Click("OptionsMenu/ToggleMusicButton");
    Click("OptionsMenu/ToggleSoundEffectsButton");
    Click("PauseMenu/ToggleVibrationsButton");
    Click("PauseMenu/ToggleSoundEffectsButton");
    Click("OptionsMenu/ToggleVibrationsButton");

    EXPECT_EQ(requests, (std::vector<std::string>{"music", "music", "sfx", "vibrations", "sfx", "vibrations"}));
    // Each pair flipped its switch twice.
    EXPECT_TRUE(preferences->MusicToggled().Value().Toggled);
    EXPECT_TRUE(preferences->SoundEffectsToggled().Value().Toggled);
    EXPECT_TRUE(preferences->VibrationsToggled().Value().Toggled);
}

// No frame is stepped between a click and its checks, so a volume that faded instead of jumping
// would still show its old value.
TEST_F(DataAudioToggles, TheSoundEffectSwitchSetsItsVolumeAtOnce) {
    Start();
    EXPECT_EQ(Volume(kSoundEffectVolume), 0.0f);
    EXPECT_TRUE(soundEffects->Enabled());

    Click("OptionsMenu/ToggleSoundEffectsButton");
    EXPECT_EQ(Volume(kSoundEffectVolume), -80.0f);
    EXPECT_FALSE(soundEffects->Enabled());
    EXPECT_FALSE(exposer->SoundEffectEnabled());
    EXPECT_EQ(store.GetInt("sfx_enabled", -1), 0);

    Click("PauseMenu/ToggleSoundEffectsButton");
    EXPECT_EQ(Volume(kSoundEffectVolume), 0.0f);
    EXPECT_TRUE(exposer->SoundEffectEnabled());
}

TEST_F(DataAudioToggles, AnInterstitialSilencesBothSourcesUntilItsResult) {
    Start();

    // A request only clears the sources' enabled flags. The switches keep their values, and that
    // is what the result later restores from.
    interstitialRequests->Emit();
    EXPECT_FALSE(music->Enabled());
    EXPECT_FALSE(soundEffects->Enabled());

    interstitialResults->Emit(ads::AdInterstitialResultType::Completed);
    EXPECT_TRUE(music->Enabled());
    EXPECT_TRUE(music->IsPlaying());  // the scene's music source plays when it is enabled
    EXPECT_TRUE(soundEffects->Enabled());
}

TEST_F(DataAudioToggles, MusicSwitchedOffDuringAnAdvertisementStaysOffAfterIt) {
    Start();

    rewardedRequests->Emit(ads::RewardedAdSourceType::EndGame);
    // The source is already disabled when the switch goes off, so its flag does not change here.
    // The result must read the switch again; restoring the flag from before the request would
    // bring the music back.
    Click("OptionsMenu/ToggleMusicButton");
    rewardedResults->Emit(Rewarded{ads::RewardedAdSourceType::EndGame, ads::AdRewardedResultType::Completed});

    EXPECT_FALSE(music->Enabled());
    EXPECT_TRUE(soundEffects->Enabled());
}

TEST_F(DataAudioToggles, EveryKindOfResultRestoresTheSources) {
    // Wrapped in functions so that each result is emitted inside the loop, after Start has
    // subscribed the controllers.
    const std::vector<std::function<void()>> results = {
        [this] {
            rewardedResults->Emit(Rewarded{ads::RewardedAdSourceType::LevelUnlock, ads::AdRewardedResultType::Error});
        },
        [this] {
            rewardedResults->Emit(
                Rewarded{ads::RewardedAdSourceType::OfflineDouble, ads::AdRewardedResultType::Skipped});
        },
        [this] { interstitialResults->Emit(ads::AdInterstitialResultType::Error); },
    };
    Start();
    for (std::size_t i = 0; i < results.size(); ++i) {
        // Each round opens with a rewarded request, even the one closed by an interstitial result:
        // the controllers do not pair a result with its request, and either kind restores the
        // sources.
        rewardedRequests->Emit(ads::RewardedAdSourceType::InGameSpeed);
        // Without this check a request that silenced nothing would let the restore checks below
        // pass for no reason.
        ASSERT_FALSE(music->Enabled());
        results[i]();
        EXPECT_TRUE(music->Enabled()) << "case " << i;
        EXPECT_TRUE(soundEffects->Enabled()) << "case " << i;
    }
}

TEST_F(DataAudioToggles, AListedButtonClicksOnlyWhileSoundEffectsCanBeHeard) {
    Start();
    clickButtons[0]->Emit();
    clickButtons[1]->Emit();
    EXPECT_EQ(CountOf(*soundEffects, Kind::Play), 2u);
    EXPECT_EQ(soundEffects->Requests().back().clip, "click");

    interstitialRequests->Emit();
    // The click is dropped, not queued: the count stays at two here and is still two after the
    // result re-enables the source.
    clickButtons[0]->Emit();
    EXPECT_EQ(CountOf(*soundEffects, Kind::Play), 2u);
    interstitialResults->Emit(ads::AdInterstitialResultType::Completed);

    // This menu button is a separate stream from the listed click buttons, so pressing it adds no
    // click sound of its own.
    Click("OptionsMenu/ToggleSoundEffectsButton");
    clickButtons[1]->Emit();
    EXPECT_EQ(CountOf(*soundEffects, Kind::Play), 2u);
}

TEST_F(DataAudioToggles, TheIconsShowEachSwitch) {
    store.SetInt("vibrations_enabled", 0);
    // Starting halfway means that fronts going to 0 and fronts going to 1 both have to move.
    for (const auto& [name, front] : fronts)
        front->SetAlpha(0.5f);
    Start();

    EXPECT_TRUE(icons.at("VibrationsDisabledIcon")->ActiveSelf());
    EXPECT_FALSE(icons.at("MusicDisabledIcon")->ActiveSelf());
    EXPECT_FALSE(icons.at("SoundEffectsDisabledIcon")->ActiveSelf());
    // Ten steps of 20 ms add up to the 0.2 seconds of a front's fade.
    engine.loop.StepFor(200ms, 20ms);
    EXPECT_EQ(fronts.at("VibrationsFront")->Alpha(), 0.0f);
    EXPECT_EQ(fronts.at("MusicFront")->Alpha(), 1.0f);
    EXPECT_EQ(fronts.at("SoundEffectsFront")->Alpha(), 1.0f);

    Click("PauseMenu/ToggleMusicButton");
    EXPECT_TRUE(icons.at("MusicDisabledIcon")->ActiveSelf());
    engine.loop.Step(100ms);
    // Halfway through, the front still shows, which tells a fade from an instant change; the icon
    // above had already switched without a frame.
    EXPECT_GT(fronts.at("MusicFront")->Alpha(), 0.0f);
    engine.loop.Step(100ms);
    EXPECT_EQ(fronts.at("MusicFront")->Alpha(), 0.0f);
}

TEST_F(DataAudioToggles, AQuickSecondChangeKillsTheFirstFade) {
    Start();
    // Lets the fades begun at start finish, so the vibrations front stands at 1 before the first
    // click.
    engine.loop.StepFor(200ms, 20ms);

    Click("OptionsMenu/ToggleVibrationsButton");
    engine.loop.Step(100ms);
    ASSERT_FLOAT_EQ(fronts.at("VibrationsFront")->Alpha(), 0.25f);  // out-quad at one half, from 1 to 0
    Click("OptionsMenu/ToggleVibrationsButton");
    EXPECT_FALSE(icons.at("VibrationsDisabledIcon")->ActiveSelf());

    // From where the first fade stood; had it lived on, it would have pulled the group to 0 first.
    engine.loop.Step(100ms);
    // The second fade climbs from 0.25 to 1, and at half time it stands at 0.25 + 0.75 * 0.75 =
    // 0.8125.
    EXPECT_FLOAT_EQ(fronts.at("VibrationsFront")->Alpha(), 0.8125f);
    engine.loop.Step(100ms);
    EXPECT_EQ(fronts.at("VibrationsFront")->Alpha(), 1.0f);
}

// Uses an exposer of its own that never gets a mixer and is not bound in the container, so Start
// is not needed.
TEST_F(DataAudioToggles, AnExposerWithoutAMixerFailsPlainly) {
    auto bare = game->CreateChild("Bare")->AddComponent<AudioExposer>();
    EXPECT_THROW(bare->SetSoundEffectEnabled(true), framework::NullReferenceException);
    // The request for true left no trace, because the mixer is checked before the value is stored.
    EXPECT_FALSE(bare->SoundEffectEnabled());
}

}  // namespace
}  // namespace data
