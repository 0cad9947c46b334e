#include "platform/web/http_client.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/engine/frame_loop.h"
#include "platform/engine/testing/scoped_paths.h"
#include "platform/engine/testing/scoped_time.h"
#include "platform/engine/testing/temp_folder.h"
#include "platform/web/testing/loopback_server.h"

namespace {

using ::testing::HasSubstr;
using web::testing::HangUpServer;
using web::testing::LoopbackServer;
using web::testing::StepUntil;
using web::testing::YieldUntil;

class HttpClientTest : public ::testing::Test {
protected:
    // Steps frames until the request's result has arrived; a failed wait fails the test at Result().
    web::HttpResult Await(const std::shared_ptr<web::HttpRequest>& request) {
        EXPECT_TRUE(StepUntil(loop, [&] { return request->IsDone(); })) << request->Url();
        return request->Result();
    }

    engine::ScopedVirtualTime time;
    engine::FrameLoop loop;
    web::HttpClient client;
    LoopbackServer server;
};

TEST_F(HttpClientTest, AnAnswerIsASuccessWhateverItsStatus) {
    struct Case {
        std::string path;
        long status;
        std::string body;
    };
    const Case cases[] = {
        {"/ok", 200, "hello, wörld"},
        {"/missing", 404, "no such page"},
        {"/binary", 200, std::string(web::testing::kBinaryBody)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto result = Await(client.Get(server.Url(c.path)));
        EXPECT_TRUE(result.Succeeded);
        EXPECT_EQ(result.Error, "");
        EXPECT_EQ(result.StatusCode, c.status);
        EXPECT_EQ(result.Body, c.body);
    }
}

TEST_F(HttpClientTest, NoWholeResponseIsAFailureWithTheClientsText) {
    HangUpServer hangUp;
    const std::string cases[] = {
        hangUp.Url("/ok"),                 // the connection closes without an answer
        web::testing::RefusingUrl("/ok"),  // nothing listens
        server.Url("/to-file"),            // redirects go to http and https only
        "ftp://127.0.0.1/readme.txt",      // neither are other schemes taken
        "http://[::1",                     // malformed
    };
    for (const auto& url : cases) {
        SCOPED_TRACE(url);
        const auto result = Await(client.Get(url));
        EXPECT_FALSE(result.Succeeded);
        EXPECT_NE(result.Error, "");
    }
    EXPECT_EQ(hangUp.HungUp(), 1);
}

TEST_F(HttpClientTest, SentWhenMadeAndDeliveredOnlyInALaterFrame) {
    auto request = client.Get(server.Url("/ok"));
    // No frame and no callback: the request goes out anyway.
    ASSERT_TRUE(YieldUntil([&] { return server.Hits("/ok") == 1; }));
    ASSERT_TRUE(YieldUntil([&] { return client.TransfersInFlight() == 0; }));
    EXPECT_FALSE(request->IsDone());

    int calls = 0;
    auto first = request->WhenDone([&](const web::HttpResult& result) {
        ++calls;
        EXPECT_EQ(result.Body, "hello, wörld");
    });
    EXPECT_EQ(calls, 0);
    loop.Step(std::chrono::milliseconds(10));
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(calls, 1);

    // A callback added once the result is there still waits for the next frame.
    auto second = request->WhenDone([&](const web::HttpResult&) { ++calls; });
    EXPECT_EQ(calls, 1);
    loop.Step(std::chrono::milliseconds(10));
    EXPECT_EQ(calls, 2);

    // A released callback is never called.
    auto third = request->WhenDone([&](const web::HttpResult&) { ++calls; });
    third->Dispose();
    loop.StepFrames(3);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(server.Hits("/ok"), 1);
}

TEST_F(HttpClientTest, DisposeBeforeTheAnswerAbortsTheTransfer) {
    auto request = client.Get(server.Url("/hold"));
    int calls = 0;
    auto waiting = request->WhenDone([&](const web::HttpResult&) { ++calls; });
    ASSERT_TRUE(StepUntil(loop, [&] { return server.Hits("/hold") == 1; }));

    request->Dispose();
    // The server still holds its answer: only an aborted transfer lets go now.
    EXPECT_TRUE(StepUntil(loop, [&] { return client.TransfersInFlight() == 0; }));
    server.Release();
    loop.StepFrames(20);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(request->IsDone());

    // Asking a disposed, unfinished request gets a failure rather than silence.
    std::optional<web::HttpResult> late;
    auto after = request->WhenDone([&](const web::HttpResult& result) { late = result; });
    ASSERT_TRUE(StepUntil(
        loop, [&] { return late.has_value(); }, 10));
    EXPECT_FALSE(late->Succeeded);
    EXPECT_THAT(late->Error, HasSubstr("disposed"));
}

TEST_F(HttpClientTest, TheCutOffEndsARequestThatGetsNoAnswer) {
    client.SetTimeout(std::chrono::milliseconds(100));
    const auto result = Await(client.Get(server.Url("/hold")));
    EXPECT_FALSE(result.Succeeded);
    EXPECT_THAT(result.Error, HasSubstr("timed out"));
    EXPECT_EQ(web::HttpClient::kDefaultTimeout, std::chrono::seconds(60));
    EXPECT_THROW(client.SetTimeout(std::chrono::milliseconds(0)), std::invalid_argument);
}

TEST_F(HttpClientTest, ReadsFilesOfTheReadOnlyAssetsFolderOnTheWorker) {
    engine::ScopedTempAssetsFolder assets;
    const std::string file = assets.WriteFile("Configuration/game config.json", "{\"levels\":[]}");
    const std::string encoded = assets.Path() + "/Configuration/game%20config.json";
    const std::string cases[] = {
        file,
        "Configuration/game config.json",
        "file://" + encoded,
        "FILE://localhost" + encoded,
    };
    for (const auto& url : cases) {
        SCOPED_TRACE(url);
        auto request = client.Get(url);
        EXPECT_FALSE(request->IsDone());
        const auto result = Await(request);
        EXPECT_TRUE(result.Succeeded) << result.Error;
        EXPECT_EQ(result.StatusCode, 0);
        EXPECT_EQ(result.Body, "{\"levels\":[]}");
    }

    const auto missing = Await(client.Get(assets.Path() + "/Configuration/none.json"));
    EXPECT_FALSE(missing.Succeeded);
    EXPECT_THAT(missing.Error, HasSubstr("No such file or directory"));
    const auto folder = Await(client.Get("Configuration"));
    EXPECT_FALSE(folder.Succeeded);
    EXPECT_THAT(folder.Error, HasSubstr("Is a directory"));
}

TEST_F(HttpClientTest, RefusesFilesOutsideTheReadOnlyAssetsFolder) {
    engine::ScopedTempAssetsFolder assets;
    engine::TempFolder outside;
    outside.WriteFile("secret.txt", "secret");
    const std::string outsideName = std::filesystem::path(outside.Path()).filename().string();
    const std::string cases[] = {
        outside.Path() + "/secret.txt",
        "file://" + outside.Path() + "/secret.txt",
        "../" + outsideName + "/secret.txt",
        assets.Path() + "/../" + outsideName + "/secret.txt",
        "file://" + assets.Path() + "/%2e%2e/" + outsideName + "/secret.txt",
        "file://" + assets.Path() + "/%2E%2E%2F" + outsideName + "%2Fsecret.txt",
        "file://elsewhere" + assets.Path() + "/a.txt",
        "file://" + assets.Path() + "/a%00b",
        "file://" + assets.Path() + "/a%zz",
        assets.Path() + "-sibling/a.txt",
        "a\\..\\..\\secret.txt",
        "a.txt\nHost: elsewhere",
    };
    for (const auto& url : cases) {
        SCOPED_TRACE(url);
        const auto result = Await(client.Get(url));
        EXPECT_FALSE(result.Succeeded);
        EXPECT_THAT(result.Error, HasSubstr("Refused"));
        EXPECT_EQ(result.Body, "");
    }
}

TEST_F(HttpClientTest, RefusesLinksOutOfTheAssetsFolderAndFilesThatAreNotRegular) {
    namespace fs = std::filesystem;
    engine::ScopedTempAssetsFolder assets;
    engine::TempFolder outside;
    outside.WriteFile("secret.txt", "secret");
    assets.WriteFile("inside.txt", "inside");
    fs::create_symlink(outside.Path() + "/secret.txt", assets.Path() + "/link.txt");
    fs::create_directory_symlink(outside.Path(), assets.Path() + "/linked");
    fs::create_symlink("inside.txt", assets.Path() + "/alias.txt");
    ASSERT_EQ(::mkfifo((assets.Path() + "/pipe").c_str(), 0600), 0);

    struct Case {
        std::string url;
        std::string why;
    };
    const Case cases[] = {
        {"link.txt", "it leads out of the read-only assets folder"},
        {"linked/secret.txt", "it leads out of the read-only assets folder"},
        {"file://" + assets.Path() + "/link.txt", "it leads out of the read-only assets folder"},
        // Opening a FIFO would wait for a writer, and every later request behind it.
        {"pipe", "it is not a regular file"},
        {"file://" + assets.Path() + "/pipe", "it is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const auto result = Await(client.Get(c.url));
        EXPECT_FALSE(result.Succeeded);
        EXPECT_THAT(result.Error, HasSubstr("Refused path"));
        EXPECT_THAT(result.Error, HasSubstr(c.why));
        EXPECT_EQ(result.Body, "");
    }
    // A link that stays inside is read, and the worker still serves.
    const auto alias = Await(client.Get("alias.txt"));
    EXPECT_TRUE(alias.Succeeded) << alias.Error;
    EXPECT_EQ(alias.Body, "inside");

    // The assets folder may itself be reached through a link, as the executable's content folder is.
    const std::string folderLink = outside.Path() + "/assets-link";
    fs::create_directory_symlink(assets.Path(), folderLink);
    engine::ScopedAssetsFolder linked(folderLink);
    const auto throughLink = Await(client.Get("alias.txt"));
    const auto escaping = Await(client.Get("link.txt"));
    EXPECT_TRUE(throughLink.Succeeded) << throughLink.Error;
    EXPECT_EQ(throughLink.Body, "inside");
    EXPECT_THAT(escaping.Error, HasSubstr("it leads out of the read-only assets folder"));
}

TEST(HttpAddressForLog, DropsCredentialsQueryAndFragment) {
    const std::pair<std::string, std::string> cases[] = {
        {"https://config.example/v1/values.json?key=K3Y&x=1", "https://config.example/v1/values.json"},
        {"https://user:P4SS@config.example:8443/a#frag", "https://config.example:8443/a"},
        {"https://tok@en@config.example?k", "https://config.example"},
        {"HTTP://h/p?q", "HTTP://h/p"},
        {"file://elsewhere/a.txt?key=K3Y", "file://elsewhere/a.txt"},
        {"config/values.json", "config/values.json"},
        {"a.txt\nHost: x?key=K3Y", "a.txt\\x0aHost: x"},
    };
    for (const auto& [url, shown] : cases)
        EXPECT_EQ(web::AddressForLog(url), shown) << url;
}

TEST_F(HttpClientTest, ARefusedAddressIsNamedWithoutItsSecrets) {
    engine::ScopedTempAssetsFolder assets;
    const std::string cases[] = {
        "file://elsewhere/a.txt?key=K3Y",
        "file://user:K3Y@elsewhere/a.txt",
        "file://" + assets.Path() + "/a%zz?key=K3Y",
        "https://user:K3Y@config.example/\x01?key=K3Y",
        "file:/a.txt?key=K3Y",
    };
    for (const auto& url : cases) {
        SCOPED_TRACE(url);
        const auto result = Await(client.Get(url));
        EXPECT_THAT(result.Error, HasSubstr("Refused address"));
        EXPECT_THAT(result.Error, ::testing::Not(HasSubstr("K3Y")));
    }
}

TEST_F(HttpClientTest, AwaitResultEndsWithTheSubscriptionAndDisposesTheRequest) {
    auto answered = client.Get(server.Url("/missing"));
    std::vector<std::string> seen;
    auto subscription = web::AwaitResult(answered).Subscribe(
        [&](const web::HttpResult& result) { seen.push_back(std::to_string(result.StatusCode) + " " + result.Body); },
        [&](std::exception_ptr) { seen.push_back("error"); }, [&] { seen.push_back("completed"); });
    EXPECT_TRUE(StepUntil(loop, [&] { return answered->IsDone(); }));
    EXPECT_EQ(seen, (std::vector<std::string>{"404 no such page", "completed"}));
    EXPECT_TRUE(answered->IsDisposed());

    auto refused = client.Get(web::testing::RefusingUrl("/ok"));
    std::string url;
    std::string message;
    auto failing = web::AwaitResult(refused).Subscribe([](const web::HttpResult&) { FAIL(); },
                                                       [&](std::exception_ptr error) {
                                                           try {
                                                               std::rethrow_exception(error);
                                                           } catch (const web::HttpError& e) {
                                                               url = e.Url();
                                                               message = e.what();
                                                           }
                                                       },
                                                       [] { FAIL(); });
    EXPECT_TRUE(StepUntil(loop, [&] { return !url.empty(); }));
    EXPECT_EQ(url, refused->Url());
    EXPECT_NE(message, "");
    EXPECT_TRUE(refused->IsDisposed());

    auto held = client.Get(server.Url("/hold"));
    auto released = web::AwaitResult(held).Subscribe([](const web::HttpResult&) { FAIL(); });
    released->Dispose();
    EXPECT_TRUE(held->IsDisposed());
}

TEST_F(HttpClientTest, ALoopThatGoesFirstNeverReceivesTheResult) {
    std::shared_ptr<web::HttpRequest> request;
    int calls = 0;
    rx::Subscription waiting;
    {
        engine::FrameLoop inner;
        request = client.Get(server.Url("/hold"));
        waiting = request->WhenDone([&](const web::HttpResult&) { ++calls; });
        ASSERT_TRUE(StepUntil(inner, [&] { return server.Hits("/hold") == 1; }));
    }
    // Nothing can deliver into the loop that is gone: its requests were disposed with it.
    EXPECT_TRUE(request->IsDisposed());
    server.Release();
    EXPECT_TRUE(YieldUntil([&] { return client.TransfersInFlight() == 0; }));
    loop.StepFrames(5);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(request->IsDone());
}

TEST(HttpClientShutdown, UnfinishedRequestsFailWhenTheClientGoes) {
    engine::ScopedVirtualTime time;
    engine::FrameLoop loop;
    LoopbackServer server;
    std::optional<web::HttpResult> result;
    std::shared_ptr<web::HttpRequest> request;
    rx::Subscription waiting;
    {
        web::HttpClient client;
        request = client.Get(server.Url("/hold"));
        waiting = request->WhenDone([&](const web::HttpResult& r) { result = r; });
        ASSERT_TRUE(StepUntil(loop, [&] { return server.Hits("/hold") == 1; }));
    }
    ASSERT_TRUE(StepUntil(
        loop, [&] { return result.has_value(); }, 10));
    EXPECT_FALSE(result->Succeeded);
    EXPECT_THAT(result->Error, HasSubstr("shut down"));
}

TEST(HttpClientShutdown, GetNeedsAFrameLoop) {
    web::HttpClient client;
    EXPECT_THROW(client.Get("http://127.0.0.1/"), std::logic_error);
}

}  // namespace

namespace {

// Serves 4000 bytes at /body in four chunks of 1000, each sent once the test releases it.
class ChunkServer {
public:
    ChunkServer() {
        server_.Get("/body", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content_provider(4000, "application/octet-stream",
                                          [this](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                              std::unique_lock lock(mutex_);
                                              released_.wait(lock, [&] { return stop_ || offset / 1000 < chunks_; });
                                              if (stop_)
                                                  return false;
                                              const std::string chunk(1000, static_cast<char>('a' + offset / 1000));
                                              sink.write(chunk.data(), chunk.size());
                                              return true;
                                          });
        });
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running())
            std::this_thread::yield();
    }
    ~ChunkServer() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        released_.notify_all();
        server_.stop();
        thread_.join();
    }
    void Release() {
        {
            std::lock_guard lock(mutex_);
            ++chunks_;
        }
        released_.notify_all();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/body"; }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable released_;
    std::size_t chunks_ = 0;
    bool stop_ = false;
};

TEST(HttpClientProgress, ProgressFollowsTheBodyAndABodyBeyondTheCapFails) {
    engine::ScopedVirtualTime time;
    engine::FrameLoop loop;
    web::HttpClient client;
    ChunkServer server;
    const auto request = client.Get(server.Url());
    EXPECT_EQ(request->DownloadProgress(), 0.0f);
    for (int chunk = 1; chunk <= 3; ++chunk) {
        server.Release();
        EXPECT_TRUE(YieldUntil([&] { return request->DownloadProgress() >= 0.25f * static_cast<float>(chunk); }));
        EXPECT_FLOAT_EQ(request->DownloadProgress(), 0.25f * static_cast<float>(chunk));
    }
    server.Release();
    EXPECT_TRUE(StepUntil(loop, [&] { return request->IsDone(); }));
    EXPECT_EQ(request->DownloadProgress(), 1.0f);
    EXPECT_EQ(request->Result().Body.size(), 4000u);

    ChunkServer capped;
    const auto refused = client.Get(capped.Url(), 3999);
    for (int chunk = 0; chunk < 4; ++chunk)
        capped.Release();
    EXPECT_TRUE(StepUntil(loop, [&] { return refused->IsDone(); }));
    EXPECT_FALSE(refused->Result().Succeeded);
    EXPECT_EQ(refused->Result().Error, "The response is larger than 3999 bytes");
}

}  // namespace
