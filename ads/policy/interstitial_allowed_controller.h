#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "contracts/ads/ad_show_streams.h"
#include "contracts/ads/interstitial_allowed_service.h"
#include "contracts/ads/interstitial_streams.h"
#include "contracts/data/game_configuration.h"
#include "contracts/gameplay/startup_signals.h"
#include "data/remote_config/config_values_service.h"
#include "data/remote_config/remote_config_keys.h"
#include "data/save/user_save_streams.h"
#include "framework/abstract_controller.h"
#include "framework/abstract_streams.h"
#include "platform/di/injection.h"
#include "platform/engine/frame_loop.h"
#include "platform/rx/combining.h"
#include "platform/rx/creation.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/operators.h"
#include "platform/rx/subject.h"

namespace ads {

// Whether an interstitial may come before a screen change. Three rules: the change's remote flag (a change whose
// flag is off is answered false and not counted); pacing, a minimum delay after the last completed interstitial
// that stops blocking once the attempts since then reach a maximum; and progress, a minimum catalogue index of
// the last completed level. Every question whose flag is on counts one attempt, whatever the answer and whether
// or not an interstitial follows; a completed interstitial starts the count again. Nothing is saved: each
// launch starts afresh, and when the remote configuration is ready the last show is put one delay back in time,
// so the first question finds the delay over.
//
// Generic over the game's level, category and per-level save records, and over the key texts (the template
// game has its own key class with the same texts).
template <class TLevelConfigData, class TCategoryConfigData, class TLevelSaveData, class TKeys = data::RemoteConfigKeys>
class InterstitialAllowedController final : public framework::AbstractController, public IInterstitialAllowedService {
public:
    using Contracts = di::Contracts<IInterstitialAllowedService>;
    using GameConfiguration = data::IGameConfiguration<TLevelConfigData, TCategoryConfigData>;

    InterstitialAllowedController() : showAttempts_(0), lastShowTime_(0.0f), lastLevelIndex_(0) {}

    bool CanShowInterstitialWithConfigKey(std::string_view key) override {
        if (!configValuesService_->GetBoolValue(key))
            return false;
        return CanShowInterstitial();
    }

    bool CanShowInterstitial() override {
        showAttempts_.SetValue(showAttempts_.Value() + 1);
        const float elapsed = Now() - lastShowTime_.Value();
        const bool paced =
            configValuesService_->GetDoubleValue(TKeys::AdInterstitialMinDelay) <= static_cast<double>(elapsed) ||
            configValuesService_->GetDoubleValue(TKeys::AdInterstitialMaxAttemptsInDelay) <=
                static_cast<double>(showAttempts_.Value());
        if (!paced)
            return false;
        return configValuesService_->GetDoubleValue(TKeys::AdInterstitialMinLevelToShow) <=
               static_cast<double>(lastLevelIndex_.Value() + 1);
    }

    // Questions since the last completed interstitial.
    std::shared_ptr<rx::IReadOnlyReactiveProperty<int>> ShowAttempts() const { return showAttempts_.AsReadOnly(); }
    // When the last interstitial completed, in seconds of real time since the application started.
    std::shared_ptr<rx::IReadOnlyReactiveProperty<float>> LastShowTime() const { return lastShowTime_.AsReadOnly(); }
    // The catalogue index (from 1) of the last completed level; 0 when none, or when the catalogue lacks it.
    std::shared_ptr<rx::IReadOnlyReactiveProperty<int>> LastLevelIndex() const { return lastLevelIndex_.AsReadOnly(); }

protected:
    void InitializeController() override {
        Disposable->Add(rx::From(adInterstitialResultStream_).Subscribe([this](AdInterstitialResultType result) {
            if (result != AdInterstitialResultType::Completed)
                return;
            showAttempts_.SetValue(0);
            lastShowTime_.SetValue(Now());
        }));

        Disposable->Add(rx::From(lastUserSaveDataStream_)
                            .CombineLatest(rx::From(gameConfigurationStream_).First(),
                                           [](const data::UserSaveDataPtr<TLevelSaveData>& save,
                                              const std::shared_ptr<GameConfiguration>& configuration) {
                                               return LevelIndexOf(*configuration, save->LastCompletedLevelId);
                                           })
                            .Subscribe([this](int levelIndex) { lastLevelIndex_.SetValue(levelIndex); }));

        Disposable->Add(
            rx::From(remoteConfigInitializedStream_).Subscribe([this](const gameplay::RemoteConfigInitializedInfo&) {
                lastShowTime_.SetValue(
                    -static_cast<float>(configValuesService_->GetIntValue(TKeys::AdInterstitialMinDelay)));
            }));
    }

private:
    static float Now() { return engine::FrameLoop::Current().RealtimeSinceStartup(); }

    static int LevelIndexOf(const GameConfiguration& configuration, const std::string& levelId) {
        if (levelId.empty())
            return 0;
        const auto& levels = configuration.LevelConfigurations();
        const auto found = levels.find(levelId);
        return found == levels.end() ? 0 : found->second->LevelIndex();
    }

    rx::ReactiveProperty<int> showAttempts_;
    rx::ReactiveProperty<float> lastShowTime_;
    rx::ReactiveProperty<int> lastLevelIndex_;

    DI_INJECT(lastUserSaveDataStream_, gameConfigurationStream_, configValuesService_, adInterstitialResultStream_,
              remoteConfigInitializedStream_)
    std::shared_ptr<data::ILastUserSaveDataStream<TLevelSaveData>> lastUserSaveDataStream_;
    std::shared_ptr<data::IGameConfigurationStream<TLevelConfigData, TCategoryConfigData>> gameConfigurationStream_;
    std::shared_ptr<data::IConfigValuesService> configValuesService_;
    std::shared_ptr<IAdInterstitialResultStream> adInterstitialResultStream_;
    std::shared_ptr<rx::IObservable<gameplay::RemoteConfigInitializedInfo>> remoteConfigInitializedStream_;
};

// The game's extra interstitial requests, outside screen changes: none.
class WantToShowExtraInterstitialStream final : public framework::AbstractHotStream<rx::Unit>,
                                                public IWantToShowExtraInterstitialStream {
public:
    using Contracts = di::Contracts<IWantToShowExtraInterstitialStream>;

protected:
    rx::Observable<rx::Unit> Describe() override { return rx::Never<rx::Unit>(); }
};

}  // namespace ads
