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
        return gameConfigurationInitialized_.Subscribe(std::move(observer));
    }

protected:
    void InitializeController() override {
        Disposable->Add(rx::From(wantToInitializeGameConfiguration_)
                            .Subscribe([this](const gameplay::WantToInitializeGameConfigurationInfo&) {
                                // Kept until the container ends, as every request's answer is.
                                Disposable->Add(rx::From(gameConfigurationStream_)
                                                    .Subscribe(
                                                        [this](const Configuration&) {
                                                            gameConfigurationInitialized_.OnNext(
                                                                gameplay::GameConfigurationInitializedInfo{});
                                                        },
                                                        [](std::exception_ptr) {}, [] {}));
                            }));
    }

private:
    DI_INJECT(wantToInitializeGameConfiguration_, gameConfigurationStream_)
    std::shared_ptr<rx::IObservable<gameplay::WantToInitializeGameConfigurationInfo>>
        wantToInitializeGameConfiguration_;
    std::shared_ptr<IGameConfigurationStream<TLevelConfigData, TCategoryConfigData>> gameConfigurationStream_;
    // Replays every answer to later subscribers.
    rx::ReplaySubject<gameplay::GameConfigurationInitializedInfo> gameConfigurationInitialized_;
};

// Holds the current catalogue: none until the catalogue is read, then the catalogue.
template <class TLevelConfigData, class TCategoryConfigData>
class CurrentGameConfigurationController final : public framework::AbstractController {
public:
    using Current = data::CurrentGameConfiguration<TLevelConfigData, TCategoryConfigData>;
    using Configuration = std::shared_ptr<IGameConfiguration<TLevelConfigData, TCategoryConfigData>>;

    std::shared_ptr<rx::IReadOnlyReactiveProperty<Current>> CurrentGameConfiguration() const {
        return currentGameConfiguration_.AsReadOnly();
    }

protected:
    void InitializeController() override {
        Disposable->Add(rx::From(gameConfigurationStream_)
                            .Subscribe(
                                [this](const Configuration& configuration) {
                                    currentGameConfiguration_.SetValue(Current{configuration});
                                },
                                // No catalogue: the property keeps none; the stream reports why.
                                [](std::exception_ptr) {}, [] {}));
    }

private:
    DI_INJECT(gameConfigurationStream_)
    std::shared_ptr<IGameConfigurationStream<TLevelConfigData, TCategoryConfigData>> gameConfigurationStream_;
    rx::ReactiveProperty<Current> currentGameConfiguration_{Current{}};
};

}  // namespace data
