#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rx/disposable.h"
#include "platform/rx/time.h"
#include "platform/sdk/sdk_call.h"

// The games service: sign-in of the local player, achievement progress, leaderboard scores and the service's own
// achievement and leaderboard screens. No games service is reachable from this build, so it is a stand-in that
// records every call in order and answers sign-ins and reports as tests script them, on engine time. Main thread
// only. See docs/services.md.

namespace sdk {

// How the service answers one sign-in request.
struct AuthenticationAnswer {
    enum class Kind {
        AtOnce,  // inside the sign-in call
        After,   // once, after a delay of unscaled engine time
        Never,   // never
        Twice,   // after `Delay` and again after `SecondDelay` (both counted from the call)
    };
    Kind AnswerKind = Kind::AtOnce;
    bool Success = true;
    rx::TimeSpan Delay{0};
    bool SecondSuccess = true;
    rx::TimeSpan SecondDelay{0};

    static AuthenticationAnswer AtOnce(bool success) { return {Kind::AtOnce, success, {}, success, {}}; }
    static AuthenticationAnswer After(bool success, rx::TimeSpan delay) {
        return {Kind::After, success, delay, success, {}};
    }
    static AuthenticationAnswer Never() { return {Kind::Never, false, {}, false, {}}; }
    static AuthenticationAnswer Twice(bool first, rx::TimeSpan firstDelay, bool second, rx::TimeSpan secondDelay) {
        return {Kind::Twice, first, firstDelay, second, secondDelay};
    }
    bool operator==(const AuthenticationAnswer&) const = default;
};

class GamesService {
public:
    // Records every call; sign-ins answer success at once until scripted otherwise.
    GamesService() = default;
    // Answers still pending are dropped.
    ~GamesService();
    GamesService(const GamesService&) = delete;
    GamesService& operator=(const GamesService&) = delete;

    // The program's instance: it records nothing; sign-ins succeed at once.
    static std::shared_ptr<GamesService> DefaultInstance();

    // Makes the service the engine's social platform.
    void Activate();
    // Signs the local player in; the callback gets each answer (see AuthenticationAnswer). Each answer also
    // sets whether the player is signed in.
    void Authenticate(std::function<void(bool)> callback);
    bool IsAuthenticated() const;
    // The signed-in player's id, empty while signed out.
    std::string PlayerId() const;
    // Reports progress of an achievement (100 reaches it); the callback gets the scripted success at once.
    void ReportProgress(const std::string& achievementId, double progress, std::function<void(bool)> callback);
    void ReportScore(std::int64_t score, const std::string& leaderboardId, std::function<void(bool)> callback);
    void ShowAchievementsUI();
    void ShowLeaderboardUI();

    // --- Script ------------------------------------------------------------------------------------------
    // The answer of the next sign-in request; requests beyond the scripted ones get the default answer.
    void ScriptAuthentication(AuthenticationAnswer answer) { scripted_.push_back(answer); }
    void SetDefaultAuthentication(AuthenticationAnswer answer) { defaultAnswer_ = answer; }
    void SetPlayerId(std::string playerId) { playerId_ = std::move(playerId); }
    // Whether reports succeed.
    void SetReportSuccess(bool success) { reportSuccess_ = success; }
    // Signs the player in or out without a request, as the device may do.
    void SetAuthenticated(bool authenticated) { authenticated_ = authenticated; }

    // --- Record ------------------------------------------------------------------------------------------
    // Calls: "Activate", "Authenticate", "IsAuthenticated", "PlayerId", "ReportProgress" (id, progress in the
    // invariant form), "ReportScore" (score, leaderboard), "ShowAchievementsUI", "ShowLeaderboardUI".
    const std::vector<SdkCall>& Calls() const { return calls_->Calls(); }
    std::vector<SdkCall> CallsOf(std::string_view method) const { return calls_->CallsOf(method); }
    void ClearCalls() { calls_->Clear(); }
    bool IsActive() const { return active_; }
    // Sign-in answers scheduled and not yet given.
    std::size_t PendingAnswers() const;

private:
    explicit GamesService(bool recording) : calls_(std::make_shared<CallRecorder>(recording)) {}

    void Answer(const std::function<void(bool)>& callback, bool success);
    void AnswerLater(std::function<void(bool)> callback, bool success, rx::TimeSpan delay);

    std::shared_ptr<CallRecorder> calls_ = std::make_shared<CallRecorder>();
    bool active_ = false;
    bool authenticated_ = false;
    std::string playerId_ = "local-player";
    bool reportSuccess_ = true;
    std::deque<AuthenticationAnswer> scripted_;
    AuthenticationAnswer defaultAnswer_ = AuthenticationAnswer::AtOnce(true);
    std::vector<rx::Subscription> pending_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace sdk
