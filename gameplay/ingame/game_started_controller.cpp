/*
 * Rewrites the level label whenever a level load is announced.
 */
#include "gameplay/ingame/game_started_controller.h"

#include <string>

#include "platform/engine/log.h"
#include "platform/rx/rx.h"

namespace gameplay {

void GameStartedController::InitializeController() {
    Disposable->Add(rx::From(loadGameLevelStream_).Subscribe([this](const LoadGameLevelStream::ObservedType& loaded) {
        if (!loaded.LevelConfiguration) {
            engine::Log::Warning("GameStartedController - a level was loaded without its configuration");
            return;
        }
        // For level 27 the argument is "27" and takes the place of {0}: a French pattern "Niveau
        // {0}" gives "Niveau 27", the fallback "Level : 27".
        leveltext_->SetText(localizationManager_->Get(LevelTextKey, LevelTextFallback,
                                                      {std::to_string(loaded.LevelConfiguration->LevelIndex())}));
    }));
}

}  // namespace gameplay
