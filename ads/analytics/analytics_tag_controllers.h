/*
 * Turns values of the game and ad streams into named analytics events. Each controller subscribes
 * in InitializeController, leaves the subscription to its Disposable and sends through the
 * LogEvent of the shared base class. The ad controllers build one common parameter list and ask
 * the ad helper for the ad type's text and last network while a value is being handled, so the
 * event reports the helper's state at that moment. Banner and interstitial values carry no screen,
 * so they are paired with the latest menu state. The installer registers these controllers
 * together with the user property and revenue controllers.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ads/analytics/custom_user_property_controller.h"
#include "ads/analytics/ilrd_tag_controller.h"
#include "ads/mediation/ad_contracts.h"
#include "ads/mediation/ad_event_streams.h"
#include "ads/policy/rewarded_sources.h"
#include "contracts/ads/ad_show_streams.h"
#include "contracts/screens/game_completed_stream.h"
#include "contracts/screens/level_flow_streams.h"
#include "contracts/screens/menu_state_streams.h"
#include "framework/abstract_controller.h"
#include "framework/di_container_extensions.h"
#include "platform/di/container.h"
#include "platform/di/injection.h"
#include "platform/engine/application.h"
#include "platform/rx/combining.h"
#include "platform/rx/creation.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/operators.h"
#include "platform/sdk/analytics.h"

// The game's analytics events: a level starts, a level ends, an advertisement is displayed, a rewarded video is
// watched to its end, an advertisement fails. One controller per event, each sending one event per value of its
// streams. Inside the editor the two display events are not sent.

namespace ads {

namespace detail {

// A controller that sends analytics events: the SDK bound, else the program's instance.
class AnalyticsTagController : public framework::AbstractController {
protected:
    // Picks the SDK at the first send and keeps it, so the default instance is not requested while
    // no event has been sent, and a bound instance takes precedence over it.
    void LogEvent(const std::string& name, const std::vector<sdk::AnalyticsParameter>& parameters) {
        if (!analytics_)
            analytics_ = sdk::Analytics::DefaultInstance();
        analytics_->LogEvent(name, parameters);
    }

    // Filled by injection only if the derived controller names it in its own DI_INJECT; a
    // controller that leaves it out would send to the default instance even with another one
    // bound.
    std::shared_ptr<sdk::Analytics> analytics_;
};

// Builds the list shared by all the ad events. All four keys are present in each event: a value
// that does not apply is sent as an empty string, not left out. The order is part of what the
// tests compare. The four arguments have the same type, so a swapped pair compiles without
// complaint. A skipped video from EndGame with no known network gives "rewardedvideo", "",
// "EndGame", "Unknown".
inline std::vector<sdk::AnalyticsParameter> AdParameters(const std::string& adType, const std::string& postScreen,
                                                         const std::string& videoType, const std::string& adNetwork) {
    return {{"ad_type", adType}, {"post_screen", postScreen}, {"video_type", videoType}, {"ad_network", adNetwork}};
}

}  // namespace detail

// "game_started" for every level that starts loading (the game screen starts opening), retries included.
template <class TLevelConfigData, class TLevelSaveData>
class GameStartedTagController final : public detail::AnalyticsTagController {
public:
    using Contracts = di::Contracts<>;

protected:
    // Sends one event per emitted level and filters no repeats, so three loads of the same level
    // give three events. The level configuration in the value must not be null, as it is
    // dereferenced directly.
    void InitializeController() override {
        // The handler captures this, so the subscription must not outlive the controller; handing
        // it to Disposable ties the two together.
        Disposable->Add(
            rx::From(loadGameLevelStream_)
                .Subscribe([this](const screens::LoadedLevelData<TLevelConfigData, TLevelSaveData>& loaded) {
                    // The explicit std::int64_t and std::string fix the type under which each
                    // value is sent, and the braces make a narrowing conversion of the index a
                    // compile error. Level 7 with id "vase" is sent as 7, "vase", "normal".
                    LogEvent("game_started", {{"level_index", std::int64_t{loaded.LevelConfiguration->LevelIndex()}},
                                              {"level_id", loaded.LevelConfiguration->Id()},
                                              {"lattice_type", std::string("normal")}});
                }));
    }

private:
    // Only analytics_ is optional: with nothing bound it stays null and LogEvent falls back to the
    // default instance.
    DI_INJECT(loadGameLevelStream_, di::Optional(analytics_))
    std::shared_ptr<screens::ILoadGameLevelStream<TLevelConfigData, TLevelSaveData>> loadGameLevelStream_;
};

// "game_ended" for every finished game, with its score (0 in every result of this game).
template <class TLevelConfigData, class TLevelResultData>
class GameEndedTagController final : public detail::AnalyticsTagController {
public:
    using Contracts = di::Contracts<>;

protected:
    // Reads the index and id from the completed level inside the result, so the event does not
    // depend on what the game has loaded since. The outcome of the game is not looked at: every
    // result sends one event.
    void InitializeController() override {
        Disposable->Add(
            rx::From(gameCompletedStream_)
                .Subscribe([this](const screens::EndGameResult<TLevelConfigData, TLevelResultData>& result) {
                    // The same level keys as in "game_started", with the score placed before
                    // "lattice_type". Level 3 with id "bust" and score 0 is sent as 3, "bust", 0,
                    // "normal".
                    LogEvent("game_ended", {{"level_index", std::int64_t{result.CompletedLevel->LevelIndex()}},
                                            {"level_id", result.CompletedLevel->Id()},
                                            {"score", std::int64_t{result.Score}},
                                            {"lattice_type", std::string("normal")}});
                }));
    }

private:
    DI_INJECT(gameCompletedStream_, di::Optional(analytics_))
    std::shared_ptr<screens::IGameCompletedStream<TLevelConfigData, TLevelResultData>> gameCompletedStream_;
};

// "advertisement_display" for every banner load and interstitial shown (with the screen current at that moment)
// and every rewarded video that ended Completed or Skipped (with its tag). Not sent inside the editor.
template <class TSource>
class AdvertisementDisplayTagController final : public detail::AnalyticsTagController {
public:
    using Contracts = di::Contracts<>;

protected:
    // Brings the three ad kinds to the same parameter list first and merges them, so one
    // subscription and one editor check serve them all.
    void InitializeController() override {
        const rx::Observable<screens::MenuState> menuState = rx::From(currentMenuStateStream_);
        // Pairs each shown signal with the newest menu state. Only the signal triggers an event: a
        // menu change alone sends nothing, and a signal that arrives before the first menu state
        // is dropped, because there is nothing to pair it with.
        const auto screenAd = [this, menuState](const auto& shown, AdType type) {
            // Takes this and the type by copy, because this function runs for every later signal,
            // long after the local screenAd has gone out of scope.
            return rx::From(shown).WithLatestFrom(menuState, [this, type](rx::Unit, const screens::MenuState& state) {
                // Current is already the screen being opened while a transition runs: an
                // interstitial shown on the way from SplashMenu to InGameMenu reports
                // "InGameMenu". The video type is empty, as it applies to rewarded videos only.
                return detail::AdParameters(adHelper_->GetParameterString(type), screens::ToString(state.Current), "",
                                            adHelper_->GetLastNetwork(type));
            });
        };
        // Rewarded results are not paired with the menu state, so the screen is sent empty and a
        // result counts even before a first menu state exists.
        const rx::Observable<std::vector<sdk::AnalyticsParameter>> rewarded =
            rx::From(adRewardedResultStream_)
                .Where([](const AdRewardedResult<TSource>& result) {
                    // Error is left out here because the failure controller reports it. A
                    // Completed result passes this filter and also the one of the ended
                    // controller, so a video watched to its end gives two events.
                    return result.ResultType == AdRewardedResultType::Completed ||
                           result.ResultType == AdRewardedResultType::Skipped;
                })
                .Select([this](const AdRewardedResult<TSource>& result) {
                    return detail::AdParameters(
                        adHelper_->GetParameterString(AdType::RewardedVideo), "",
                        getFirebaseRewardedTagInfoForAdService_->GetRewardedVideoTagFromSourceType(result.SourceInfo),
                        adHelper_->GetLastNetwork(AdType::RewardedVideo));
                });
        // Merge forwards a value as soon as one of the sources emits it, without waiting for the
        // others.
        Disposable->Add(rx::Merge(screenAd(adBannerShownStream_, AdType::Banner),
                                  screenAd(adInterstitialShownStream_, AdType::Interstitial), rewarded)
                            .Subscribe([this](const std::vector<sdk::AnalyticsParameter>& parameters) {
                                // Tested for each value and not at subscription. In the editor the
                                // parameters are still built upstream; only the sending is left
                                // out.
                                if (!engine::Application::IsEditor())
                                    LogEvent("advertisement_display", parameters);
                            }));
    }

private:
    DI_INJECT(adBannerShownStream_, adInterstitialShownStream_, adRewardedResultStream_, currentMenuStateStream_,
              getFirebaseRewardedTagInfoForAdService_, adHelper_, di::Optional(analytics_))
    std::shared_ptr<IAdBannerShownStream> adBannerShownStream_;
    std::shared_ptr<IAdInterstitialShownStream> adInterstitialShownStream_;
    std::shared_ptr<IAdRewardedResultStream<TSource>> adRewardedResultStream_;
    std::shared_ptr<screens::ICurrentMenuStateStream> currentMenuStateStream_;
    // Translates the source of a rewarded result into the text sent as "video_type".
    std::shared_ptr<IGetFirebaseRewardedTagInfoForAdService<TSource>> getFirebaseRewardedTagInfoForAdService_;
    // Gives both the "ad_type" text and the last network of an ad type.
    std::shared_ptr<IAdHelper> adHelper_;
};

// "advertisement_display_ended" for every rewarded video watched to its end. Not sent inside the editor.
template <class TSource>
class AdvertisementDisplayEndedTagController final : public detail::AnalyticsTagController {
public:
    using Contracts = di::Contracts<>;

protected:
    // Listens to the same results as the display controller but lets only Completed through, so a
    // skipped video has a display event and no matching end event.
    void InitializeController() override {
        Disposable->Add(rx::From(adRewardedResultStream_)
                            .Where([](const AdRewardedResult<TSource>& result) {
                                return result.ResultType == AdRewardedResultType::Completed;
                            })
                            .Subscribe([this](const AdRewardedResult<TSource>& result) {
                                // Leaves before the parameters are built, so in the editor neither
                                // the helper nor the tag service is asked.
                                if (engine::Application::IsEditor())
                                    return;
                                LogEvent("advertisement_display_ended",
                                         detail::AdParameters(
                                             adHelper_->GetParameterString(AdType::RewardedVideo), "",
                                             getFirebaseRewardedTagInfoForAdService_->GetRewardedVideoTagFromSourceType(
                                                 result.SourceInfo),
                                             adHelper_->GetLastNetwork(AdType::RewardedVideo)));
                            }));
    }

private:
    DI_INJECT(adRewardedResultStream_, getFirebaseRewardedTagInfoForAdService_, adHelper_, di::Optional(analytics_))
    std::shared_ptr<IAdRewardedResultStream<TSource>> adRewardedResultStream_;
    std::shared_ptr<IGetFirebaseRewardedTagInfoForAdService<TSource>> getFirebaseRewardedTagInfoForAdService_;
    std::shared_ptr<IAdHelper> adHelper_;
};

// "advertisement_display_failed" for every banner and interstitial error and every rewarded video that failed,
// with the screen current at that moment, whose name is also sent as the video type. Sent in every run.
template <class TSource>
class AdvertisementDisplayFailedTagController final : public detail::AnalyticsTagController {
public:
    using Contracts = di::Contracts<>;

protected:
    // Merges three kinds of failure into one subscription. All three are paired with the menu
    // state, the rewarded ones included, so a failure before the first menu state sends nothing.
    void InitializeController() override {
        const rx::Observable<screens::MenuState> menuState = rx::From(currentMenuStateStream_);
        // Serves streams with different value types. decltype(*errors) is a reference, so
        // std::decay_t strips it before ObservedType can be looked up. The value itself goes
        // unnamed and unused: an error text such as "no fill" is not part of the event.
        const auto failed = [this, menuState](const auto& errors, AdType type) {
            using Value = typename std::decay_t<decltype(*errors)>::ObservedType;
            return rx::From(errors).WithLatestFrom(
                menuState, [this, type](const Value&, const screens::MenuState& state) {
                    // Converted once because it fills two parameters, the screen and the video
                    // type.
                    const std::string screen = screens::ToString(state.Current);
                    return detail::AdParameters(adHelper_->GetParameterString(type), screen, screen,
                                                adHelper_->GetLastNetwork(type));
                });
        };
        // Failures have to be filtered out of a stream that also carries Completed and Skipped, so
        // the helper above, which takes a whole stream, cannot be used for them.
        const auto rewardedErrors =
            rx::From(adRewardedResultStream_).Where([](const AdRewardedResult<TSource>& result) {
                return result.ResultType == AdRewardedResultType::Error;
            });
        Disposable->Add(rx::Merge(failed(adBannerErrorStream_, AdType::Banner),
                                  failed(adInterstitialErrorStream_, AdType::Interstitial),
                                  rewardedErrors.WithLatestFrom(
                                      menuState,
                                      [this](const AdRewardedResult<TSource>&, const screens::MenuState& state) {
                                          // The source of the video is not reported here: an Error
                                          // from LevelUnlock on the game screen sends "InGameMenu"
                                          // twice and no "LevelUnlock".
                                          const std::string screen = screens::ToString(state.Current);
                                          return detail::AdParameters(
                                              adHelper_->GetParameterString(AdType::RewardedVideo), screen, screen,
                                              adHelper_->GetLastNetwork(AdType::RewardedVideo));
                                      }))
                            .Subscribe([this](const std::vector<sdk::AnalyticsParameter>& parameters) {
                                LogEvent("advertisement_display_failed", parameters);
                            }));
    }

private:
    DI_INJECT(adBannerErrorStream_, adInterstitialErrorStream_, adRewardedResultStream_, currentMenuStateStream_,
              adHelper_, di::Optional(analytics_))
    std::shared_ptr<IAdBannerErrorStream> adBannerErrorStream_;
    std::shared_ptr<IAdInterstitialErrorStream> adInterstitialErrorStream_;
    std::shared_ptr<IAdRewardedResultStream<TSource>> adRewardedResultStream_;
    std::shared_ptr<screens::ICurrentMenuStateStream> currentMenuStateStream_;
    std::shared_ptr<IAdHelper> adHelper_;
};

// The analytics events, the user properties with the analytics start-up step, and the impression revenue;
// closed over the game's level configuration, level result, level save and rewarded source.
template <class TLevelConfigData, class TLevelResultData, class TLevelSaveData, class TSource>
class FirebaseTagInstaller final : public di::Installer {
public:
    // Registers the controllers only. The streams, the ad helper and the tag service that they
    // inject are not bound here, so the same container must get them from elsewhere.
    void InstallBindings() override {
        auto& container = GetContainer();
        framework::DiContainerExtensions::BindController<GameStartedTagController<TLevelConfigData, TLevelSaveData>>(
            container);
        framework::DiContainerExtensions::BindController<GameEndedTagController<TLevelConfigData, TLevelResultData>>(
            container);
        framework::DiContainerExtensions::BindController<AdvertisementDisplayTagController<TSource>>(container);
        // Bound after the display controller, in the same order as in the tests, which expect the
        // display event of a completed video ahead of its end event.
        framework::DiContainerExtensions::BindController<AdvertisementDisplayEndedTagController<TSource>>(container);
        framework::DiContainerExtensions::BindController<AdvertisementDisplayFailedTagController<TSource>>(container);
        // This binding also makes the observable that answers the analytics start-up request
        // resolvable from the container.
        framework::DiContainerExtensions::BindController<
            CustomUserPropertyController<TLevelConfigData, TLevelResultData>>(container);
        framework::DiContainerExtensions::BindController<ILRDTagController>(container);
    }
};

}  // namespace ads
