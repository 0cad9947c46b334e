#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "contracts/screens/menu_state.h"
#include "contracts/screens/popup_state.h"
#include "contracts/screens/popup_type.h"
#include "platform/rx/disposable.h"

namespace di {
class Container;
}

namespace engine {
class MeshFilter;
}

namespace gameplay {
class IUserAttributesController;
class IEndGameMoneyBonus;
}  // namespace gameplay

namespace carving {
class SuperMeshShaperFromIndependentMeshController;
}

namespace tessaroon {

// What a new player would see, as lines of text: the start-up steps, the screen changes, the popups, the levels
// with their carving progress and money, and the end of each level with its reward. It watches a scene's
// container through the contracts it binds; whatever the container does not bind is left out without a word.
//
// Each line starts with the game time it happened at: "[  12.350 s] screen SplashMenu shown".
class GameJournal {
public:
    // `gameTime` answers the game's unscaled time in seconds; `progressEvery` is how often, in seconds of game
    // time, a level being carved reports its progress and the money.
    GameJournal(std::ostream& out, std::function<double()> gameTime, double progressEvery = 5.0);
    ~GameJournal();
    GameJournal(const GameJournal&) = delete;
    GameJournal& operator=(const GameJournal&) = delete;

    // Starts watching the container; a journal watches one container at a time (the previous one is let go, and
    // what was known of it is forgotten, apart from the counts of levels).
    void Watch(di::Container& container);
    // Lets the container go; no line comes from it afterwards.
    void Stop();

    // Called once per frame: writes the progress of the level being carved when it is due.
    void Tick();

    // Writes one line, at the current game time.
    void Line(const std::string& text);

    // What the journal knows now; for the input script's waits and the pictures.
    const std::optional<screens::MenuState>& CurrentMenuState() const { return menuState_; }
    const std::optional<screens::PopupState<screens::PopupType>>& CurrentPopupState() const { return popupState_; }
    // The id of the level being carved; empty between levels.
    const std::string& LevelBeingCarved() const { return levelId_; }
    int LevelsStarted() const { return levelsStarted_; }
    int LevelsCompleted() const { return levelsCompleted_; }
    // Start-up steps answered so far, of 13.
    int StartupStepsDone() const { return stepsDone_; }
    bool StartupComplete() const { return startupComplete_; }

private:
    template <class TRequest, class TAnswer>
    void WatchStep(di::Container& container, int step, const char* name);
    template <class TAnswer>
    static std::string AnswerNote(const TAnswer& answer);
    // Start-up lines in step order: when answers come nested in one call, the later steps answer first.
    void StepLine(int step, std::string text);
    void WatchScreens(di::Container& container);
    void WatchAds(di::Container& container);
    void WatchPopups(di::Container& container);
    void WatchLevels(di::Container& container);
    void OnMenuState(const screens::MenuState& state);
    void OnPopupState(const screens::PopupState<screens::PopupType>& state);
    void OnLevelStarted(const std::string& id, bool playedBefore);
    void OnLevelCompleted(const std::string& text);
    void WriteProgress();
    std::string Stage() const;
    std::string Money() const;

    std::ostream& out_;
    std::function<double()> gameTime_;
    double progressEvery_;
    rx::CompositeDisposable subscriptions_;

    std::array<std::optional<double>, 14> requestedAt_{};
    // Lines of steps 1 to 13, then "start-up complete" as 14, until those before them are written.
    std::array<std::optional<std::string>, 15> stepLines_{};
    int nextStepLine_ = 1;
    int stepsDone_ = 0;
    bool startupComplete_ = false;
    std::optional<screens::MenuState> menuState_;
    std::optional<screens::PopupState<screens::PopupType>> popupState_;

    std::string levelId_;
    int levelsStarted_ = 0;
    int levelsCompleted_ = 0;
    double nextProgressAt_ = 0.0;
    bool moneyAfterCollectDue_ = false;

    std::shared_ptr<gameplay::IUserAttributesController> economy_;
    std::shared_ptr<gameplay::IEndGameMoneyBonus> bonus_;
    std::shared_ptr<carving::SuperMeshShaperFromIndependentMeshController> carving_;
    std::shared_ptr<engine::MeshFilter> sculpture_;
    std::shared_ptr<engine::MeshFilter> block_;
    int resolution_ = 0;
};

}  // namespace tessaroon
