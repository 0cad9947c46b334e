#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/rx/subject.h"

namespace levels {

// The bundle downloader's state.
enum class DownloadState : std::int32_t {
    NotStarted = 0,  // not used by the downloader
    Started = 1,
    Completed = 2,  // every requested bundle was downloaded, saved and indexed
    Failed = 3,
    NothingToDownload = 4,  // the initial state, and the answer to a request without bundles
};

struct AssetBundleDownloadInfo {
    // Always empty in this game.
    std::string DownloadedTimestampKey;
    // The bundle key: the lower-case category id.
    std::string DownloadPath;

    bool HasDownloadKey() const { return !DownloadedTimestampKey.empty(); }
    bool operator==(const AssetBundleDownloadInfo&) const = default;
};

struct AssetBundleToDownload {
    // In download order.
    std::vector<AssetBundleDownloadInfo> Downloads;
    // Always false in this game.
    bool RewardedRequired = false;

    bool operator==(const AssetBundleToDownload&) const = default;
};

// The download popup's controller, as the screens read it: the last request made and the downloader's state.
class IDownloadAssetBundleController {
public:
    virtual ~IDownloadAssetBundleController() = default;

    virtual std::shared_ptr<rx::IReadOnlyReactiveProperty<levels::AssetBundleToDownload>> AssetBundleToDownload()
        const = 0;
    virtual std::shared_ptr<rx::IReadOnlyReactiveProperty<levels::DownloadState>> DownloadState() const = 0;
};

}  // namespace levels
