#pragma once

#include <exception>
#include <memory>

#include "contracts/gameplay/startup_signals.h"
#include "data/catalogue/game_configuration.h"
#include "framework/abstract_controller.h"
#include "platform/di/injection.h"
#include "platform/rx/disposable.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/subject.h"

namespace data {

// The start-up step of the catalogue: every request is answered once the catalogue exists, at once when it was
// read already. A catalogue that could not be read never answers; the catalogue stream reports why.
template <class TLevelConfigData, class TCategoryConfigData>
class GameConfigurationInitializeController final
    : public framework::AbstractController,
      public virtual rx::IObservable<gameplay::GameConfigurationInitializedInfo> {
public:
    using Contracts = di::Contracts<rx::IObservable<gameplay::GameConfigurationInitializedInfo>>;
    using Configuration = std::shared_ptr<IGameConfiguration<TLevelConfigData, TCategoryConfigData>>;

    rx::Subscription Subscribe(rx::ObserverPtr<gameplay::GameConfigurationInitializedInfo> observer) override {
        return gameConfigurationInitialized.Subscribe(std::move(observer));
    }

protected:
    void InitializeController() override {
        Disposable->Add(rx::From(wantToInitializeGameConfiguration)
                            .Subscribe([this](const gameplay::WantToInitializeGameConfigurationInfo&) {
                                // Kept until the container ends, as every request's answer is.
                                Disposable->Add(rx::From(gameConfigurationStream)
                                                    .Subscribe(
                                                        [this](const Configuration&) {
                                                            gameConfigurationInitialized.OnNext(
                                                                gameplay::GameConfigurationInitializedInfo{});
                                                        },
                                                        [](std::exception_ptr) {}, [] {}));
                            }));
    }

private:
    DI_INJECT(wantToInitializeGameConfiguration, gameConfigurationStream)
    std::shared_ptr<rx::IObservable<gameplay::WantToInitializeGameConfigurationInfo>> wantToInitializeGameConfiguration;
    std::shared_ptr<IGameConfigurationStream<TLevelConfigData, TCategoryConfigData>> gameConfigurationStream;
    // Replays every answer to later subscribers.
    rx::ReplaySubject<gameplay::GameConfigurationInitializedInfo> gameConfigurationInitialized;
};

// Holds the current catalogue: none until the catalogue is read, then the catalogue.
template <class TLevelConfigData, class TCategoryConfigData>
class CurrentGameConfigurationController final : public framework::AbstractController {
public:
    using Current = data::CurrentGameConfiguration<TLevelConfigData, TCategoryConfigData>;
    using Configuration = std::shared_ptr<IGameConfiguration<TLevelConfigData, TCategoryConfigData>>;

    std::shared_ptr<rx::IReadOnlyReactiveProperty<Current>> CurrentGameConfiguration() const {
        return currentGameConfiguration.AsReadOnly();
    }

protected:
    void InitializeController() override {
        Disposable->Add(rx::From(gameConfigurationStream)
                            .Subscribe(
                                [this](const Configuration& configuration) {
                                    currentGameConfiguration.SetValue(Current{configuration});
                                },
                                // No catalogue: the property keeps none; the stream reports why.
                                [](std::exception_ptr) {}, [] {}));
    }

private:
    DI_INJECT(gameConfigurationStream)
    std::shared_ptr<IGameConfigurationStream<TLevelConfigData, TCategoryConfigData>> gameConfigurationStream;
    rx::ReactiveProperty<Current> currentGameConfiguration{Current{}};
};

}  // namespace data
