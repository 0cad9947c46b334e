/*
 * Runs the rate-answer controller together with the real preferences controller on a scoped
 * preference store and feeds its two answer streams by hand. Each test prepares a games count,
 * emits one answer, then checks both the live properties and the stored integers. A stored value
 * has to be put in place before Start(), because the preferences controller reads the store when
 * it is constructed.
 */
#include "data/preferences/rate_application_saved_info_controller.h"

#include <memory>

#include <gtest/gtest.h>

#include "data/preferences/testing/preference_fakes.h"
#include "framework/di_container_extensions.h"
#include "platform/prefs/testing/scoped_preference_store.h"

namespace data {
namespace {

class DataRateApplicationSavedInfo : public ::testing::Test {
protected:
    // The streams are bound before the container starts, since both controllers take theirs by
    // injection.
    IUserAccountAndPreferencesController& Start() {
        toggles.Bind(container);
        container.Bind<rx::IObservable<services::RateApplicationAccepted>>().FromInstance(accepted);
        container.Bind<rx::IObservable<services::RateApplicationRefused>>().FromInstance(refused);
        framework::DiContainerExtensions::BindController<UserAccountAndPreferencesController>(container);
        framework::DiContainerExtensions::BindController<RateApplicationSavedInfoController>(container);
        container.Start();
        return *container.Resolve<IUserAccountAndPreferencesController>();
    }

    prefs::ScopedPreferenceStore scope;
    prefs::PreferenceStore& store = scope.Store();
    testing::ToggleStreams toggles;
    std::shared_ptr<testing::SubjectStream<rx::IObservable<services::RateApplicationAccepted>>> accepted =
        testing::MakeStream<rx::IObservable<services::RateApplicationAccepted>>();
    std::shared_ptr<testing::SubjectStream<rx::IObservable<services::RateApplicationRefused>>> refused =
        testing::MakeStream<rx::IObservable<services::RateApplicationRefused>>();
    di::Container container;
};

TEST_F(DataRateApplicationSavedInfo, ARefusalAfterSevenLevelsStoresNoAndSeven) {
    // Starts as accepted so that the refusal has to change the flag; setting an equal value would
    // write nothing.
    store.SetInt("rate_application_clicked", 1);
    store.SetInt("total_sessions_completed", 7);
    auto& preferences = Start();

    refused->Emit();

    EXPECT_FALSE(preferences.RateApplicationClicked().Value().Toggled);
    EXPECT_EQ(preferences.RateApplicationLastSubmittedSession().Value().GamesCountIndex, 7);
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(store.GetInt("rate_application_clicked", -1), 0);
    EXPECT_EQ(store.GetInt("rate_application_last_submitted_session"), 7);
}

TEST_F(DataRateApplicationSavedInfo, AnAcceptanceStoresYesAndTheCurrentCount) {
    auto& preferences = Start();
    // Set after the start, so the 3 checked below shows that the count is taken at the answer and
    // not at the start.
    preferences.TotalSessionsCompleted().SetValue(data::TotalSessionsCompleted{3});

    accepted->Emit();

    EXPECT_TRUE(preferences.RateApplicationClicked().Value().Toggled);
    EXPECT_EQ(store.GetInt("rate_application_clicked"), 1);
    EXPECT_EQ(store.GetInt("rate_application_last_submitted_session"), 3);
    EXPECT_FALSE(store.HasUnsavedChanges());
}

}  // namespace
}  // namespace data
