/*
 * Serves scripted bodies over local HTTP from a background thread, so that download code can be
 * tested against whole, slow and broken responses. A test registers a route and requests it;
 * Answer copies the route under the lock and replies at once or through a content provider. For
 * chunked routes the provider waits until Release has been called often enough. The routes, hit
 * counts, release count and stop flag are shared between threads and guarded by mutex_.
 */
#pragma once

// A bundle server on 127.0.0.1 at a port the system picks, for the download tests. Header-only: the levels tests
// link cpp-httplib.

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

namespace levels::testing {

class BundleServer {
public:
    BundleServer() {
        server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            Answer(request.path, response);
        });
        // One request per connection: an idle kept-alive connection would hold stop() for seconds.
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0)
            throw std::runtime_error("BundleServer: cannot bind 127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Waits for the listening loop, so that the destructor's stop() finds a running server.
        while (!server_.is_running())
            std::this_thread::yield();
    }

    ~BundleServer() {
        {
            // The flag is set and the waiters woken before the join: a handler still waiting for a
            // Release would otherwise keep the server thread from ending. Setting it under the
            // lock keeps a waiter from missing the change between its test and its sleep.
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        released_.notify_all();
        server_.stop();
        thread_.join();
    }

    // The handler and the thread capture `this`, so the object must stay where it is.
    BundleServer(const BundleServer&) = delete;
    BundleServer& operator=(const BundleServer&) = delete;

    // The root address, ending in "/".
    std::string Root() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

    // `body` with the status at `path`.
    void Serve(const std::string& path, std::string body, int status = 200) {
        std::lock_guard lock(mutex_);
        routes_[path] = Route{std::move(body), status, 1, false};
    }
    // `body` in `chunks` parts, each sent once Release() was called for it.
    void ServeInChunks(const std::string& path, std::string body, std::size_t chunks) {
        std::lock_guard lock(mutex_);
        routes_[path] = Route{std::move(body), 200, chunks, false};
        // Releases count from here. The counter is shared by all paths, so registering another
        // chunked route also resets it for the earlier ones.
        releasedCount_ = 0;
    }
    // `body` announced as one byte longer than it is; the connection then closes.
    void ServeCut(const std::string& path, std::string body) {
        std::lock_guard lock(mutex_);
        routes_[path] = Route{std::move(body), 200, 1, true};
    }
    // Lets one more chunk go.
    void Release() {
        {
            std::lock_guard lock(mutex_);
            ++releasedCount_;
        }
        released_.notify_all();
    }

    int Hits(const std::string& path) const {
        std::lock_guard lock(mutex_);
        const auto found = hits_.find(path);
        return found == hits_.end() ? 0 : found->second;
    }

private:
    struct Route {
        std::string body;
        int status = 200;
        std::size_t chunks = 1;
        bool cut = false;
    };

    void Answer(const std::string& path, httplib::Response& response) {
        Route route;
        {
            std::lock_guard lock(mutex_);
            // Counted before the lookup, so requests answered with 404 show up in Hits too.
            ++hits_[path];
            const auto found = routes_.find(path);
            if (found == routes_.end()) {
                response.status = 404;
                response.set_content("not found", "text/plain");
                return;
            }
            // Copied so that the reply can go on without the lock, unaffected by a later change of
            // the route.
            route = found->second;
        }
        response.status = route.status;
        if (route.chunks <= 1 && !route.cut) {
            response.set_content(route.body, "application/octet-stream");
            return;
        }
        const std::size_t announced = route.body.size() + (route.cut ? 1 : 0);
        // Rounded up: 10 bytes in 3 chunks give a size of 4, sent as 4, 4 and 2.
        const std::size_t size = (route.body.size() + route.chunks - 1) / route.chunks;
        // The provider runs after Answer has returned, so it captures the route and size by value.
        // It is called with a growing offset until the announced length is sent. For a cut body of
        // 10 bytes, 11 are announced: the first call sends 10, and the next, at offset 10, returns
        // false and ends the transfer.
        response.set_content_provider(announced, "application/octet-stream",
                                      [this, route, size](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                          if (offset >= route.body.size())
                                              return false;  // the cut: the announced last byte never comes
                                          if (route.chunks > 1) {
                                              std::unique_lock lock(mutex_);
                                              // `offset / size` is the chunk's index: with a size
                                              // of 4, offset 8 is chunk 2 and waits for the third
                                              // release. Releases made early count, since the
                                              // total is compared.
                                              released_.wait(
                                                  lock, [&] { return stopping_ || offset / size < releasedCount_; });
                                              if (stopping_)
                                                  return false;
                                          }
                                          const std::size_t length = std::min(size, route.body.size() - offset);
                                          sink.write(route.body.data() + offset, length);
                                          return true;
                                      });
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    std::map<std::string, Route> routes_;
    std::map<std::string, int> hits_;
    std::size_t releasedCount_ = 0;
    bool stopping_ = false;
};

}  // namespace levels::testing
