#pragma once

#include <memory>

#include "contracts/data/game_configuration.h"
#include "contracts/screens/end_game_result.h"

namespace screens {

// Computes how a finished level ended; the game supplies the rule.
template <class TLevelConfigData, class TLevelResultData>
class IGameService {
public:
    virtual ~IGameService() = default;
    virtual EndGameResult<TLevelConfigData, TLevelResultData> ComputeGameResult(
        std::shared_ptr<data::ILevelConfiguration<TLevelConfigData>> currentLevel) = 0;
};

// How a level result becomes the game's save record, and when a new record replaces the saved one.
template <class TLevelResultData, class TLevelSaveData>
class ISaveService {
public:
    virtual ~ISaveService() = default;
    virtual TLevelSaveData ConvertToSaveData(const TLevelResultData& resultData) = 0;
    // True when `newSave` replaces `oldSave`.
    virtual bool ReplaceSaveData(const TLevelSaveData& oldSave, const TLevelSaveData& newSave) = 0;
};

}  // namespace screens
