/*
 * Checks the delivery rules of the two subjects and the reactive property by recording what each
 * observer receives and comparing the whole sequence. Everything runs synchronously on the calling
 * thread, so expectations can follow an emission directly. Most subscriptions are discarded with a
 * void cast, which leaves the observer attached; a handle is kept only where the test disposes it.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/rx/subject.h"

namespace {

using rx::ReactiveProperty;
using rx::ReplaySubject;
using rx::Subject;

TEST(RxSubject, LateObserversGetOnlyLaterValuesAndTheReplayedEnd) {
    Subject<int> subject;
    std::vector<int> early;
    std::vector<int> late;
    bool lateCompleted = false;
    (void)subject.AsObservable().Subscribe([&](int v) { early.push_back(v); });
    subject.OnNext(1);
    (void)subject.AsObservable().Subscribe([&](int v) { late.push_back(v); }, [&] { lateCompleted = true; });
    subject.OnNext(2);
    subject.OnCompleted();
    // Dropped because the subject has already stopped, so early stays at 1, 2.
    subject.OnNext(3);
    EXPECT_EQ(early, (std::vector<int>{1, 2}));
    EXPECT_EQ(late, (std::vector<int>{2}));
    EXPECT_TRUE(lateCompleted);

    // The end is replayed inside Subscribe itself, so the flag is set without a further emission.
    bool afterEnd = false;
    (void)subject.AsObservable().Subscribe([](int) {}, [&] { afterEnd = true; });
    EXPECT_TRUE(afterEnd);
}

TEST(RxSubject, ErrorWithoutHandlerIsRaisedAgain) {
    Subject<int> subject;
    (void)subject.AsObservable().Subscribe([](int) {});
    // The exception raised for the missing handler passes through the dispatch and out of OnError
    // to the emitter.
    EXPECT_THROW(subject.OnError(std::make_exception_ptr(std::runtime_error("boom"))), std::runtime_error);
    // A late observer without an error handler gets the replayed error raised as well.
    EXPECT_THROW(subject.AsObservable().Subscribe([](int) {}), std::runtime_error);
}

TEST(RxSubject, ObserversAddedOrRemovedDuringDispatch) {
    Subject<int> subject;
    std::vector<std::string> seen;
    // Declared ahead of the first observer, which captures both by reference, and assigned before
    // the first emission uses it.
    rx::Subscription second;
    rx::Subscription added;
    (void)subject.AsObservable().Subscribe([&](int v) {
        seen.push_back("first " + std::to_string(v));
        if (v == 1) {
            // The dispatch of 1 still holds a snapshot containing this entry; its cleared active
            // flag is what makes the loop skip it.
            second->Dispose();
            added = subject.AsObservable().Subscribe([&](int w) { seen.push_back("added " + std::to_string(w)); });
        }
    });
    second = subject.AsObservable().Subscribe([&](int v) { seen.push_back("second " + std::to_string(v)); });
    subject.OnNext(1);
    subject.OnNext(2);
    // The observer added during 1 went into a newer list than the one being walked, so 2 is its
    // first value.
    EXPECT_EQ(seen, (std::vector<std::string>{"first 1", "first 2", "added 2"}));
}

TEST(RxSubject, ThrowingObserverReachesEmitterAndItsSubscriptionEnds) {
    Subject<int> subject;
    std::vector<int> seen;
    std::vector<int> other;
    (void)subject.AsObservable().Subscribe([&](int v) {
        seen.push_back(v);
        if (v == 1)
            throw std::runtime_error("observer failed");
    });
    (void)subject.AsObservable().Subscribe([&](int v) { other.push_back(v); });
    // The dispatch finishes its snapshot before rethrowing, which is why other also holds the 1.
    EXPECT_THROW(subject.OnNext(1), std::runtime_error);
    subject.OnNext(2);
    EXPECT_EQ(seen, (std::vector<int>{1}));
    EXPECT_EQ(other, (std::vector<int>{1, 2}));
    subject.OnCompleted();
    EXPECT_FALSE(subject.HasObservers());
}

TEST(RxSubject, DisposeIsIdempotentAndStopsDelivery) {
    Subject<int> subject;
    int count = 0;
    auto subscription = subject.AsObservable().Subscribe([&](int) { ++count; });
    subject.OnNext(1);
    subscription->Dispose();
    // The first call cleared the handle's weak links, so this one finds no entry and returns.
    subscription->Dispose();
    subject.OnNext(2);
    EXPECT_EQ(count, 1);
}

TEST(RxReplaySubject, BoundedAndUnboundedBuffers) {
    ReplaySubject<int> all;
    ReplaySubject<int> lastTwo(2);
    // Pushing 3 makes the bounded buffer three long, so 1 is popped and 2, 3 remain.
    for (int v : {1, 2, 3}) {
        all.OnNext(v);
        lastTwo.OnNext(v);
    }
    std::vector<int> fromAll;
    std::vector<int> fromLastTwo;
    (void)all.AsObservable().Subscribe([&](int v) { fromAll.push_back(v); });
    (void)lastTwo.AsObservable().Subscribe([&](int v) { fromLastTwo.push_back(v); });
    all.OnNext(4);
    lastTwo.OnNext(4);
    EXPECT_EQ(fromAll, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(fromLastTwo, (std::vector<int>{2, 3, 4}));

    // Ending keeps the buffer. The 4 had pushed out 2, so a late observer gets 3, 4 and then the
    // end.
    lastTwo.OnCompleted();
    std::vector<int> afterEnd;
    bool completed = false;
    (void)lastTwo.AsObservable().Subscribe([&](int v) { afterEnd.push_back(v); }, [&] { completed = true; });
    EXPECT_EQ(afterEnd, (std::vector<int>{3, 4}));
    EXPECT_TRUE(completed);
}

TEST(RxReactiveProperty, DistinctWritesForcedNotifyAndCurrentValueOnSubscribe) {
    ReactiveProperty<int> property(5);
    std::vector<int> seen;
    (void)property.AsObservable().Subscribe([&](int v) { seen.push_back(v); });
    property.SetValue(5);
    property.SetValue(6);
    property.SetValueAndForceNotify(6);
    // The 5 comes from subscribing, the equal write of 5 adds nothing, and the second 6 is the
    // forced one.
    EXPECT_EQ(seen, (std::vector<int>{5, 6, 6}));

    auto view = property.AsReadOnly();
    EXPECT_EQ(view->Value(), 6);
}

TEST(RxReactiveProperty, SharedObjectsCompareByIdentity) {
    auto a = std::make_shared<std::string>("same");
    auto b = std::make_shared<std::string>("same");
    ReactiveProperty<std::shared_ptr<std::string>> property(a);
    int notifications = 0;
    (void)property.AsObservable().Subscribe([&](const auto&) { ++notifications; });
    property.SetValue(a);
    property.SetValue(b);
    // One call on subscribing and one for b: it points to another object, so the equal text does
    // not count.
    EXPECT_EQ(notifications, 2);
}

TEST(RxReactiveProperty, ObserverWritingDuringNotificationSeesEveryValueInOrder) {
    ReactiveProperty<int> property(0);
    std::vector<int> seen;
    (void)property.AsObservable().Subscribe([&](int v) {
        seen.push_back(v);
        if (v == 1)
            property.SetValue(2);
    });
    // The write of 2 is nested in the dispatch of 1. The observer has recorded 1 by then, and the
    // check on v stops further recursion.
    property.SetValue(1);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(property.Value(), 2);
}

}  // namespace
