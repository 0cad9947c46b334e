/*
 * Links two subscriptions through one flag: a request makes the downloader index its bundles, and
 * the downloader's cache-loaded signal sets the flag and sends the answer.
 */
#include "levels/bundles/cached_asset_bundle_controller.h"

#include <exception>

#include <fmt/format.h>

#include "levels/bundles/asset_bundle_downloader_script.h"
#include "platform/engine/log.h"
#include "platform/rx/rx.h"

namespace levels {

void CachedAssetBundleController::InitializeController() {
    // Subscribed before the requests, because a replayed request would run the indexing during its
    // own subscription.
    Disposable->Add(downloader_->CacheLoaded().Subscribe([this](rx::Unit) {
        answered_ = true;
        initialized_.OnNext({});
    }));
    Disposable->Add(
        rx::From(wantToInitialize_).Subscribe([this](const gameplay::WantToInitializeCachedAssetBundleInfo&) {
            // Cleared for each request, so an earlier answer does not count for this one.
            answered_ = false;
            try {
                downloader_->InitializeCachedBundles();
            } catch (const std::exception& error) {
                engine::Log::Error(fmt::format("Error while loading cached assets: {0}", error.what()));
            }
            // The chain waits for this step: it is answered even when the indexing stopped early.
            if (!answered_)
                initialized_.OnNext({});
        }));
}

}  // namespace levels
