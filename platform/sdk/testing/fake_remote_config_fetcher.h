#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/rx/disposable.h"
#include "platform/rx/observable.h"
#include "platform/rx/operators.h"
#include "platform/rx/subject.h"
#include "platform/rx/time.h"
#include "platform/sdk/remote_config.h"

namespace sdk::testing {

// A fetcher scripted by the test. Each fetch does what `behaviour` says when it is made:
//   Succeed: delivers `document` in the next frame;
//   Fail:    fails with FetchError(`error`) in the next frame;
//   Hold:    waits until the test calls CompleteHeld or FailHeld (a late answer);
//   Never:   never answers.
class FakeRemoteConfigFetcher final : public IRemoteConfigFetcher {
public:
    enum class Behaviour { Succeed, Fail, Hold, Never };

    Behaviour behaviour = Behaviour::Succeed;
    std::string document = "{}";
    std::string error = "The fake server is down";

    // Every address asked for, in order.
    std::vector<std::string> urls;
    // Fetches whose subscription was released before they answered.
    int cancelled = 0;

    rx::Observable<std::string> Fetch(const std::string& url) override {
        urls.push_back(url);
        auto answer = std::make_shared<rx::ReplaySubject<std::string>>();
        switch (behaviour) {
            case Behaviour::Succeed:
                Later([answer, text = document] {
                    answer->OnNext(text);
                    answer->OnCompleted();
                });
                break;
            case Behaviour::Fail:
                Later([answer, message = error] { answer->OnError(std::make_exception_ptr(FetchError(message))); });
                break;
            case Behaviour::Hold:
                held_.push_back(answer);
                break;
            case Behaviour::Never:
                break;
        }
        return answer->AsObservable().DoOnCancel([this] { ++cancelled; });
    }

    std::size_t HeldCount() const { return held_.size(); }

    // Answers every held fetch now, on the calling (main) thread.
    void CompleteHeld(const std::string& text) {
        for (auto& answer : std::exchange(held_, {})) {
            answer->OnNext(text);
            answer->OnCompleted();
        }
    }
    void FailHeld(const std::string& message) {
        for (auto& answer : std::exchange(held_, {}))
            answer->OnError(std::make_exception_ptr(FetchError(message)));
    }

private:
    void Later(std::function<void()> action) {
        timers_.push_back(rx::MainThread().Schedule(rx::TimeSpan::zero(), std::move(action)));
    }

    std::vector<std::shared_ptr<rx::ReplaySubject<std::string>>> held_;
    std::vector<rx::Subscription> timers_;
};

}  // namespace sdk::testing
