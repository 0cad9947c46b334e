/*
 * Declares one object that sends every start-up request and also publishes the progress and the
 * completed signal. Subscribe is overloaded by message type and passes the observer to the subject
 * of that type, so the observer's type alone selects the stream and no two streams may share one.
 * A new step needs a base, a contract, an overload, a subject, an injected answer stream and a
 * higher StepCount. It also needs its place in the chain set up by InitializeController, where the
 * steps after it are renumbered.
 */
#pragma once

#include <memory>
#include <string>

#include "contracts/gameplay/startup_signals.h"
#include "contracts/gameplay/user_attributes.h"
#include "contracts/screens/menu_state_streams.h"
#include "framework/abstract_controller.h"
#include "gameplay/startup/loading_progression_stream.h"
#include "platform/di/injection.h"
#include "platform/engine/clock.h"
#include "platform/rx/subject.h"

namespace gameplay {

// The start-up chain: the features become ready one after the other. The first request goes out one frame after
// the loading screen is shown; each further request when the previous step's first answer arrives, whatever it
// holds. Requests and the completed signal are replayed to late subscribers; the progress is k/13 once k steps
// have answered. An answer may come inside the call that sends its request: the next step then runs nested in
// it, which is why each step sets the progress before it sends the next request.
class PluginInitializationOrderController final : public framework::AbstractController,
                                                  public virtual rx::IObservable<WantToInitializeLocalizationInfo>,
                                                  public virtual rx::IObservable<WantToInitializeGdprInfo>,
                                                  public virtual rx::IObservable<WantToInitializeAttributionInfo>,
                                                  public virtual rx::IObservable<WantToInitializeAnalyticsInfo>,
                                                  public virtual rx::IObservable<WantToInitializeRemoteConfigInfo>,
                                                  public virtual rx::IObservable<WantToInitializeCachedAssetBundleInfo>,
                                                  public virtual rx::IObservable<WantToInitializeSocialInfo>,
                                                  public virtual rx::IObservable<WantToInitializeGameConfigurationInfo>,
                                                  public virtual rx::IObservable<WantToInitializeUserSaveDataInfo>,
                                                  public virtual rx::IObservable<WantToInitializeUserAttributes>,
                                                  public virtual rx::IObservable<WantToInitializeMissionsInfo>,
                                                  public virtual rx::IObservable<WantToInitializePlayerLevelInfo>,
                                                  public virtual rx::IObservable<WantToInitializeAdInfo>,
                                                  public ILoadingProgressionStream,
                                                  public ILoadingCompletedStream {
public:
    using Contracts = di::Contracts<
        rx::IObservable<WantToInitializeLocalizationInfo>, rx::IObservable<WantToInitializeGdprInfo>,
        rx::IObservable<WantToInitializeAttributionInfo>, rx::IObservable<WantToInitializeAnalyticsInfo>,
        rx::IObservable<WantToInitializeRemoteConfigInfo>, rx::IObservable<WantToInitializeCachedAssetBundleInfo>,
        rx::IObservable<WantToInitializeSocialInfo>, rx::IObservable<WantToInitializeGameConfigurationInfo>,
        rx::IObservable<WantToInitializeUserSaveDataInfo>, rx::IObservable<WantToInitializeUserAttributes>,
        rx::IObservable<WantToInitializeMissionsInfo>, rx::IObservable<WantToInitializePlayerLevelInfo>,
        rx::IObservable<WantToInitializeAdInfo>, ILoadingProgressionStream, ILoadingCompletedStream>;

    static constexpr int StepCount = 13;

    template <class T>
    using Answers = std::shared_ptr<rx::IObservable<T>>;

    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<WantToInitializeLocalizationInfo> observer) override {
        // The only request sent by StartChain and not by an earlier answer, so it goes out with
        // the progress at 0.
        return wantToInitializeLocalization_.Subscribe(std::move(observer));
    }
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<WantToInitializeGdprInfo> observer) override {
        // Sent on the first localization answer, when the progress has just been set to 1/13,
        // about 0.08.
        return wantToInitializeGdpr_.Subscribe(std::move(observer));
    }
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<WantToInitializeAttributionInfo> observer) override {
        // Waits for the first GDPR answer, whatever that answer says: its fields are not read
        // here. The progress is then 2/13, about 0.15.
        return wantToInitializeAttribution_.Subscribe(std::move(observer));
    }
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<WantToInitializeAnalyticsInfo> observer) override {
        // Sent after the attribution answer, at 3/13. Later attribution answers are ignored, so a
        // subscriber receives this request once.
        return wantToInitializeAnalytics_.Subscribe(std::move(observer));
    }
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<WantToInitializeRemoteConfigInfo> observer) override {
        // Follows the analytics answer, at 4/13, about 0.31.
        return wantToInitializeRemoteConfig_.Subscribe(std::move(observer));
    }
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<WantToInitializeCachedAssetBundleInfo> observer) override {
        // Follows the remote config answer, at 5/13, so whoever handles this request can count on
        // that answer having arrived.
        return wantToInitializeCachedAssetBundle_.Subscribe(std::move(observer));
    }
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<WantToInitializeSocialInfo> observer) override {
        // Follows the cached asset bundle answer, at 6/13, just under half of the bar.
        return wantToInitializeSocial_.Subscribe(std::move(observer));
    }
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<WantToInitializeGameConfigurationInfo> observer) override {
        // Follows the social answer, at 7/13, about 0.54. A failed sign-in also counts as an
        // answer, so this request does not mean that the player is signed in.
        return wantToInitializeGameConfiguration_.Subscribe(std::move(observer));
    }
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<WantToInitializeUserSaveDataInfo> observer) override {
        // Sent once the game configuration has answered, at 8/13; the save data step therefore
        // always starts after that one.
        return wantToInitializeUserSaveData_.Subscribe(std::move(observer));
    }
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<WantToInitializeUserAttributes> observer) override {
        // Follows the user save data answer, at 9/13, about 0.69. This message type has no Info
        // suffix, unlike the other requests.
        return wantToInitializeUserAttributes_.Subscribe(std::move(observer));
    }
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<WantToInitializeMissionsInfo> observer) override {
        // Follows the user attributes answer, at 10/13, about 0.77.
        return wantToInitializeMissions_.Subscribe(std::move(observer));
    }
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<WantToInitializePlayerLevelInfo> observer) override {
        // Follows the missions answer, at 11/13. A failed missions read leads here as well, so the
        // handler must not assume that missions were loaded.
        return wantToInitializePlayerLevel_.Subscribe(std::move(observer));
    }
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<WantToInitializeAdInfo> observer) override {
        // The last request, sent after the player level answer, at 12/13, about 0.92. Its own
        // answer leads to no further request but to full progress and the completed signal.
        return wantToInitializeAd_.Subscribe(std::move(observer));
    }
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<float> observer) override {
        // Backed by a property that holds one value, not by a replay subject: a late subscriber
        // gets the current progress, for example 5/13, and not the steps before it.
        return loadingProgress_.Subscribe(std::move(observer));
    }
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<rx::Unit> observer) override {
        // Sent once, after the ad answer and after the progress is set to 1. It is replayed, so a
        // screen that subscribes when loading is already over still receives it at once and does
        // not wait for ever.
        return loadingCompleted_.Subscribe(std::move(observer));
    }

    float LoadingProgress() const { return loadingProgress_.Value(); }

protected:
    void InitializeController() override;

private:
    void StartChain();
    // Stops the stopwatch and, in debug builds, logs how long the step took.
    void LogStep(const std::string& answerName);
    template <class TAnswer, class TNextRequest>
    void OnFirstAnswer(const Answers<TAnswer>& answers, int step, rx::ReplaySubject<TNextRequest>& nextRequest);

    rx::ReplaySubject<WantToInitializeLocalizationInfo> wantToInitializeLocalization_;
    rx::ReplaySubject<WantToInitializeGdprInfo> wantToInitializeGdpr_;
    rx::ReplaySubject<WantToInitializeAttributionInfo> wantToInitializeAttribution_;
    rx::ReplaySubject<WantToInitializeAnalyticsInfo> wantToInitializeAnalytics_;
    rx::ReplaySubject<WantToInitializeRemoteConfigInfo> wantToInitializeRemoteConfig_;
    rx::ReplaySubject<WantToInitializeCachedAssetBundleInfo> wantToInitializeCachedAssetBundle_;
    rx::ReplaySubject<WantToInitializeSocialInfo> wantToInitializeSocial_;
    rx::ReplaySubject<WantToInitializeGameConfigurationInfo> wantToInitializeGameConfiguration_;
    rx::ReplaySubject<WantToInitializeUserSaveDataInfo> wantToInitializeUserSaveData_;
    rx::ReplaySubject<WantToInitializeUserAttributes> wantToInitializeUserAttributes_;
    rx::ReplaySubject<WantToInitializeMissionsInfo> wantToInitializeMissions_;
    rx::ReplaySubject<WantToInitializePlayerLevelInfo> wantToInitializePlayerLevel_;
    rx::ReplaySubject<WantToInitializeAdInfo> wantToInitializeAd_;
    rx::ReplaySubject<rx::Unit> loadingCompleted_;
    rx::ReactiveProperty<float> loadingProgress_{0.0f};
    engine::Stopwatch stopwatch_;

    DI_INJECT(currentMenuStateStream_, localizationInitialized_, gdprInitialized_, attributionInitialized_,
              analyticsInitialized_, remoteConfigInitialized_, cachedAssetBundleInitialized_, socialInitialized_,
              gameConfigurationInitialized_, userSaveDataInitialized_, userAttributesInitialized_, missionsInitialized_,
              playerLevelInitialized_, adInitialized_)
    std::shared_ptr<screens::ICurrentMenuStateStream> currentMenuStateStream_;
    Answers<LocalizationInitializedInfo> localizationInitialized_;
    Answers<GdprInitializedInfo> gdprInitialized_;
    Answers<AttributionInitializedInfo> attributionInitialized_;
    Answers<AnalyticsInitializedInfo> analyticsInitialized_;
    Answers<RemoteConfigInitializedInfo> remoteConfigInitialized_;
    Answers<CachedAssetBundleInitializedInfo> cachedAssetBundleInitialized_;
    Answers<SocialInitializedInfo> socialInitialized_;
    Answers<GameConfigurationInitializedInfo> gameConfigurationInitialized_;
    Answers<UserSaveDataInitializedInfo> userSaveDataInitialized_;
    Answers<UserAttributesInitializedInfo> userAttributesInitialized_;
    Answers<MissionsInitializedInfo> missionsInitialized_;
    Answers<PlayerLevelInitializedInfo> playerLevelInitialized_;
    Answers<AdInitializedInfo> adInitialized_;
};

}  // namespace gameplay
