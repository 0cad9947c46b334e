/*
 * Copies the level of each load announcement into the property that consumers read.
 */
#include "gameplay/ingame/last_played_level_controller.h"

#include "platform/rx/rx.h"

namespace gameplay {

void LastPlayedLevelController::InitializeController() {
    Disposable->Add(rx::From(loadGameLevelStream_).Subscribe([this](const LoadGameLevelStream::ObservedType& loaded) {
        // A null configuration is stored too, which equals the starting record.
        lastLevelPlayed_.SetValue(Value{loaded.LevelConfiguration});
    }));
}

}  // namespace gameplay
