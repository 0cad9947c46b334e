/*
 * Checks the rx operators by writing what an observer receives into a list and comparing the whole
 * list, so that values, their order and the ending are tested together. Tests mostly build a
 * pipeline on a Subject, subscribe, and only then push values by hand, since the subject's
 * HasObservers also shows whether the pipeline has let go of its source. Record supplies the
 * observer for most of them, while RawSource and RawRecorder take over both ends where the
 * sequence rules themselves are tested. Table-driven tests make a new source and a new list for
 * each case, so no state passes from one case to the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/rx/creation.h"
#include "platform/rx/operators.h"
#include "platform/rx/subject.h"

namespace {

using rx::Observable;
using rx::Subject;
using Events = std::vector<std::string>;

// An exception_ptr gives no access to its object, so the error is rethrown and caught to read its
// text. The pointer must not be null, and an exception not derived from std::exception leaves this
// function uncaught.
std::string Message(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    }
}

// Writes every event of a sequence as text: values, "C" for the completion, "E:<message>" for an error.
template <class T, class Text>
rx::Subscription Record(const Observable<T>& source, Events& events, Text text) {
    return source.Subscribe([&events, text](const T& value) { events.push_back(text(value)); },
                            [&events](std::exception_ptr error) { events.push_back("E:" + Message(error)); },
                            [&events] { events.push_back("C"); });
}
rx::Subscription Record(const Observable<int>& source, Events& events) {
    return Record(source, events, [](int v) { return std::to_string(v); });
}

// A source that does whatever the test tells it, grammar or not.
template <class T>
class RawSource final : public rx::IObservable<T> {
public:
    rx::Subscription Subscribe(rx::ObserverPtr<T> observer) override {
        observer_ = std::move(observer);
        // Disposing this handle leaves observer_ in place. Calls made after an operator has ended
        // therefore still arrive at it, and the operator itself has to drop them.
        return rx::Disposable::Empty();
    }
    rx::IObserver<T>& Observer() { return *observer_; }

private:
    rx::ObserverPtr<T> observer_;
};

// Records every call it gets, grammar or not.
class RawRecorder final : public rx::IObserver<int> {
public:
    explicit RawRecorder(Events& events) : events_(events) {}
    void OnNext(const int& value) override { events_.push_back(std::to_string(value)); }
    void OnError(std::exception_ptr error) override { events_.push_back("E:" + Message(error)); }
    void OnCompleted() override { events_.push_back("C"); }

private:
    Events& events_;
};

// A type of its own lets EXPECT_THROW and the typed Catch tell this error from other runtime
// errors.
struct Boom : std::runtime_error {
    Boom() : std::runtime_error("boom") {}
};

struct OperatorCase {
    std::string name;
    // Both sides are Observable<int>, so an operator that changes the value type, such as Pairwise
    // or AsUnitObservable, is followed by a Select back to int.
    std::function<Observable<int>(Observable<int>)> apply;
    // Left empty in the tables whose loop emits fixed values and does not read it; where it is
    // read, empty means a source that completes without a value.
    std::vector<int> input;
    Events expected;  // the input is followed by the completion
};

TEST(RxOps, SingleStreamOperatorsOnACompletingSource) {
    // Scan without a seed passes the first value on and accumulates from it: 1, 1*10+2=12,
    // 12*10+3=123. A seed is not emitted itself: 100 gives 101, then 103. The keys of 11, 12, 21,
    // 13 are 1, 1, 2, 1, so only 12 is dropped: a key is compared with the one just before it, not
    // with all earlier ones. SkipWhile stops testing after its first failure, which is why the 1
    // after the 3 gets through.
    const std::vector<OperatorCase> cases = {
        {"Where", [](auto s) { return s.Where([](int v) { return v % 2 == 0; }); }, {1, 2, 3, 4}, {"2", "4", "C"}},
        {"Select", [](auto s) { return s.Select([](int v) { return v * 10; }); }, {1, 2}, {"10", "20", "C"}},
        {"Skip", [](auto s) { return s.Skip(2); }, {1, 2, 3, 4}, {"3", "4", "C"}},
        {"Skip more than there are", [](auto s) { return s.Skip(5); }, {1, 2}, {"C"}},
        {"Take", [](auto s) { return s.Take(2); }, {1, 2, 3}, {"1", "2", "C"}},
        {"Take more than there are", [](auto s) { return s.Take(5); }, {1, 2}, {"1", "2", "C"}},
        {"First", [](auto s) { return s.First(); }, {7, 8}, {"7", "C"}},
        {"First on empty", [](auto s) { return s.First(); }, {}, {"E:Sequence contains no elements."}},
        {"First matching", [](auto s) { return s.First([](int v) { return v > 1; }); }, {1, 2, 3}, {"2", "C"}},
        {"First matching none",
         [](auto s) { return s.First([](int v) { return v > 5; }); },
         {1, 2},
         {"E:Sequence contains no elements."}},
        {"TakeWhile", [](auto s) { return s.TakeWhile([](int v) { return v < 3; }); }, {1, 2, 3, 1}, {"1", "2", "C"}},
        {"SkipWhile",
         [](auto s) { return s.SkipWhile([](int v) { return v < 3; }); },
         {1, 3, 1, 4},
         {"3", "1", "4", "C"}},
        {"DistinctUntilChanged",
         [](auto s) { return s.DistinctUntilChanged(); },
         {1, 1, 2, 2, 1},
         {"1", "2", "1", "C"}},
        {"DistinctUntilChanged by key",
         [](auto s) { return s.DistinctUntilChanged([](int v) { return v / 10; }); },
         {11, 12, 21, 13},
         {"11", "21", "13", "C"}},
        {"Scan without seed",
         [](auto s) { return s.Scan([](int acc, int v) { return acc * 10 + v; }); },
         {1, 2, 3},
         {"1", "12", "123", "C"}},
        {"Scan with seed",
         [](auto s) { return s.Scan(100, [](int acc, int v) { return acc + v; }); },
         {1, 2},
         {"101", "103", "C"}},
        {"Pairwise",
         [](auto s) { return s.Pairwise().Select([](const rx::Pair<int>& p) { return p.Previous * 10 + p.Current; }); },
         {1, 2, 3},
         {"12", "23", "C"}},
        {"Pairwise with one value",
         [](auto s) { return s.Pairwise().Select([](const rx::Pair<int>&) { return 0; }); },
         {1},
         {"C"}},
        {"StartWith", [](auto s) { return s.StartWith(0); }, {1}, {"0", "1", "C"}},
        {"AsUnitObservable",
         [](auto s) { return s.AsUnitObservable().Select([](rx::Unit) { return 9; }); },
         {1, 2},
         {"9", "9", "C"}},
    };
    for (const auto& c : cases) {
        // The cases share the assertions below, so the name tells which one failed.
        SCOPED_TRACE(c.name);
        Subject<int> subject;
        Events events;
        Record(c.apply(subject.AsObservable()), events);
        for (int v : c.input)
            subject.OnNext(v);
        // Take, First and TakeWhile may have ended by now; this completion must not add a second
        // "C".
        subject.OnCompleted();
        EXPECT_EQ(events, c.expected);
        EXPECT_FALSE(subject.HasObservers());
    }
}

TEST(RxOps, OperatorsThatEndEarlyReleaseTheSource) {
    const std::vector<OperatorCase> cases = {
        {"Take", [](auto s) { return s.Take(1); }, {5}, {"5", "C"}},
        {"First", [](auto s) { return s.First(); }, {5}, {"5", "C"}},
        {"TakeWhile", [](auto s) { return s.TakeWhile([](int v) { return v < 5; }); }, {5}, {"C"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Subject<int> subject;
        Events events;
        Record(c.apply(subject.AsObservable()), events);
        for (int v : c.input)
            subject.OnNext(v);
        // The source has not completed at this point, so only the operator can have caused the
        // release. TakeWhile(v < 5) ends on the 5 without emitting it, hence a lone "C" in its
        // case.
        EXPECT_FALSE(subject.HasObservers());
        subject.OnNext(6);
        EXPECT_EQ(events, c.expected);
    }
}

TEST(RxOps, TakeZeroCompletesWithoutSubscribing) {
    Subject<int> subject;
    Events events;
    Record(subject.AsObservable().Take(0), events);
    EXPECT_FALSE(subject.HasObservers());
    // The subject never emits, so the completion must have arrived during the subscription itself.
    EXPECT_EQ(events, (Events{"C"}));
}

// An operator's own callback that throws: the error goes downstream, the source is released, nothing follows.
TEST(RxOps, ThrowingCallbackBecomesTheErrorAndReleasesTheSource) {
    // Returns nothing and is used on the left of a comma: "boomAt2(v), true" throws for 2 and
    // otherwise yields true.
    auto boomAt2 = [](int v) {
        if (v == 2)
            throw Boom();
    };
    // First rejects the 1 and SkipWhile skips it, so those two show the error alone. Scan without
    // a seed emits the 1 without calling its callback; the seeded one gets there by 0+1.
    const std::vector<OperatorCase> cases = {
        {"Where", [=](auto s) { return s.Where([=](int v) { return boomAt2(v), true; }); }, {}, {"1", "E:boom"}},
        {"Select", [=](auto s) { return s.Select([=](int v) { return boomAt2(v), v; }); }, {}, {"1", "E:boom"}},
        {"First", [=](auto s) { return s.First([=](int v) { return boomAt2(v), false; }); }, {}, {"E:boom"}},
        {"TakeWhile",
         [=](auto s) { return s.TakeWhile([=](int v) { return boomAt2(v), true; }); },
         {},
         {"1", "E:boom"}},
        {"SkipWhile", [=](auto s) { return s.SkipWhile([=](int v) { return boomAt2(v), true; }); }, {}, {"E:boom"}},
        {"DistinctUntilChanged key",
         [=](auto s) { return s.DistinctUntilChanged([=](int v) { return boomAt2(v), v; }); },
         {},
         {"1", "E:boom"}},
        {"Scan", [=](auto s) { return s.Scan([=](int a, int v) { return boomAt2(v), a + v; }); }, {}, {"1", "E:boom"}},
        {"Scan with seed",
         [=](auto s) { return s.Scan(0, [=](int a, int v) { return boomAt2(v), a + v; }); },
         {},
         {"1", "E:boom"}},
        {"Do", [=](auto s) { return s.Do(boomAt2); }, {}, {"1", "E:boom"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Subject<int> subject;
        Events events;
        Record(c.apply(subject.AsObservable()), events);
        subject.OnNext(1);
        // Must return normally: an exception leaving this call would fail the test, as the error
        // belongs downstream.
        subject.OnNext(2);
        // Checked before the further calls, so that the release is known to come from the error
        // and not from the completion.
        EXPECT_FALSE(subject.HasObservers());
        subject.OnNext(3);
        subject.OnCompleted();
        EXPECT_EQ(events, c.expected);
    }
}

// The observer's own exception is not the operator's error: it goes back to whoever emitted the value.
TEST(RxOps, ObserverExceptionReachesTheEmitterAndEndsOnlyThatSubscription) {
    Subject<int> subject;
    std::vector<int> other;
    bool errorSeen = false;
    (void)subject.AsObservable()
        .Select([](int v) { return v + 1; })
        .Where([](int) { return true; })
        .Subscribe([](int) { throw Boom(); }, [&](std::exception_ptr) { errorSeen = true; }, [] {});
    (void)subject.AsObservable().Select([](int v) { return v; }).Subscribe([&](int v) { other.push_back(v); });
    // The throwing handler does not keep the other subscriber from its value: the list compared at
    // the end includes this 1.
    EXPECT_THROW(subject.OnNext(1), Boom);
    // A first subscription that was still attached would throw again here and fail the test.
    subject.OnNext(2);
    EXPECT_FALSE(errorSeen);
    EXPECT_EQ(other, (std::vector<int>{1, 2}));
}

TEST(RxOps, HandlerDisposingItsSubscriptionDuringOnNext) {
    Subject<int> subject;
    std::vector<int> seen;
    // Declared ahead of the pipeline so that the handler can capture it by reference. It is
    // assigned before the first value arrives, because the subject emits only when told to.
    rx::Subscription subscription;
    subscription = subject.AsObservable()
                       .Where([](int v) { return v > 0; })
                       .Select([](int v) { return v * 2; })
                       .Scan([](int a, int v) { return a + v; })
                       .Subscribe([&](int v) {
                           seen.push_back(v);
                           // Disposes while the source is still inside OnNext. The values run 1 to
                           // 2, then 2 to 4 and 2+4=6; the 3 would have added 12.
                           if (seen.size() == 2)
                               subscription->Dispose();
                       });
    subject.OnNext(1);
    subject.OnNext(2);
    EXPECT_FALSE(subject.HasObservers());
    subject.OnNext(3);
    EXPECT_EQ(seen, (std::vector<int>{2, 6}));
}

// A value emitted into the source from inside the observer's handler is still counted against Take.
TEST(RxOps, TakeCountsAValueEmittedFromInsideTheHandler) {
    Subject<int> subject;
    Events events;
    (void)subject.AsObservable().Take(2).Subscribe(
        [&](int v) {
            events.push_back(std::to_string(v));
            // The nested call delivers the 2 before the outer OnNext(1) has returned, so Take must
            // count a value before handing it on, not after.
            if (v == 1)
                subject.OnNext(2);
            // Take's allowance is used up but its completion has not been sent yet. The 3 has to
            // be dropped in this gap, which leaves "1", "2", "C".
            if (v == 2)
                subject.OnNext(3);
        },
        [&] { events.push_back("C"); });
    subject.OnNext(1);
    EXPECT_EQ(events, (Events{"1", "2", "C"}));
}

// The operators keep the grammar even when their source does not (the observer here checks nothing).
TEST(RxOps, NothingPassesAfterAnEnd) {
    // Skip(1) swallows the only valid value, so just "C" remains. For Take(1) and First the end
    // comes with the 1, which makes even the source's first completion a late call. Catch must not
    // start its fallback on the late error, or a 9 would appear.
    const std::vector<OperatorCase> cases = {
        {"Where", [](auto s) { return s.Where([](int) { return true; }); }, {}, {"1", "C"}},
        {"Select", [](auto s) { return s.Select([](int v) { return v; }); }, {}, {"1", "C"}},
        {"Skip", [](auto s) { return s.Skip(1); }, {}, {"C"}},
        {"Scan", [](auto s) { return s.Scan([](int a, int v) { return a + v; }); }, {}, {"1", "C"}},
        {"DistinctUntilChanged", [](auto s) { return s.DistinctUntilChanged(); }, {}, {"1", "C"}},
        {"Do", [](auto s) { return s.Do([](int) {}); }, {}, {"1", "C"}},
        {"Catch", [](auto s) { return s.Catch([](std::exception_ptr) { return rx::Return(9); }); }, {}, {"1", "C"}},
        {"Take", [](auto s) { return s.Take(1); }, {}, {"1", "C"}},
        {"First", [](auto s) { return s.First(); }, {}, {"1", "C"}},
        {"TakeWhile", [](auto s) { return s.TakeWhile([](int v) { return v < 2; }); }, {}, {"1", "C"}},
        {"StartWith", [](auto s) { return s.StartWith(0).Where([](int) { return true; }); }, {}, {"0", "1", "C"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto raw = std::make_shared<RawSource<int>>();
        Events events;
        // Hands over an observer object through Source() instead of the callbacks that Record
        // uses, so the list shows what the operator itself sends.
        c.apply(rx::From(raw)).Source()->Subscribe(std::make_shared<RawRecorder>(events));
        raw->Observer().OnNext(1);
        raw->Observer().OnCompleted();
        // From here on the source breaks the grammar with a value, an error and a second
        // completion after its end.
        raw->Observer().OnNext(2);
        raw->Observer().OnError(std::make_exception_ptr(Boom()));
        raw->Observer().OnCompleted();
        EXPECT_EQ(events, c.expected);
    }
}

TEST(RxOps, DoRunsItsHandlersBeforeTheObserver) {
    Subject<int> subject;
    Events events;
    (void)subject.AsObservable()
        .Do([&](int v) { events.push_back("do " + std::to_string(v)); },
            [&](std::exception_ptr) { events.push_back("do error"); }, [&] { events.push_back("do completed"); })
        .DoOnCompleted([&] { events.push_back("on completed"); })
        .Subscribe([&](int v) { events.push_back(std::to_string(v)); }, [&] { events.push_back("C"); });
    subject.OnNext(1);
    subject.OnCompleted();
    // Handlers run from the source towards the observer: Do, then DoOnCompleted, then the
    // subscriber.
    EXPECT_EQ(events, (Events{"do 1", "1", "do completed", "on completed", "C"}));

    Subject<int> failing;
    Events errors;
    Record(failing.AsObservable().DoOnError([&](std::exception_ptr e) { errors.push_back("seen " + Message(e)); }),
           errors);
    failing.OnError(std::make_exception_ptr(Boom()));
    // DoOnError only looks on: the error still travels to the observer.
    EXPECT_EQ(errors, (Events{"seen boom", "E:boom"}));
}

TEST(RxOps, ThrowingEndHandlerOfDoBecomesTheError) {
    Subject<int> subject;
    Events events;
    Record(subject.AsObservable().DoOnCompleted([] { throw std::runtime_error("late"); }), events);
    subject.OnCompleted();
    // The exception takes the place of the completion, so no "C" may follow it.
    EXPECT_EQ(events, (Events{"E:late"}));

    Subject<int> failing;
    Events replaced;
    Record(failing.AsObservable().DoOnError([](std::exception_ptr) { throw std::runtime_error("worse"); }), replaced);
    failing.OnError(std::make_exception_ptr(Boom()));
    // The new error replaces "boom"; the observer gets one ending, not both.
    EXPECT_EQ(replaced, (Events{"E:worse"}));
}

TEST(RxOps, DoOnSubscribeRunsPerSubscriptionAndItsExceptionIsTheError) {
    Subject<int> subject;
    int subscriptions = 0;
    auto counted = subject.AsObservable().DoOnSubscribe([&] { ++subscriptions; });
    Events first;
    Events second;
    Record(counted, first);
    Record(counted, second);
    // Counted per Record call: building the pipeline once does not run the handler, and two
    // subscriptions run it twice.
    EXPECT_EQ(subscriptions, 2);

    Events failed;
    Record(subject.AsObservable().DoOnSubscribe([] { throw Boom(); }), failed);
    // Nothing was emitted, so the error has to arrive while subscribing.
    EXPECT_EQ(failed, (Events{"E:boom"}));
}

TEST(RxOps, DoOnCancelRunsOnlyWhenTheSubscriberLeavesFirst) {
    Subject<int> subject;
    int cancels = 0;
    auto watched = subject.AsObservable().DoOnCancel([&] { ++cancels; });

    auto left = watched.Subscribe([](int) {});
    left->Dispose();
    // A repeated Dispose must not count as a second cancellation.
    left->Dispose();
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(subject.HasObservers());

    // A later operator ending the sequence early is a cancellation too.
    Events taken;
    Record(watched.Take(1), taken);
    // Take(1) is satisfied by this value and leaves the watched sequence, which has not ended, so
    // the count goes from 1 to 2.
    subject.OnNext(1);
    EXPECT_EQ(cancels, 2);

    auto ended = watched.Subscribe([](int) {}, [] {});
    subject.OnCompleted();
    // The sequence has already completed, so this Dispose has nothing left to cancel and the count
    // stays at 2.
    ended->Dispose();
    EXPECT_EQ(cancels, 2);
}

TEST(RxOps, CatchGoesOnWithTheFallback) {
    Subject<int> subject;
    Subject<int> fallback;
    Events events;
    std::string caught;
    auto subscription = Record(subject.AsObservable().Catch([&](std::exception_ptr e) {
        caught = Message(e);
        return fallback.AsObservable();
    }),
                               events);
    subject.OnNext(1);
    subject.OnError(std::make_exception_ptr(Boom()));
    EXPECT_EQ(caught, "boom");
    // Catch subscribes to the fallback within the OnError call above.
    EXPECT_TRUE(fallback.HasObservers());
    fallback.OnNext(2);
    // The handle was obtained before the switch, yet it must now release the fallback rather than
    // the source that failed.
    subscription->Dispose();
    EXPECT_FALSE(fallback.HasObservers());
    fallback.OnNext(3);
    EXPECT_EQ(events, (Events{"1", "2"}));
}

TEST(RxOps, TypedCatchHandlesOnlyItsExceptionType) {
    auto recover = [](const Boom&) { return rx::Return(0); };
    Events caught;
    // Throw fails upon subscription, so the list is complete as soon as Record returns.
    Record(rx::Throw<int>(Boom()).Catch<Boom>(recover), caught);
    EXPECT_EQ(caught, (Events{"0", "C"}));

    Events passed;
    // A logic_error is not a Boom, so the handler is passed over and the error goes on unchanged.
    Record(rx::Throw<int>(std::logic_error("other")).Catch<Boom>(recover), passed);
    EXPECT_EQ(passed, (Events{"E:other"}));

    Events failedHandler;
    // The lambda needs its return type spelled out: with nothing but a throw in its body, it would
    // be deduced as void.
    Record(
        rx::Throw<int>(Boom()).Catch<Boom>([](const Boom&) -> Observable<int> { throw std::runtime_error("again"); }),
        failedHandler);
    EXPECT_EQ(failedHandler, (Events{"E:again"}));
}

TEST(RxOps, ErrorWithoutHandlerIsRaisedToTheEmitter) {
    Subject<int> subject;
    (void)subject.AsObservable().Where([](int) { return true; }).Subscribe([](int) {});
    // The subscriber gave only a value callback, so the error comes out of the emitting call. The
    // subscription ends all the same.
    EXPECT_THROW(subject.OnError(std::make_exception_ptr(Boom())), Boom);
    EXPECT_FALSE(subject.HasObservers());
}

TEST(RxOps, SelectChangesTheTypeAndPassesReferencesWithoutCopies) {
    struct Item {
        std::string name;
    };
    Subject<Item> subject;
    // Keeps addresses instead of texts, because a copied string would compare equal and hide the
    // copy. The explicit reference return type in Select matters too: without it the lambda would
    // return a new string.
    std::vector<const std::string*> seen;
    (void)subject.AsObservable()
        .Select([](const Item& item) -> const std::string& { return item.name; })
        .Subscribe([&](const std::string& name) { seen.push_back(&name); });
    // A named object that outlives the call, so the recorded address can still be compared
    // afterwards.
    Item item{"cube"};
    subject.OnNext(item);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], &item.name);
}

// Every subscription runs its own copy of the pipeline state.
TEST(RxOps, StatefulOperatorsStartOverForEachSubscription) {
    Subject<int> subject;
    auto pipeline = subject.AsObservable().Skip(1).Scan(0, [](int a, int v) { return a + v; }).DistinctUntilChanged();
    Events first;
    Record(pipeline, first);
    subject.OnNext(1);
    subject.OnNext(2);
    Events second;
    // Joins after 1 and 2 have passed. Its own Skip drops the 3 and its sum starts at 0, so the 4
    // gives "4". The first subscription skipped the 1 and adds up 2, 2+3=5, 5+4=9.
    Record(pipeline, second);
    subject.OnNext(3);
    subject.OnNext(4);
    EXPECT_EQ(first, (Events{"2", "5", "9"}));
    EXPECT_EQ(second, (Events{"4"}));
}

}  // namespace
