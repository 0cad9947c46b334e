#pragma once

#include <memory>

#include "contracts/data/game_configuration.h"
#include "contracts/levels/level_config_data.h"
#include "contracts/levels/level_save_data.h"
#include "contracts/screens/level_flow_streams.h"
#include "framework/abstract_controller.h"
#include "platform/di/injection.h"
#include "platform/rx/subject.h"

namespace gameplay {

// The last level loaded for play; the default record has none. Two records are equal when they hold the same
// level of the catalogue.
template <class TLevelConfigData>
struct LastPlayedLevel {
    std::shared_ptr<data::ILevelConfiguration<TLevelConfigData>> Level;

    bool operator==(const LastPlayedLevel&) const = default;
};

// Keeps the last level loaded for play until the scene ends. The composition root forwards its property, so
// consumers take the controller's own property object.
class LastPlayedLevelController final : public framework::AbstractController {
public:
    using Contracts = di::Contracts<>;
    using LoadGameLevelStream = screens::ILoadGameLevelStream<levels::LevelConfigData, levels::LevelSaveData>;
    using Value = LastPlayedLevel<levels::LevelConfigData>;

    std::shared_ptr<rx::IReadOnlyReactiveProperty<Value>> LastLevelPlayed() const {
        return lastLevelPlayed_.AsReadOnly();
    }

protected:
    void InitializeController() override;

private:
    // Setting an equal value (the same level again) publishes nothing.
    rx::ReactiveProperty<Value> lastLevelPlayed_;

    DI_INJECT(loadGameLevelStream_)
    std::shared_ptr<LoadGameLevelStream> loadGameLevelStream_;
};

}  // namespace gameplay
