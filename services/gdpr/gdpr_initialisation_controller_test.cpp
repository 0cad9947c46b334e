/*
 * Runs the consent step in a real container and counts its two outputs, answers and popup
 * requests, for different stored values. A run puts the stored integer in place, binds, starts and
 * subscribes; the test then sends the request and stores answers as the popup would. The last test
 * checks the text forms of the consent type on their own, without a container.
 */
#include "services/gdpr/gdpr_initialisation_controller.h"

#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "services/testing/services_world.h"

namespace services {
namespace {

using gameplay::GdprInitializedInfo;
using gameplay::WantToInitializeGdprInfo;
using testing::ServicesWorld;

// One run of the game up to the consent step.
struct ConsentStepRun {
    // The stored integer is written before the preferences are bound and the container starts, so
    // the controller meets it like a value left by an earlier run. Both counters are subscribed
    // before a test sends its request; a popup request published earlier would be lost to them.
    void Start(std::optional<int> stored) {
        if (stored)
            world.preferences.Store().SetInt("gdpr_consent_type", *stored);
        world.BindPreferences();
        world.container.Bind<rx::IObservable<WantToInitializeGdprInfo>>().FromInstance(requests);
        framework::DiContainerExtensions::BindController<GdprInitialisationController>(world.container);
        world.container.Start();
        step = world.container.Resolve<GdprInitialisationController>();
        answers = rx::From(world.container.Resolve<rx::IObservable<GdprInitializedInfo>>())
                      .Subscribe([this](const GdprInitializedInfo&) { ++answered; });
        popups = rx::From(world.container.Resolve<rx::IObservable<WantToShowGdprPopup>>())
                     .Subscribe([this](const WantToShowGdprPopup&) { ++popupRequests; });
    }

    // Goes through the preferences property, not the raw store, so that a waiting step is
    // notified.
    void Store(ConsentType consent) { world.Preferences().GdprConsentType().SetValue(GdprConsentType(consent)); }

    ServicesWorld world;
    std::shared_ptr<rx::ReplaySubject<WantToInitializeGdprInfo>> requests =
        std::make_shared<rx::ReplaySubject<WantToInitializeGdprInfo>>();
    std::shared_ptr<GdprInitialisationController> step;
    rx::Subscription answers, popups;
    int answered = 0;
    int popupRequests = 0;
};

TEST(ServicesConsentStep, AnswersAtOnceOrAsksAndWaitsForTheFirstNoOrYes) {
    struct Case {
        std::optional<int> stored;
        bool asks;
        bool logsError;
    };
    // Nothing, 0 and 7 lead to a popup request, and only 7 logs an error; 1, 2 and 3 are answered
    // at once.
    const std::vector<Case> cases{
        {std::nullopt, true, false}, {0, true, false},  {1, false, false},
        {2, false, false},           {3, false, false}, {7, true, true},
    };
    for (const Case& c : cases) {
        // The outcome matters only to the rows that ask; the others are answered before anything
        // could be stored.
        for (ConsentType outcome : {ConsentType::No, ConsentType::Yes}) {
            SCOPED_TRACE(::testing::Message() << "stored " << (c.stored ? std::to_string(*c.stored) : "nothing")
                                              << ", popup answers " << outcome);
            ConsentStepRun run;
            run.Start(c.stored);
            // The default of -1 tells a missing key from a written 0. The check comes before the
            // request, so the 0 must have been written during start-up.
            if (!c.stored) {
                EXPECT_EQ(run.world.preferences.Store().GetInt("gdpr_consent_type", -1), 0)
                    << "a fresh installation writes None";
            }
            run.requests->OnNext({});
            EXPECT_EQ(run.popupRequests, c.asks ? 1 : 0);
            EXPECT_EQ(run.answered, c.asks ? 0 : 1);
            if (c.asks) {
                run.Store(ConsentType::Close);
                EXPECT_EQ(run.answered, 0) << "Close does not end the wait";
                run.Store(outcome);
                EXPECT_EQ(run.answered, 1);
                // Storing the opposite answer is a real change of value, so a wait that was still
                // open would raise the count to 2.
                run.Store(outcome == ConsentType::No ? ConsentType::Yes : ConsentType::No);
                EXPECT_EQ(run.answered, 1) << "only the first answer counts";
            }
            const auto errors = run.world.log.Sink().Messages(engine::LogLevel::Error);
            if (c.logsError) {
                // ElementsAre also fixes the number of errors at one, and the unnamed value
                // appears in the text as its number.
                EXPECT_THAT(errors, ::testing::ElementsAre("Gdpr Consent Type is not initialized correctly : 7"));
            } else {
                EXPECT_TRUE(errors.empty());
            }
        }
    }
}

// GoogleTest builds a new fixture for each test, so the counters start at zero and no stored value
// carries over.
class ServicesConsentStepRun : public ::testing::Test, protected ConsentStepRun {};

// Nothing is stored between the requests, so each one finds None and opens its own wait; a single
// Yes then ends both, giving two answers.
TEST_F(ServicesConsentStepRun, ASecondRequestAsksAgainAndBothWaitsEndOnTheSameAnswer) {
    Start(std::nullopt);
    requests->OnNext({});
    requests->OnNext({});
    EXPECT_EQ(popupRequests, 2);
    Store(ConsentType::Yes);
    EXPECT_EQ(answered, 2);
}

// The stored 2 is answered inside the request call, before the second subscriber exists, so its
// count of 1 can only come from the replay.
TEST_F(ServicesConsentStepRun, ALateSubscriberStillReceivesTheAnswer) {
    Start(2);
    requests->OnNext({});
    int late = 0;
    auto subscription = rx::From(world.container.Resolve<rx::IObservable<GdprInitializedInfo>>())
                            .Subscribe([&](const GdprInitializedInfo&) { ++late; });
    EXPECT_EQ(late, 1);
}

TEST(ServicesConsentType, TextFormsOfTheAnswers) {
    EXPECT_EQ(ConsentTypeExtensions::GetStringValue(ConsentType::No), "No");
    EXPECT_EQ(ConsentTypeExtensions::GetStringValue(ConsentType::Yes), "Yes");
    EXPECT_EQ(ConsentTypeExtensions::GetStringValue(ConsentType::Close), "Close");
    // None is refused just like the unlisted 7: neither has a text form as an answer.
    for (ConsentType refused : {ConsentType::None, static_cast<ConsentType>(7)}) {
        try {
            (void)ConsentTypeExtensions::GetStringValue(refused);
            // Reached only if the call returns; without it a missing exception would pass
            // unnoticed.
            ADD_FAILURE() << "expected ArgumentOutOfRangeException for " << refused;
        } catch (const framework::ArgumentOutOfRangeException& error) {
            EXPECT_EQ(error.ParamName(), "source");
            EXPECT_EQ(error.ActualValue(), ToString(refused));
            EXPECT_EQ(error.BaseMessage(), "Unsupported consent type");
            EXPECT_EQ(std::string(error.what()),
                      "Unsupported consent type (Parameter 'source')\nActual value was " + ToString(refused) + ".");
        }
    }
}

}  // namespace
}  // namespace services
