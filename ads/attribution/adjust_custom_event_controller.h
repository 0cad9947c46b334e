#pragma once

#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "ads/mediation/ad_event_streams.h"
#include "contracts/ads/ad_show_streams.h"
#include "contracts/screens/level_flow_streams.h"
#include "data/preferences/preferences_helper.h"
#include "data/preferences/stored_preference.h"
#include "framework/abstract_controller.h"
#include "framework/config_assets.h"
#include "framework/di_container_extensions.h"
#include "platform/di/container.h"
#include "platform/di/injection.h"
#include "platform/engine/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/rx/combining.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/operators.h"
#include "platform/sdk/attribution.h"

namespace ads {

// The attribution milestones: the 10th, 20th ... 250th level start and the 25th, 50th ... 250th full-screen
// advertisement (interstitials and rewarded videos that did not fail), each sent once per installation as an event
// whose token the configuration asset holds under "game_started_{N}" or "fullscreen_ad_shown_{N}". The two counts
// live in the preferences and carry on across runs; each is written before its token is read, so a milestone
// whose token cannot be read is not retried. A missing token is logged naming its key, and counting goes on.
template <class TLevelConfigData, class TLevelSaveData, class TSource>
class AdjustCustomEventController final : public framework::AbstractController {
public:
    using Contracts = di::Contracts<>;

    static constexpr std::string_view TOTAL_GAME_STARTED_COUNT_KEY = "adjust_total_game_started_count";
    static constexpr std::string_view TOTAL_FULL_SCREEN_AD_SHOWN_COUNT_KEY = "adjust_total_full_screen_reward_count";

    void InformGameStarted() {
        total_game_started_count_ = Increment(TOTAL_GAME_STARTED_COUNT_KEY, total_game_started_count_);
        if (!IsMilestone(total_game_started_count_, 10))
            return;
        engine::Log::DebugInfo("AdjustCustomEventController - total_game_started_count : " +
                               std::to_string(total_game_started_count_));
        SendMilestone("game_started_" + std::to_string(total_game_started_count_));
    }

    void InformFullScreenAdShown() {
        total_full_screen_ad_shown_count_ =
            Increment(TOTAL_FULL_SCREEN_AD_SHOWN_COUNT_KEY, total_full_screen_ad_shown_count_);
        if (!IsMilestone(total_full_screen_ad_shown_count_, 25))
            return;
        engine::Log::DebugInfo("AdjustCustomEventController - InformFullScreenAdShown : " +
                               std::to_string(total_full_screen_ad_shown_count_));
        SendMilestone("fullscreen_ad_shown_" + std::to_string(total_full_screen_ad_shown_count_));
    }

    // The int under the key, written as `initialValue` first when the key holds none.
    static std::int32_t GetOrCreateIntProperty(std::string_view key, std::int32_t initialValue) {
        if (!data::StoredPreference::HoldsInt(key)) {
            if (prefs::Preferences::HasKey(key)) {
                engine::Log::Warning("AdjustCustomEventController - The value stored under \"" + std::string(key) +
                                     "\" is not an integer: it starts again from " + std::to_string(initialValue));
            }
            data::PreferencesHelper::SetAndSaveInt(key, initialValue);
        }
        return prefs::Preferences::GetInt(key, initialValue);
    }

protected:
    void InitializeController() override {
        total_game_started_count_ = GetOrCreateIntProperty(TOTAL_GAME_STARTED_COUNT_KEY, 0);
        total_full_screen_ad_shown_count_ = GetOrCreateIntProperty(TOTAL_FULL_SCREEN_AD_SHOWN_COUNT_KEY, 0);
        Disposable->Add(rx::From(adInterstitialShownStream_)
                            .Merge(rx::From(adRewardedResultStream_)
                                       .Where([](const AdRewardedResult<TSource>& result) {
                                           return result.ResultType != AdRewardedResultType::Error;
                                       })
                                       .AsUnitObservable())
                            .Subscribe([this](rx::Unit) { InformFullScreenAdShown(); }));
        Disposable->Add(rx::From(loadGameLevelStream_)
                            .Subscribe([this](const screens::LoadedLevelData<TLevelConfigData, TLevelSaveData>&) {
                                InformGameStarted();
                            }));
    }

private:
    static bool IsMilestone(std::int32_t count, std::int32_t every) {
        return count >= 1 && count <= 250 && count % every == 0;
    }

    // The count goes on past the last milestone, and stops at the largest int rather than wrapping.
    static std::int32_t Increment(std::string_view key, std::int32_t count) {
        if (count < std::numeric_limits<std::int32_t>::max())
            ++count;
        data::PreferencesHelper::SetAndSaveInt(key, count);
        return count;
    }

    void SendMilestone(const std::string& key) {
        std::string token;
        try {
            token = configAsset_->GetString(key);
        } catch (const std::exception& error) {
            // The asset's errors name keys, never values.
            engine::Log::Error("AdjustCustomEventController - No milestone event for \"" + key + "\": " + error.what());
            return;
        }
        Attribution().TrackEvent(sdk::AttributionEvent{token});
    }

    sdk::Attribution& Attribution() {
        if (!attribution_)
            attribution_ = sdk::Attribution::DefaultInstance();
        return *attribution_;
    }

    std::int32_t total_game_started_count_ = 0;
    std::int32_t total_full_screen_ad_shown_count_ = 0;

    DI_INJECT(configAsset_, loadGameLevelStream_, adRewardedResultStream_, adInterstitialShownStream_,
              di::Optional(attribution_))
    std::shared_ptr<framework::AbstractConfigScriptableObject> configAsset_;
    std::shared_ptr<screens::ILoadGameLevelStream<TLevelConfigData, TLevelSaveData>> loadGameLevelStream_;
    std::shared_ptr<IAdRewardedResultStream<TSource>> adRewardedResultStream_;
    std::shared_ptr<IAdInterstitialShownStream> adInterstitialShownStream_;
    // The SDK when one is bound; else the program's instance.
    std::shared_ptr<sdk::Attribution> attribution_;
};

template <class TLevelConfigData, class TLevelSaveData, class TSource>
class AdjustCustomEventTaggingInstaller final : public di::Installer {
public:
    void InstallBindings() override {
        framework::DiContainerExtensions::BindController<
            AdjustCustomEventController<TLevelConfigData, TLevelSaveData, TSource>>(GetContainer());
    }
};

}  // namespace ads
