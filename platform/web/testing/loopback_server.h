#pragma once

// Loopback servers for the web tests, header-only so that every test executable can use them (each links
// cpp-httplib). They bind 127.0.0.1 at a port the system picks and serve on threads of their own, joined when
// they are destroyed.

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "platform/engine/frame_loop.h"

namespace web::testing {

// Steps frames of the virtual clock until `done()` holds, yielding the thread between frames so the worker
// runs; false when the bound on frames was reached first. Never sleeps. Frames of `frameTime` 0 let a worker
// finish however long it takes in real time without any engine timer running out first.
template <class Done>
bool StepUntil(engine::FrameLoop& loop, Done done, int maxFrames = 2'000'000,
               std::chrono::milliseconds frameTime = std::chrono::milliseconds(10)) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done())
            return true;
        loop.Step(frameTime);
        std::this_thread::yield();
    }
    return done();
}

// Waits for `done()` without frames, yielding between checks; for state that worker threads change.
template <class Done>
bool YieldUntil(Done done, int maxChecks = 20'000'000) {
    for (int i = 0; i < maxChecks; ++i) {
        if (done())
            return true;
        std::this_thread::yield();
    }
    return done();
}

inline constexpr std::string_view kBinaryBody{"\x00\x01\xff\xfe\xc3\xa9", 6};

// An HTTP server with the routes the web tests ask for:
//   /ok        200, "hello, wörld"
//   /missing   404, "no such page"
//   /binary    200, kBinaryBody (a NUL byte and bytes that are not UTF-8)
//   /hold      answers 200 "late" only once Release() was called (or the server goes)
//   /to-file   302 to file:///etc/hostname
class LoopbackServer {
public:
    LoopbackServer() {
        server_.Get("/ok", [this](const httplib::Request& request, httplib::Response& response) {
            Count(request);
            response.set_content("hello, wörld", "text/plain; charset=utf-8");
        });
        server_.Get("/missing", [this](const httplib::Request& request, httplib::Response& response) {
            Count(request);
            response.status = 404;
            response.set_content("no such page", "text/plain");
        });
        server_.Get("/binary", [this](const httplib::Request& request, httplib::Response& response) {
            Count(request);
            response.set_content(std::string(kBinaryBody), "application/octet-stream");
        });
        server_.Get("/hold", [this](const httplib::Request& request, httplib::Response& response) {
            Count(request);
            std::unique_lock lock(mutex_);
            released_.wait(lock, [this] { return release_; });
            response.set_content("late", "text/plain");
        });
        server_.Get("/to-file", [this](const httplib::Request& request, httplib::Response& response) {
            Count(request);
            response.set_redirect("file:///etc/hostname");
        });
        // One request per connection: an idle kept-alive connection would hold stop() for seconds.
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0)
            throw std::runtime_error("LoopbackServer: cannot bind 127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() does nothing until the server runs, so wait for it.
        while (!server_.is_running())
            std::this_thread::yield();
    }

    ~LoopbackServer() {
        Release();
        server_.stop();
        thread_.join();
    }

    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::string Url(std::string_view path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
    }

    // Requests that reached the route so far.
    int Hits(const std::string& path) const {
        std::lock_guard lock(mutex_);
        const auto found = hits_.find(path);
        return found == hits_.end() ? 0 : found->second;
    }

    // Lets /hold answer.
    void Release() {
        {
            std::lock_guard lock(mutex_);
            release_ = true;
        }
        released_.notify_all();
    }

private:
    void Count(const httplib::Request& request) {
        std::lock_guard lock(mutex_);
        ++hits_[request.path];
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
    std::map<std::string, int> hits_;
};

// A server that reads each request and hangs up without answering.
class HangUpServer {
public:
    HangUpServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof address;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(fd_, 16) != 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            if (fd_ >= 0)
                ::close(fd_);
            throw std::runtime_error("HangUpServer: cannot listen on 127.0.0.1");
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }

    ~HangUpServer() {
        // Wakes the blocked accept, which then fails and ends the thread.
        ::shutdown(fd_, SHUT_RDWR);
        thread_.join();
        ::close(fd_);
    }

    HangUpServer(const HangUpServer&) = delete;
    HangUpServer& operator=(const HangUpServer&) = delete;

    std::string Url(std::string_view path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
    }
    int HungUp() const { return hungUp_.load(); }

private:
    void Serve() {
        for (;;) {
            const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            std::string head;
            char buffer[1024];
            while (head.find("\r\n\r\n") == std::string::npos) {
                const ssize_t count = ::recv(client, buffer, sizeof buffer, 0);
                if (count <= 0)
                    break;
                head.append(buffer, static_cast<std::size_t>(count));
            }
            ::close(client);
            ++hungUp_;
        }
    }

    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<int> hungUp_{0};
};

// A loopback port that nothing listens on: connections to it are refused.
inline int UnusedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0)
            ::close(fd);
        throw std::runtime_error("UnusedPort: cannot bind 127.0.0.1");
    }
    const int port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

inline std::string RefusingUrl(std::string_view path) {
    return "http://127.0.0.1:" + std::to_string(UnusedPort()) + std::string(path);
}

}  // namespace web::testing
