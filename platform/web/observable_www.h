#pragma once

#include <string>

#include "platform/rx/observable.h"

namespace web {

// The reactive layer's older web facility. Unlike a request from HttpClient::Get, nothing is sent until the
// sequence is subscribed, and each subscription sends its own GET (no header, no progress reporting). It emits
// the body as UTF-8 text and completes; an answer with an error status (400 and above) fails with HttpError
// carrying the status and the body, and so does a request that got no whole response. Releasing the
// subscription cancels its request. Main thread.
struct ObservableWww {
    static rx::Observable<std::string> Get(std::string url);
};

}  // namespace web
