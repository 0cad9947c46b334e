#include "platform/web/observable_www.h"

#include <fmt/format.h>

#include "platform/rx/rx.h"
#include "platform/web/http_client.h"
#include "platform/web/text_decoding.h"

namespace web {

rx::Observable<std::string> ObservableWww::Get(std::string url) {
    return rx::Defer([url = std::move(url)] {
        return AwaitResult(HttpClient::Shared().Get(url)).Select([url](const HttpResult& result) {
            if (result.StatusCode >= 400) {
                throw HttpError(url, fmt::format("The server answered with HTTP status {}", result.StatusCode),
                                result.StatusCode, result.Body);
            }
            return DecodeUtf8(result.Body);
        });
    });
}

}  // namespace web
