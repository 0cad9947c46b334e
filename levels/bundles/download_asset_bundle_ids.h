#pragma once

namespace levels {

// Scene identifiers of the download popup's parts.
struct DownloadAssetBundleIds {
    static constexpr const char* Downloader = "DownloadAssetBundle/Downloader";
    static constexpr const char* DownloadButton = "DownloadAssetBundle/DownloadButton";
};

}  // namespace levels
