/*
 * Checks the combining operators by pushing values through subjects by hand and comparing the
 * recorded events with an expected list. Record turns values, errors and completion into strings,
 * so order and ending are checked together, while HasObservers shows whether an operator let go of
 * its inputs. The first tests take the operators one by one, including sources that signal while
 * being subscribed. Later ones run a shared table of two-input operators through errors and
 * disposal, and the last watches object lifetimes through weak pointers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/rx/combining.h"
#include "platform/rx/creation.h"
#include "platform/rx/operators.h"
#include "platform/rx/subject.h"

namespace {

using rx::Observable;
using rx::Subject;
using Events = std::vector<std::string>;

// Rethrowing is the way to look inside an exception_ptr. Only exceptions derived from
// std::exception are turned into text; others pass through to the caller.
std::string Message(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    }
}

std::string Text(int v) {
    return std::to_string(v);
}
// Joins with commas inside brackets, so {3, 2, 4} becomes "[3,2,4]" and an empty row "[]".
std::string Text(const std::vector<int>& row) {
    std::string text;
    for (int v : row)
        text += (text.empty() ? "" : ",") + std::to_string(v);
    return "[" + text + "]";
}

// Values are logged through Text, an error as "E:" plus its message, completion as "C". The
// handlers keep a reference to events, so the vector must outlive whatever can still send.
// Dropping the returned handle does not end the subscription, and many tests rely on that.
template <class T>
rx::Subscription Record(const Observable<T>& source, Events& events) {
    return source.Subscribe([&events](const T& v) { events.push_back(Text(v)); },
                            [&events](std::exception_ptr error) { events.push_back("E:" + Message(error)); },
                            [&events] { events.push_back("C"); });
}

std::exception_ptr Boom() {
    return std::make_exception_ptr(std::runtime_error("boom"));
}

// Not symmetric, so swapped arguments show up: Sum(2, 5) is 25, while Sum(5, 2) is 52.
int Sum(int a, int b) {
    return a * 10 + b;
}

// Two subjects feeding one combined sequence.
struct Two {
    Subject<int> a;
    Subject<int> b;
    Events events;
    // False once the operator has released both inputs, which tests expect after completion, an
    // error or disposal.
    bool AnyObserved() const { return a.HasObservers() || b.HasObservers(); }
};

TEST(RxCombine, MergeInterleavesAndCompletesWhenEverySourceCompleted) {
    Two two;
    Record(two.a.AsObservable().Merge(two.b.AsObservable()), two.events);
    two.a.OnNext(1);
    two.b.OnNext(2);
    two.a.OnNext(3);
    // One source ending must not end the result; the 4 from b still has to arrive.
    two.a.OnCompleted();
    two.b.OnNext(4);
    two.b.OnCompleted();
    EXPECT_EQ(two.events, (Events{"1", "2", "3", "4", "C"}));

    Events listed;
    // Range(2, 2) yields 2 and 3: a start and a count, not a start and an end.
    Record(rx::Merge(rx::Return(1), rx::Range(2, 2), rx::Empty<int>()), listed);
    EXPECT_EQ(listed, (Events{"1", "2", "3", "C"}));
    Events none;
    // With no sources there is nothing to wait for, so the result completes during Subscribe.
    Record(rx::Merge(std::vector<Observable<int>>{}), none);
    EXPECT_EQ(none, (Events{"C"}));
}

TEST(RxCombine, ConcatSubscribesEachSourceAfterThePreviousCompleted) {
    Two two;
    Record(rx::Concat({rx::Return(0), two.a.AsObservable(), two.b.AsObservable()}), two.events);
    // Return(0) completes inside its own Subscribe, so the chain has already moved on to a by the
    // time Record returns.
    EXPECT_TRUE(two.a.HasObservers());
    EXPECT_FALSE(two.b.HasObservers());
    two.b.OnNext(99);  // not subscribed yet: lost
    two.a.OnNext(1);
    two.a.OnCompleted();
    EXPECT_TRUE(two.b.HasObservers());
    two.b.OnNext(2);
    two.b.OnCompleted();
    EXPECT_EQ(two.events, (Events{"0", "1", "2", "C"}));

    Two failing;
    Record(failing.a.AsObservable().Concat(failing.b.AsObservable()), failing.events);
    // An error stops the chain instead of moving it on, so b is never subscribed.
    failing.a.OnError(Boom());
    EXPECT_FALSE(failing.AnyObserved());
    EXPECT_EQ(failing.events, (Events{"E:boom"}));
}

// Sources that complete inside their own Subscribe are chained by a loop, not by nested calls.
TEST(RxCombine, ConcatOfManySynchronousSourcesDoesNotNest) {
    // Large enough that a chain adding stack frames for each source would be likely to exhaust the
    // stack.
    std::vector<Observable<int>> sources(50000, rx::Return(1));
    int count = 0;
    bool completed = false;
    (void)rx::Concat(sources).Subscribe([&](int v) { count += v; }, [&] { completed = true; });
    EXPECT_EQ(count, 50000);
    EXPECT_TRUE(completed);
}

TEST(RxCombine, AmbFollowsWhicheverSourceSendsAnythingFirst) {
    struct Case {
        std::string name;
        std::function<void(Two&)> first;  // what `b` does first
        Events expected;
    };
    const std::vector<Case> cases = {
        {"value", [](Two& t) { t.b.OnNext(1); }, {"1", "3"}},
        {"completion", [](Two& t) { t.b.OnCompleted(); }, {"C"}},
        {"error", [](Two& t) { t.b.OnError(Boom()); }, {"E:boom"}},
    };
    // In each case b acts first, so a must be dropped and its 2 lost. The 3 arrives only in the
    // value case, because a subject that has completed or failed sends nothing more.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Two two;
        Record(two.a.AsObservable().Amb(two.b.AsObservable()), two.events);
        c.first(two);
        EXPECT_FALSE(two.a.HasObservers());
        two.a.OnNext(2);
        two.b.OnNext(3);
        EXPECT_EQ(two.events, c.expected);
    }

    // A source that sends during its own Subscribe wins before the later ones are subscribed at all.
    Two early;
    // Return(7) sends its value and completes during Subscribe, so the choice is made before
    // either subject is reached.
    Record(rx::Amb({rx::Return(7), early.a.AsObservable(), early.b.AsObservable()}), early.events);
    EXPECT_FALSE(early.AnyObserved());
    EXPECT_EQ(early.events, (Events{"7", "C"}));
}

TEST(RxCombine, CombineLatestWaitsForBothAndCompletesWhenBothCompleted) {
    Two two;
    Record(two.a.AsObservable().CombineLatest(two.b.AsObservable(), Sum), two.events);
    two.a.OnNext(1);
    two.a.OnNext(2);
    // The first value of b releases the first result, using only the newest value of a: Sum(2, 5)
    // gives 25, and the earlier 1 never appears.
    two.b.OnNext(5);
    two.a.OnNext(3);
    two.a.OnCompleted();
    // The last value of a stays in use after a completed, so this gives Sum(3, 6), or 36.
    two.b.OnNext(6);
    EXPECT_EQ(two.events, (Events{"25", "35", "36"}));
    two.b.OnCompleted();
    EXPECT_EQ(two.events.back(), "C");
}

TEST(RxCombine, WithLatestFromSamplesTheOtherOnEachValue) {
    Two two;
    Record(two.a.AsObservable().WithLatestFrom(two.b.AsObservable(), Sum), two.events);
    two.a.OnNext(1);  // nothing from b yet: dropped
    // Values of the other source only replace the stored one and emit nothing; 5 is overwritten by
    // 6 before a samples it.
    two.b.OnNext(5);
    two.b.OnNext(6);
    two.a.OnNext(2);
    two.b.OnCompleted();  // keeps 6
    two.a.OnNext(3);
    two.a.OnCompleted();
    EXPECT_EQ(two.events, (Events{"26", "36", "C"}));

    // The other source is subscribed first, so a replayed value is there for the first value.
    rx::ReplaySubject<int> replayed;
    replayed.OnNext(4);
    Events sampled;
    // Return sends its only value during Subscribe. Were it subscribed before the replayed source,
    // the 1 would be dropped and only "C" recorded.
    Record(rx::Return(1).WithLatestFrom(replayed.AsObservable(), Sum), sampled);
    EXPECT_EQ(sampled, (Events{"14", "C"}));
}

TEST(RxCombine, ZipPairsByIndexAndCompletesOnceAnEndedSideHasNothingQueued) {
    struct Case {
        std::string name;
        std::function<void(Two&)> feed;
        Events expected;
    };
    const std::vector<Case> cases = {
        {"pairs in order",
         [](Two& t) {
             t.a.OnNext(1);
             t.a.OnNext(2);
             t.b.OnNext(5);
             t.b.OnNext(6);
             // The 7 has no partner and stays queued; neither side has ended, so no "C" is
             // expected.
             t.b.OnNext(7);
         },
         {"15", "26"}},
        {"ended side with values queued waits for them",
         [](Two& t) {
             t.a.OnNext(1);
             t.a.OnNext(2);
             // The 2 is still queued here, so completion waits until b's 6 takes it and empties
             // the queue of the ended side.
             t.a.OnCompleted();
             t.b.OnNext(5);
             t.b.OnNext(6);
         },
         {"15", "26", "C"}},
        {"ended side with nothing queued completes at once",
         [](Two& t) {
             t.b.OnNext(5);
             t.a.OnNext(1);
             // The 1 was paired on arrival with the queued 5, so a ends with an empty queue and no
             // further pair is possible. The result completes although b is still open.
             t.a.OnCompleted();
         },
         {"15", "C"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Two two;
        Record(two.a.AsObservable().Zip(two.b.AsObservable(), Sum), two.events);
        c.feed(two);
        EXPECT_EQ(two.events, c.expected);
        // The first case never completes and rightly keeps both subjects observed, so release is
        // checked only for the others.
        if (two.events.back() == "C") {
            EXPECT_FALSE(two.AnyObserved());
        }
    }
}

TEST(RxCombine, ManySourceCombineLatestAndZip) {
    Subject<int> a;
    Subject<int> b;
    Subject<int> c;
    Events latest;
    Events zipped;
    // Both operators listen to the same three subjects, so one run of traffic shows the
    // difference: CombineLatest emits on each change once all three have a value, Zip only once
    // per full row.
    Record(rx::CombineLatest({a.AsObservable(), b.AsObservable(), c.AsObservable()}), latest);
    Record(rx::Zip({a.AsObservable(), b.AsObservable(), c.AsObservable()}), zipped);
    a.OnNext(1);
    b.OnNext(2);
    a.OnNext(3);
    // The first value of c completes both first rows. CombineLatest takes the newest values,
    // [3,2,4]; Zip takes the oldest ones, [1,2,4], and keeps the 3 of a for the next row.
    c.OnNext(4);
    b.OnNext(5);
    c.OnNext(6);
    a.OnCompleted();
    b.OnCompleted();
    c.OnCompleted();
    EXPECT_EQ(latest, (Events{"[3,2,4]", "[3,5,4]", "[3,5,6]", "C"}));
    EXPECT_EQ(zipped, (Events{"[1,2,4]", "[3,5,6]", "C"}));

    Events empty;
    Record(rx::CombineLatest(std::vector<Observable<int>>{}), empty);
    Record(rx::Zip(std::vector<Observable<int>>{}), empty);
    EXPECT_EQ(empty, (Events{"C", "C"}));
}

TEST(RxCombine, SelectManyMergesInnerSequencesAndWaitsForAllOfThem) {
    Subject<int> outer;
    Subject<int> first;
    Subject<int> second;
    Events events;
    // Outer value 1 selects first unchanged; any other value selects second with its items shifted
    // by v * 100, so 5 under outer value 2 is recorded as 205 and shows which inner sequence it
    // came from.
    auto subscription = Record(outer.AsObservable().SelectMany([&](int v) {
        return v == 1 ? first.AsObservable() : second.AsObservable().Select([v](int x) { return v * 100 + x; });
    }),
                               events);
    outer.OnNext(1);
    first.OnNext(10);
    outer.OnNext(2);
    second.OnNext(5);
    first.OnNext(11);
    // The outer sequence and first both end, yet second is still running, so no "C" may appear
    // before it completes.
    outer.OnCompleted();
    first.OnCompleted();
    EXPECT_EQ(events, (Events{"10", "205", "11"}));
    second.OnCompleted();
    EXPECT_EQ(events.back(), "C");

    // Synchronous inner sequences, and an outer one that completes inside Subscribe.
    Events quick;
    // Each inner range completes before the outer one sends its next value. The outer sequence has
    // its own hold on the merge; without it the result would end after 10 and 11.
    Record(rx::Range(1, 3).SelectMany([](int v) { return rx::Range(v * 10, 2); }), quick);
    EXPECT_EQ(quick, (Events{"10", "11", "20", "21", "30", "31", "C"}));
}

TEST(RxCombine, SelectManyDisposalReleasesOuterAndInnerSources) {
    Subject<int> outer;
    Subject<int> inner;
    Events events;
    auto subscription = Record(outer.AsObservable().SelectMany([&](int) { return inner.AsObservable(); }), events);
    outer.OnNext(1);
    // Two outer values subscribe the same subject twice, so a single Dispose has to release two
    // inner subscriptions as well as the outer one.
    outer.OnNext(2);
    EXPECT_TRUE(inner.HasObservers());
    subscription->Dispose();
    EXPECT_FALSE(outer.HasObservers());
    EXPECT_FALSE(inner.HasObservers());
    inner.OnNext(3);
    EXPECT_TRUE(events.empty());
}

TEST(RxCombine, SelectLatestFollowsOnlyTheNewestInnerSequence) {
    Subject<int> outer;
    Subject<int> first;
    Subject<int> second;
    Events events;
    Record(
        outer.AsObservable().SelectLatest([&](int v) { return v == 1 ? first.AsObservable() : second.AsObservable(); }),
        events);
    outer.OnNext(1);
    first.OnNext(10);
    // The new inner sequence replaces first, which must be released right away, so the 11 sent
    // next reaches nobody.
    outer.OnNext(2);
    EXPECT_FALSE(first.HasObservers());
    first.OnNext(11);
    second.OnNext(20);
    outer.OnCompleted();  // the current inner sequence is still running
    second.OnNext(21);
    EXPECT_EQ(events, (Events{"10", "20", "21"}));
    second.OnCompleted();
    EXPECT_EQ(events.back(), "C");

    // Switch over an observable of observables; an outer end with no inner sequence completes at once.
    Subject<Observable<int>> sequences;
    Events switched;
    Record(sequences.AsObservable().Switch(), switched);
    // Return(1) completes while being connected, which has to leave the switch with no running
    // inner sequence but must not end the result, because the outer one is still open.
    sequences.OnNext(rx::Return(1));
    sequences.OnNext(rx::Never<int>());
    // Replaces Never, which would not complete by itself. Since Return(2) has already finished
    // when the outer sequence ends, completion follows at once.
    sequences.OnNext(rx::Return(2));
    sequences.OnCompleted();
    EXPECT_EQ(switched, (Events{"1", "2", "C"}));
}

// An inner sequence that brings in the next one while it is still being subscribed.
TEST(RxCombine, SwitchHandlesAReplacementFromInsideTheInnerSubscribe) {
    Subject<int> outer;
    Subject<int> later;
    Events events;
    Record(outer.AsObservable().SelectLatest([&](int v) {
        if (v == 2)
            return later.AsObservable();
        return rx::Create<int>([&outer, v](rx::ObserverPtr<int> observer) {
            observer->OnNext(v);
            // Re-enters the switch while the subscription for value 1 is still on the stack. The
            // inner call subscribes later, and the outer call must not displace it when it
            // returns.
            outer.OnNext(2);
            observer->OnNext(99);  // replaced by now
            return rx::Disposable::Empty();
        });
    }),
           events);
    outer.OnNext(1);
    // Fails if the Subscribe that returned last had overwritten the newer inner subscription with
    // its own.
    EXPECT_TRUE(later.HasObservers());
    later.OnNext(3);
    EXPECT_EQ(events, (Events{"1", "3"}));
}

TEST(RxCombine, TakeUntilEndsAtTheFirstValueOfTheOther) {
    Two two;
    Record(two.a.AsObservable().TakeUntil(two.b.AsObservable()), two.events);
    two.a.OnNext(1);
    // The value itself is ignored; its arrival completes the result and releases both subjects, so
    // the following 2 is lost.
    two.b.OnNext(0);
    EXPECT_FALSE(two.AnyObserved());
    two.a.OnNext(2);
    EXPECT_EQ(two.events, (Events{"1", "C"}));

    Two quiet;
    Record(quiet.a.AsObservable().TakeUntil(quiet.b.AsObservable()), quiet.events);
    quiet.b.OnCompleted();  // an end without a value ends nothing
    quiet.a.OnNext(1);
    quiet.a.OnCompleted();
    EXPECT_EQ(quiet.events, (Events{"1", "C"}));

    // The other source signals during its Subscribe: the source is never subscribed.
    Subject<int> never;
    Events early;
    Record(never.AsObservable().TakeUntil(rx::Return(rx::Unit{})), early);
    EXPECT_FALSE(never.HasObservers());
    EXPECT_EQ(early, (Events{"C"}));
}

using Combine = std::function<Observable<int>(Observable<int>, Observable<int>)>;
// The name goes into SCOPED_TRACE, so that a failure inside a loop tells which operator it belongs
// to.
struct CombineCase {
    std::string name;
    Combine combine;
};

// Operators in a common two-input shape for the loops below. In each of them a is subscribed at
// once, but Concat reaches b only after a completes, and SelectMany and SelectLatest only after a
// sends a value, since b is their inner sequence.
const std::vector<CombineCase>& TwoInputOperators() {
    static const std::vector<CombineCase> cases = {
        {"Merge", [](auto a, auto b) { return a.Merge(b); }},
        {"Concat", [](auto a, auto b) { return a.Concat(b); }},
        {"CombineLatest", [](auto a, auto b) { return a.CombineLatest(b, Sum); }},
        {"WithLatestFrom", [](auto a, auto b) { return a.WithLatestFrom(b, Sum); }},
        {"Zip", [](auto a, auto b) { return a.Zip(b, Sum); }},
        {"TakeUntil", [](auto a, auto b) { return a.TakeUntil(b); }},
        {"SelectMany", [](auto a, auto b) { return a.SelectMany([b](int) { return b; }); }},
        {"SelectLatest", [](auto a, auto b) { return a.SelectLatest([b](int) { return b; }); }},
    };
    return cases;
}

// Each operator runs twice, failing a in one round and b in the other. The result must be the
// error alone, with no completion after it and both subjects released.
TEST(RxCombine, AnErrorOfEitherInputEndsEverything) {
    for (const auto& c : TwoInputOperators()) {
        for (bool fromA : {true, false}) {
            SCOPED_TRACE(c.name + (fromA ? " error of a" : " error of b"));
            Two two;
            Record(c.combine(two.a.AsObservable(), two.b.AsObservable()), two.events);
            two.a.OnNext(1);  // gets SelectMany and SelectLatest to subscribe b
            if (!two.b.HasObservers() && !fromA)
                continue;  // Concat: b not subscribed yet
            // Some operators have already passed on the 1 by now. Clearing it lets a single
            // expected list serve the whole table.
            two.events.clear();
            (fromA ? two.a : two.b).OnError(Boom());
            EXPECT_FALSE(two.AnyObserved());
            two.a.OnNext(2);
            two.b.OnNext(3);
            EXPECT_EQ(two.events, (Events{"E:boom"}));
        }
    }
}

// Disposing while a value is still being delivered must stop further ones and release both
// subjects, including an input that was subscribed only because of that value.
TEST(RxCombine, DisposingFromInsideTheHandlerReleasesEveryInput) {
    for (const auto& c : TwoInputOperators()) {
        SCOPED_TRACE(c.name);
        Two two;
        int seen = 0;
        // Declared before Subscribe so that the handler can capture it by reference. The subjects
        // send nothing until later, so it is assigned before the handler first runs.
        rx::Subscription subscription;
        subscription = c.combine(two.a.AsObservable(), two.b.AsObservable()).Subscribe([&](int) {
            ++seen;
            subscription->Dispose();
        });
        // Enough traffic for every operator to emit once.
        two.a.OnNext(1);
        // CombineLatest, Zip, SelectMany and SelectLatest first emit here. WithLatestFrom only
        // stores the 2 and emits at the next value of a.
        two.b.OnNext(2);
        two.a.OnNext(3);
        two.a.OnCompleted();
        two.b.OnNext(4);
        EXPECT_EQ(seen, 1);
        EXPECT_FALSE(two.AnyObserved());
    }
}

TEST(RxCombine, ThrowingSelectorBecomesTheErrorAndReleasesEveryInput) {
    // The explicit int return type is needed because the body only throws; otherwise the result
    // would be deduced as void.
    auto throwing = [](int, int) -> int { throw std::runtime_error("selector"); };
    const std::vector<CombineCase> cases = {
        {"CombineLatest", [=](auto a, auto b) { return a.CombineLatest(b, throwing); }},
        {"WithLatestFrom", [=](auto a, auto b) { return a.WithLatestFrom(b, throwing); }},
        {"Zip", [=](auto a, auto b) { return a.Zip(b, throwing); }},
        {"SelectMany",
         [](auto a, auto b) {
             return a.SelectMany([b](int v) -> Observable<int> {
                 // SelectMany's selector gets the outer value alone, so it throws on the 2 that a
                 // sends below.
                 if (v == 2)
                     throw std::runtime_error("selector");
                 return b;
             });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Two two;
        Record(c.combine(two.a.AsObservable(), two.b.AsObservable()), two.events);
        // b goes first so that the pair operators have a partner waiting and call the selector on
        // the value from a. For SelectMany this value is simply lost, as b is not subscribed yet.
        two.b.OnNext(1);
        two.a.OnNext(2);
        EXPECT_FALSE(two.AnyObserved());
        EXPECT_EQ(two.events, (Events{"E:selector"}));
    }
}

// Pipelines whose handles are dropped without disposing must not keep themselves alive: once the subjects
// are gone, so are their cores and everything the subscriptions captured. LeakSanitizer checks the rest at exit,
// but it scans memory conservatively, so the test watches the objects itself.
TEST(RxCombine, DroppedHandlesLeaveNoCycles) {
    // Each subscription below captures a copy of this pointer, so it stays alive for as long as
    // any of their handlers does.
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> watchToken = token;
    std::vector<std::weak_ptr<rx::IObservable<int>>> watchSources;
    {
        Subject<int> a;
        Subject<int> b;
        rx::ReplaySubject<int> replay;
        rx::ReactiveProperty<int> property(1);
        auto feed = [token](int v) { *token += v; };
        auto av = a.AsObservable();
        auto bv = b.AsObservable();
        auto rv = replay.AsObservable();
        // Kept as weak pointers, so the list itself does not prolong the life of what it watches.
        watchSources = {av.Source(), bv.Source(), rv.Source(), property.AsObservable().Source()};

        (void)av.Merge(bv).Where([](int v) { return v > 0; }).Select([](int v) { return v * 2; }).Subscribe(feed);
        (void)av.Concat(bv).Scan([](int x, int y) { return x + y; }).Subscribe(feed);
        (void)av.CombineLatest(property.AsObservable(), Sum).DistinctUntilChanged().Subscribe(feed);
        (void)av.WithLatestFrom(rv, Sum).Pairwise().Subscribe([token](const rx::Pair<int>&) {});
        (void)av.Zip(bv, Sum).StartWith(0).Subscribe(feed);
        (void)av.SelectMany([bv](int) { return bv; }).TakeUntil(bv.Where([](int v) { return v < 0; })).Subscribe(feed);
        (void)av.SelectLatest([rv](int) { return rv; }).Catch([bv](std::exception_ptr) { return bv; }).Subscribe(feed);
        (void)av.Amb(bv).DoOnCancel([token] {}).Do([token](int) {}).Subscribe(feed);
        (void)rx::Zip({av, bv}).Subscribe([token](const std::vector<int>&) {});
        (void)rx::CombineLatest({av, bv, rv}).Subscribe([token](const std::vector<int>&) {});
        (void)rx::Create<int>([bv](rx::ObserverPtr<int> observer) {
            return bv.Source()->Subscribe(observer);
        }).Subscribe(feed);
        // Traffic makes the operators take up their running state: SelectMany and SelectLatest
        // subscribe inner sequences, and Zip and CombineLatest store values that a cycle would
        // keep alive.
        a.OnNext(1);
        b.OnNext(2);
        replay.OnNext(4);
        a.OnNext(3);
        // Drops the test's own reference; the check that follows proves that the handlers really
        // hold the token, without which the final check would show nothing.
        token.reset();
        EXPECT_FALSE(watchToken.expired());
    }
    // The subjects, feed and the local handles are gone at this point, so anything still alive
    // would be held by the pipelines themselves.
    EXPECT_TRUE(watchToken.expired());
    for (const auto& source : watchSources)
        EXPECT_TRUE(source.expired());
}

}  // namespace
