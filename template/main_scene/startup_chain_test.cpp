// The template's start-up chain through its installer, with stand-ins for the ten answering features: every
// answer at once (the whole chain nested in one call), and every answer in a frame of its own.

#include <chrono>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/di/container.h"
#include "platform/di/type_name.h"
#include "platform/engine/frame_loop.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/testing/engine_scope.h"
#include "platform/engine/testing/scoped_application.h"
#include "platform/engine/testing/scoped_log.h"
#include "platform/rx/rx.h"
#include "screens/testing/screen_fakes.h"
#include "template/main_scene/plugin_initialization_order_installer.h"

namespace baselode {
namespace {

using namespace std::chrono_literals;
using screens::MenuType;
using screens::TransitionState;

// One answering feature: it answers its step's request at once when the rig says so, else when told.
template <class TRequest, class TAnswer>
struct Answerer {
    using Request = TRequest;
    using AnswerType = TAnswer;

    // A replay subject keeps what it was sent, so a subscriber that comes after the answer still
    // receives it.
    std::shared_ptr<rx::ReplaySubject<TAnswer>> answers = std::make_shared<rx::ReplaySubject<TAnswer>>();
    // Holds the subscription to this step's request for as long as the rig lives.
    rx::Subscription watch;
    int requests = 0;

    // The default value suits the steps whose answer content does not matter; the tests pass a
    // value where the answer reports a failure.
    void Answer(TAnswer value = TAnswer{}) { answers->OnNext(value); }
};

using Steps =
    std::tuple<Answerer<gameplay::WantToInitializeLocalizationInfo, gameplay::LocalizationInitializedInfo>,
               Answerer<gameplay::WantToInitializeGdprInfo, gameplay::GdprInitializedInfo>,
               Answerer<gameplay::WantToInitializeAttributionInfo, gameplay::AttributionInitializedInfo>,
               Answerer<gameplay::WantToInitializeAnalyticsInfo, gameplay::AnalyticsInitializedInfo>,
               Answerer<gameplay::WantToInitializeRemoteConfigInfo, gameplay::RemoteConfigInitializedInfo>,
               Answerer<gameplay::WantToInitializeSocialInfo, gameplay::SocialInitializedInfo>,
               Answerer<gameplay::WantToInitializeGameConfigurationInfo, gameplay::GameConfigurationInitializedInfo>,
               Answerer<gameplay::WantToInitializeUserSaveDataInfo, gameplay::UserSaveDataInitializedInfo>,
               Answerer<gameplay::WantToInitializeMissionsInfo, gameplay::MissionsInitializedInfo>,
               Answerer<gameplay::WantToInitializeAdInfo, gameplay::AdInitializedInfo>>;

// A complete start-up around the real installer, with a fake menu state, a real progress bar and
// ten answerers, all of it recorded in events. The engine is declared first, so it exists before
// the scene objects and outlives them. Callbacks capture the rig and its steps by address, so a
// rig must stay where it was built.
struct ChainRig {
    engine::testing::EngineScope engine;
    engine::FrameLoop& loop = engine.loop;
    std::shared_ptr<screens::testing::FakeCurrentMenuState> menu =
        std::make_shared<screens::testing::FakeCurrentMenuState>();
    std::shared_ptr<engine::SceneObject> barObject = engine::SceneObject::Create("ProgressBar");
    std::shared_ptr<engine::SceneObject> firstFill = barObject->CreateChild("First");
    std::shared_ptr<engine::SceneObject> secondFill = barObject->CreateChild("Second");
    std::shared_ptr<ui::DoubleColorProgressBarScript> bar = barObject->AddComponent<ui::DoubleColorProgressBarScript>();
    di::Container container;
    Steps steps;

    // What happened, in order: "request <type>", "progress <k>/10", "completed".
    std::vector<std::string> events;
    // Read at each request, not at subscription: true answers inside the request's own call, false
    // waits for the test.
    bool instant = false;
    // Declared after events, so the subscriptions end before the vector their callbacks write to
    // is destroyed.
    std::vector<rx::Subscription> subscriptions;

    explicit ChainRig(bool answerAtOnce) : instant(answerAtOnce) {
        // Both fills are assigned before the first frame runs, so the bar never updates without
        // them.
        bar->firstColorFillRoot = firstFill->AddComponent<engine::RectTransform>();
        bar->secondColorFillRoot = secondFill->AddComponent<engine::RectTransform>();
        loop.Step(0ms);

        container.Bind<screens::ICurrentMenuStateStream>().FromInstance(menu);
        container.Bind<ui::DoubleColorProgressBarScript>().FromInstance(bar).WithId(
            LoadingBarController::ProgressBarId);
        // Binds each step's subject as the observable of its answer type, one binding per tuple
        // element. This has to precede Start, which throws when an answer is missing, as the last
        // test shows.
        std::apply(
            [this](auto&... step) {
                (container.Bind<rx::IObservable<typename std::remove_reference_t<decltype(step)>::AnswerType>>()
                     .FromInstance(step.answers),
                 ...);
            },
            steps);
        container.Install<PluginInitializationOrderInstaller>();
        container.Start();

        // The features subscribe to their requests after the chain started, as a late feature would.
        std::apply([this](auto&... step) { (Watch(step), ...); }, steps);
        // The current value arrives during this call, so "progress 0/10" is the first event of
        // every rig.
        subscriptions.push_back(rx::From(container.Resolve<ILoadingProgressionStream>()).Subscribe([this](float p) {
            events.push_back("progress " + ProgressText(p));
        }));
        subscriptions.push_back(
            rx::From(container.Resolve<gameplay::ILoadingCompletedStream>()).Subscribe([this](rx::Unit) {
                events.push_back("completed");
            }));
    }
    // The container is disposed before any member is destroyed, while the menu, the bar and the
    // answer subjects it was given still exist.
    ~ChainRig() { container.Dispose(); }

    template <class TStep>
    void Watch(TStep& step) {
        using Request = typename TStep::Request;
        // The reference to step stays valid because it points into the rig's own tuple.
        step.watch = rx::From(container.Resolve<rx::IObservable<Request>>()).Subscribe([this, &step](const Request&) {
            ++step.requests;
            // The request is recorded before it is answered. An instant answer makes the chain
            // send the next request inside this same call, so recording afterwards would list the
            // requests in reverse.
            events.push_back("request " + di::ShortTypeName<Request>());
            if (instant)
                step.Answer();
        });
    }

    // The progress as steps over 10, to compare floats exactly.
    static std::string ProgressText(float progress) {
        // The comparison is exact on purpose: it matches only a progress that equals k / 10 as a
        // single float division, while a sum of tenths could round differently. The divisor is
        // fixed at 10, so it must change together with the number of steps.
        for (int k = 0; k <= PluginInitializationOrderController::StepCount; ++k) {
            if (progress == static_cast<float>(k) / 10.0f)
                return std::to_string(k) + "/10";
        }
        // An unexpected value becomes a readable event, which then shows up in the failed
        // comparison.
        return "not a step: " + std::to_string(progress);
    }

    // Publishes the very state the controller filters for, the loading menu as current and its
    // transition done.
    void ShowLoadingScreen() { menu->Set(MenuType::LoadingMenu, MenuType::LoadingMenu, TransitionState::Done); }
    // The bar's visible progress is the horizontal scale of its first fill.
    float Shown() const { return firstFill->GetTransform().LocalScale().x; }
    float Progress() { return container.Resolve<PluginInitializationOrderController>()->LoadingProgress(); }
    // True only while "completed" is the latest event, so anything recorded after it makes this
    // false.
    bool Completed() { return !events.empty() && events.back() == "completed"; }
};

// The order matches the Steps tuple: entry k is the request of std::get<k>(steps).
const std::vector<std::string> RequestOrder{
    "WantToInitializeLocalizationInfo",      "WantToInitializeGdprInfo",
    "WantToInitializeAttributionInfo",       "WantToInitializeAnalyticsInfo",
    "WantToInitializeRemoteConfigInfo",      "WantToInitializeSocialInfo",
    "WantToInitializeGameConfigurationInfo", "WantToInitializeUserSaveDataInfo",
    "WantToInitializeMissionsInfo",          "WantToInitializeAdInfo",
};

TEST(TemplateStartupChain, AnswersAtOnceRunTheWholeChainNestedInTheFrameAfterTheLoadingScreenIsShown) {
    ChainRig rig(true);
    EXPECT_EQ(rig.events, (std::vector<std::string>{"progress 0/10"}));

    // A frame without the loading screen goes by first, and the chain must not start in it.
    rig.loop.Step(16ms);
    rig.ShowLoadingScreen();
    EXPECT_EQ(rig.events.size(), 1u) << "the loading screen's Done is taken one frame later";

    // This single frame runs all ten steps, since every answer arrives inside its request.
    rig.loop.Step(16ms);
    std::vector<std::string> expected{"progress 0/10"};
    // Step k contributes its request and then the progress after its answer: k = 0 gives the
    // localization request and "progress 1/10", k = 9 the ad request and "progress 10/10". With
    // the initial value and the completion that makes 22 events.
    for (std::size_t k = 0; k < RequestOrder.size(); ++k) {
        expected.push_back("request " + RequestOrder[k]);
        expected.push_back("progress " + std::to_string(k + 1) + "/10");
    }
    expected.push_back("completed");
    EXPECT_EQ(rig.events, expected) << "each step sets the progress before it sends the next request";
    EXPECT_FLOAT_EQ(rig.Shown(), 1.0f);

    // Late subscribers: the signal, the progress and each request come at once.
    int completed = 0;
    std::vector<float> progress;
    int adRequests = 0;
    auto c =
        rx::From(rig.container.Resolve<gameplay::ILoadingCompletedStream>()).Subscribe([&](rx::Unit) { ++completed; });
    auto p =
        rx::From(rig.container.Resolve<ILoadingProgressionStream>()).Subscribe([&](float v) { progress.push_back(v); });
    auto a = rx::From(rig.container.Resolve<rx::IObservable<gameplay::WantToInitializeAdInfo>>())
                 .Subscribe([&](const gameplay::WantToInitializeAdInfo&) { ++adRequests; });
    EXPECT_EQ(completed, 1);
    // A late subscriber gets the latest progress only, not the eleven values that led to it.
    EXPECT_EQ(progress, std::vector<float>{1.0f});
    EXPECT_EQ(adRequests, 1);

    // A second Done of the loading screen and answers given again change nothing.
    rig.menu->Set(MenuType::SplashMenu, MenuType::LoadingMenu, TransitionState::Opening);
    // The state went through Opening, so this is a new Done, but the controller's First has
    // already ended its subscription.
    rig.ShowLoadingScreen();
    std::get<0>(rig.steps).Answer();
    std::get<9>(rig.steps).Answer();
    // Three frames are more than the one-frame delay, so a second start would have shown by now.
    rig.loop.StepFrames(3);
    EXPECT_EQ(rig.events, expected);
    EXPECT_EQ(std::get<0>(rig.steps).requests, 1);
    EXPECT_EQ(completed, 1);
}

TEST(TemplateStartupChain, DelayedAnswersAdvanceOneStepEachAndAStepThatNeverAnswersStopsTheChain) {
    engine::ScopedDebugBuild debug(true);
    // The capture opens before the rig is built, so it holds the chain's timing messages from the
    // first step on.
    engine::ScopedLogCapture log;
    ChainRig rig(false);
    rig.ShowLoadingScreen();
    rig.loop.Step(16ms);
    ASSERT_EQ(rig.events.back(), "request WantToInitializeLocalizationInfo");

    // Time passes first and the answer follows, so the 250 ms count for the step that is waiting.
    auto answerLater = [&](auto& step, auto value) {
        rig.loop.Step(250ms);
        step.Answer(value);
    };
    answerLater(std::get<0>(rig.steps), gameplay::LocalizationInitializedInfo{});
    EXPECT_EQ(rig.Progress(), 1.0f / 10.0f);
    EXPECT_FLOAT_EQ(rig.Shown(), 1.0f / 10.0f);
    answerLater(std::get<1>(rig.steps), gameplay::GdprInitializedInfo{});
    answerLater(std::get<2>(rig.steps), gameplay::AttributionInitializedInfo{});
    // The analytics answer came before its request: the chain still takes it, at its turn.
    std::get<3>(rig.steps).Answer();
    // No frame passed since the attribution answer, so the fourth step counts at once and its time
    // below is 0ms.
    EXPECT_EQ(rig.Progress(), 4.0f / 10.0f);

    // Remote configuration never answers: the bar stays at 4/10, nothing completes.
    rig.loop.StepFor(10s, 100ms);
    EXPECT_EQ(rig.Progress(), 4.0f / 10.0f);
    // The social step comes right after remote configuration and is not even requested while that
    // one is open.
    EXPECT_EQ(std::get<5>(rig.steps).requests, 0);
    EXPECT_FALSE(rig.Completed());

    // Once it answers the chain goes on; a sign-in that failed and missions not read advance it all the same.
    std::get<4>(rig.steps).Answer();
    // The false in this answer reports a failed sign-in; the chain waits for an answer, not for a
    // success.
    answerLater(std::get<5>(rig.steps), gameplay::SocialInitializedInfo{false});
    std::get<6>(rig.steps).Answer();
    std::get<7>(rig.steps).Answer();
    answerLater(std::get<8>(rig.steps), gameplay::MissionsInitializedInfo{false});
    // Nine of ten steps have answered, and only the ad step keeps the loading from completing.
    EXPECT_EQ(rig.Progress(), 9.0f / 10.0f);
    EXPECT_FALSE(rig.Completed());
    std::get<9>(rig.steps).Answer();
    EXPECT_TRUE(rig.Completed());
    EXPECT_FLOAT_EQ(rig.Shown(), 1.0f);

    std::vector<std::string> requests;
    for (const auto& event : rig.events) {
        // Keeps the events that start with "request " and cuts off those 8 characters, which
        // leaves the type name to compare.
        if (event.rfind("request ", 0) == 0)
            requests.push_back(event.substr(8));
    }
    EXPECT_EQ(requests, RequestOrder);

    const std::vector<std::string> timings = log.Sink().Messages(engine::LogLevel::Info);
    // One message per step, so the index into timings is the step's index in the chain.
    ASSERT_EQ(timings.size(), 10u);
    EXPECT_EQ(timings[0], "PLUGIN INITIALIZATION ORDER : It Took 250ms to initialize LocalizationInitializedInfo");
    EXPECT_EQ(timings[3], "PLUGIN INITIALIZATION ORDER : It Took 0ms to initialize AnalyticsInitializedInfo");
    // The 10 seconds stepped in slices of 100 ms are measured in full, in frame time and not in
    // real time.
    EXPECT_EQ(timings[4], "PLUGIN INITIALIZATION ORDER : It Took 10000ms to initialize RemoteConfigInitializedInfo");
    EXPECT_EQ(timings[8], "PLUGIN INITIALIZATION ORDER : It Took 250ms to initialize MissionsInitializedInfo");
    EXPECT_EQ(timings[9], "PLUGIN INITIALIZATION ORDER : It Took 0ms to initialize AdInitializedInfo");
}

// A feature that is not installed leaves its step without an answer: the container names the chain's field.
TEST(TemplateStartupChain, AMissingAnswerIsNamedWhenTheContainerStarts) {
    engine::testing::EngineScope engine;
    di::Container container;
    // Only the menu state is bound: the ten answers are left out, and so is the progress bar.
    container.Bind<screens::ICurrentMenuStateStream>().FromInstance(
        std::make_shared<screens::testing::FakeCurrentMenuState>());
    container.Install<PluginInitializationOrderInstaller>();
    try {
        container.Start();
        // FAIL returns from the test without throwing by default, so the catch below does not see
        // it.
        FAIL() << "the container started without the answers";
    } catch (const std::exception& error) {
        // The message has to name both the missing type and the field that needs it; index 0 is
        // localization, the first step of the chain.
        EXPECT_NE(std::string(error.what()).find("rx::IObservable<gameplay::LocalizationInitializedInfo>"),
                  std::string::npos)
            << error.what();
        EXPECT_NE(std::string(error.what()).find("PluginInitializationOrderController.answers_[0]"), std::string::npos)
            << error.what();
    }
}

}  // namespace
}  // namespace baselode
