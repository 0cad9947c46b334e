#pragma once

#include <deque>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "contracts/data/game_configuration.h"
#include "contracts/data/localization_manager.h"
#include "contracts/levels/asset_bundle_download.h"
#include "contracts/levels/assets_service.h"
#include "contracts/levels/category_configuration_data.h"
#include "contracts/levels/level_config_data.h"
#include "framework/io_service.h"
#include "platform/di/injection.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/rx/subject.h"
#include "ui/progress_bars.h"

namespace web {
class HttpRequest;
}

namespace levels {

// The scene component that indexes the bundles kept in the persistent data folder and downloads the bundles of
// a request, one after the other, with the download popup's progress bar.
//
// A downloaded bundle is written to "<key>.bundle.part" beside its final file, opened and checked (a valid
// bundle whose name is its key and that has a version file), and only then renamed over "<key>.bundle", so a
// failed, cut or invalid download leaves the bundle that was there in place. A bundle built for another version
// than the catalogue's is kept, with a warning: the level then asks for a download again.
//
// A request made while a download runs waits for it; a bundle already running or waiting is not asked for a
// second time. Quitting the application stops the download, and nothing of it is written.
class AssetBundleDownloaderScript : public engine::Behaviour {
public:
    // The preference that marks that bundles were downloaded on this device; only its presence matters.
    static constexpr std::string_view CachedContentKey = "cached_asset_bundles";
    static constexpr std::string_view DownloadingMessageKey = "Download_Asset_Downloading_Message";
    static constexpr std::string_view LoadingMessageKey = "Download_Asset_Loading_Message";

    using CurrentCatalogue =
        rx::IReadOnlyReactiveProperty<data::CurrentGameConfiguration<LevelConfigData, CategoryConfigurationData>>;

    AssetBundleDownloaderScript() = default;
    AssetBundleDownloaderScript(const AssetBundleDownloaderScript& other);

    // The download popup's bar; none: the download shows no progress.
    engine::Ref<ui::ProgressBarScript> progressBarScript;
    // Chooses the progress message: downloading, or loading.
    bool isDownload = true;

    // Sets the address bundles come from. BundleAddressError for an address or version that is refused; the
    // address set before stays.
    void Initialize(const std::string& path, const std::string& version);
    const std::string& BasePath() const { return basePath_; }

    // Indexes every "*.bundle" file of the persistent data folder (once bundles were ever downloaded), then
    // raises CacheLoaded. Files that cannot be read or are not bundles of their own name are skipped with a
    // warning; CacheLoaded is raised whatever happens.
    void InitializeCachedBundles();
    rx::Observable<rx::Unit> CacheLoaded() const { return cacheLoaded_.AsObservable(); }

    // Downloads the request's bundles; with none, NothingToDownload is announced again at once.
    void Download(const AssetBundleToDownload& request);
    std::shared_ptr<rx::IReadOnlyReactiveProperty<DownloadState>> CurrentDownloadState() const {
        return currentDownloadState_.AsReadOnly();
    }
    bool IsDownloading() const { return running_; }

protected:
    void OnDestroy() override;
    void RemapReferences(const engine::ReferenceMap& map) override;

private:
    engine::Routine DownloadSequence(AssetBundleToDownload request);
    // Updates the bar; true when there is one (and the step then waits a frame).
    bool ShowProgress(const std::string& name, float progress, std::size_t index, std::size_t count);
    // Writes, checks and installs a downloaded bundle; raises what went wrong.
    void Install(const std::string& key, const std::string& body);
    // Ends the running sequence with its final state.
    void End(DownloadState state);
    void StartNext();
    void Stop();

    std::string basePath_;
    rx::ReactiveProperty<DownloadState> currentDownloadState_{DownloadState::NothingToDownload};
    rx::Subject<rx::Unit> cacheLoaded_;
    std::shared_ptr<web::HttpRequest> request_;
    rx::Subscription sequence_;
    rx::Subscription quit_;
    bool running_ = false;
    // Keys of the running sequence, and of it and every waiting request.
    std::vector<std::string> runningKeys_;
    std::set<std::string> activeKeys_;
    std::deque<AssetBundleToDownload> waiting_;

    DI_INJECT(assetsService_, ioService_, di::Optional(localizationManager_), di::Optional(gameConfiguration_))
    std::shared_ptr<IAssetsService<LevelConfigData>> assetsService_;
    std::shared_ptr<framework::IIoService> ioService_;
    std::shared_ptr<data::ILocalizationManager> localizationManager_;
    std::shared_ptr<CurrentCatalogue> gameConfiguration_;
};

}  // namespace levels
