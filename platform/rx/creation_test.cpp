/*
 * Checks the sources that emit inside Subscribe, and Create, by turning each subscription into a
 * list of strings and comparing the whole list, so a missing, extra or misordered event fails
 * alike. Record does the translation: a value becomes its decimal text, an error "E:" plus its
 * message, a completion "C". The Create tests also count how often the returned subscription is
 * released, and use a subject or a kept observer to send events after Subscribe has returned.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/rx/creation.h"
#include "platform/rx/subject.h"

namespace {

using rx::Observable;
using Events = std::vector<std::string>;

// Rethrowing is how the object behind an exception_ptr is reached. `error` must not be null, and
// an exception not derived from std::exception escapes to the caller.
std::string Message(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    }
}

// The handlers hold `events` by reference, so the list must outlive every subscription that can
// still send.
rx::Subscription Record(const Observable<int>& source, Events& events) {
    return source.Subscribe([&events](int v) { events.push_back(std::to_string(v)); },
                            [&events](std::exception_ptr error) { events.push_back("E:" + Message(error)); },
                            [&events] { events.push_back("C"); });
}

TEST(RxCreate, SimpleSourcesSendTheirEventsInsideSubscribe) {
    struct Case {
        std::string name;
        Observable<int> source;
        Events expected;
    };
    // Range(INT_MAX - 1, 2) sits exactly on the limit: the start is compared with INT_MAX - (2 -
    // 1), is not greater, and passes. A count of 0 skips that comparison and leaves only the
    // completion.
    const std::vector<Case> cases = {
        {"Return", rx::Return(5), {"5", "C"}},
        {"Empty", rx::Empty<int>(), {"C"}},
        {"Never", rx::Never<int>(), {}},
        {"Throw exception object", rx::Throw<int>(std::runtime_error("boom")), {"E:boom"}},
        {"Throw exception_ptr", rx::Throw<int>(std::make_exception_ptr(std::logic_error("bad"))), {"E:bad"}},
        {"Range", rx::Range(3, 3), {"3", "4", "5", "C"}},
        {"Range of none", rx::Range(3, 0), {"C"}},
        {"Range up to the largest value",
         rx::Range(INT_MAX - 1, 2),
         {std::to_string(INT_MAX - 1), std::to_string(INT_MAX), "C"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Events events;
        Record(c.source, events);
        EXPECT_EQ(events, c.expected);
        // Cold: a second subscriber gets the same again.
        Events again;
        Record(c.source, again);
        EXPECT_EQ(again, c.expected);
    }
}

TEST(RxCreate, RangeRejectsCountsThatDoNotFit) {
    // Range checks its arguments when called, so no subscription is needed to see the throw.
    EXPECT_THROW(rx::Range(0, -1), std::out_of_range);
    // INT_MAX exceeds INT_MAX - 1, so two values are refused; with a count of 1 the bound is
    // INT_MAX itself and the start fits.
    EXPECT_THROW(rx::Range(INT_MAX, 2), std::out_of_range);
    EXPECT_NO_THROW(rx::Range(INT_MAX, 1));
}

TEST(RxCreate, ReturnKeepsItsValueForEverySubscriber) {
    auto greeting = rx::Return(std::string("hello"));
    std::vector<std::string> seen;
    (void)greeting.Subscribe([&](const std::string& s) { seen.push_back(s); });
    (void)greeting.Subscribe([&](const std::string& s) { seen.push_back(s); });
    EXPECT_EQ(seen, (std::vector<std::string>{"hello", "hello"}));
}

TEST(RxCreate, DeferCallsItsFactoryAtEachSubscription) {
    int calls = 0;
    auto deferred = rx::Defer([&] {
        ++calls;
        return rx::Return(calls);
    });
    EXPECT_EQ(calls, 0);
    Events events;
    Record(deferred, events);
    Record(deferred, events);
    // Return copies `calls` as it stands when the factory runs, hence 1 for the first subscriber
    // and 2 for the second.
    EXPECT_EQ(events, (Events{"1", "C", "2", "C"}));

    Events failed;
    // The return type is spelled out because a body that only throws would deduce void, from which
    // Defer cannot derive its value type.
    Record(rx::Defer([]() -> Observable<int> { throw std::runtime_error("no source"); }), failed);
    EXPECT_EQ(failed, (Events{"E:no source"}));
}

TEST(RxCreate, CreateKeepsTheGrammarAndReleasesItsSubscriptionAtTheEnd) {
    int released = 0;
    auto source = rx::Create<int>([&](rx::ObserverPtr<int> observer) {
        observer->OnNext(1);
        observer->OnCompleted();
        observer->OnNext(2);
        observer->OnError(std::make_exception_ptr(std::runtime_error("late")));
        // By the time this is returned the completion has already disposed the lifetime, so it is
        // released as soon as it is assigned.
        return rx::Disposable::Create([&] { ++released; });
    });
    Events events;
    auto subscription = Record(source, events);
    EXPECT_EQ(events, (Events{"1", "C"}));
    EXPECT_EQ(released, 1);
    subscription->Dispose();
    EXPECT_EQ(released, 1);
}

TEST(RxCreate, CreateStopsWhenTheSubscriberDisposes) {
    // The function hooks its observer to a subject, as a wrapper of a callback-based API would.
    rx::Subject<int> feed;
    int released = 0;
    auto source = rx::Create<int>([&](rx::ObserverPtr<int> observer) {
        // Going through Source() attaches the observer itself to the subject rather than a set of
        // handlers.
        auto hook = feed.AsObservable().Source()->Subscribe(observer);
        return rx::Disposable::Create([hook, &released] {
            ++released;
            hook->Dispose();
        });
    });
    Events events;
    auto subscription = Record(source, events);
    feed.OnNext(1);
    subscription->Dispose();
    subscription->Dispose();
    feed.OnNext(2);
    EXPECT_EQ(events, (Events{"1"}));
    EXPECT_EQ(released, 1);
    // Shows that the hook really left the subject; the events alone would look the same if the
    // wrapper merely ignored the 2.
    EXPECT_FALSE(feed.HasObservers());
}

TEST(RxCreate, CreateIgnoresCallsAfterDisposalEvenIfTheFunctionKeepsCalling) {
    std::shared_ptr<rx::IObserver<int>> strong;
    auto source = rx::Create<int>([&](rx::ObserverPtr<int> observer) {
        // Keeps the observer alive past disposal, so the later calls are dropped by its lifetime
        // check; it has seen no end of its own.
        strong = observer;
        return rx::Disposable::Empty();
    });
    Events events;
    auto subscription = Record(source, events);
    strong->OnNext(1);
    subscription->Dispose();
    strong->OnNext(2);
    strong->OnCompleted();
    EXPECT_EQ(events, (Events{"1"}));
    // `strong` is declared before `events` and would outlive it, so the observer is let go while
    // the list it refers to still exists.
    strong.reset();
}

TEST(RxCreate, CreateTellsItsOwnExceptionAsAnErrorButLetsTheObserversThrough) {
    Events events;
    Record(rx::Create<int>([](rx::ObserverPtr<int> observer) -> rx::Subscription {
               observer->OnNext(1);
               throw std::runtime_error("setup failed");
           }),
           events);
    EXPECT_EQ(events, (Events{"1", "E:setup failed"}));

    bool errorSeen = false;
    auto throwing = rx::Create<int>([](rx::ObserverPtr<int> observer) {
        observer->OnNext(1);
        return rx::Disposable::Empty();
    });
    // The wrapper's OnNext notes that the exception came from downstream, so CanReportError is
    // false and Subscribe rethrows it instead of calling the error handler.
    EXPECT_THROW(throwing.Subscribe([](int) { throw std::logic_error("observer failed"); },
                                    [&](std::exception_ptr) { errorSeen = true; }, [] {}),
                 std::logic_error);
    EXPECT_FALSE(errorSeen);
}

TEST(RxCreate, CreateAcceptsAFunctionWithoutSubscription) {
    Events events;
    // A void function takes the compile-time branch that assigns nothing to the lifetime.
    Record(rx::Create<int>([](rx::ObserverPtr<int> observer) {
               observer->OnNext(4);
               observer->OnCompleted();
           }),
           events);
    EXPECT_EQ(events, (Events{"4", "C"}));
}

}  // namespace
