#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/paths.h"
#include "platform/rx/observer.h"

// The running saves of unfinished levels, kept in "allRunningLevels.json" so that a level started again resumes
// where its carving stopped.

namespace gameplay {

// One level's running save. The carving changes the list's own object in place and publishes it.
class SaveRunningLevel {
public:
    std::string levelId;
    // The level's texture name, set at each start; empty once the level is completed.
    std::string texture;
    // Carve height reached by the first phase.
    float progressPhase0 = 0.0f;
    // Progress counters of the two repaint passes.
    float progressPhase1 = 0.0f;
    float progressPhase2 = 0.0f;
    std::int64_t moneyGain = 0;

    SaveRunningLevel() = default;
    SaveRunningLevel(std::string id, float phase0, float phase1, float phase2, std::int64_t money)
        : levelId(std::move(id)),
          progressPhase0(phase0),
          progressPhase1(phase1),
          progressPhase2(phase2),
          moneyGain(money) {}

    void UpdatePhases(float phase0, float phase1, float phase2) {
        progressPhase0 = phase0;
        progressPhase1 = phase1;
        progressPhase2 = phase2;
    }
    void UpdateMoney(std::int64_t money) { moneyGain = money; }
    void UpdateTexture(std::string text) { texture = std::move(text); }
    // A completed level starts again from zero.
    void CompleteLevel() {
        UpdatePhases(0.0f, 0.0f, 0.0f);
        moneyGain = 0;
        texture.clear();
    }

    const std::string& LevelId() const { return levelId; }
    float ProgressPhase0() const { return progressPhase0; }
    float ProgressPhase1() const { return progressPhase1; }
    float ProgressPhase2() const { return progressPhase2; }
    std::int64_t MoneyGain() const { return moneyGain; }
};

using SaveRunningLevelPtr = std::shared_ptr<SaveRunningLevel>;

// The whole running-save file.
class SaveAllRunningLevels {
public:
    std::vector<SaveRunningLevelPtr> allSave;

    // The interval at which the carving publishes a level's running save, in seconds.
    static constexpr float TimeBetweenSave = 5.0f;

    const std::vector<SaveRunningLevelPtr>& AllSave() const { return allSave; }

    // The first entry of the record's level takes its progress and money (its texture stays); without one the
    // record itself is appended, so the list holds that very object from then on.
    void Update(const SaveRunningLevelPtr& save) {
        for (const SaveRunningLevelPtr& entry : allSave) {
            if (entry->levelId == save->levelId) {
                if (entry != save) {
                    entry->UpdatePhases(save->progressPhase0, save->progressPhase1, save->progressPhase2);
                    entry->moneyGain = save->moneyGain;
                }
                return;
            }
        }
        allSave.push_back(save);
    }

    // "allRunningLevels.json" in the persistent data folder. Built at each call: tests point the folder elsewhere.
    static std::string ConfigPath() {
        return engine::Paths::Join(engine::Paths::PersistentDataFolder(), "allRunningLevels.json");
    }
};

// The live list of running saves: the objects the file is written from, not copies. Read only at level starts,
// which come after the list is loaded on the loading-completed signal.
class IAllSavesRunningLevels {
public:
    virtual ~IAllSavesRunningLevels() = default;
    virtual std::vector<SaveRunningLevelPtr>& AllSaves() = 0;
};

// The running save of the level being carved: at its start, every TimeBetweenSave seconds and at its end.
class ISaveRunningLevelStream : public virtual rx::IObservable<SaveRunningLevelPtr> {};

}  // namespace gameplay
