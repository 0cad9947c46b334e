#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rx/disposable.h"
#include "platform/rx/observable.h"

// The engine's web requests: HTTP GET through libcurl on one worker thread, results handed back to the main
// thread through the frame loop's task queue. See docs/web.md.

namespace engine {
class FrameLoop;
}

namespace web {

// A request that produced no whole response, in the client's words (curl's error text, or why a local file
// could not be read). An HTTP error status is a response, not an HttpError, unless a caller makes it one.
class HttpError : public std::runtime_error {
public:
    HttpError(std::string url, const std::string& message, long statusCode = 0, std::string body = {});

    const std::string& Url() const noexcept { return url_; }
    // The status when a caller turned an answered request into an error; 0 otherwise.
    long StatusCode() const noexcept { return statusCode_; }
    const std::string& Body() const noexcept { return body_; }

private:
    std::string url_;
    long statusCode_;
    std::string body_;
};

// What a finished request produced.
struct HttpResult {
    // False when no whole response came: no connection, name not found, connection lost, the client's cut-off,
    // a local file that cannot be read or may not be read. A response with an error status succeeds.
    bool Succeeded = false;
    // Why it failed; empty on success.
    std::string Error;
    // The HTTP status of the last response; 0 for local files and for transfers that got none.
    long StatusCode = 0;
    // The whole body; after a failure, whatever arrived before it.
    std::string Body;
};

class HttpRequest;

namespace detail {
class ClientCore;

// The way results of one frame loop reach its main thread. Workers post through it; it closes when the loop is
// destroyed, so a late result is dropped instead of reaching a loop that is gone, and the requests still
// waiting on it are disposed then.
class MainThreadChannel {
public:
    // The channel of the current frame loop; std::logic_error when there is none. Main thread only.
    static std::shared_ptr<MainThreadChannel> ForCurrentLoop();

    explicit MainThreadChannel(engine::FrameLoop& loop) : loop_(&loop) {}

    // Queues `task` for the loop's next task phase; false (and `task` dropped) once the loop is gone. Any thread.
    bool Post(std::function<void()> task);
    // Frames the loop has started. Main thread only, while the loop lives.
    std::int64_t FrameCount() const;

    // Keeps an unfinished request until it is done, disposed or the loop goes. Main thread only.
    void Track(std::shared_ptr<HttpRequest> request);
    void Forget(const HttpRequest* request);
    // Called from the loop's destruction: no post gets through after it. Main thread only.
    void Close();

private:
    std::mutex mutex_;
    engine::FrameLoop* loop_;
    std::vector<std::shared_ptr<HttpRequest>> unfinished_;
};
}  // namespace detail

// One GET. It is sent when it is made; its result reaches the main thread in a later frame than the one that
// made it. Main thread only, like everything it hands out.
class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
public:
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;
    ~HttpRequest();

    const std::string& Url() const { return url_; }
    // The result has reached the main thread.
    bool IsDone() const { return done_; }
    bool IsDisposed() const { return disposed_; }
    // The result; std::logic_error before IsDone().
    const HttpResult& Result() const;
    // How much of the body has arrived, from 0 to 1: the bytes received over the length the server announced
    // (0 while it announced none), 1 once the request is done. Read on the main thread; the worker updates it as
    // the body comes in.
    float DownloadProgress() const;

    // Calls `callback` once with the result, on the main thread in a later frame than this call, also when the
    // request is done already. Disposing the handle first forgets the callback. On a request that was disposed
    // before it finished the callback receives a failed result.
    rx::Subscription WhenDone(std::function<void(const HttpResult&)> callback);

    // Releases the request: an unfinished transfer is cancelled at once (the worker aborts it) and no waiting
    // callback is called. A finished request keeps its result. Later calls do nothing.
    void Dispose();

private:
    friend class HttpClient;
    friend class detail::ClientCore;
    friend class detail::MainThreadChannel;

    enum class Kind { Remote, LocalFile, Refused };
    struct Waiter {
        std::function<void(const HttpResult&)> callback;
        bool active = true;
    };

    HttpRequest(std::string url, std::shared_ptr<detail::MainThreadChannel> channel,
                std::weak_ptr<detail::ClientCore> core, std::chrono::milliseconds timeout,
                std::optional<std::uint64_t> maxBodyBytes);

    // Any thread: hands the result to the main thread unless the request was cancelled.
    void Finish(HttpResult result);
    // Main thread, from the task Finish posted.
    void Deliver(HttpResult result, std::int64_t notBeforeFrame);
    void CallLate(const std::shared_ptr<Waiter>& waiter, std::int64_t notBeforeFrame);
    bool IsCancelled() const { return cancelled_.load(); }

    const std::string url_;
    Kind kind_ = Kind::Remote;
    std::string localPath_;     // Kind::LocalFile
    std::string assetsFolder_;  // Kind::LocalFile: the folder it must stay in
    std::string refusal_;       // Kind::Refused
    const std::chrono::milliseconds timeout_;
    const std::optional<std::uint64_t> maxBodyBytes_;
    const std::shared_ptr<detail::MainThreadChannel> channel_;
    const std::weak_ptr<detail::ClientCore> core_;
    std::int64_t sentInFrame_ = 0;

    // Read by the worker.
    std::atomic<bool> cancelled_{false};
    // Written by the worker.
    std::atomic<std::uint64_t> receivedBytes_{0};
    std::atomic<std::uint64_t> expectedBytes_{0};

    // Main thread only.
    bool done_ = false;
    bool disposed_ = false;
    HttpResult result_;
    std::vector<std::shared_ptr<Waiter>> waiters_;
};

// Sends GET requests. Addresses:
//   - http:// and https://: through libcurl, TLS verified, redirects followed (to http and https only), no
//     header or retry of its own, cut off after Timeout() so that nothing waits forever;
//   - file:// and plain paths (without a scheme): a file of the read-only assets folder, read on the worker.
//     A path that is not inside that folder is refused, and so is any other scheme;
// each request delivering through the same asynchronous path. The one worker thread serves every request of
// the client at once and is joined when the client is destroyed; transfers still running then are aborted.
class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The process-wide client the program's services use; made at first use, shut down at exit.
    static HttpClient& Shared();

    // Sends the request now. Main thread, with a frame loop running. With `maxBodyBytes`, a response whose body
    // is longer fails as it arrives ("The response is larger than N bytes"), before it fills the memory.
    std::shared_ptr<HttpRequest> Get(const std::string& url, std::optional<std::uint64_t> maxBodyBytes = std::nullopt);

    // The cut-off of the whole transfer, taken by each request when it is made. Default 60 seconds.
    std::chrono::milliseconds Timeout() const { return timeout_; }
    void SetTimeout(std::chrono::milliseconds timeout);

    // Requests the worker has been given and not yet let go of (finished, aborted or cancelled). Any thread.
    std::size_t TransfersInFlight() const;

    static constexpr std::chrono::milliseconds kDefaultTimeout{60'000};

private:
    std::shared_ptr<detail::ClientCore> core_;
    std::chrono::milliseconds timeout_ = kDefaultTimeout;
};

// The request as an observable: once subscribed, it waits on the main thread for the result, then emits it and
// completes, or fails with HttpError when the request produced no whole response. When the subscription ends,
// by completion, by an error or by the subscriber releasing it, the request is disposed. Every subscriber
// waits on the same request; the observable keeps the request alive.
rx::Observable<HttpResult> AwaitResult(std::shared_ptr<HttpRequest> request);

// The address as it may be shown in a message or the log: without its user name and password, its query and its
// fragment (where access keys travel), control characters escaped. "https://user:key@host/a?key=k#f" is
// "https://host/a".
std::string AddressForLog(std::string_view url);

}  // namespace web
