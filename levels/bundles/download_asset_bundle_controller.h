/*
 * Drives the downloader from two event streams: an analytics answer sets its address, and a button
 * press sends it a request. The request is first published through a reactive property and then
 * handed over, while the download state that readers see belongs to the downloader itself. The
 * installer binds this controller next to the cached-bundles step, which works on the same
 * downloader.
 */
#pragma once

#include <exception>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "contracts/gameplay/startup_signals.h"
#include "contracts/levels/asset_bundle_download.h"
#include "contracts/levels/level_clicked_info.h"
#include "data/remote_config/config_values_service.h"
#include "data/remote_config/remote_config_keys.h"
#include "framework/abstract_controller.h"
#include "framework/di_container_extensions.h"
#include "levels/bundles/asset_bundle_downloader_script.h"
#include "levels/bundles/asset_names.h"
#include "levels/bundles/cached_asset_bundle_controller.h"
#include "platform/di/injection.h"
#include "platform/engine/log.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/subject.h"
#include "ui/feedback_button_script.h"
#include "ui/scene_reference.h"

namespace levels {

// The download popup's button: sets the downloader's address from the remote values on each analytics answer,
// and on a click of the button (the raw click, without waiting for its animation) asks for the bundle of the
// last clicked level's category, showing the progress bar in place of the button.
template <class TLevelConfigData>
class DownloadAssetBundleController final : public framework::AbstractController,
                                            public IDownloadAssetBundleController {
public:
    using Contracts = di::Contracts<IDownloadAssetBundleController>;

    std::shared_ptr<rx::IReadOnlyReactiveProperty<levels::AssetBundleToDownload>> AssetBundleToDownload()
        const override {
        return assetBundleToDownload_.AsReadOnly();
    }
    // Hands out the downloader's own property, so there is no second state to keep in step with
    // it.
    std::shared_ptr<rx::IReadOnlyReactiveProperty<levels::DownloadState>> DownloadState() const override {
        return downloader_->CurrentDownloadState();
    }

protected:
    // The handlers capture a bare this, so their subscriptions are kept in Disposable and must not
    // outlive the controller.
    void InitializeController() override {
        Disposable->Add(rx::From(analyticsInitialized_).Subscribe([this](const gameplay::AnalyticsInitializedInfo&) {
            SetAddress();
        }));
        const auto button = ui::RequireSceneReference(downloadButton_->Button, *downloadButton_,
                                                      "DownloadAssetBundleController", "downloadButton");
        Disposable->Add(button->OnClick().Subscribe([this](rx::Unit) { StartDownload(); }));
    }

private:
    // Runs again on each analytics answer, so changed remote values take effect without a restart.
    // An exception is logged here and does not travel back into the analytics stream.
    void SetAddress() {
        try {
            downloader_->Initialize(
                configValuesService_->GetStringValue(data::RemoteConfigKeys::DownloadAssetBundleBasePathVersioned),
                configValuesService_->GetStringValue(data::RemoteConfigKeys::DownloadAssetBundleVersion));
        } catch (const std::exception& error) {
            engine::Log::Error(fmt::format("DownloadAssetBundleController - {}", error.what()));
        }
    }

    void StartDownload() {
        // This class hides the button but does not show it again.
        downloadButton_->Owner().SetActive(false);
        // The bar is optional: when Lock gives none, the download goes on without it. An existing
        // bar is set to zero, so it does not show the progress of an earlier download.
        if (const auto bar = downloader_->progressBarScript.Lock()) {
            bar->Owner().SetActive(true);
            bar->UpdatePercent("", 0.0f);
        }
        // Without a clicked level the list stays empty, and that empty request is still published
        // and passed on.
        levels::AssetBundleToDownload request;
        const auto& level = levelClickedController_->LastClickedLevel()->Value().LevelConfiguration;
        if (level) {
            // Bundles are made per category, so a click on one level of "Legends" asks for
            // "legends", which holds all of that category's levels.
            request.Downloads.push_back(AssetBundleDownloadInfo{"", AssetNames::ToLower(level->CategoryId())});
        } else {
            engine::Log::Error("DownloadAssetBundleController - no level was clicked");
        }
        // A second press for the same category makes an equal value, so the notification is
        // forced. Watchers are told before the download starts and know the request when the state
        // begins to change.
        assetBundleToDownload_.SetValueAndForceNotify(request);
        downloader_->Download(request);
    }

    // Holds an empty request until the first press, and a new subscriber receives that value at
    // once.
    rx::ReactiveProperty<levels::AssetBundleToDownload> assetBundleToDownload_;

    // InitializeController and the handlers use these members without a null check, so the
    // container has to fill them first.
    DI_INJECT(analyticsInitialized_, configValuesService_, levelClickedController_,
              di::WithId(downloader_, DownloadAssetBundleIds::Downloader),
              di::WithId(downloadButton_, DownloadAssetBundleIds::DownloadButton))
    std::shared_ptr<rx::IObservable<gameplay::AnalyticsInitializedInfo>> analyticsInitialized_;
    std::shared_ptr<data::IConfigValuesService> configValuesService_;
    std::shared_ptr<ILevelClickedController<TLevelConfigData>> levelClickedController_;
    std::shared_ptr<AssetBundleDownloaderScript> downloader_;
    std::shared_ptr<ui::FeedbackButtonScript> downloadButton_;
};

// Binds the download popup's controller and the cached-bundles step. The downloader, the button and the bar are
// the scene's.
template <class TLevelConfigData>
class DownloadAssetBundleInstaller final : public di::Installer {
public:
    // Both controllers are bound by the contracts they declare, so other code resolves the
    // interfaces and not these classes.
    void InstallBindings() override {
        framework::DiContainerExtensions::BindController<DownloadAssetBundleController<TLevelConfigData>>(
            GetContainer());
        framework::DiContainerExtensions::BindController<CachedAssetBundleController>(GetContainer());
    }
};

}  // namespace levels
