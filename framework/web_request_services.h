#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/di/injection.h"
#include "platform/rx/observable.h"

namespace framework {

// HTTP GET of a URL as an observable that emits the response text once. Also reads the files of the read-only
// assets folder (a plain path inside it, or a file:// address).
class IObservableWWWService {
public:
    virtual ~IObservableWWWService() = default;
    virtual rx::Observable<std::string> Get(const std::string& url) = 0;
};

// HTTP GET of a URL as an observable that emits the raw response body once.
class IObservableWWWByteService {
public:
    virtual ~IObservableWWWByteService() = default;
    virtual rx::Observable<std::vector<std::uint8_t>> Get(const std::string& url) = 0;
};

// Get sends the request at once, at the call, not at subscription. Once subscribed, the observable waits on
// the main thread until the request is done, then emits the body decoded as UTF-8 text and completes, whatever
// the HTTP status (an error page is a value). A request that got no whole response (no connection, name not
// found, connection lost, the client's cut-off) fails with web::HttpError carrying the client's error text.
// When the subscription ends, by completion, by an error or by a release, the request is disposed; a release
// before the answer cancels the transfer and nothing arrives. A request that is never subscribed is sent and
// never disposed: callers subscribe to what they ask for.
class ObservableWebRequestService final : public IObservableWWWService {
public:
    using Contracts = di::Contracts<IObservableWWWService>;
    rx::Observable<std::string> Get(const std::string& url) override;
};

// As ObservableWebRequestService, emitting the raw body bytes. A request without a whole response fails with
// web::HttpError, as the text service does.
class ObservableWebRequestByteService final : public IObservableWWWByteService {
public:
    using Contracts = di::Contracts<IObservableWWWByteService>;
    rx::Observable<std::vector<std::uint8_t>> Get(const std::string& url) override;
};

// A GET through the reactive layer's older web facility (web::ObservableWww), without headers and without
// progress reporting: sent at subscription, one request per subscription, and an error status fails.
class ObservableWwwService final : public IObservableWWWService {
public:
    using Contracts = di::Contracts<IObservableWWWService>;
    rx::Observable<std::string> Get(const std::string& url) override;
};

}  // namespace framework
