/*
 * Turns what a game scene emits on its streams into time-stamped text lines. Watch drops the
 * previous container, resets what was known of it and subscribes to the streams the new one binds;
 * from then on the callbacks update the journal's state and write through Line. Start-up lines
 * take a detour through StepLine, which holds them back until they can be written in step order.
 * Tick has to be called regularly, because the progress lines of a level and the money after a
 * collected reward are written there and not in a callback.
 */
#include "app/tessaroon/game_journal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "carving/block_mesh.h"
#include "carving/super_mesh_shaper_controller.h"
#include "carving/super_mesh_shaper_settings.h"
#include "contracts/ads/ad_show_streams.h"
#include "contracts/ads/rewarded_ad_source_type.h"
#include "contracts/gameplay/end_game_bonus.h"
#include "contracts/gameplay/running_levels.h"
#include "contracts/gameplay/startup_signals.h"
#include "contracts/gameplay/user_attributes.h"
#include "contracts/gameplay/user_attributes_controller.h"
#include "contracts/levels/level_config_data.h"
#include "contracts/levels/level_result_data.h"
#include "contracts/levels/level_save_data.h"
#include "contracts/screens/end_game_trigger_stream.h"
#include "contracts/screens/game_completed_stream.h"
#include "contracts/screens/level_flow_streams.h"
#include "contracts/screens/menu_state_streams.h"
#include "contracts/screens/user_level_status.h"
#include "gameplay/rewards/end_game_reward_streams.h"
#include "platform/di/container.h"
#include "platform/engine/mesh.h"
#include "platform/rx/rx.h"

namespace tessaroon {
namespace {

using levels::LevelConfigData;
using levels::LevelResultData;
using levels::LevelSaveData;

// The container's one binding of T, or nothing: an absent binding, or one that cannot be made, leaves that part
// of the journal out.
template <class T>
std::shared_ptr<T> Find(di::Container& container, std::string_view id = {}) {
    try {
        return container.TryResolve<T>(id);
    } catch (const std::exception&) {
        return nullptr;
    }
}

// Callers name T themselves: with T fixed, a pointer to a derived stream interface converts to
// IObservable<T>, which deduction alone would refuse. A null source is accepted, so the result of
// Find can be passed straight in.
template <class T, class OnNext>
void Follow(rx::CompositeDisposable& subscriptions, const std::shared_ptr<rx::IObservable<T>>& source, OnNext onNext) {
    if (!source)
        return;
    // An error of a stream ends only the journal's watch on it; the game reports its own errors.
    subscriptions.Add(rx::Observable<T>(source).Subscribe(
        std::move(onNext), [](std::exception_ptr) {}, [] {}));
}

// Money texts show internal units times ten.
std::string ShownMoney(std::int64_t units) {
    // The bound is checked before multiplying, because signed overflow is undefined. 12 units show
    // as 120; anything above 922337203685477580 units shows as the largest 64-bit value instead.
    constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / 10;
    const std::int64_t shown = units > limit    ? std::numeric_limits<std::int64_t>::max()
                               : units < -limit ? std::numeric_limits<std::int64_t>::min()
                                                : units * 10;
    return std::to_string(shown);
}

std::string Percent(double part, double whole) {
    // Written as a negation so that a NaN whole is caught together with zero and negative ones; a
    // phase with no triangles therefore reads 0% and does not divide by zero.
    if (!(whole > 0.0) || !std::isfinite(part))
        return "0%";
    const double value = std::clamp(part / whole * 100.0, 0.0, 100.0);
    char text[16];
    // Rounded down, so 99.9 shows as 99% and unfinished work does not read as complete. After the
    // clamp the longest text is "100%", well within the buffer.
    std::snprintf(text, sizeof text, "%.0f%%", std::floor(value));
    return text;
}

std::string StatusText(screens::UserLevelStatus status) {
    switch (status) {
        case screens::UserLevelStatus::Win1Star:
            return "won, 1 star";
        case screens::UserLevelStatus::Win2Stars:
            return "won, 2 stars";
        case screens::UserLevelStatus::Win3Stars:
            return "won, 3 stars";
        case screens::UserLevelStatus::WinPerfect:
            return "won, perfect";
        case screens::UserLevelStatus::Lose:
            return "lost";
        default:
            // A status without a case of its own still gives a readable line, with its number in
            // place of words.
            return "status " + std::to_string(static_cast<int>(status));
    }
}

// Work done is the phase's total minus what still waits in its queues: a total of 200 with queues
// of 30 and 50 gives 120, which Percent shows as 60%. Both sides become double before the
// subtraction, so a queue sum above the total turns negative, and is clamped to 0% later, instead
// of wrapping around.
double PassDone(const carving::SplitWorkOnTrianglesPhase& pass) {
    std::size_t left = 0;
    for (const auto& queue : pass.SortedTrianglesOnToApplyMultiple)
        left += queue.size();
    return static_cast<double>(pass.TotalTrianglesForPhase) - static_cast<double>(left);
}

}  // namespace

// The stream is held by reference and must outlive the journal's last line. The clock is called
// anew for each stamp and each due time.
GameJournal::GameJournal(std::ostream& out, std::function<double()> gameTime, double progressEvery)
    : out_(out), gameTime_(std::move(gameTime)), progressEvery_(progressEvery) {}

GameJournal::~GameJournal() {
    // The callbacks capture this, and several of the fields they write are declared after
    // subscriptions_ and so are destroyed before it. Ending the subscriptions here keeps a late
    // signal from reaching a half-destroyed journal.
    Stop();
}

void GameJournal::Line(const std::string& text) {
    char stamp[32];
    // The width keeps the texts aligned while the time stays below 10000 seconds: 0.52 becomes "[
    // 0.520 s] ".
    std::snprintf(stamp, sizeof stamp, "[%8.3f s] ", gameTime_());
    out_ << stamp << text << '\n';
    // Without the flush, lines still in the buffer would be lost if the process ended abruptly.
    out_.flush();
}

void GameJournal::Stop() {
    // Subscriptions end before the pointers are released, since the callbacks use them. The
    // composite is cleared and stays in use: Watch adds to it again right after calling Stop.
    subscriptions_.Clear();
    economy_.reset();
    bonus_.reset();
    carving_.reset();
    sculpture_.reset();
    block_.reset();
}

void GameJournal::Watch(di::Container& container) {
    // Without this a second Watch would add to the old subscriptions, and the journal would go on
    // writing lines for the previous container too.
    Stop();
    // A new container starts its own start-up chain and screen state; the level counts are the run's.
    requestedAt_ = {};
    // The start-up state must be reset before the first WatchStep: a step whose answer is not
    // bound fills its slot during that very call, and a reset afterwards would leave the later
    // lines waiting for it forever.
    stepLines_ = {};
    nextStepLine_ = 1;
    stepsDone_ = 0;
    startupComplete_ = false;
    menuState_.reset();
    popupState_.reset();
    levelId_.clear();
    // Watched in the order a new player meets them, so that lines raised by one change come in a readable order.
    WatchStep<gameplay::WantToInitializeLocalizationInfo, gameplay::LocalizationInitializedInfo>(container, 1,
                                                                                                 "translations");
    WatchStep<gameplay::WantToInitializeGdprInfo, gameplay::GdprInitializedInfo>(container, 2, "privacy consent");
    WatchStep<gameplay::WantToInitializeAttributionInfo, gameplay::AttributionInitializedInfo>(container, 3,
                                                                                               "attribution");
    WatchStep<gameplay::WantToInitializeAnalyticsInfo, gameplay::AnalyticsInitializedInfo>(container, 4, "analytics");
    WatchStep<gameplay::WantToInitializeRemoteConfigInfo, gameplay::RemoteConfigInitializedInfo>(
        container, 5, "remote configuration");
    WatchStep<gameplay::WantToInitializeCachedAssetBundleInfo, gameplay::CachedAssetBundleInitializedInfo>(
        container, 6, "cached level bundles");
    WatchStep<gameplay::WantToInitializeSocialInfo, gameplay::SocialInitializedInfo>(container, 7, "games service");
    WatchStep<gameplay::WantToInitializeGameConfigurationInfo, gameplay::GameConfigurationInitializedInfo>(
        container, 8, "level catalogue");
    WatchStep<gameplay::WantToInitializeUserSaveDataInfo, gameplay::UserSaveDataInitializedInfo>(container, 9,
                                                                                                 "level progress save");
    WatchStep<gameplay::WantToInitializeUserAttributes, gameplay::UserAttributesInitializedInfo>(container, 10,
                                                                                                 "economy");
    WatchStep<gameplay::WantToInitializeMissionsInfo, gameplay::MissionsInitializedInfo>(container, 11, "missions");
    WatchStep<gameplay::WantToInitializePlayerLevelInfo, gameplay::PlayerLevelInitializedInfo>(container, 12,
                                                                                               "player level");
    WatchStep<gameplay::WantToInitializeAdInfo, gameplay::AdInitializedInfo>(container, 13, "advertising");
    if (const auto completed = Find<gameplay::ILoadingCompletedStream>(container)) {
        Follow<rx::Unit>(subscriptions_, completed, [this](rx::Unit) {
            if (startupComplete_)
                return;
            // The flag turns true at the signal itself, while the line, as slot 14, still waits
            // for the thirteen steps before it. StartupComplete can thus be true before the line
            // is written.
            startupComplete_ = true;
            StepLine(14, "start-up complete");
        });
    }
    WatchScreens(container);
    WatchAds(container);
    WatchPopups(container);
    WatchLevels(container);
}

// The branch is chosen at compile time, so each answer type needs only the fields its own branch
// reads. The note is added to the end of the step's line: 12 units of money give ", money 120".
template <class TAnswer>
std::string GameJournal::AnswerNote(const TAnswer& answer) {
    if constexpr (std::is_same_v<TAnswer, gameplay::SocialInitializedInfo>) {
        return answer.Authenticated ? ", signed in" : ", not signed in";
    } else if constexpr (std::is_same_v<TAnswer, gameplay::MissionsInitializedInfo>) {
        return answer.Success ? "" : ", without missions";
    } else if constexpr (std::is_same_v<TAnswer, gameplay::UserAttributesInitializedInfo>) {
        return ", money " + ShownMoney(answer.UserAttributes.moneyLastMoneyValue);
    } else {
        (void)answer;
        return "";
    }
}

// Pairs a step's request with its answer: the request stream only notes the time, the answer
// stream builds the line. The two are looked up separately, so a step without a bound request
// still gets its line, just without a duration.
template <class TRequest, class TAnswer>
void GameJournal::WatchStep(di::Container& container, int step, const char* name) {
    Follow<TRequest>(subscriptions_, Find<rx::IObservable<TRequest>>(container), [this, step](const TRequest&) {
        // Only the first request counts; a repeated one must not shorten the measured time.
        if (!requestedAt_[step])
            requestedAt_[step] = gameTime_();
    });
    auto answers = Find<rx::IObservable<TAnswer>>(container);
    if (!answers) {
        // Nothing to wait for: the lines of the later steps do not wait on this one.
        StepLine(step, "");
        return;
    }
    // The flag lives on the heap because a lambda's captured copies are const here, and because
    // copies of the callback have to share one flag.
    auto answered = std::make_shared<bool>(false);
    Follow<TAnswer>(subscriptions_, answers, [this, step, name, answered](const TAnswer& answer) {
        // The chain goes on at a step's first answer only.
        if (*answered)
            return;
        *answered = true;
        // Steps that are not bound are not counted, so the number can stay below 13 even after
        // start-up has completed.
        ++stepsDone_;
        std::string took;
        if (requestedAt_[step]) {
            char text[48];
            // Asked at 0.5 s and answered at 0.52 s gives " in 20 ms". The lower bound of zero
            // covers a clock that went back between the two.
            std::snprintf(text, sizeof text, " in %.0f ms",
                          std::max(0.0, (gameTime_() - *requestedAt_[step]) * 1000.0));
            took = text;
        }
        StepLine(step, "start-up " + std::to_string(step) + "/13: " + name + " ready" + took + AnswerNote(answer));
    });
}

// Works as a reordering buffer. An empty slot means the step is still awaited, an empty text means
// it is passed over silently, and other text is written once its turn comes. If step 7 answers
// before step 1, its line stays in slot 7 until slot 1 is filled. A line held back is stamped with
// the time of writing, not of the answer, because Line reads the clock. The step must lie between
// 1 and 14, as the index is not checked.
void GameJournal::StepLine(int step, std::string text) {
    stepLines_[static_cast<std::size_t>(step)] = std::move(text);
    // Writes on until the first slot still awaited, so one late answer can release several lines.
    // The size check ends the loop after slot 14.
    while (nextStepLine_ < static_cast<int>(stepLines_.size()) && stepLines_[static_cast<std::size_t>(nextStepLine_)]) {
        if (!stepLines_[static_cast<std::size_t>(nextStepLine_)]->empty())
            Line(*stepLines_[static_cast<std::size_t>(nextStepLine_)]);
        ++nextStepLine_;
    }
}

void GameJournal::WatchAds(di::Container& container) {
    Follow<ads::AdInterstitialResultType>(subscriptions_, Find<ads::IAdInterstitialResultStream>(container),
                                          [this](ads::AdInterstitialResultType result) {
                                              Line(result == ads::AdInterstitialResultType::Completed
                                                       ? "interstitial shown and closed"
                                                       : "interstitial not shown");
                                          });
    Follow<ads::AdRewardedResult<ads::RewardedAdSourceType>>(
        subscriptions_, Find<ads::IAdRewardedResultStream<ads::RewardedAdSourceType>>(container),
        [this](const ads::AdRewardedResult<ads::RewardedAdSourceType>& result) {
            // Only completed and skipped videos have a word of their own; each other result reads
            // as not shown.
            const char* outcome = result.ResultType == ads::AdRewardedResultType::Completed ? "rewarded"
                                  : result.ResultType == ads::AdRewardedResultType::Skipped ? "skipped"
                                                                                            : "not shown";
            Line("rewarded video for " + ads::ToString(result.SourceInfo) + ": " + outcome);
        });
}

void GameJournal::WatchScreens(di::Container& container) {
    Follow<screens::MenuState>(subscriptions_, Find<screens::ICurrentMenuStateStream>(container),
                               [this](const screens::MenuState& state) { OnMenuState(state); });
}

void GameJournal::OnMenuState(const screens::MenuState& state) {
    // Has to be read before the next line stores the new state, or no state would ever count as
    // the first.
    const bool first = !menuState_;
    menuState_ = state;
    using screens::TransitionState;
    // A state can carry several transition flags at once, so the order of these tests decides
    // which line is written, and one state gives one line at most. A state with none of the three
    // flags is stored but writes nothing.
    if (state.HasState(TransitionState::TryingToShowInterstitial)) {
        Line("screen " + screens::ToString(state.Previous) + " -> " + screens::ToString(state.Current) +
             ": an interstitial may show");
    } else if (state.HasState(TransitionState::Done)) {
        Line("screen " + screens::ToString(state.Current) + " shown");
    } else if (state.HasState(TransitionState::Opening)) {
        // The first screen has no predecessor when both names are equal; an arrow would read as a
        // change from a screen to itself.
        if (first && state.Previous == state.Current)
            Line("screen " + screens::ToString(state.Current) + " opening");
        else
            Line("screen " + screens::ToString(state.Previous) + " -> " + screens::ToString(state.Current) +
                 (state.TryToShowInterstitial ? " (an interstitial may show)" : ""));
    }
}

void GameJournal::WatchPopups(di::Container& container) {
    const auto popups = Find<screens::IPopupController<screens::PopupType>>(container);
    if (!popups)
        return;
    std::shared_ptr<rx::IReadOnlyReactiveProperty<screens::PopupState<screens::PopupType>>> state;
    // Find only guards the lookup of the controller. Asking it for its state can throw as well,
    // and then the popups are left out like any part that is not bound.
    try {
        state = popups->CurrentPopupState();
    } catch (const std::exception&) {
        return;
    }
    Follow<screens::PopupState<screens::PopupType>>(
        subscriptions_, state, [this](const screens::PopupState<screens::PopupType>& popup) { OnPopupState(popup); });
}

void GameJournal::OnPopupState(const screens::PopupState<screens::PopupType>& state) {
    // Stored before the filters below, so CurrentPopupState also reports the start state and the
    // phases for which no line is written.
    popupState_ = state;
    // Kind 0 is the start state: no popup was ever up.
    if (static_cast<std::int32_t>(state.CustomInfo) == 0)
        return;
    const std::string kind = screens::ToString(state.CustomInfo);
    if (state.TransitionState == screens::PopupTransitionState::Opened)
        Line("popup " + kind + " opened over " + screens::ToString(state.OriginMenu));
    else if (state.TransitionState == screens::PopupTransitionState::Closed)
        Line("popup " + kind + " closed: " + screens::ToString(state.ClosingReason));
}

void GameJournal::WatchLevels(di::Container& container) {
    economy_ = Find<gameplay::IUserAttributesController>(container);
    bonus_ = Find<gameplay::IEndGameMoneyBonus>(container);
    // The economy controller also serves as a money bonus and stands in when no separate one is
    // bound. If both are absent, bonus_ stays null and the completion line has no reward part.
    if (!bonus_)
        bonus_ = economy_;
    // The carving controller is reached through its binding as the end-of-game trigger. If another
    // class is bound there, the cast gives null and Stage names the phases without percentages.
    carving_ = std::dynamic_pointer_cast<carving::SuperMeshShaperFromIndependentMeshController>(
        Find<screens::IEndGameTriggerStream>(container));
    // Both meshes are bound under the same type, so only the id tells the sculpture from the
    // block.
    sculpture_ = Find<engine::MeshFilter>(container, carving::SuperMeshShaperFromIndependentMeshController::TargetId);
    block_ = Find<engine::MeshFilter>(container, carving::SuperMeshShaperFromIndependentMeshController::MoldId);
    if (const auto settings = Find<carving::SuperMeshShaperFromIndependentMeshSettings>(container))
        resolution_ = settings->resolution;

    using LoadedLevel = screens::LoadedLevelData<LevelConfigData, LevelSaveData>;
    Follow<LoadedLevel>(subscriptions_, Find<screens::ILoadGameLevelStream<LevelConfigData, LevelSaveData>>(container),
                        [this](const LoadedLevel& loaded) {
                            OnLevelStarted(loaded.LevelConfiguration ? loaded.LevelConfiguration->Id() : "?",
                                           loaded.LevelSaveData.HasValue);
                        });

    using Result = screens::EndGameResult<LevelConfigData, LevelResultData>;
    Follow<Result>(
        subscriptions_, Find<screens::IGameCompletedStream<LevelConfigData, LevelResultData>>(container),
        [this](const Result& result) {
            // A result without a level falls back on the id noted at the start; this must be read
            // before OnLevelCompleted clears it.
            const std::string id = result.CompletedLevel ? result.CompletedLevel->Id() : levelId_;
            // The gain is rounded to whole units before it is scaled: 12.4 becomes 12 and shows as
            // 120, not 124.
            std::string text =
                "level " + id + " completed: " + StatusText(result.UserLevelStatus) + ", gained " +
                ShownMoney(static_cast<std::int64_t>(std::llround(static_cast<double>(result.ResultData.MoneyGain))));
            if (bonus_) {
                // The whole reward part is built before it is appended, so when either call
                // throws, the line goes out intact without it.
                try {
                    text += ", reward " + ShownMoney(bonus_->MoneyBonusEndGameValue()) + " (x" +
                            std::to_string(bonus_->EndGameRewardedMultiplier()) + " with a video)";
                } catch (const std::exception&) {
                }
            }
            OnLevelCompleted(text);
        });

    Follow<rx::Unit>(subscriptions_, Find<gameplay::IEndGameCollectNoRewardedStream>(container), [this](rx::Unit) {
        Line("reward collected");
        // Only a note for the next Tick: subscribers called after this one may still change the
        // money, and reading it here could show the sum before the reward.
        moneyAfterCollectDue_ = true;
    });
    Follow<rx::Unit>(subscriptions_, Find<gameplay::IEndGameCollectRewardedStream>(container), [this](rx::Unit) {
        Line("reward collected with a video");
        moneyAfterCollectDue_ = true;
    });
}

void GameJournal::OnLevelStarted(const std::string& id, bool playedBefore) {
    // A non-empty id is what switches on the progress reports in Tick.
    levelId_ = id;
    ++levelsStarted_;
    std::string text = "level " + id + " started";
    if (playedBefore)
        text += " (won before)";
    std::string facts;
    // The first fact follows a colon and the others a comma, so a level with no known facts ends
    // plainly after "started".
    const auto add = [&](const std::string& fact) { facts += (facts.empty() ? ": " : ", ") + fact; };
    if (resolution_ > 0)
        add("resolution " + std::to_string(resolution_));
    // The carving has started the level by now: it took the load before the journal did.
    if (sculpture_ && sculpture_->SharedMesh())
        add("sculpture " + std::to_string(sculpture_->SharedMesh()->VertexCount()) + " vertices");
    if (block_ && block_->SharedMesh())
        add("block " + std::to_string(block_->SharedMesh()->VertexCount()) + " vertices");
    if (economy_)
        add("money " + Money());
    Line(text + facts);
    // Counted from the start of the level: one begun at 10 s with an interval of 5 s reports first
    // at 15 s.
    nextProgressAt_ = gameTime_() + progressEvery_;
}

void GameJournal::OnLevelCompleted(const std::string& text) {
    ++levelsCompleted_;
    Line(text);
    // Ends the progress reports until the next level starts.
    levelId_.clear();
}

std::string GameJournal::Money() const {
    return economy_ ? ShownMoney(economy_->MoneyCurrentValue()) : std::string("?");
}

// Names the first phase whose value is exactly 1.0, asking in playing order. Without an economy
// the phase cannot be told and the text is plain "carving"; without the carving controller the
// phase is named but has no percentage.
std::string GameJournal::Stage() const {
    if (!economy_)
        return "carving";
    if (economy_->FirstPhaseValue().Value() == 1.0) {
        // The tools go down the block at a steady pace; the pass ends when they reach the sculpture everywhere.
        return carving_ ? "carving " + Percent(carving_->FirstPhaseHeightToCarve(), carving::MeshBoundingMaxSize)
                        : "carving";
    }
    // The queues of the phase shrink as triangles are finished: 50 left of 200 gives "painting
    // 75%".
    if (economy_->SecondPhaseValue().Value() == 1.0)
        return carving_ ? "painting " +
                              Percent(PassDone(carving_->SecondPhase()), carving_->SecondPhase().TotalTrianglesForPhase)
                        : "painting";
    if (economy_->ThirdPhaseValue().Value() == 1.0)
        return carving_ ? "polishing " +
                              Percent(PassDone(carving_->ThirdPhase()), carving_->ThirdPhase().TotalTrianglesForPhase)
                        : "polishing";
    return "about to carve";
}

void GameJournal::WriteProgress() {
    std::string text = "level " + levelId_ + ": " + Stage();
    if (economy_)
        text += ", money " + Money() + ", gained " + ShownMoney(economy_->MoneyGainLastLevel());
    Line(text);
}

void GameJournal::Tick() {
    // Handled before the level check below, because a reward is collected after its level has
    // ended, when levelId_ is empty. The flag is cleared first, so each collection gives one money
    // line at most.
    if (moneyAfterCollectDue_) {
        moneyAfterCollectDue_ = false;
        if (economy_)
            Line("money " + Money());
    }
    if (levelId_.empty() || gameTime_() < nextProgressAt_)
        return;
    // Adding to the due time keeps the reports on a steady grid: one due at 15 s but ticked at
    // 15.2 s is followed by 20 s, not 20.2 s. The time moves on before the screen is checked, so a
    // report due on another screen is dropped and not made up on return.
    nextProgressAt_ += progressEvery_;
    // After a long gap the grid starts afresh: due at 15 s but ticked at 31 s, the next report
    // comes at 36 s, with no burst for those missed.
    if (nextProgressAt_ <= gameTime_())
        nextProgressAt_ = gameTime_() + progressEvery_;
    // Only while the level is on screen: the carving waits on every other screen.
    if (menuState_ && menuState_->Current != screens::MenuType::InGameMenu)
        return;
    WriteProgress();
}

}  // namespace tessaroon
