/*
 * Drives the sharing operators with a source whose values each test pushes by hand, then checks
 * what every observer received and how often the source ran. Values travel from the probe's
 * subject through a counting wrapper into the shared pipeline and on to the observers. Delivery
 * happens inside the pushing call, so expectations can follow each push directly. The fixture
 * builds a new probe for each test, but loops inside a test mostly reuse it, so what one round
 * leaves subscribed matters to the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/rx/connectable.h"
#include "platform/rx/rx.h"

namespace {

using rx::ObserverPtr;
using rx::Subscription;

// A cold source over a subject: counts its subscriptions and the values it hands out (the side effects of a
// pipeline), and can emit a start value or end while being subscribed.
class Probe final : public rx::IObservable<int> {
public:
    rx::Subject<int> subject;
    int subscriptions = 0;
    // Counts values only, not errors or ends, and sums them over all subscriptions.
    int deliveries = 0;
    std::optional<int> startValue;
    bool completeOnSubscribe = false;

    // The start value goes out before the observer joins the subject, so it arrives while the
    // caller is still inside Subscribe. With completeOnSubscribe the observer never joins, and the
    // subject gains no observer.
    Subscription Subscribe(ObserverPtr<int> observer) override {
        ++subscriptions;
        auto counting = std::make_shared<Counting>(std::move(observer), deliveries);
        if (startValue)
            counting->OnNext(*startValue);
        if (completeOnSubscribe) {
            counting->OnCompleted();
            return rx::Disposable::Empty();
        }
        return subject.Subscribe(counting);
    }

private:
    class Counting final : public rx::IObserver<int> {
    public:
        Counting(ObserverPtr<int> inner, int& count) : inner_(std::move(inner)), count_(count) {}
        void OnNext(const int& value) override {
            ++count_;
            inner_->OnNext(value);
        }
        void OnError(std::exception_ptr error) override { inner_->OnError(error); }
        void OnCompleted() override { inner_->OnCompleted(); }

    private:
        ObserverPtr<int> inner_;
        // Refers to the probe's own counter, so the probe must still exist whenever a value
        // arrives.
        int& count_;
    };
};

// What one observer received, as text: values, then "end" or "error".
struct Seen {
    std::vector<std::string> events;

    // The callbacks capture this: the object must stay in place for as long as the source can
    // still call them.
    Subscription Watch(const rx::Observable<int>& source) {
        return source.Subscribe([this](int v) { events.push_back(std::to_string(v)); },
                                [this](std::exception_ptr) { events.push_back("error"); },
                                [this] { events.push_back("end"); });
    }
};

using Events = std::vector<std::string>;

class RxShare : public ::testing::Test {
protected:
    // Must be declared before source, whose initializer reads it.
    std::shared_ptr<Probe> probe = std::make_shared<Probe>();
    rx::Observable<int> source = rx::From(probe);
};

TEST_F(RxShare, PublishSubscribesOnceAtConnectAndFeedsEveryObserver) {
    auto published = source.Publish();
    Seen a;
    Seen b;
    auto sa = a.Watch(published);
    auto sb = b.Watch(published);
    EXPECT_EQ(probe->subscriptions, 0);

    auto connection = published.Connect();
    EXPECT_EQ(published.Connect(), connection) << "connecting while connected hands back the same connection";
    EXPECT_EQ(probe->subscriptions, 1);
    probe->subject.OnNext(1);
    probe->subject.OnNext(2);
    EXPECT_EQ(probe->deliveries, 2) << "side effects run once per value, not once per observer";
    EXPECT_EQ(a.events, (Events{"1", "2"}));
    EXPECT_EQ(b.events, (Events{"1", "2"}));

    connection->Dispose();
    // The second call returns at the disposed flag.
    connection->Dispose();
    EXPECT_FALSE(probe->subject.HasObservers());
    // Nobody is attached to the probe now, so 3 is lost and the observers go from 2 straight to 4.
    probe->subject.OnNext(3);

    // A new connection subscribes again; the observers stayed attached to the subject.
    auto again = published.Connect();
    // The old handle is still held here, so its address cannot have been reused and comparing
    // pointers is meaningful.
    EXPECT_NE(again, connection);
    EXPECT_EQ(probe->subscriptions, 2);
    probe->subject.OnNext(4);
    EXPECT_EQ(a.events, (Events{"1", "2", "4"}));
    EXPECT_EQ(b.events, (Events{"1", "2", "4"}));
}

TEST_F(RxShare, OnlyObserversAttachedBeforeConnectSeeWhatTheSourceEmitsWhileConnecting) {
    probe->startValue = 42;
    for (bool replay : {false, true}) {
        SCOPED_TRACE(replay ? "Replay(1)" : "Publish");
        auto shared = replay ? source.Replay(1) : source.Publish();
        Seen first;
        Seen late;
        auto sf = first.Watch(shared);
        auto connection = shared.Connect();
        auto sl = late.Watch(shared);
        probe->subject.OnNext(1);
        EXPECT_EQ(first.events, (Events{"42", "1"}));
        // The late observer attaches after 42 went out. Publish keeps nothing, so it sees only 1;
        // Replay(1) still holds 42 and hands it over first.
        EXPECT_EQ(late.events, replay ? (Events{"42", "1"}) : (Events{"1"}));
        // Detaches this round's pipeline from the probe, which the next round uses again.
        connection->Dispose();
    }
}

TEST_F(RxShare, ReplayHandsLateObserversItsBufferThenTheEnd) {
    struct Case {
        std::optional<std::size_t> buffer;
        Events late;
    };
    // After 1, 2, 3 a buffer of 2 has dropped 1 and hands out 2 and 3. A buffer of 0 keeps no
    // value, yet the end is still delivered.
    for (const auto& c : {Case{std::nullopt, {"1", "2", "3", "end"}}, Case{1, {"3", "end"}}, Case{2, {"2", "3", "end"}},
                          Case{0, {"end"}}}) {
        SCOPED_TRACE(c.buffer ? std::to_string(*c.buffer) : "unbounded");
        // Completing ends the probe's subject for good, so each case needs its own.
        auto probeForCase = std::make_shared<Probe>();
        auto replayed = rx::From(probeForCase).Replay(c.buffer);
        auto connection = replayed.Connect();
        for (int v : {1, 2, 3})
            probeForCase->subject.OnNext(v);
        probeForCase->subject.OnCompleted();
        Seen late;
        late.Watch(replayed);
        EXPECT_EQ(late.events, c.late);
    }
}

TEST_F(RxShare, AfterTheSourceEndedLateObserversGetTheEndAndNothingSubscribesAgain) {
    auto published = source.Publish();
    Seen early;
    auto se = early.Watch(published);
    auto connection = published.Connect();
    probe->subject.OnNext(1);
    probe->subject.OnError(std::make_exception_ptr(std::runtime_error("broken")));
    EXPECT_EQ(early.events, (Events{"1", "error"}));

    Seen late;
    late.Watch(published);
    EXPECT_EQ(late.events, (Events{"error"}));

    // The core keeps its connection after the source ends. Disposing clears it, so the next
    // Connect gets past the current-connection check and reaches the one for an ended source,
    // which returns an empty handle.
    connection->Dispose();
    published.Connect()->Dispose();
    EXPECT_EQ(probe->subscriptions, 1) << "an ended pipeline does not run the source again";
}

TEST_F(RxShare, RefCountConnectsAtTheFirstObserverAndDisconnectsAfterTheLast) {
    auto shared = source.Share();
    Seen a;
    Seen b;
    auto sa = a.Watch(shared);
    auto sb = b.Watch(shared);
    EXPECT_EQ(probe->subscriptions, 1);
    probe->subject.OnNext(1);
    EXPECT_EQ(probe->deliveries, 1);

    // The count goes from 2 to 1, so the source stays connected and b still gets 2.
    sa->Dispose();
    probe->subject.OnNext(2);
    EXPECT_TRUE(probe->subject.HasObservers());
    sb->Dispose();
    sb->Dispose();
    EXPECT_FALSE(probe->subject.HasObservers());

    Seen c;
    // Disconnecting did not end the inner subject, so it accepts c, and the count going from 0 to
    // 1 connects again.
    auto sc = c.Watch(shared);
    EXPECT_EQ(probe->subscriptions, 2) << "a later first observer connects again";
    probe->subject.OnNext(3);
    EXPECT_EQ(a.events, (Events{"1"}));
    EXPECT_EQ(b.events, (Events{"1", "2"}));
    EXPECT_EQ(c.events, (Events{"3"}));
}

TEST_F(RxShare, RefCountOverASourceThatEndsWhileConnecting) {
    probe->startValue = 7;
    probe->completeOnSubscribe = true;
    auto shared = source.Share();
    Seen first;
    first.Watch(shared);
    // The observer is attached before the connection is made, so it receives both events before
    // Subscribe has returned its handle.
    EXPECT_EQ(first.events, (Events{"7", "end"}));

    Seen late;
    late.Watch(shared);
    EXPECT_EQ(late.events, (Events{"end"}));
    EXPECT_EQ(probe->subscriptions, 1);
}

TEST_F(RxShare, RefCountObserversThatLeaveAndJoinDuringAValue) {
    auto shared = source.Share();
    Seen joined;
    Subscription joinedSub;
    Subscription selfSub;
    std::vector<int> self;
    // The callback dereferences selfSub, so this needs a source that emits nothing during
    // Subscribe, when the handle is not yet assigned.
    selfSub = shared.Subscribe([&](int v) {
        self.push_back(v);
        if (!joinedSub)
            joinedSub = joined.Watch(shared);
        // Leaving comes after joining: the count goes 1, 2, 1. In the opposite order it would
        // reach 0, disconnect, and make the join subscribe the source a second time.
        selfSub->Dispose();
    });
    probe->subject.OnNext(1);
    probe->subject.OnNext(2);
    EXPECT_EQ(self, (std::vector<int>{1}));
    EXPECT_EQ(joined.events, (Events{"2"})) << "an observer added during a value starts with the next one";
    EXPECT_EQ(probe->subscriptions, 1) << "the count never dropped to zero in between";
    joinedSub->Dispose();
    EXPECT_FALSE(probe->subject.HasObservers());
}

// An operator releases its upstream before it tells its downstream of the end, so a completion or error handler
// that subscribes the shared pipeline again is its only observer, and connects afresh.
TEST_F(RxShare, AnEndHandlerThatSubscribesTheSharedPipelineAgainGetsAFreshSubscription) {
    auto shared = source.Share();
    // Each entry ends on the first value: the first three complete, the last one fails, which is
    // why both handlers below resubscribe.
    const std::pair<const char*, std::function<rx::Observable<int>(rx::Observable<int>)>> ends[] = {
        {"Take", [](rx::Observable<int> s) { return s.Take(1); }},
        {"First", [](rx::Observable<int> s) { return s.First(); }},
        {"TakeWhile", [](rx::Observable<int> s) { return s.TakeWhile([](int) { return false; }); }},
        {"a selector that throws",
         [](rx::Observable<int> s) { return s.Select([](int) -> int { throw std::runtime_error("bad"); }); }},
    };
    for (const auto& [name, end] : ends) {
        SCOPED_TRACE(name);
        // The probe's count carries over between rounds, so each round measures from its own
        // start: one subscription for the ending pipeline and one for the handler.
        const int before = probe->subscriptions;
        Seen again;
        Subscription againSub;
        bool releasedFirst = false;
        const auto resubscribe = [&] {
            // Must be read before Watch, which attaches to the probe again.
            releasedFirst = !probe->subject.HasObservers();
            againSub = again.Watch(shared);
        };
        auto ending = end(shared).Subscribe([](int) {}, [&](std::exception_ptr) { resubscribe(); }, resubscribe);
        probe->subject.OnNext(1);
        EXPECT_TRUE(releasedFirst) << "the upstream was released before the end was told";
        EXPECT_EQ(probe->subscriptions, before + 2) << "the handler's subscription connected afresh";
        probe->subject.OnNext(2);
        EXPECT_EQ(again.events, (Events{"2"}));
        // Brings the count back to 0, so the next round's first observer connects again.
        againSub->Dispose();
    }
}

TEST_F(RxShare, HandlesKeptByObserversFormNoCycle) {
    std::weak_ptr<Probe> watched = probe;
    {
        // The test disposes nothing in this block, so the pipelines have to be freed by ownership
        // alone.
        auto published = source.Publish();
        auto connection = published.Connect();
        auto shared = source.Share();
        Subscription sharedSub;
        // Each observer keeps handles of its own pipeline, the pattern that would leak with strong handles.
        (void)published.Subscribe([connection](int) {});
        sharedSub = shared.Subscribe([&sharedSub](int) {});
        // The slot is filled once Subscribe returns; the observer shares it and so owns its own
        // handle.
        auto keeper = std::make_shared<Subscription>();
        *keeper = shared.Subscribe([keeper](int) {});
        probe->subject.OnNext(1);
    }
    // The fixture's probe and source are strong references too. With both dropped, only a leaked
    // pipeline could keep the probe alive.
    probe.reset();
    source = {};
    EXPECT_TRUE(watched.expired());
}

}  // namespace
