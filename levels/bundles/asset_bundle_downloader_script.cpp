/*
 * Downloads category bundles one after the other into the persistent data folder, and indexes the
 * bundles already kept there. Download drops the keys found in activeKeys_ and queues the rest in
 * waiting_; StartNext moves the front request into the DownloadSequence routine, which fetches
 * each bundle, polls it once a frame and passes the body to Install. Every sequence that is not
 * stopped finishes through End, which frees its keys, announces the final state and posts the next
 * StartNext. Initialize has to succeed before a download can, because the sequence fails on an
 * empty basePath_.
 */
#include "levels/bundles/asset_bundle_downloader_script.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "contracts/levels/asset_bundle_config.h"
#include "data/preferences/preferences_helper.h"
#include "levels/bundles/asset_bundle.h"
#include "levels/bundles/asset_names.h"
#include "levels/bundles/assets_service.h"
#include "levels/bundles/bundle_address.h"
#include "platform/engine/frame_loop.h"
#include "platform/engine/log.h"
#include "platform/engine/paths.h"
#include "platform/json/json_fields.h"
#include "platform/json/json_text.h"
#include "platform/prefs/preference_store.h"
#include "platform/web/http_client.h"

namespace levels {

namespace {

// The version a bundle was built for; AssetBundleError when its version file is missing or not valid.
std::string VersionOf(const AssetBundle& bundle) {
    // Tested before LoadBytes so that a bundle without a version file gets a message of its own.
    if (!bundle.Contains(AssetNames::BundleConfigName))
        throw AssetBundleError(bundle.Source(), "it has no \"bundleconfig.json\"");
    AssetBundleConfig config;
    // Parse and field errors are turned into AssetBundleError, so the message names the bundle as
    // well as the fault in the text.
    try {
        json::ReadValue(json::ParseText(bundle.LoadBytes(AssetNames::BundleConfigName)), config);
    } catch (const json::SyntaxError& error) {
        throw AssetBundleError(bundle.Source(),
                               fmt::format("its \"bundleconfig.json\" is not valid: {}", error.what()));
    } catch (const json::FieldError& error) {
        throw AssetBundleError(bundle.Source(),
                               fmt::format("its \"bundleconfig.json\" is not valid: {}", error.what()));
    }
    return config.Version;
}

}  // namespace

// Only the scene settings are copied. The base path, queue, keys, subscriptions and injected
// services start out empty in the copy, so it needs its own injection and Initialize.
AssetBundleDownloaderScript::AssetBundleDownloaderScript(const AssetBundleDownloaderScript& other)
    : engine::Behaviour(other), progressBarScript(other.progressBarScript), isDownload(other.isDownload) {}

// progressBarScript is the one scene reference held here; another Ref field would have to be added
// both here and to the copy constructor.
void AssetBundleDownloaderScript::RemapReferences(const engine::ReferenceMap& map) {
    map.Remap(progressBarScript);
}

// The sequence reads basePath_ again for each bundle, so a call made during a download applies to
// the bundles not yet requested.
void AssetBundleDownloaderScript::Initialize(const std::string& path, const std::string& version) {
    basePath_ = BundleAddress::VersionedBasePath(path, version);
}

void AssetBundleDownloaderScript::InitializeCachedBundles() {
    if (!prefs::Preferences::HasKey(CachedContentKey)) {
        // Nothing was ever downloaded here: no file is looked at.
        cacheLoaded_.OnNext(rx::Unit{});
        return;
    }
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    // A folder that cannot be listed is logged, and the files collected up to then are still
    // indexed.
    try {
        const fs::path folder = engine::Paths::PersistentDataFolder();
        for (const auto& entry : fs::directory_iterator(folder)) {
            const fs::path& file = entry.path();
            // symlink_status does not follow links, so only a real directory is left out here; a
            // link goes on to LoadFromFile.
            if (file.extension() == AssetNames::BundleExtension &&
                entry.symlink_status().type() != fs::file_type::directory)
                files.push_back(file);
        }
    } catch (const std::exception& error) {
        engine::Log::Error(fmt::format("Error while loading cached assets: {0}", error.what()));
    }
    // Directory iteration has no defined order; sorting keeps the order of indexing and of the
    // warnings the same on every run.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        try {
            auto bundle = AssetBundle::LoadFromFile(file.string());
            // "legends.bundle" must hold a bundle named "legends". The throw is caught below, so a
            // mismatch costs this one file only.
            const std::string expected = file.stem().string();
            if (bundle->Name() != expected) {
                throw AssetBundleError(file.string(), fmt::format("its name is \"{}\", not \"{}\"", bundle->Name(),
                                                                  engine::Printable(expected)));
            }
            assetsService_->AddBundle(file.string(), *bundle);
            bundle->Unload();
        } catch (const std::exception& error) {
            engine::Log::Warning(
                fmt::format("Error while loading cached assets: {0}; the file is skipped", error.what()));
        }
    }
    cacheLoaded_.OnNext(rx::Unit{});
}

void AssetBundleDownloaderScript::Download(const AssetBundleToDownload& request) {
    if (request.Downloads.empty()) {
        // The notification is forced because the value may already be NothingToDownload, as it is
        // at first.
        currentDownloadState_.SetValueAndForceNotify(DownloadState::NothingToDownload);
        return;
    }
    AssetBundleToDownload wanted{{}, request.RewardedRequired};
    for (const auto& info : request.Downloads) {
        // insert reports false for a key that is running, waiting or repeated in this request.
        // With "legends" running, a request for "legends" and "sea" queues "sea" alone.
        if (activeKeys_.insert(info.DownloadPath).second) {
            wanted.Downloads.push_back(info);
        } else {
            engine::Log::DebugInfo(fmt::format("AssetBundleDownloaderScript - {} is already being downloaded",
                                               engine::Printable(info.DownloadPath)));
        }
    }
    if (wanted.Downloads.empty())
        return;
    waiting_.push_back(std::move(wanted));
    // Between End and the StartNext it posted, running_ is false while older requests wait.
    // StartNext then takes the oldest one, not the one just added, and the posted call finds
    // running_ set and does nothing.
    if (!running_)
        StartNext();
}

void AssetBundleDownloaderScript::StartNext() {
    if (waiting_.empty())
        return;
    AssetBundleToDownload request = std::move(waiting_.front());
    waiting_.pop_front();
    // Set before StartRoutine, because the sequence can fail and call End before StartRoutine
    // returns, as it does with no bar and no address.
    running_ = true;
    for (const auto& info : request.Downloads)
        runningKeys_.push_back(info.DownloadPath);
    // Subscribed once and kept across downloads. The callback holds a bare this, so OnDestroy has
    // to dispose it.
    if (!quit_) {
        quit_ = engine::FrameLoop::Current().OnApplicationQuit().Subscribe([this](rx::Unit) { Stop(); });
    }
    try {
        sequence_ = StartRoutine(DownloadSequence(std::move(request)));
    } catch (const std::exception& error) {
        // An inactive popup cannot run the download.
        engine::Log::ErrorFormat("Error while DOWNLOADING asset: {0}", error.what());
        End(DownloadState::Failed);
    }
}

// Drops the running and waiting requests without announcing a state, so the last one, such as
// Started, stays. Each member is emptied before its Dispose, so a call back into this object finds
// it null.
void AssetBundleDownloaderScript::Stop() {
    waiting_.clear();
    activeKeys_.clear();
    runningKeys_.clear();
    running_ = false;
    if (request_)
        std::exchange(request_, nullptr)->Dispose();
    if (sequence_)
        std::exchange(sequence_, nullptr)->Dispose();
}

void AssetBundleDownloaderScript::OnDestroy() {
    Stop();
    if (quit_)
        std::exchange(quit_, nullptr)->Dispose();
}

bool AssetBundleDownloaderScript::ShowProgress(const std::string& name, float progress, std::size_t index,
                                               std::size_t count) {
    const auto bar = progressBarScript.Lock();
    if (!bar)
        return false;
    const std::string key(isDownload ? DownloadingMessageKey : LoadingMessageKey);
    const std::string message =
        localizationManager_ ? localizationManager_->Get(key, "Loading: {0}", {name}) : "Loading: " + name;
    // Each bundle owns an equal share of the bar: halfway through the second of two, 1/2 + 0.5/2
    // gives 0.75. count is never 0, since Download queues no empty request.
    const float percent = static_cast<float>(index) / static_cast<float>(count) + progress / static_cast<float>(count);
    bar->UpdatePercent(message, percent);
    return true;
}

void AssetBundleDownloaderScript::End(DownloadState state) {
    if (request_)
        std::exchange(request_, nullptr)->Dispose();
    for (const std::string& key : runningKeys_)
        activeKeys_.erase(key);
    runningKeys_.clear();
    running_ = false;
    // Subscribers may call Download from this notification. The keys and running_ are already
    // cleared, so such a call can start at once, which is why running_ is tested again below.
    currentDownloadState_.SetValueAndForceNotify(state);
    // The next request starts in a later frame, once this sequence has ended.
    if (!waiting_.empty() && !running_) {
        engine::Ref<AssetBundleDownloaderScript> self(*this);
        engine::FrameLoop::Current().Post([self] {
            if (const auto alive = self.Lock(); alive && !alive->running_)
                alive->StartNext();
        });
    }
}

void AssetBundleDownloaderScript::Install(const std::string& key, const std::string& body) {
    const std::string finalPath = AssetsService::DownloadedBundlePath(key);
    // The extension of "legends.bundle.part" is ".part", so InitializeCachedBundles passes over a
    // leftover partial file.
    const std::string partPath = finalPath + ".part";
    try {
        ioService_->WriteDataToFile(body, partPath);
        auto bundle = AssetBundle::LoadFromFile(partPath);
        if (bundle->Name() != key)
            throw AssetBundleError(partPath, fmt::format("its name is \"{}\", not \"{}\"", bundle->Name(), key));
        const std::string version = VersionOf(*bundle);
        const auto catalogue = gameConfiguration_ ? gameConfiguration_->Value().Configuration : nullptr;
        if (catalogue != nullptr && catalogue->Version() != version) {
            engine::Log::Warning(fmt::format(
                "The downloaded bundle \"{}\" was built for version \"{}\", not the catalogue's \"{}\"; its levels "
                "will ask for a download again",
                key, engine::Printable(version), catalogue->Version()));
        }
        // AddBundle is given the final path, so the move has to come first.
        ioService_->MoveFile(partPath, finalPath);
        assetsService_->AddBundle(finalPath, *bundle);
        bundle->Unload();
    } catch (...) {
        // A failed removal is only logged, so the error that made the installation fail is the one
        // rethrown.
        try {
            ioService_->DeleteFile(partPath);
        } catch (const std::exception& error) {
            engine::Log::Warning(fmt::format("The partial download cannot be removed: {}", error.what()));
        }
        throw;
    }
}

// The request is taken by value because it must live in the coroutine's frame across the waits; a
// reference could dangle.
engine::Routine AssetBundleDownloaderScript::DownloadSequence(AssetBundleToDownload request) {
    const std::size_t count = request.Downloads.size();
    const std::string remembered = prefs::Preferences::GetString(CachedContentKey, "");
    currentDownloadState_.SetValue(DownloadState::Started);
    if (ShowProgress("", 0.0f, 0, count))
        co_await engine::WaitForNextFrame();

    for (std::size_t i = 0; i < count; ++i) {
        const std::string name = request.Downloads[i].DownloadPath;
        try {
            if (basePath_.empty())
                throw BundleAddressError("no download address was set");
            const std::string address = BundleAddress::BundleUrl(basePath_, name);
            engine::Log::InfoFormat("DownloadAssetBundle : Downloading {0}, version {1}", address, 5);
            // The body is capped at the default archive limit, the same one LoadFromFile applies
            // in Install.
            request_ = web::HttpClient::Shared().Get(address, BundleLimits{}.MaxArchiveBytes);
        } catch (const std::exception& error) {
            engine::Log::ErrorFormat("Error while DOWNLOADING asset: {0}", error.what());
            End(DownloadState::Failed);
            co_return;
        }
        while (!request_->IsDone()) {
            ShowProgress(name, request_->DownloadProgress(), i, count);
            co_await engine::WaitForNextFrame();
        }
        // The request may finish between two polls; this shows its last progress for one frame.
        if (ShowProgress(name, request_->DownloadProgress(), i, count))
            co_await engine::WaitForNextFrame();

        // result refers into request_, so it has to be used before End or the Dispose below gives
        // the request up.
        const web::HttpResult& result = request_->Result();
        if (!result.Succeeded || result.StatusCode >= 400) {
            engine::Log::Error(result.Succeeded
                                   ? fmt::format("HTTP error {} for {}", result.StatusCode, request_->Url())
                                   : result.Error);
            End(DownloadState::Failed);
            co_return;
        }
        try {
            Install(name, result.Body);
        } catch (const std::exception& error) {
            engine::Log::ErrorFormat("Error while SAVING asset: {0}", error.what());
            End(DownloadState::Failed);
            co_return;
        }
        std::exchange(request_, nullptr)->Dispose();
    }
    // Writes back the text read at the start, which creates the key when it was absent. Reached
    // only once every bundle of the request is installed.
    data::PreferencesHelper::SetAndSaveString(CachedContentKey, remembered);
    End(DownloadState::Completed);
}

}  // namespace levels
