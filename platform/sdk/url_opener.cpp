/*
 * Logs each address as an "OpenURL" call and reads the list of addresses back from that log.
 */
#include "platform/sdk/url_opener.h"

namespace sdk {

std::shared_ptr<UrlOpener> UrlOpener::DefaultInstance() {
    static const std::shared_ptr<UrlOpener> instance(new UrlOpener(false));
    return instance;
}

void UrlOpener::OpenURL(const std::string& url) {
    calls_.Record("OpenURL", {url});
}

std::vector<std::string> UrlOpener::OpenedUrls() const {
    std::vector<std::string> urls;
    // OpenURL is what writes to this recorder, with one argument per call, so at(0) exists.
    for (const SdkCall& call : calls_.Calls())
        urls.push_back(call.Arguments.at(0));
    return urls;
}

}  // namespace sdk
