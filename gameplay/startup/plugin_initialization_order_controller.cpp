/*
 * Wires the start-up chain and runs it. All the answer subscriptions are made up front, and
 * nothing is requested until the loading screen is done and StartChain sends the first request.
 * From then on each answer logs its step, restarts the stopwatch, raises the progress and sends
 * the next request, until the last answer signals completion. The stopwatch is shared by the
 * steps, so it times one step at a time.
 */
#include "gameplay/startup/plugin_initialization_order_controller.h"

#include "platform/di/type_name.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/rx/rx.h"

namespace gameplay {

void PluginInitializationOrderController::InitializeController() {
    // The loading screen's Done is taken one frame late, so that everything it opened has run its first frame.
    Disposable->Add(rx::From(currentMenuStateStream_)
                        .DelayFrame(1)
                        .Where([](const screens::MenuState& state) {
                            // First, below, lets this match once only, so showing the loading
                            // screen again does not restart the chain.
                            return state.Current == screens::MenuType::LoadingMenu &&
                                   state.TransitionState == screens::TransitionState::Done;
                        })
                        .First()
                        .Subscribe([this](const screens::MenuState&) { StartChain(); }));

    // The number counts the steps answered so far: after localization the progress is 1/13, about
    // 0.08.
    OnFirstAnswer(localizationInitialized_, 1, wantToInitializeGdpr_);
    OnFirstAnswer(gdprInitialized_, 2, wantToInitializeAttribution_);
    OnFirstAnswer(attributionInitialized_, 3, wantToInitializeAnalytics_);
    OnFirstAnswer(analyticsInitialized_, 4, wantToInitializeRemoteConfig_);
    OnFirstAnswer(remoteConfigInitialized_, 5, wantToInitializeCachedAssetBundle_);
    OnFirstAnswer(cachedAssetBundleInitialized_, 6, wantToInitializeSocial_);
    OnFirstAnswer(socialInitialized_, 7, wantToInitializeGameConfiguration_);
    OnFirstAnswer(gameConfigurationInitialized_, 8, wantToInitializeUserSaveData_);
    OnFirstAnswer(userSaveDataInitialized_, 9, wantToInitializeUserAttributes_);
    OnFirstAnswer(userAttributesInitialized_, 10, wantToInitializeMissions_);
    OnFirstAnswer(missionsInitialized_, 11, wantToInitializePlayerLevel_);
    OnFirstAnswer(playerLevelInitialized_, 12, wantToInitializeAd_);
    // The last step has no request to send, so it is written out here. The progress reaches 1
    // before the completed signal, so listeners to that signal already see a full bar.
    Disposable->Add(rx::From(adInitialized_).First().Subscribe([this](const AdInitializedInfo&) {
        LogStep(di::ShortTypeName<AdInitializedInfo>());
        loadingProgress_.SetValue(1.0f);
        loadingCompleted_.OnNext(rx::Unit{});
    }));
}

// The next subject is captured by reference, so it must be a member that outlives the
// subscription.
template <class TAnswer, class TNextRequest>
void PluginInitializationOrderController::OnFirstAnswer(const Answers<TAnswer>& answers, int step,
                                                        rx::ReplaySubject<TNextRequest>& nextRequest) {
    // The answer's fields do not matter: a failed sign-in or missions read advances the chain like a success.
    Disposable->Add(rx::From(answers).First().Subscribe([this, step, &nextRequest](const TAnswer&) {
        LogStep(di::ShortTypeName<TAnswer>());
        // Started before the request goes out, so an answer that comes inside OnNext is timed as
        // well.
        stopwatch_.Start();
        // Without the casts this would be an integer division, giving 0 for every step below 13.
        loadingProgress_.SetValue(static_cast<float>(step) / static_cast<float>(StepCount));
        // Kept last: an answer may run the following steps inside this call, and anything after it
        // would run once they had finished.
        nextRequest.OnNext(TNextRequest{});
    }));
}

void PluginInitializationOrderController::StartChain() {
    // Drops any earlier time, so that the localization step is measured from here.
    stopwatch_.Reset();
    stopwatch_.Start();
    loadingProgress_.SetValue(0.0f);
    wantToInitializeLocalization_.OnNext(WantToInitializeLocalizationInfo{});
}

void PluginInitializationOrderController::LogStep(const std::string& answerName) {
    stopwatch_.Stop();
    if (engine::Application::IsDebugBuild())
        engine::Log::DebugInfo(fmt::format("PLUGIN INITIALIZATION ORDER : It Took {0}ms to initialize {1}",
                                           stopwatch_.ElapsedMilliseconds(), answerName));
    // Done in release builds too: a stopwatch adds up its runs, so without this the next step
    // would include the time of this one.
    stopwatch_.Reset();
}

}  // namespace gameplay
