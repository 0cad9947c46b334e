#pragma once

#include <string>

#include "platform/sdk/remote_config.h"

namespace web {
class HttpClient;
}

namespace sdk {

// Fetches through the engine's web requests: http and https with TLS verified, file:// inside the read-only
// assets folder. An answer whose status is not 2xx is a FetchError naming the status.
class WebRemoteConfigFetcher final : public IRemoteConfigFetcher {
public:
    // Through the program's shared client.
    WebRemoteConfigFetcher();
    // Through `client`, which must outlive the fetcher.
    explicit WebRemoteConfigFetcher(web::HttpClient& client);

    rx::Observable<std::string> Fetch(const std::string& url) override;

private:
    web::HttpClient* client_;
};

}  // namespace sdk
