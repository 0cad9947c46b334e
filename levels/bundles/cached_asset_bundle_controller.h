#pragma once

#include <memory>

#include "contracts/gameplay/startup_signals.h"
#include "framework/abstract_controller.h"
#include "levels/bundles/download_asset_bundle_ids.h"
#include "platform/di/injection.h"
#include "platform/rx/subject.h"

namespace levels {

class AssetBundleDownloaderScript;

// The cached-bundles step of the start-up chain: on each request the downloader indexes the bundles kept on the
// device, and the step answers once that is done. It always answers, whatever the indexing met. Answers are
// replayed, all of them, to every subscriber.
class CachedAssetBundleController final : public framework::AbstractController,
                                          public virtual rx::IObservable<gameplay::CachedAssetBundleInitializedInfo> {
public:
    using Contracts = di::Contracts<rx::IObservable<gameplay::CachedAssetBundleInitializedInfo>>;

    [[nodiscard]] rx::Subscription Subscribe(
        rx::ObserverPtr<gameplay::CachedAssetBundleInitializedInfo> observer) override {
        return initialized_.Subscribe(std::move(observer));
    }

protected:
    void InitializeController() override;

private:
    bool answered_ = false;
    rx::ReplaySubject<gameplay::CachedAssetBundleInitializedInfo> initialized_;

    DI_INJECT(wantToInitialize_, di::WithId(downloader_, DownloadAssetBundleIds::Downloader))
    std::shared_ptr<rx::IObservable<gameplay::WantToInitializeCachedAssetBundleInfo>> wantToInitialize_;
    std::shared_ptr<AssetBundleDownloaderScript> downloader_;
};

}  // namespace levels
