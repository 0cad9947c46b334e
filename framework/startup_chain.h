#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include <fmt/format.h>

#include "platform/di/injection.h"
#include "platform/di/type_name.h"
#include "platform/engine/application.h"
#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/rx/disposable.h"
#include "platform/rx/observer.h"
#include "platform/rx/operators.h"
#include "platform/rx/subject.h"

namespace framework {

// One step of a start-up chain: the empty request the chain sends, and the answer whose first value ends the step.
template <class TRequest, class TAnswer>
struct StartupStep {
    using Request = TRequest;
    using Answer = TAnswer;
};

// A request of the chain, published once and replayed to the features that subscribe late.
template <class TRequest>
class StartupRequests : public virtual rx::IObservable<TRequest> {
public:
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<TRequest> observer) override {
        return requests_.Subscribe(std::move(observer));
    }

protected:
    void SendRequest() { requests_.OnNext(TRequest{}); }

private:
    rx::ReplaySubject<TRequest> requests_;
};

namespace detail {

// The injected fields' names for error messages: "answers_[0], answers_[1], ...".
template <std::size_t N>
struct StartupAnswerNames {
    static constexpr std::size_t Digits(std::size_t value) { return value < 10 ? 1 : 1 + Digits(value / 10); }
    static constexpr std::size_t Length() {
        std::size_t length = 0;
        for (std::size_t i = 0; i < N; ++i)
            length += (i == 0 ? 0 : 2) + std::string_view("answers_[]").size() + Digits(i);
        return length;
    }
    static constexpr std::array<char, Length() + 1> Make() {
        std::array<char, Length() + 1> text{};
        std::size_t at = 0;
        const auto put = [&](std::string_view part) {
            for (char c : part)
                text[at++] = c;
        };
        for (std::size_t i = 0; i < N; ++i) {
            if (i != 0)
                put(", ");
            put("answers_[");
            std::array<char, 20> digits{};
            std::size_t count = 0;
            std::size_t value = i;
            do {
                digits[count++] = static_cast<char>('0' + value % 10);
                value /= 10;
            } while (value != 0);
            while (count != 0)
                text[at++] = digits[--count];
            put("]");
        }
        text[at] = '\0';
        return text;
    }
    static constexpr std::array<char, Length() + 1> Text = Make();
};

}  // namespace detail

// The features become ready one after the other: the first request goes out when the owner starts the chain;
// each further request when the previous step's first answer arrives, whatever it holds. Every answer is
// subscribed to when the owner connects the steps, so an answer published before its request is still seen.
// The progress is k/N once k steps have answered, 1 with the last one, which also sends the completed signal.
// An answer may come inside the call that sends its request: the next step then runs nested in it, which is
// why each step sets the progress before it sends the next request.
template <class... TSteps>
class StartupChain : public StartupRequests<typename TSteps::Request>... {
public:
    static constexpr int StepCount = static_cast<int>(sizeof...(TSteps));
    static_assert(StepCount > 0, "a start-up chain has at least one step");

    using StartupRequests<typename TSteps::Request>::Subscribe...;

    float LoadingProgress() const { return loadingProgress_.Value(); }

protected:
    [[nodiscard]] rx::Subscription SubscribeToProgress(rx::ObserverPtr<float> observer) {
        return loadingProgress_.Subscribe(std::move(observer));
    }
    [[nodiscard]] rx::Subscription SubscribeToCompleted(rx::ObserverPtr<rx::Unit> observer) {
        return loadingCompleted_.Subscribe(std::move(observer));
    }

    void ConnectSteps(rx::CompositeDisposable& disposable) { ConnectFrom<0>(disposable); }

    void StartChain() {
        stopwatch_.Reset();
        stopwatch_.Start();
        loadingProgress_.SetValue(0.0f);
        this->template Send<0>();
    }

private:
    using StepList = std::tuple<TSteps...>;
    template <std::size_t K>
    using StepAt = std::tuple_element_t<K, StepList>;

    template <std::size_t K>
    void Send() {
        this->StartupRequests<typename StepAt<K>::Request>::SendRequest();
    }

    template <std::size_t K>
    void ConnectFrom(rx::CompositeDisposable& disposable) {
        using Answer = typename StepAt<K>::Answer;
        constexpr std::size_t Last = sizeof...(TSteps) - 1;
        // The answer's fields do not matter: a failed sign-in or missions read advances the chain like a success.
        disposable.Add(rx::From(std::get<K>(answers_)).First().Subscribe([this](const Answer&) {
            LogStep(di::ShortTypeName<Answer>());
            if constexpr (K == Last) {
                loadingProgress_.SetValue(1.0f);
                loadingCompleted_.OnNext(rx::Unit{});
            } else {
                stopwatch_.Start();
                loadingProgress_.SetValue(static_cast<float>(K + 1) / static_cast<float>(StepCount));
                this->template Send<K + 1>();
            }
        }));
        if constexpr (K < Last)
            ConnectFrom<K + 1>(disposable);
    }

    // Stops the stopwatch and, in debug builds, logs how long the step took.
    void LogStep(const std::string& answerName) {
        stopwatch_.Stop();
        if (engine::Application::IsDebugBuild())
            engine::Log::DebugInfo(fmt::format("PLUGIN INITIALIZATION ORDER : It Took {0}ms to initialize {1}",
                                               stopwatch_.ElapsedMilliseconds(), answerName));
        stopwatch_.Reset();
    }

    friend struct ::di::detail::Access;
    template <class DiVisitor>
    void DiInjectFields(DiVisitor& diVisitor) {
        std::apply(
            [&diVisitor](auto&... answers) {
                diVisitor.Fields(detail::StartupAnswerNames<sizeof...(TSteps)>::Text.data(), answers...);
            },
            answers_);
    }

    std::tuple<std::shared_ptr<rx::IObservable<typename TSteps::Answer>>...> answers_;
    rx::ReplaySubject<rx::Unit> loadingCompleted_;
    rx::ReactiveProperty<float> loadingProgress_{0.0f};
    engine::Stopwatch stopwatch_;
};

}  // namespace framework
