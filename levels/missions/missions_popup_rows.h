#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "levels/missions/mission.h"
#include "levels/missions/mission_popup_row.h"
#include "levels/missions/missions_logger.h"
#include "platform/di/container.h"
#include "platform/engine/scene_object.h"
#include "platform/rx/disposable.h"
#include "platform/rx/subject.h"
#include "platform/tween/tween.h"

namespace levels {

// The rows a missions popup shows, over its row and exposer classes: one row per mission of a set, taken from
// the exposer's pool (or copied from its template, injected), listened to until they go back to the pool, with
// their bars' animations one after another and the coin flights of their collections.
template <class TRow, class TExposer>
class MissionsPopupRows {
public:
    using Data = typename TRow::Data;
    using MissionPtr = std::shared_ptr<IMission<Data>>;
    using Signal = typename TRow::Signal;

    // The rows shown, in the order of the set.
    std::vector<std::shared_ptr<TRow>> Rows() const {
        std::vector<std::shared_ptr<TRow>> rows;
        for (const auto& [mission, row] : shown_)
            rows.push_back(row);
        return rows;
    }

    std::shared_ptr<TRow> RowOf(const MissionPtr& mission) const {
        for (const auto& [shownMission, row] : shown_)
            if (shownMission == mission)
                return row;
        return nullptr;
    }

    // Each row's updates go to `onUpdate` until the rows are cleared; `setMission` gives a row its mission.
    void Show(const RunningMissions<Data>& set, TExposer& exposer, di::Container& container,
              rx::CompositeDisposable& disposable, const std::function<void(const Signal&)>& onUpdate,
              const std::function<void(TRow&, const MissionPtr&)>& setMission) {
        for (const auto& mission : set.Missions) {
            std::shared_ptr<TRow> row;
            auto& pool = exposer.ItemsPool;
            while (!pool.empty() && !row) {
                row = pool.front().Lock();
                pool.erase(pool.begin());
            }
            if (!row) {
                auto copy =
                    engine::InstantiateInjected(container, exposer.itemTemplate->Owner(), exposer.ItemsContainer.Get());
                row = copy->template GetComponent<TRow>();
            }
            row->Owner().SetActive(true);
            shown_.emplace_back(mission, row);
            disposable.Add(row->OnUpdate().TakeUntil(rowCancel_.AsObservable()).Subscribe(onUpdate));
            setMission(*row, mission);
        }
        progressSequence_ = tween::MakeSequence();
        for (std::size_t k = 0; k < shown_.size(); ++k) {
            const float at = exposer.delayBeforeStartPlayingProgressAnimations +
                             exposer.delayBetweenStartProgressBarAnimations * static_cast<float>(k);
            progressSequence_.InsertCallback(at, [row = shown_[k].second] { row->PlayProgressionAnimation(); });
        }
    }

    // Every row back to the pool, hidden.
    void Clear(TExposer& exposer) {
        // Ended where they stand at their end, without starting the row animations still ahead.
        if (progressSequence_.IsActive())
            progressSequence_.Complete(false);
        for (auto& coins : coinSequences_)
            if (coins.IsActive())
                coins.Complete(false);
        coinSequences_.clear();
        rowCancel_.OnNext(rx::Unit{});
        for (const auto& [mission, row] : shown_) {
            row->Owner().SetActive(false);
            exposer.ItemsPool.push_back(row);
        }
        shown_.clear();
    }

    // A coin flight, ended with the rows.
    void KeepCoins(tween::Sequence coins) { coinSequences_.push_back(std::move(coins)); }

    // A row's update: the end of a bar plays the completion of a mission completed and not collected, and shows
    // the steps as seen; the coins' start asks to collect a completed mission; the end of a completion animation
    // is the popup's own.
    void OnRowUpdate(const Signal& signal, const std::function<void(const MissionPtr&)>& collect,
                     const std::function<void()>& completionEnded) const {
        const auto& mission = signal.Mission;
        switch (signal.Reason) {
            case MissionPopupItemUpdateReason::ProgressBarAnimationComplete:
                if (mission->Completed() && !mission->Collected())
                    if (auto row = RowOf(mission))
                        row->receiver->CompleteSet();
                mission->UpdateDisplayedCompletedSteps();
                return;
            case MissionPopupItemUpdateReason::InformPlaySoftCurrencyAnimation:
                mission->UpdateDisplayedCompletedSteps();
                if (mission->Completed())
                    collect(mission);
                return;
            case MissionPopupItemUpdateReason::SetAsCompleteAnimationCompleted:
                completionEnded();
                return;
        }
        // Logged rather than raised: the row's other signals keep coming.
        MissionsLogger::LogError(fmt::format("MissionsPopupController - Unknown row update reason {}",
                                             static_cast<std::int32_t>(signal.Reason)));
    }

private:
    rx::Subject<rx::Unit> rowCancel_;
    std::vector<std::pair<MissionPtr, std::shared_ptr<TRow>>> shown_;
    tween::Sequence progressSequence_;
    std::vector<tween::Sequence> coinSequences_;
};

}  // namespace levels
