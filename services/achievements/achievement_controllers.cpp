/*
 * Turns the screen state and the stored count of consecutive end-game days into achievement
 * reports. Every match goes through Report, which asks for full progress and logs the outcome.
 */
#include "services/achievements/achievement_controllers.h"

namespace services {

// The callback owns a copy of the id, so its log line does not need the caller's view to stay
// alive.
void RetentionAchievementController::Report(std::string_view id) {
    GamesService().ReportProgress(std::string(id), 100.0, [name = std::string(id)](bool success) {
        engine::Log::DebugInfo((success ? "Successfully reported " : "Failed to report ") + name);
    });
}

void RetentionAchievementController::InitializeController() {
    // First ends the subscription at its match, so later splash screens report nothing.
    Disposable->Add(
        rx::From(currentMenuStateStream_)
            .First([](const screens::MenuState& state) {
                return state.Current == screens::MenuType::SplashMenu &&
                       state.TransitionState == screens::TransitionState::Done;
            })
            .Subscribe([this](const screens::MenuState&) { Report(GamesServiceIds::achievement_welcome); }));
    struct Threshold {
        int days;
        std::string_view id;
    };
    // Each threshold filters every value by itself: a count of 3 reports two achievements, 7
    // reports three.
    for (const Threshold threshold :
         {Threshold{1, GamesServiceIds::achievement_welcome_back}, Threshold{3, GamesServiceIds::achievement_follower},
          Threshold{7, GamesServiceIds::achievement_fan}}) {
        Disposable->Add(userAccountAndPreferencesController_->ConsecutiveEndGameDays()
                            .AsObservable()
                            .Where([days = threshold.days](const data::ConsecutiveEndGameDays& stored) {
                                return stored.Days >= days;
                            })
                            .Subscribe([this, id = threshold.id](const data::ConsecutiveEndGameDays&) { Report(id); }));
    }
}

}  // namespace services
