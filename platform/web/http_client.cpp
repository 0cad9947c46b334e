#include "platform/web/http_client.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include <fmt/format.h>

#include "platform/engine/frame_loop.h"
#include "platform/engine/log.h"
#include "platform/engine/paths.h"
#include "platform/engine/routine.h"
#include "platform/rx/rx.h"

namespace web {

std::string AddressForLog(std::string_view url) {
    const std::string_view kept = url.substr(0, url.find_first_of("?#"));
    const std::size_t schemeEnd = kept.find("://");
    if (schemeEnd == std::string_view::npos)
        return engine::Printable(kept);
    const std::size_t authorityStart = schemeEnd + 3;
    const std::size_t authorityEnd = std::min(kept.find('/', authorityStart), kept.size());
    const std::string_view authority = kept.substr(authorityStart, authorityEnd - authorityStart);
    const std::size_t at = authority.rfind('@');
    if (at == std::string_view::npos)
        return engine::Printable(kept);
    std::string shown(kept.substr(0, authorityStart));
    shown += authority.substr(at + 1);
    shown += kept.substr(authorityEnd);
    return engine::Printable(shown);
}

HttpError::HttpError(std::string url, const std::string& message, long statusCode, std::string body)
    : std::runtime_error(message), url_(std::move(url)), statusCode_(statusCode), body_(std::move(body)) {}

namespace {

HttpResult Failure(std::string error, long statusCode = 0, std::string body = {}) {
    HttpResult result;
    result.Succeeded = false;
    result.Error = std::move(error);
    result.StatusCode = statusCode;
    result.Body = std::move(body);
    return result;
}

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The scheme of an address, lower-cased; empty for a plain path.
std::string SchemeOf(std::string_view url) {
    if (url.empty() || !IsAlpha(url.front()))
        return {};
    for (std::size_t i = 1; i < url.size(); ++i) {
        const char c = url[i];
        if (c == ':') {
            std::string scheme(url.substr(0, i));
            std::transform(scheme.begin(), scheme.end(), scheme.begin(), Lower);
            return scheme;
        }
        if (!IsAlpha(c) && !IsDigit(c) && c != '+' && c != '-' && c != '.')
            return {};
    }
    return {};
}

int HexValue(char c) {
    if (IsDigit(c))
        return c - '0';
    const char lower = Lower(c);
    if (lower >= 'a' && lower <= 'f')
        return lower - 'a' + 10;
    return -1;
}

// The path of a file:// address, percent escapes decoded; the folder checks come after decoding, so an
// escaped ".." or NUL is caught like a plain one.
std::string FileUrlPath(std::string_view url) {
    std::string_view rest = url.substr(std::string_view("file://").size());
    const std::size_t pathStart = rest.find('/');
    std::string host(rest.substr(0, pathStart == std::string_view::npos ? rest.size() : pathStart));
    std::transform(host.begin(), host.end(), host.begin(), Lower);
    if (!host.empty() && host != "localhost") {
        throw engine::PathRefusedError(
            fmt::format("Refused address \"{}\": a file of another host cannot be read", AddressForLog(url)));
    }
    if (pathStart == std::string_view::npos)
        throw engine::PathRefusedError(fmt::format("Refused address \"{}\": it names no file", AddressForLog(url)));
    std::string_view encoded = rest.substr(pathStart);
    encoded = encoded.substr(0, encoded.find_first_of("?#"));
    std::string path;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != '%') {
            path += encoded[i];
            continue;
        }
        const int high = i + 2 < encoded.size() ? HexValue(encoded[i + 1]) : -1;
        const int low = i + 2 < encoded.size() ? HexValue(encoded[i + 2]) : -1;
        if (high < 0 || low < 0) {
            throw engine::PathRefusedError(
                fmt::format("Refused address \"{}\": a malformed percent escape", AddressForLog(url)));
        }
        path += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return path;
}

// A path of the read-only assets folder: absolute inside it, or relative to it. Anything else is refused.
std::string AssetPath(std::string_view path) {
    const std::string folder = engine::Paths::ReadOnlyAssetsFolder();
    if (!path.empty() && path.front() == '/') {
        std::string prefix = folder;
        if (prefix.empty() || prefix.back() != '/')
            prefix += '/';
        if (path.substr(0, prefix.size()) != prefix) {
            throw engine::PathRefusedError(
                fmt::format("Refused path \"{}\": it is not inside the read-only assets "
                            "folder \"{}\"",
                            engine::Printable(path), engine::Printable(folder)));
        }
        path.remove_prefix(prefix.size());
    }
    return engine::Paths::Join(folder, path);
}

std::string ErrnoText(int error) {
    return std::system_category().message(error);
}

// The path with every symbolic link resolved; empty, with errno set, when it cannot be resolved.
std::string RealPath(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return {};
    std::string text(resolved);
    std::free(resolved);
    return text;
}

std::string TooLarge(std::uint64_t limit) {
    return fmt::format("The response is larger than {} bytes", limit);
}

// Reads the whole file of the read-only assets folder `folder`, at most `maxBytes` of it; on the worker thread. The
// path was checked by its text already; here its real path must be inside the folder as well, so that a symbolic link
// cannot lead out of it, and it must be a regular file: a FIFO would block the worker, and every later request with it.
HttpResult ReadLocalFile(const std::string& path, const std::string& folder, std::optional<std::uint64_t> maxBytes) {
    const auto cannotRead = [&](int error) {
        return Failure(fmt::format("Cannot read \"{}\": {}", engine::Printable(path), ErrnoText(error)));
    };
    const std::string realFolder = RealPath(folder);
    if (realFolder.empty())
        return cannotRead(errno);
    const std::string real = RealPath(path);
    if (real.empty())
        return cannotRead(errno);
    const std::string prefix = realFolder.back() == '/' ? realFolder : realFolder + '/';
    if (real != realFolder && !real.starts_with(prefix)) {
        return Failure(
            fmt::format("Refused path \"{}\": it leads out of the read-only assets folder", engine::Printable(path)));
    }
    // Not blocking: opening a FIFO waits for a writer otherwise. No link is followed after the check.
    const int fd = ::open(real.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0)
        return cannotRead(errno);
    HttpResult result;
    int error = 0;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error = errno;
    } else if (S_ISDIR(info.st_mode)) {
        error = EISDIR;
    } else if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return Failure(fmt::format("Refused path \"{}\": it is not a regular file", engine::Printable(path)));
    } else {
        char buffer[64 * 1024];
        for (;;) {
            const ssize_t count = ::read(fd, buffer, sizeof buffer);
            if (count > 0 && maxBytes && result.Body.size() + static_cast<std::size_t>(count) > *maxBytes) {
                ::close(fd);
                return Failure(TooLarge(*maxBytes));
            }
            if (count > 0) {
                result.Body.append(buffer, static_cast<std::size_t>(count));
            } else if (count == 0) {
                break;
            } else if (errno != EINTR) {
                error = errno;
                break;
            }
        }
    }
    ::close(fd);
    if (error != 0)
        return Failure(fmt::format("Cannot read \"{}\": {}", engine::Printable(path), ErrnoText(error)), 0,
                       result.Body);
    result.Succeeded = true;
    return result;
}

// Lives in the frame loop as a routine that never ends: the loop destroys its routines first when it is
// destroyed, before its task queue, so the channel closes while posting into the loop is still safe.
struct ChannelCloser {
    std::shared_ptr<detail::MainThreadChannel> channel;
    ~ChannelCloser() { channel->Close(); }
};

engine::Routine CloseWithLoop(std::shared_ptr<detail::MainThreadChannel> channel) {
    ChannelCloser closer{std::move(channel)};
    for (;;)
        co_await engine::WaitForSecondsUnscaled(std::chrono::hours(24));
}

}  // namespace

// --- Main-thread channel -------------------------------------------------------------------------------------

namespace detail {

std::shared_ptr<MainThreadChannel> MainThreadChannel::ForCurrentLoop() {
    engine::FrameLoop& loop = engine::FrameLoop::Current();
    // Main thread only; a closed channel belongs to a loop that is gone, even if a new one took its address.
    static std::vector<std::weak_ptr<MainThreadChannel>> channels;
    std::erase_if(channels, [](const std::weak_ptr<MainThreadChannel>& weak) {
        auto channel = weak.lock();
        return !channel || channel->loop_ == nullptr;
    });
    for (const auto& weak : channels) {
        auto channel = weak.lock();
        if (channel && channel->loop_ == &loop)
            return channel;
    }
    auto channel = std::make_shared<MainThreadChannel>(loop);
    (void)loop.StartRoutine(CloseWithLoop(channel));
    channels.push_back(channel);
    return channel;
}

bool MainThreadChannel::Post(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    if (loop_ == nullptr)
        return false;
    loop_->Post(std::move(task));
    return true;
}

std::int64_t MainThreadChannel::FrameCount() const {
    return loop_ != nullptr ? loop_->FrameCount() : 0;
}

void MainThreadChannel::Track(std::shared_ptr<HttpRequest> request) {
    unfinished_.push_back(std::move(request));
}

void MainThreadChannel::Forget(const HttpRequest* request) {
    std::erase_if(unfinished_, [request](const std::shared_ptr<HttpRequest>& r) { return r.get() == request; });
}

void MainThreadChannel::Close() {
    {
        std::lock_guard lock(mutex_);
        loop_ = nullptr;
    }
    // Nothing can reach these any more: release their callbacks here, on the main thread, and stop the
    // transfers.
    auto unfinished = std::exchange(unfinished_, {});
    for (const auto& request : unfinished)
        request->Dispose();
}

// --- Worker --------------------------------------------------------------------------------------------------

// The worker thread and its curl multi handle. One thread drives every transfer at once; local files are read
// on it between transfers.
class ClientCore {
public:
    ClientCore() {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw std::runtime_error("Cannot start libcurl");
        multi_ = curl_multi_init();
        if (multi_ == nullptr) {
            curl_global_cleanup();
            throw std::runtime_error("Cannot create a libcurl multi handle");
        }
        try {
            thread_ = std::thread([this] { Run(); });
        } catch (...) {
            curl_multi_cleanup(multi_);
            curl_global_cleanup();
            throw;
        }
    }

    ~ClientCore() {
        Shutdown();
        curl_multi_cleanup(multi_);
        curl_global_cleanup();
    }

    ClientCore(const ClientCore&) = delete;
    ClientCore& operator=(const ClientCore&) = delete;

    void Submit(std::shared_ptr<HttpRequest> request) {
        {
            std::lock_guard lock(mutex_);
            if (!stopping_) {
                ++inFlight_;
                incoming_.push_back(std::move(request));
            }
        }
        if (request)  // not taken: the client is shutting down
            request->Finish(Failure("The web client has shut down"));
        Wake();
    }

    void Wake() { curl_multi_wakeup(multi_); }

    void Shutdown() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        Wake();
        if (thread_.joinable())
            thread_.join();
    }

    std::size_t InFlight() const { return inFlight_.load(); }

private:
    struct Transfer {
        std::shared_ptr<HttpRequest> request;
        CURL* easy = nullptr;
        std::string body;
        bool tooLarge = false;
        char error[CURL_ERROR_SIZE] = {};
    };

    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
        auto* transfer = static_cast<Transfer*>(user);
        const auto& limit = transfer->request->maxBodyBytes_;
        if (limit && transfer->body.size() + size * count > *limit) {
            transfer->tooLarge = true;
            return 0;  // curl fails the transfer with a write error
        }
        try {
            transfer->body.append(data, size * count);
        } catch (const std::bad_alloc&) {
            return 0;
        }
        transfer->request->receivedBytes_.store(transfer->body.size());
        return size * count;
    }

    // Aborts the transfer from inside curl as soon as the request is disposed, and keeps the announced length.
    static int OnProgress(void* user, curl_off_t downloadTotal, curl_off_t, curl_off_t, curl_off_t) {
        auto* transfer = static_cast<Transfer*>(user);
        if (downloadTotal > 0)
            transfer->request->expectedBytes_.store(static_cast<std::uint64_t>(downloadTotal));
        return transfer->request->IsCancelled() ? 1 : 0;
    }

    void Run() {
        for (;;) {
            std::vector<std::shared_ptr<HttpRequest>> incoming;
            bool stopping = false;
            {
                std::lock_guard lock(mutex_);
                incoming.swap(incoming_);
                stopping = stopping_;
            }
            if (stopping) {
                for (auto& request : incoming)
                    Let(std::move(request), Failure("The web client has shut down"));
                while (!active_.empty())
                    End(active_.size() - 1, Failure("The web client has shut down"));
                return;
            }
            for (auto& request : incoming)
                Begin(std::move(request));
            for (std::size_t i = active_.size(); i-- > 0;) {
                if (active_[i]->request->IsCancelled())
                    End(i, std::nullopt);
            }
            int running = 0;
            curl_multi_perform(multi_, &running);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
                if (message->msg != CURLMSG_DONE)
                    continue;
                const auto found = std::find_if(active_.begin(), active_.end(),
                                                [&](const auto& t) { return t->easy == message->easy_handle; });
                if (found == active_.end())
                    continue;
                const std::size_t index = static_cast<std::size_t>(found - active_.begin());
                End(index, Outcome(**found, message->data.result));
            }
            curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
    }

    void Begin(std::shared_ptr<HttpRequest> request) {
        if (request->IsCancelled()) {
            Let(std::move(request), std::nullopt);
            return;
        }
        if (request->kind_ == HttpRequest::Kind::LocalFile) {
            HttpResult result = ReadLocalFile(request->localPath_, request->assetsFolder_, request->maxBodyBytes_);
            Let(std::move(request), std::move(result));
            return;
        }
        auto transfer = std::make_unique<Transfer>();
        transfer->request = std::move(request);
        CURL* easy = curl_easy_init();
        if (easy == nullptr) {
            Let(std::move(transfer->request), Failure("Cannot create a libcurl transfer"));
            return;
        }
        transfer->easy = easy;
        const std::string& url = transfer->request->url_;
        const long timeout = static_cast<long>(transfer->request->timeout_.count());
        CURLcode code = CURLE_OK;
        auto set = [&](CURLoption option, auto value) {
            if (code == CURLE_OK)
                code = curl_easy_setopt(easy, option, value);
        };
        set(CURLOPT_URL, url.c_str());
        set(CURLOPT_PROTOCOLS_STR, "http,https");
        set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        set(CURLOPT_FOLLOWLOCATION, 1L);
        set(CURLOPT_MAXREDIRS, 32L);
        set(CURLOPT_SSL_VERIFYPEER, 1L);
        set(CURLOPT_SSL_VERIFYHOST, 2L);
        // Signals are process-wide; a worker thread must not get them.
        set(CURLOPT_NOSIGNAL, 1L);
        set(CURLOPT_TIMEOUT_MS, timeout);
        set(CURLOPT_ERRORBUFFER, transfer->error);
        set(CURLOPT_WRITEFUNCTION, &ClientCore::OnBody);
        set(CURLOPT_WRITEDATA, static_cast<void*>(transfer.get()));
        set(CURLOPT_NOPROGRESS, 0L);
        set(CURLOPT_XFERINFOFUNCTION, &ClientCore::OnProgress);
        set(CURLOPT_XFERINFODATA, static_cast<void*>(transfer.get()));
        if (const auto& limit = transfer->request->maxBodyBytes_)
            set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(*limit));
        if (code == CURLE_OK) {
            const CURLMcode added = curl_multi_add_handle(multi_, easy);
            if (added != CURLM_OK) {
                curl_easy_cleanup(easy);
                Let(std::move(transfer->request), Failure(curl_multi_strerror(added)));
                return;
            }
            active_.push_back(std::move(transfer));
            return;
        }
        curl_easy_cleanup(easy);
        Let(std::move(transfer->request), Failure(curl_easy_strerror(code)));
    }

    static HttpResult Outcome(Transfer& transfer, CURLcode code) {
        long status = 0;
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
        if (code == CURLE_FILESIZE_EXCEEDED || (code == CURLE_WRITE_ERROR && transfer.tooLarge))
            return Failure(TooLarge(*transfer.request->maxBodyBytes_), status);
        if (code != CURLE_OK) {
            std::string text = transfer.error[0] != '\0' ? std::string(transfer.error) : curl_easy_strerror(code);
            return Failure(std::move(text), status, std::move(transfer.body));
        }
        HttpResult result;
        result.Succeeded = true;
        result.StatusCode = status;
        result.Body = std::move(transfer.body);
        return result;
    }

    // Ends the active transfer at `index`; std::nullopt: cancelled, nothing to hand over.
    void End(std::size_t index, std::optional<HttpResult> result) {
        std::unique_ptr<Transfer> transfer = std::move(active_[index]);
        active_.erase(active_.begin() + static_cast<std::ptrdiff_t>(index));
        curl_multi_remove_handle(multi_, transfer->easy);
        curl_easy_cleanup(transfer->easy);
        Let(std::move(transfer->request), std::move(result));
    }

    // The worker lets go of the request, handing over its result unless it was cancelled.
    void Let(std::shared_ptr<HttpRequest> request, std::optional<HttpResult> result) {
        if (result)
            request->Finish(std::move(*result));
        request.reset();
        --inFlight_;
    }

    CURLM* multi_ = nullptr;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::shared_ptr<HttpRequest>> incoming_;
    bool stopping_ = false;
    std::atomic<std::size_t> inFlight_{0};
    std::vector<std::unique_ptr<Transfer>> active_;  // worker thread only
};

}  // namespace detail

// --- Request ---------------------------------------------------------------------------------------------------

HttpRequest::HttpRequest(std::string url, std::shared_ptr<detail::MainThreadChannel> channel,
                         std::weak_ptr<detail::ClientCore> core, std::chrono::milliseconds timeout,
                         std::optional<std::uint64_t> maxBodyBytes)
    : url_(std::move(url)),
      timeout_(timeout),
      maxBodyBytes_(maxBodyBytes),
      channel_(std::move(channel)),
      core_(std::move(core)) {}

HttpRequest::~HttpRequest() = default;

const HttpResult& HttpRequest::Result() const {
    if (!done_)
        throw std::logic_error("HttpRequest::Result: the request has not finished");
    return result_;
}

float HttpRequest::DownloadProgress() const {
    if (done_)
        return 1.0f;
    const std::uint64_t expected = expectedBytes_.load();
    if (expected == 0)
        return 0.0f;
    const std::uint64_t received = std::min(receivedBytes_.load(), expected);
    return static_cast<float>(static_cast<double>(received) / static_cast<double>(expected));
}

rx::Subscription HttpRequest::WhenDone(std::function<void(const HttpResult&)> callback) {
    auto waiter = std::make_shared<Waiter>(Waiter{std::move(callback), true});
    if (done_ || disposed_) {
        const std::int64_t notBefore = channel_->FrameCount() + 1;
        channel_->Post([self = shared_from_this(), waiter, notBefore] { self->CallLate(waiter, notBefore); });
    } else {
        waiters_.push_back(waiter);
    }
    std::weak_ptr<Waiter> weak = waiter;
    return rx::Disposable::Create([weak] {
        if (auto w = weak.lock()) {
            w->active = false;
            w->callback = nullptr;
        }
    });
}

void HttpRequest::Dispose() {
    if (disposed_)
        return;
    disposed_ = true;
    waiters_.clear();
    if (done_)
        return;
    cancelled_.store(true);
    if (auto core = core_.lock())
        core->Wake();
    channel_->Forget(this);
}

void HttpRequest::Finish(HttpResult result) {
    if (IsCancelled())
        return;
    const std::int64_t notBefore = sentInFrame_ + 1;
    channel_->Post([self = shared_from_this(), result = std::move(result), notBefore]() mutable {
        self->Deliver(std::move(result), notBefore);
    });
}

void HttpRequest::Deliver(HttpResult result, std::int64_t notBeforeFrame) {
    if (disposed_ || done_)
        return;
    if (channel_->FrameCount() < notBeforeFrame) {
        // Finished within the frame that sent it: wait for the next one.
        channel_->Post([self = shared_from_this(), result = std::move(result), notBeforeFrame]() mutable {
            self->Deliver(std::move(result), notBeforeFrame);
        });
        return;
    }
    done_ = true;
    result_ = std::move(result);
    auto self = shared_from_this();
    channel_->Forget(this);
    auto waiters = std::exchange(waiters_, {});
    // Each waiter is told even when an earlier one throws; the first exception goes on to the frame loop.
    std::exception_ptr first;
    for (const auto& waiter : waiters) {
        if (!waiter->active)
            continue;
        waiter->active = false;
        // Moved out first: the callback may dispose its own handle, which empties the waiter.
        auto callback = std::move(waiter->callback);
        try {
            callback(result_);
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
}

void HttpRequest::CallLate(const std::shared_ptr<Waiter>& waiter, std::int64_t notBeforeFrame) {
    if (!waiter->active)
        return;
    if (channel_->FrameCount() < notBeforeFrame) {
        channel_->Post([self = shared_from_this(), waiter, notBeforeFrame] { self->CallLate(waiter, notBeforeFrame); });
        return;
    }
    waiter->active = false;
    auto callback = std::move(waiter->callback);
    if (done_) {
        callback(result_);
    } else {
        callback(Failure("The request was disposed before it finished"));
    }
}

// --- Client ----------------------------------------------------------------------------------------------------

HttpClient::HttpClient() : core_(std::make_shared<detail::ClientCore>()) {}

HttpClient::~HttpClient() {
    core_->Shutdown();
}

HttpClient& HttpClient::Shared() {
    static HttpClient client;
    return client;
}

void HttpClient::SetTimeout(std::chrono::milliseconds timeout) {
    if (timeout <= std::chrono::milliseconds::zero())
        throw std::invalid_argument("HttpClient::SetTimeout: the cut-off must be positive");
    timeout_ = timeout;
}

std::size_t HttpClient::TransfersInFlight() const {
    return core_->InFlight();
}

std::shared_ptr<HttpRequest> HttpClient::Get(const std::string& url, std::optional<std::uint64_t> maxBodyBytes) {
    auto channel = detail::MainThreadChannel::ForCurrentLoop();
    std::shared_ptr<HttpRequest> request(new HttpRequest(url, channel, core_, timeout_, maxBodyBytes));
    request->sentInFrame_ = channel->FrameCount();
    try {
        if (std::any_of(url.begin(), url.end(), [](char c) {
                const auto byte = static_cast<unsigned char>(c);
                return byte < 0x20 || byte == 0x7f;
            })) {
            throw engine::PathRefusedError(
                fmt::format("Refused address \"{}\": control characters are not allowed", AddressForLog(url)));
        }
        const std::string scheme = SchemeOf(url);
        if (scheme.empty()) {
            request->kind_ = HttpRequest::Kind::LocalFile;
            request->localPath_ = AssetPath(url);
            request->assetsFolder_ = engine::Paths::ReadOnlyAssetsFolder();
        } else if (scheme == "file") {
            if (url.size() < 7 || url.compare(4, 3, "://") != 0) {
                throw engine::PathRefusedError(
                    fmt::format("Refused address \"{}\": a file address starts with file://", AddressForLog(url)));
            }
            request->kind_ = HttpRequest::Kind::LocalFile;
            request->localPath_ = AssetPath(FileUrlPath(url));
            request->assetsFolder_ = engine::Paths::ReadOnlyAssetsFolder();
        }
        // Any other scheme goes to curl, which takes http and https only and refuses the rest itself.
    } catch (const engine::PathRefusedError& refused) {
        request->kind_ = HttpRequest::Kind::Refused;
        request->refusal_ = refused.what();
    }
    channel->Track(request);
    if (request->kind_ == HttpRequest::Kind::Refused) {
        request->Finish(Failure(request->refusal_));
    } else {
        core_->Submit(request);
    }
    return request;
}

// --- Observable ------------------------------------------------------------------------------------------------

rx::Observable<HttpResult> AwaitResult(std::shared_ptr<HttpRequest> request) {
    return rx::Create<HttpResult>([request](rx::ObserverPtr<HttpResult> observer) {
        auto waiter = request->WhenDone([observer, url = request->Url()](const HttpResult& result) {
            if (!result.Succeeded) {
                observer->OnError(std::make_exception_ptr(HttpError(url, result.Error)));
                return;
            }
            observer->OnNext(result);
            observer->OnCompleted();
        });
        // Weak: the request holds this subscription's observer, so a strong link back would be a cycle.
        std::weak_ptr<HttpRequest> weak = request;
        return rx::Disposable::Create([waiter, weak] {
            waiter->Dispose();
            if (auto alive = weak.lock())
                alive->Dispose();
        });
    });
}

}  // namespace web
