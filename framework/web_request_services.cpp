/*
 * Turns the shared HTTP client's answers into observables: two services start the transfer inside
 * Get and convert the finished body to text or bytes, while the third hands the URL to the older
 * web facility.
 */
#include "framework/web_request_services.h"

#include "platform/rx/rx.h"
#include "platform/web/http_client.h"
#include "platform/web/observable_www.h"
#include "platform/web/text_decoding.h"

namespace framework {

rx::Observable<std::string> ObservableWebRequestService::Get(const std::string& url) {
    return web::AwaitResult(web::HttpClient::Shared().Get(url)).Select([](const web::HttpResult& result) {
        return web::DecodeUtf8(result.Body);
    });
}

rx::Observable<std::vector<std::uint8_t>> ObservableWebRequestByteService::Get(const std::string& url) {
    return web::AwaitResult(web::HttpClient::Shared().Get(url)).Select([](const web::HttpResult& result) {
        // Copies the body without decoding, so bytes that are not UTF-8 survive.
        return std::vector<std::uint8_t>(result.Body.begin(), result.Body.end());
    });
}

rx::Observable<std::string> ObservableWwwService::Get(const std::string& url) {
    return web::ObservableWww::Get(url);
}

}  // namespace framework
