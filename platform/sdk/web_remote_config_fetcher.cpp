/*
 * Turns an HTTP GET into an observable of the body text, or of a FetchError when the status is
 * bad.
 */
#include "platform/sdk/web_remote_config_fetcher.h"

#include <fmt/format.h>

#include "platform/rx/rx.h"
#include "platform/web/http_client.h"

namespace sdk {

WebRemoteConfigFetcher::WebRemoteConfigFetcher() : client_(&web::HttpClient::Shared()) {}

WebRemoteConfigFetcher::WebRemoteConfigFetcher(web::HttpClient& client) : client_(&client) {}

rx::Observable<std::string> WebRemoteConfigFetcher::Fetch(const std::string& url) {
    // Copied out so that the lambda does not hold this: a subscription may come after the fetcher
    // is gone, though not after the client.
    web::HttpClient* client = client_;
    return rx::Defer([client, url] {
        return web::AwaitResult(client->Get(url)).Select([](const web::HttpResult& result) {
            // Local files have no status.
            if (result.StatusCode != 0 && (result.StatusCode < 200 || result.StatusCode > 299))
                throw FetchError(fmt::format("The server answered with HTTP status {}", result.StatusCode));
            return result.Body;
        });
    });
}

}  // namespace sdk
