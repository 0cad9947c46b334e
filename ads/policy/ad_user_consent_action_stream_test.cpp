/*
 * Runs the consent action stream in a real container, over the real preferences controller and a
 * store that belongs to the test. Start writes the consent first and then binds and starts
 * everything; after that a test emits the consent signal or sets the controller's property and
 * compares the recorded actions. The mapping of refused values is checked apart, on the static
 * function, with no container.
 */
#include "ads/policy/ad_user_consent_action_stream.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "ads/testing/ad_fakes.h"
#include "data/preferences/testing/preference_fakes.h"
#include "framework/di_container_extensions.h"
#include "platform/di/container.h"
#include "platform/prefs/testing/scoped_preference_store.h"

namespace ads {
namespace {

using ::testing::ElementsAre;
using testing::Recorder;

// The stored consent in the real preferences, on a store of the test's own, and the consent step's answer by hand.
class AdsConsentAction : public ::testing::Test {
protected:
    void Start(services::ConsentType stored) {
        // Must come before container.Start, so that the controller finds the consent already
        // stored; the enumerator is saved as its number.
        scope.Store().SetInt("gdpr_consent_type", static_cast<int>(stored));
        toggles.Bind(container);
        container.Bind<rx::IObservable<gameplay::GdprInitializedInfo>>().FromInstance(gdprAnswers);
        framework::DiContainerExtensions::BindController<data::UserAccountAndPreferencesController>(container);
        framework::DiContainerExtensions::BindStream<AdUserConsentActionStream>(container);
        container.Start();
    }
    // Gives the same property that the stream observes, so a value set here reaches it at once.
    // Call Start first.
    rx::ReactiveProperty<services::GdprConsentType>& Stored() {
        return container.Resolve<data::IUserAccountAndPreferencesController>()->GdprConsentType();
    }

    // Declared before the container and so destroyed after it: the store outlives the controller.
    prefs::ScopedPreferenceStore scope;
    data::testing::ToggleStreams toggles;
    std::shared_ptr<testing::ReplayStream<rx::IObservable<gameplay::GdprInitializedInfo>>> gdprAnswers =
        testing::MakeReplay<rx::IObservable<gameplay::GdprInitializedInfo>>();
    di::Container container;
};

TEST_F(AdsConsentAction, NothingBeforeTheConsentAnswerThenTheStoredConsentAndEveryChange) {
    Start(services::ConsentType::Yes);
    Recorder<AdConsentAction> actions(container.Resolve<IAdUserConsentActionStream>());
    EXPECT_TRUE(actions.values.empty());

    gdprAnswers->Emit();
    EXPECT_THAT(actions.values, ElementsAre(AdConsentAction::Accept));
    Stored().SetValue(services::GdprConsentType(services::ConsentType::No));  // the privacy-policy switch
    Stored().SetValue(services::GdprConsentType(services::ConsentType::Yes));
    EXPECT_THAT(actions.values,
                ElementsAre(AdConsentAction::Accept, AdConsentAction::Decline, AdConsentAction::Accept));

    // Three actions have gone by, yet a new subscriber gets just the last one.
    Recorder<AdConsentAction> late(container.Resolve<IAdUserConsentActionStream>());
    EXPECT_THAT(late.values, ElementsAre(AdConsentAction::Accept));
}

TEST_F(AdsConsentAction, AClosedQuestionCountsAsAnAcceptance) {
    Start(services::ConsentType::Close);
    gdprAnswers->Emit();
    Recorder<AdConsentAction> actions(container.Resolve<IAdUserConsentActionStream>());
    EXPECT_THAT(actions.values, ElementsAre(AdConsentAction::Accept));
}

TEST(AdsConsentActionMapping, RefusesAConsentThatIsNoAnswer) {
    EXPECT_EQ(AdUserConsentActionStream::ToConsentAction(services::ConsentType::No), AdConsentAction::Decline);
    // None has a name and 7 has not, which covers both forms of text that can end the message.
    for (const auto& [value, text] :
         {std::pair{services::ConsentType::None, "None"}, std::pair{static_cast<services::ConsentType>(7), "7"}}) {
        try {
            (void)AdUserConsentActionStream::ToConsentAction(value);
            // Reached when nothing was thrown; the loop still goes on to the next value.
            ADD_FAILURE() << text;
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(std::string(error.what()),
                      std::string("Trying to Convert an unhandled ConsentType Value : ") + text);
        }
    }
}

}  // namespace
}  // namespace ads
