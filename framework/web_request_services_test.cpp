/*
 * Runs the web services against a local server and checks when a request leaves, what arrives and
 * how it fails. A Recorder subscribes on construction and keeps what it saw. The fixture's
 * AwaitEnd then steps the frame loop until that recorder has completed or failed, because results
 * are delivered through frames. Checks on results therefore come after AwaitEnd, apart from those
 * that show nothing has arrived yet.
 */
#include "framework/web_request_services.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/frame_loop.h"
#include "platform/engine/testing/scoped_paths.h"
#include "platform/engine/testing/scoped_time.h"
#include "platform/web/http_client.h"
#include "platform/web/testing/loopback_server.h"

namespace {

using ::testing::HasSubstr;
using web::testing::HangUpServer;
using web::testing::LoopbackServer;
using web::testing::StepUntil;
using web::testing::YieldUntil;

// What a subscription saw, for as long as the recorder lives.
template <class T>
class Recorder {
public:
    // The callbacks hold the state through their own shared_ptr and not through this, so one that
    // ran after the recorder was gone would still write to live memory.
    explicit Recorder(const rx::Observable<T>& source) : state_(std::make_shared<State>()) {
        auto state = state_;
        subscription_ = source.Subscribe([state](const T& value) { state->values.push_back(value); },
                                         [state](std::exception_ptr error) {
                                             try {
                                                 // Rethrowing is how the type behind an exception_ptr
                                                 // is found. An HttpError keeps its text and status;
                                                 // another std::exception is marked with a prefix, so
                                                 // it stands out in a failed comparison.
                                                 std::rethrow_exception(error);
                                             } catch (const web::HttpError& e) {
                                                 state->error = e.what();
                                                 state->status = e.StatusCode();
                                             } catch (const std::exception& e) {
                                                 state->error = std::string("unexpected: ") + e.what();
                                             }
                                         },
                                         [state] { state->completed = true; });
    }

    const std::vector<T>& Values() const { return state_->values; }
    const std::optional<std::string>& Error() const { return state_->error; }
    long ErrorStatus() const { return state_->status; }
    bool Completed() const { return state_->completed; }
    // A release sets neither flag, so a released recorder does not count as ended; the cancel test
    // relies on this.
    bool Ended() const { return state_->completed || state_->error.has_value(); }
    void Release() { subscription_->Dispose(); }

private:
    struct State {
        std::vector<T> values;
        std::optional<std::string> error;
        // Filled from an HttpError only; for other errors it stays 0.
        long status = 0;
        bool completed = false;
    };
    std::shared_ptr<State> state_;
    rx::Subscription subscription_;
};

class FrameworkWebTest : public ::testing::Test {
protected:
    template <class T>
    void AwaitEnd(const Recorder<T>& recorder) {
        // A wait that does not succeed fails the test but does not stop it, so the checks after it
        // still run.
        EXPECT_TRUE(StepUntil(loop, [&] { return recorder.Ended(); }));
    }

    // Members are built in this order and destroyed in reverse, so the virtual time is in place
    // before the loop and outlives it.
    engine::ScopedVirtualTime time;
    engine::FrameLoop loop;
    LoopbackServer server;
    framework::ObservableWebRequestService text;
    framework::ObservableWebRequestByteService bytes;
};

TEST_F(FrameworkWebTest, TextServiceEmitsTheBodyOnceWhateverTheStatus) {
    struct Case {
        std::string path;
        std::string body;
    };
    // The length 10 is given explicitly because the last body begins with a zero byte: built from
    // a plain C string, it would end there and be empty.
    const Case cases[] = {
        {"/ok", "hello, wörld"},
        {"/missing", "no such page"},
        {"/binary", std::string("\x00\x01\xEF\xBF\xBD\xEF\xBF\xBD\xC3\xA9", 10)},  // bytes that are not UTF-8
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Recorder<std::string> recorder(text.Get(server.Url(c.path)));
        EXPECT_TRUE(recorder.Values().empty());  // never inside Subscribe
        AwaitEnd(recorder);
        // Comparing the whole vector checks the count too: a second emission of the same body
        // would fail.
        EXPECT_EQ(recorder.Values(), std::vector<std::string>{c.body});
        EXPECT_TRUE(recorder.Completed());
    }
}

TEST_F(FrameworkWebTest, ByteServiceEmitsTheRawBodyOnceWhateverTheStatus) {
    // The text test expects a decoded form of the /binary body; here the server's constant has to
    // come back untouched.
    const std::string binary(web::testing::kBinaryBody);
    const std::string missing = "no such page";
    struct Case {
        std::string path;
        std::vector<std::uint8_t> body;
    };
    const Case cases[] = {
        {"/binary", std::vector<std::uint8_t>(binary.begin(), binary.end())},
        {"/missing", std::vector<std::uint8_t>(missing.begin(), missing.end())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Recorder<std::vector<std::uint8_t>> recorder(bytes.Get(server.Url(c.path)));
        AwaitEnd(recorder);
        EXPECT_EQ(recorder.Values(), std::vector<std::vector<std::uint8_t>>{c.body});
        EXPECT_TRUE(recorder.Completed());
    }
}

TEST_F(FrameworkWebTest, BothServicesFailWhenNoWholeResponseCame) {
    HangUpServer hangUp;
    // Two ways to get no response: a server that hangs up and an address that refuses the
    // connection.
    const std::string cases[] = {hangUp.Url("/ok"), web::testing::RefusingUrl("/ok")};
    for (const auto& url : cases) {
        SCOPED_TRACE(url);
        Recorder<std::string> asText(text.Get(url));
        Recorder<std::vector<std::uint8_t>> asBytes(bytes.Get(url));
        AwaitEnd(asText);
        AwaitEnd(asBytes);
        EXPECT_TRUE(asText.Values().empty());
        EXPECT_TRUE(asBytes.Values().empty());
        // These stop the test on an empty optional, since dereferencing it below would be
        // undefined.
        ASSERT_TRUE(asText.Error().has_value());
        ASSERT_TRUE(asBytes.Error().has_value());
        EXPECT_NE(*asText.Error(), "");
        EXPECT_NE(*asBytes.Error(), "");
    }
    // One of the two URLs leads to this server and each service asks once, so 1 x 2 = 2; a silent
    // retry would raise the count.
    EXPECT_EQ(hangUp.HungUp(), 2);
}

TEST_F(FrameworkWebTest, TheRequestGoesOutAtGetAndEverySubscriberSharesIt) {
    auto observable = text.Get(server.Url("/ok"));
    // Nobody subscribed and no frame ran: it is on its way all the same.
    ASSERT_TRUE(YieldUntil([&] { return server.Hits("/ok") == 1; }));

    // Both subscriptions use the same observable, so the hit count of 1 at the end shows that
    // neither sent the request again.
    Recorder<std::string> first(observable);
    Recorder<std::string> second(observable);
    AwaitEnd(first);
    AwaitEnd(second);
    EXPECT_EQ(first.Values(), std::vector<std::string>{"hello, wörld"});
    EXPECT_EQ(second.Values(), std::vector<std::string>{"hello, wörld"});
    EXPECT_EQ(server.Hits("/ok"), 1);
}

TEST_F(FrameworkWebTest, ReleasingBeforeTheAnswerCancelsTheRequest) {
    Recorder<std::string> recorder(text.Get(server.Url("/hold")));
    // Waits until the server has the request, so that the release cancels a transfer under way and
    // not one still to be sent.
    ASSERT_TRUE(StepUntil(loop, [&] { return server.Hits("/hold") == 1; }));
    recorder.Release();
    // The server still holds its answer, so only a cancelled transfer is let go.
    EXPECT_TRUE(StepUntil(loop, [&] { return web::HttpClient::Shared().TransfersInFlight() == 0; }));
    server.Release();
    // The server may answer now; 20 more frames give a late result time to show up, and none may.
    loop.StepFrames(20);
    EXPECT_TRUE(recorder.Values().empty());
    EXPECT_FALSE(recorder.Ended());
}

TEST_F(FrameworkWebTest, TextServiceReadsFilesOfTheReadOnlyAssetsFolder) {
    engine::ScopedTempAssetsFolder assets;
    const std::string catalogue = "{\"c\":[],\"l\":[{\"i\":1}]}";
    assets.WriteFile("Configuration/gameConfiguration.json", catalogue);

    // The file is read through the engine's own assets path, which has to lead to the temporary
    // folder for the text to be found.
    Recorder<std::string> read(
        text.Get(engine::Paths::Join(engine::Paths::ReadOnlyAssetsFolder(), "Configuration/gameConfiguration.json")));
    EXPECT_TRUE(read.Values().empty());
    AwaitEnd(read);
    EXPECT_EQ(read.Values(), std::vector<std::string>{catalogue});

    // This path begins with the folder's own but climbs out of it, so comparing the beginning
    // alone would not catch it.
    Recorder<std::string> refused(text.Get(assets.Path() + "/../elsewhere.json"));
    AwaitEnd(refused);
    ASSERT_TRUE(refused.Error().has_value());
    EXPECT_THAT(*refused.Error(), HasSubstr("Refused"));
}

TEST_F(FrameworkWebTest, TheOlderFacilitySendsAtSubscriptionAndFailsOnAnErrorStatus) {
    framework::ObservableWwwService www;
    auto observable = www.Get(server.Url("/ok"));
    // A full round trip of another request: by its end an eager request would have arrived as well.
    Recorder<std::string> other(text.Get(server.Url("/missing")));
    AwaitEnd(other);
    EXPECT_EQ(server.Hits("/ok"), 0);

    // Two subscriptions to one observable, each awaited in turn, bring the hits from 0 to 2.
    Recorder<std::string> first(observable);
    AwaitEnd(first);
    EXPECT_EQ(first.Values(), std::vector<std::string>{"hello, wörld"});
    Recorder<std::string> second(observable);
    AwaitEnd(second);
    EXPECT_EQ(server.Hits("/ok"), 2);

    // The same page is an ordinary value for the text service; here it has to arrive as an error
    // with the status in both the message and the code.
    Recorder<std::string> missing(www.Get(server.Url("/missing")));
    AwaitEnd(missing);
    EXPECT_TRUE(missing.Values().empty());
    ASSERT_TRUE(missing.Error().has_value());
    EXPECT_THAT(*missing.Error(), HasSubstr("404"));
    EXPECT_EQ(missing.ErrorStatus(), 404);
}

}  // namespace
