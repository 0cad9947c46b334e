/*
 * Plays a games service in memory: each sign-in takes the next scripted answer, or the default
 * once the script is empty, and delivers it at once, later, twice or not at all. Delayed answers
 * run on the main-thread scheduler and are tracked until they fire or the service goes away. Every
 * answer passes through one helper that updates the signed-in state before telling the caller.
 */
#include "platform/sdk/games_service.h"

#include <algorithm>
#include <utility>

#include "platform/sdk/invariant_number.h"

namespace sdk {

// Disposing the scheduled answers keeps their callbacks from running after the service is gone.
GamesService::~GamesService() {
    *alive_ = false;
    for (const rx::Subscription& answer : pending_)
        answer->Dispose();
}

std::shared_ptr<GamesService> GamesService::DefaultInstance() {
    static const std::shared_ptr<GamesService> instance(new GamesService(false));
    return instance;
}

void GamesService::Activate() {
    calls_->Record("Activate");
    active_ = true;
}

void GamesService::Authenticate(std::function<void(bool)> callback) {
    calls_->Record("Authenticate");
    AuthenticationAnswer answer = defaultAnswer_;
    if (!scripted_.empty()) {
        answer = scripted_.front();
        // Taken off before any callback runs, so a callback that signs in again gets the next
        // answer, not this one.
        scripted_.pop_front();
    }
    switch (answer.AnswerKind) {
        case AuthenticationAnswer::Kind::AtOnce:
            Answer(callback, answer.Success);
            break;
        case AuthenticationAnswer::Kind::After:
            AnswerLater(std::move(callback), answer.Success, answer.Delay);
            break;
        case AuthenticationAnswer::Kind::Never:
            break;
        case AuthenticationAnswer::Kind::Twice:
            // Copied here because the second answer needs the callback too; only the last use may
            // move it.
            AnswerLater(callback, answer.Success, answer.Delay);
            AnswerLater(std::move(callback), answer.SecondSuccess, answer.SecondDelay);
            break;
    }
}

void GamesService::Answer(const std::function<void(bool)>& callback, bool success) {
    // Set before the callback, so a caller that asks IsAuthenticated from inside it sees the new
    // state. A null callback still changes the state.
    authenticated_ = success;
    if (callback)
        callback(success);
}

void GamesService::AnswerLater(std::function<void(bool)> callback, bool success, rx::TimeSpan delay) {
    // Shared with the scheduled function, so that it can find its own entry in the pending list
    // when it runs.
    auto slot = std::make_shared<rx::Subscription>();
    std::weak_ptr<bool> alive = alive_;
    *slot = rx::MainThread().Schedule(delay, [this, alive, slot, callback = std::move(callback), success] {
        // Checked before any member is touched, since the function holds a plain pointer to the
        // service.
        if (alive.expired())
            return;
        std::erase(pending_, *slot);
        Answer(callback, success);
    });
    pending_.push_back(*slot);
}

std::size_t GamesService::PendingAnswers() const {
    return pending_.size();
}

bool GamesService::IsAuthenticated() const {
    calls_->Record("IsAuthenticated");
    return authenticated_;
}

// Reads the flag directly; going through IsAuthenticated would add a second call to the record.
std::string GamesService::PlayerId() const {
    calls_->Record("PlayerId");
    return authenticated_ ? playerId_ : "";
}

void GamesService::ReportProgress(const std::string& achievementId, double progress,
                                  std::function<void(bool)> callback) {
    calls_->Record("ReportProgress", {achievementId, FormatInvariantDouble(progress)});
    if (callback)
        callback(reportSuccess_);
}

void GamesService::ReportScore(std::int64_t score, const std::string& leaderboardId,
                               std::function<void(bool)> callback) {
    calls_->Record("ReportScore", {std::to_string(score), leaderboardId});
    if (callback)
        callback(reportSuccess_);
}

void GamesService::ShowAchievementsUI() {
    calls_->Record("ShowAchievementsUI");
}

void GamesService::ShowLeaderboardUI() {
    calls_->Record("ShowLeaderboardUI");
}

}  // namespace sdk
