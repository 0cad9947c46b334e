/*
 * Runs RemoteConfig and the web fetcher with a real HttpClient against an HTTP server inside the
 * test process. FetchFrom sets the address, starts a fetch and steps frames until the outcome
 * arrives, giving nullopt for success or the error text. The tests then call Activate and read
 * values by type, or check that a failure leaves nothing to activate.
 */
#include "platform/sdk/web_remote_config_fetcher.h"

#include <httplib.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/engine/frame_loop.h"
#include "platform/engine/testing/scoped_paths.h"
#include "platform/engine/testing/scoped_time.h"
#include "platform/web/http_client.h"

namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

// Serves a remote-configuration document on 127.0.0.1, at a port the system picks.
class ConfigServer {
public:
    ConfigServer() {
        server_.Get("/values.json", [](const httplib::Request&, httplib::Response& response) {
            // Both values are JSON strings, so reading the delay as a double also covers the
            // conversion from text.
            response.set_content(R"({"target_application_version": "2.0", "ad_interstitial_min_delay": "45.5"})",
                                 "application/json");
        });
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
            response.set_content("no such document", "text/plain");
        });
        // One request per connection, so that stopping never waits on an idle connection.
        server_.set_keep_alive_max_count(1);
        // Bound before the thread starts, so port_ is final before Url or the thread can read it.
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0)
            throw std::runtime_error("ConfigServer: cannot bind 127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Waits so that the destructor's stop meets a running server; otherwise join could wait on
        // a loop that nobody ends.
        while (!server_.is_running())
            std::this_thread::yield();
    }
    ~ConfigServer() {
        // Must come before join: it is what makes listen_after_bind return.
        server_.stop();
        thread_.join();
    }
    ConfigServer(const ConfigServer&) = delete;
    ConfigServer& operator=(const ConfigServer&) = delete;

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

class SdkRemoteConfigLoopback : public ::testing::Test {
protected:
    // Fetches from `url` and steps frames, yielding to the client's worker, until the outcome arrives.
    std::optional<std::string> FetchFrom(const std::string& url) {
        remote.SetSettings({url});
        // Declared ahead of the subscription because its handlers write to these locals, which are
        // destroyed after it.
        bool done = false;
        std::optional<std::string> error;
        auto subscription = remote.FetchAsync(0s).Subscribe([&](const rx::Unit&) { done = true; },
                                                            [&](std::exception_ptr failure) {
                                                                done = true;
                                                                try {
                                                                    std::rethrow_exception(failure);
                                                                } catch (const std::exception& e) {
                                                                    error = e.what();
                                                                }
                                                            });
        // The cap turns a lost answer into a test failure instead of an endless loop.
        for (int frame = 0; frame < 2'000'000 && !done; ++frame) {
            loop.Step(10ms);
            std::this_thread::yield();
        }
        // A timeout also returns nullopt, like a success, so this check is what tells them apart.
        EXPECT_TRUE(done) << url;
        return error;
    }

    engine::ScopedVirtualTime time;
    engine::FrameLoop loop;
    ConfigServer server;
    web::HttpClient client;
    // Declared after client and so destroyed before it, as the fetcher keeps a plain pointer to
    // the client.
    sdk::RemoteConfig remote{std::make_shared<sdk::WebRemoteConfigFetcher>(client)};
};

TEST_F(SdkRemoteConfigLoopback, FetchesTheDocumentOverHttp) {
    EXPECT_EQ(FetchFrom(server.Url("/values.json")), std::nullopt);
    EXPECT_TRUE(remote.Activate());
    EXPECT_EQ(remote.GetString("target_application_version"), "2.0");
    EXPECT_EQ(remote.GetDouble("ad_interstitial_min_delay"), 45.5);
}

TEST_F(SdkRemoteConfigLoopback, AnErrorStatusOrNoServerIsAFailedFetch) {
    const auto notFound = FetchFrom(server.Url("/missing"));
    ASSERT_TRUE(notFound.has_value());
    EXPECT_EQ(*notFound, "The server answered with HTTP status 404");
    // The error carries the status and leaves out the body the server sent.
    EXPECT_THAT(*notFound, ::testing::Not(HasSubstr("no such document")));

    // A port that nothing listens on any more.
    std::string refused;
    {
        ConfigServer gone;
        // The address outlives the server, which frees its port at the closing brace.
        refused = gone.Url("/values.json");
    }
    EXPECT_TRUE(FetchFrom(refused).has_value());
    // Neither fetch brought a document, so there is nothing to activate.
    EXPECT_FALSE(remote.Activate());
}

TEST_F(SdkRemoteConfigLoopback, FetchesAFileOfTheReadOnlyAssets) {
    engine::ScopedTempAssetsFolder assets;
    // Here the value is a JSON number, unlike the strings the server sends.
    const std::string path = assets.WriteFile("config/values.json", R"({"k": 7})");
    EXPECT_EQ(FetchFrom("file://" + path), std::nullopt);
    EXPECT_TRUE(remote.Activate());
    EXPECT_EQ(remote.GetLong("k"), 7);

    // Outside the assets folder: refused.
    EXPECT_TRUE(FetchFrom("file:///etc/hostname").has_value());
}

}  // namespace
