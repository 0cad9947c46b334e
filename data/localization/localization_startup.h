#pragma once

#include <memory>

#include "contracts/gameplay/startup_signals.h"
#include "data/localization/localization_manager.h"
#include "data/localization/text_asset.h"
#include "framework/abstract_controller.h"
#include "framework/abstract_streams.h"
#include "platform/di/injection.h"
#include "platform/rx/disposable.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/subject.h"

namespace data {

// Fires once the translation table is loaded and the language chosen; a late subscriber receives the last time at
// once.
class ILocalizationManagerReadyStream : public virtual rx::IObservable<rx::Unit> {};

// The localisation step's answers as empty values, kept from container start so that text components made later
// still hear that the table is ready.
class LocalizationManagerReadyStream final : public framework::AbstractReplayLastStream<rx::Unit>,
                                             public ILocalizationManagerReadyStream {
public:
    using Contracts = di::Contracts<ILocalizationManagerReadyStream>;

protected:
    rx::Observable<rx::Unit> Describe() override;

private:
    DI_INJECT(localizationInitialized_)
    std::shared_ptr<rx::IObservable<gameplay::LocalizationInitializedInfo>> localizationInitialized_;
};

// The first step of the start-up chain: on each request, loads the table asset into the manager, picks the
// language from the device and answers once. The answer is not replayed: only subscribers already there hear it.
// A table that cannot be read or loaded is logged as an error naming the file and the problem, and the step does
// not answer.
class LocalizationManagerInitializeController final
    : public framework::AbstractController,
      public virtual rx::IObservable<gameplay::LocalizationInitializedInfo> {
public:
    using Contracts = di::Contracts<rx::IObservable<gameplay::LocalizationInitializedInfo>>;

    static constexpr const char* TextAssetId = "Localization/TextAsset";

    rx::Subscription Subscribe(rx::ObserverPtr<gameplay::LocalizationInitializedInfo> observer) override;

protected:
    void InitializeController() override;

private:
    void OnWantToInitialize();

    DI_INJECT(wantToInitializeLocalization_, di::WithId(localizationTextAsset_, TextAssetId), localizationManager_)
    std::shared_ptr<rx::IObservable<gameplay::WantToInitializeLocalizationInfo>> wantToInitializeLocalization_;
    std::shared_ptr<TextAsset> localizationTextAsset_;
    std::shared_ptr<ILocalizationManager> localizationManager_;
    rx::Subject<gameplay::LocalizationInitializedInfo> localizationInitialized_;
};

}  // namespace data
