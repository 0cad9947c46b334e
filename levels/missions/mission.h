#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "framework/date_time_helper.h"
#include "framework/optional.h"
#include "platform/rx/observer.h"
#include "platform/rx/subject.h"

// The missions framework, generic over T, the data of a tier entry that the game reads and the framework never
// does: a running mission, its signals and the configuration records.

namespace levels {

template <class T>
class IMission;

// A mission's values changed.
template <class T>
struct MissionUpdatedSignal {
    std::shared_ptr<IMission<T>> Mission;
    bool operator==(const MissionUpdatedSignal&) const = default;
};

// A mission's reward was collected.
template <class T>
struct MissionCollectedSignal {
    std::shared_ptr<IMission<T>> Mission;
    bool operator==(const MissionCollectedSignal&) const = default;
};

template <class T>
class IMissionUpdatedStream : public virtual rx::IObservable<MissionUpdatedSignal<T>> {};

template <class T>
class IMissionCollectedStream : public virtual rx::IObservable<MissionCollectedSignal<T>> {};

// The missions whose reward the player asks to collect (published by the missions popup).
template <class T>
class IWantToCollectMissionRewardStream : public virtual rx::IObservable<std::shared_ptr<IMission<T>>> {};

// One running mission; also the observable of its own update signals.
template <class T>
class IMission : public IMissionUpdatedStream<T> {
public:
    ~IMission() override = default;

    virtual std::int32_t MissionConfigurationId() const = 0;
    virtual std::int32_t LevelId() const = 0;
    virtual std::int32_t RewardAmount() const = 0;
    virtual std::int64_t TotalSteps() const = 0;
    virtual std::int64_t CompletedSteps() const = 0;
    virtual std::int64_t DisplayedCompletedSteps() const = 0;
    virtual bool Collected() const = 0;
    virtual float GetProgression() const = 0;
    virtual bool Completed() const = 0;
    virtual void SetCompletedSteps(std::int32_t steps) = 0;
    virtual void SetCompletedSteps(std::int64_t steps) = 0;
    virtual void UpdateDisplayedCompletedSteps() = 0;
    virtual void SetAsCollected() = 0;
};

template <class T>
class Mission final : public IMission<T>, public std::enable_shared_from_this<Mission<T>> {
public:
    Mission(std::int32_t missionConfigurationId, std::int32_t levelId, std::int32_t rewardAmount,
            std::int32_t totalSteps)
        : missionConfigurationId_(missionConfigurationId),
          levelId_(levelId),
          rewardAmount_(rewardAmount),
          totalSteps_(totalSteps) {}

    std::int32_t MissionConfigurationId() const override { return missionConfigurationId_; }
    std::int32_t LevelId() const override { return levelId_; }
    std::int32_t RewardAmount() const override { return rewardAmount_; }
    std::int64_t TotalSteps() const override { return totalSteps_; }
    std::int64_t CompletedSteps() const override { return completedSteps_; }
    std::int64_t DisplayedCompletedSteps() const override { return displayedCompletedSteps_; }
    bool Collected() const override { return collected_; }

    // In single precision, min(1, p) then max(0, that), each giving its second operand unless the first wins
    // the comparison: an undefined quotient (0 / 0) stays undefined, so a mission of 0 steps never completes.
    float GetProgression() const override {
        const float p = static_cast<float>(completedSteps_) / static_cast<float>(totalSteps_);
        const float capped = 1.0f < p ? 1.0f : p;
        return 0.0f > capped ? 0.0f : capped;
    }
    bool Completed() const override { return GetProgression() >= 1.0f; }

    void SetCompletedSteps(std::int32_t steps) override { SetCompletedSteps(static_cast<std::int64_t>(steps)); }

    // Compared before the cap: asking again for more than the total emits again.
    void SetCompletedSteps(std::int64_t steps) override {
        if (steps == completedSteps_)
            return;
        completedSteps_ = steps < totalSteps_ ? steps : totalSteps_;
        Emit();
    }

    void UpdateDisplayedCompletedSteps() override {
        if (displayedCompletedSteps_ == completedSteps_)
            return;
        displayedCompletedSteps_ = completedSteps_ < totalSteps_ ? completedSteps_ : totalSteps_;
        Emit();
    }

    void SetAsCollected() override {
        if (collected_)
            return;
        collected_ = true;
        Emit();
    }

    // Restoring a stored mission: the values as they were, without a signal.
    void Restore(std::int64_t displayedCompletedSteps, std::int64_t completedSteps, bool collected) {
        displayedCompletedSteps_ = displayedCompletedSteps;
        completedSteps_ = completedSteps;
        collected_ = collected;
    }

    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<MissionUpdatedSignal<T>> observer) override {
        return updated_.Subscribe(std::move(observer));
    }

private:
    void Emit() { updated_.OnNext(MissionUpdatedSignal<T>{this->shared_from_this()}); }

    std::int32_t missionConfigurationId_;
    std::int32_t levelId_;
    std::int32_t rewardAmount_;
    std::int64_t totalSteps_;
    std::int64_t completedSteps_ = 0;
    std::int64_t displayedCompletedSteps_ = 0;
    bool collected_ = false;
    rx::Subject<MissionUpdatedSignal<T>> updated_;
};

// The running set. A new one ends at the zero date and holds no mission.
template <class T>
struct RunningMissions {
    framework::DateTime EndTime;
    std::vector<std::shared_ptr<IMission<T>>> Missions;
};

// One tier of a mission kind.
template <class T>
struct MissionLevelConfiguration {
    std::int32_t LevelId = 0;
    std::int32_t RewardAmount = 0;
    std::int32_t TotalSteps = 0;
    T Data{};
    bool operator==(const MissionLevelConfiguration&) const = default;
};

// One mission kind and its tiers.
template <class T>
struct MissionConfiguration {
    std::int32_t Id = 0;
    std::vector<MissionLevelConfiguration<T>> Levels;

    // The first tier entry of that tier.
    framework::Optional<MissionLevelConfiguration<T>> GetLevel(std::int32_t levelId) const {
        for (const auto& level : Levels)
            if (level.LevelId == levelId)
                return framework::Optionals::Of(level);
        return framework::Optionals::Empty<MissionLevelConfiguration<T>>();
    }
};

template <class T>
struct MissionsConfiguration {
    std::vector<MissionConfiguration<T>> Missions;
};

struct MissionsUserPrefKeys {
    static constexpr std::string_view RunningMissions = "user_missions";
};

}  // namespace levels
