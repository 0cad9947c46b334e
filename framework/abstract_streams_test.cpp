/*
 * Exercises the stream base classes and the controller base by driving them from subjects that the
 * tests push values into by hand. A counting stream records how often its pipeline is described
 * and run, and a recorder collects what a subscriber receives. Most of the tests turn on order:
 * whether Initialize or a recorder subscribes first decides who sees values produced while
 * connecting, and whether Dispose comes before or after a value decides if it arrives. Ownership
 * is covered too, with a source that holds the very stream it feeds.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "framework/abstract_controller.h"
#include "framework/abstract_streams.h"
#include "platform/rx/rx.h"

namespace {

using framework::AbstractBasicStream;
using framework::AbstractHotStream;
using framework::AbstractReplayLastStream;

// A stream over a subject, counting how often it was described and how often each value ran the pipeline.
template <class Base>
class CountingStream final : public Base {
public:
    rx::Subject<int> source;
    int described = 0;
    // Counts pipeline runs rather than deliveries: one value sent to two subscribers gives 1 on a
    // shared stream and 2 on a cold one.
    int sideEffects = 0;
    bool startWithValue = false;
    bool failDescribe = false;

protected:
    rx::Observable<int> Describe() override {
        // Counted before the possible throw, so a failed attempt is included in the total.
        ++described;
        if (failDescribe)
            throw std::runtime_error("describe failed");
        // The side effect sits upstream of the point where the base class shares the pipeline,
        // which is what lets the count tell shared from separate runs.
        auto pipeline = source.AsObservable().Do([this](int) { ++sideEffects; });
        return startWithValue ? pipeline.StartWith(42) : pipeline;
    }
};

using Hot = CountingStream<AbstractHotStream<int>>;
using ReplayLast = CountingStream<AbstractReplayLastStream<int>>;
using Cold = CountingStream<AbstractBasicStream<int>>;

struct Recorder {
    std::vector<int> values;
    bool completed = false;
    // The observer captures this recorder by address, so the recorder must stay in place for as
    // long as values can arrive.
    rx::ObserverPtr<int> Observer() {
        return rx::MakeObserver<int>([this](int v) { values.push_back(v); }, rx::detail::RethrowError{},
                                     [this] { completed = true; });
    }
};

TEST(FrameworkReplayLastStream, HoldsExactlyTheMostRecentValue) {
    auto stream = std::make_shared<ReplayLast>();
    stream->Initialize();
    Recorder late;
    stream->source.OnNext(1);
    stream->source.OnNext(2);
    stream->source.OnNext(3);
    // Subscribing after 1, 2 and 3 yields only 3, because the replay buffer holds one value; 4
    // then arrives live.
    auto sub = stream->Subscribe(late.Observer());
    stream->source.OnNext(4);
    EXPECT_EQ(late.values, (std::vector<int>{3, 4}));

    auto empty = std::make_shared<ReplayLast>();
    empty->Initialize();
    Recorder waiting;
    auto sub2 = empty->Subscribe(waiting.Observer());
    EXPECT_TRUE(waiting.values.empty());
    empty->source.OnNext(7);
    EXPECT_EQ(waiting.values, (std::vector<int>{7}));
}

TEST(FrameworkHotStream, StartValueProducedWhileConnectingReachesOnlyTheFirstSubscriber) {
    auto hot = std::make_shared<Hot>();
    hot->startWithValue = true;
    // Initialize makes the stream's own observer the first one, so it takes the 42 emitted during
    // Connect. The consumer attaches afterwards and sees only 1, while the replay-last stream
    // below still has 42 buffered.
    hot->Initialize();
    Recorder consumer;
    auto a = hot->Subscribe(consumer.Observer());
    hot->source.OnNext(1);
    EXPECT_EQ(consumer.values, (std::vector<int>{1}));

    auto replay = std::make_shared<ReplayLast>();
    replay->startWithValue = true;
    replay->Initialize();
    Recorder replayConsumer;
    auto b = replay->Subscribe(replayConsumer.Observer());
    EXPECT_EQ(replayConsumer.values, (std::vector<int>{42}));
}

TEST(FrameworkHotStream, FirstObserverReceivesValuesProducedWhileConnecting) {
    auto hot = std::make_shared<Hot>();
    hot->startWithValue = true;
    Recorder first;
    // Initialize is left out on purpose: this call is then the first Subscribe, which attaches the
    // recorder before connecting, so 42 reaches it.
    auto sub = hot->Subscribe(first.Observer());
    EXPECT_EQ(first.values, (std::vector<int>{42}));
}

TEST(FrameworkHotStream, SharedPipelineRunsOncePerValueAndDescribesOnce) {
    auto hot = std::make_shared<Hot>();
    hot->Initialize();
    Recorder a;
    Recorder b;
    auto sa = hot->Subscribe(a.Observer());
    auto sb = hot->Subscribe(b.Observer());
    hot->source.OnNext(5);
    EXPECT_EQ(hot->described, 1);
    EXPECT_EQ(hot->sideEffects, 1);
    EXPECT_EQ(a.values, (std::vector<int>{5}));
    EXPECT_EQ(b.values, (std::vector<int>{5}));
}

TEST(FrameworkBasicStream, EachSubscriberRunsItsOwnPipeline) {
    auto cold = std::make_shared<Cold>();
    Recorder a;
    Recorder b;
    auto sa = cold->Subscribe(a.Observer());
    auto sb = cold->Subscribe(b.Observer());
    cold->source.OnNext(5);
    EXPECT_EQ(cold->described, 1);
    EXPECT_EQ(cold->sideEffects, 2);
}

TEST(FrameworkHotStream, DisposeStopsEverySubscriberAndNeverDescribesAgain) {
    auto hot = std::make_shared<Hot>();
    hot->Initialize();
    Recorder early;
    auto se = hot->Subscribe(early.Observer());
    hot->Dispose();
    // A second Dispose must be harmless.
    hot->Dispose();
    Recorder late;
    // After disposal a hot stream answers with an empty subscription and does not call Describe,
    // so the count stays at 1.
    auto sl = hot->Subscribe(late.Observer());
    hot->source.OnNext(1);
    EXPECT_TRUE(early.values.empty());
    EXPECT_TRUE(late.values.empty());
    EXPECT_EQ(hot->described, 1);
    EXPECT_FALSE(hot->source.HasObservers());
}

struct Feeder;

// A hot stream fed by an object that holds the stream, as a controller holds a stream it injects and feeds.
class FedStream final : public AbstractHotStream<int> {
public:
    explicit FedStream(std::weak_ptr<Feeder> feeder) : feeder_(std::move(feeder)) {}

protected:
    rx::Observable<int> Describe() override;

private:
    std::weak_ptr<Feeder> feeder_;
};

struct Feeder {
    rx::Subject<int> subject;
    std::shared_ptr<FedStream> stream;
};

// Defined after Feeder because it needs the complete type. The filter passes everything; it exists
// to capture a strong reference, closing the ring feeder, stream, pipeline, feeder. The weak
// member alone would not form that ring. A Feeder must still be alive when this runs.
rx::Observable<int> FedStream::Describe() {
    auto feeder = feeder_.lock();
    return feeder->subject.AsObservable().Where([feeder](int) { return true; });
}

TEST(FrameworkHotStream, DisposeLetsGoOfThePipelineSoASourceThatHoldsTheStreamIsFreed) {
    auto feeder = std::make_shared<Feeder>();
    feeder->stream = std::make_shared<FedStream>(feeder);
    feeder->stream->Initialize();
    const std::weak_ptr<Feeder> watched = feeder;
    // Dispose drops the pipeline and with it the captured reference, so the reset below releases
    // the last owner. Without it the ring would keep the feeder alive and the weak pointer would
    // not expire.
    feeder->stream->Dispose();
    feeder.reset();
    EXPECT_TRUE(watched.expired());
}

TEST(FrameworkReplayLastStream, AfterDisposeStillHandsOutTheMostRecentValue) {
    auto stream = std::make_shared<ReplayLast>();
    stream->Initialize();
    stream->source.OnNext(9);
    stream->Dispose();
    // The connection has ended, so 10 never enters the buffer and 9 remains the value to replay.
    stream->source.OnNext(10);
    Recorder late;
    auto sub = stream->Subscribe(late.Observer());
    EXPECT_EQ(late.values, (std::vector<int>{9}));
}

TEST(FrameworkHotStream, FailingDescribeLeavesTheStreamUnconnected) {
    auto hot = std::make_shared<Hot>();
    hot->failDescribe = true;
    EXPECT_THROW(hot->Initialize(), std::runtime_error);
    hot->failDescribe = false;
    Recorder r;
    // The throw came before the stream stored a pipeline, so this Subscribe describes again,
    // bringing the count to 2, and connects normally.
    auto sub = hot->Subscribe(r.Observer());
    hot->source.OnNext(3);
    EXPECT_EQ(hot->described, 2);
    EXPECT_EQ(r.values, (std::vector<int>{3}));
}

TEST(FrameworkHotStream, PipelineErrorReachesSubscribersAndIsRaisedByTheStartSubscription) {
    auto hot = std::make_shared<Hot>();
    hot->Initialize();
    std::exception_ptr seen;
    auto sub = hot->Subscribe(rx::MakeObserver<int>([](int) {}, [&](std::exception_ptr e) { seen = e; }));
    // The start subscription attached first and rethrows into OnError, yet the later subscriber
    // must also have been handed the error.
    EXPECT_THROW(hot->source.OnError(std::make_exception_ptr(std::runtime_error("broken"))), std::runtime_error);
    EXPECT_TRUE(seen);
}

TEST(FrameworkHotStream, LateSubscriberAfterTheEndReceivesTheEndAtOnce) {
    auto stream = std::make_shared<ReplayLast>();
    stream->Initialize();
    stream->source.OnNext(1);
    stream->source.OnCompleted();
    Recorder late;
    // Subscribing after completion replays the buffered 1 and then the completion, both within
    // this call.
    auto sub = stream->Subscribe(late.Observer());
    EXPECT_EQ(late.values, (std::vector<int>{1}));
    EXPECT_TRUE(late.completed);
}

class CountingController final : public framework::AbstractController {
public:
    // Not owned. It must be set before Initialize, which dereferences it.
    rx::Subject<int>* source = nullptr;
    int initialized = 0;
    int received = 0;

protected:
    void InitializeController() override {
        ++initialized;
        // Handing the subscription to Disposable ties it to Dispose; otherwise the value 2 sent
        // after disposal would raise the count and the subject would still report an observer.
        Disposable->Add(source->AsObservable().Subscribe([this](int) { ++received; }));
    }
};

TEST(FrameworkController, InitializeRunsInitializeControllerAndDisposeReleasesItsSubscriptions) {
    rx::Subject<int> source;
    CountingController controller;
    controller.source = &source;
    controller.Initialize();
    source.OnNext(1);
    controller.Dispose();
    controller.Dispose();
    source.OnNext(2);
    EXPECT_EQ(controller.initialized, 1);
    EXPECT_EQ(controller.received, 1);
    EXPECT_FALSE(source.HasObservers());
}

}  // namespace
