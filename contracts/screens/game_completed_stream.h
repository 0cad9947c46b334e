#pragma once

#include "contracts/screens/end_game_result.h"
#include "platform/rx/observer.h"

namespace screens {

// A hot stream: one result per end-of-level trigger, computed once for every subscriber; a late subscriber gets
// no earlier result.
template <class TLevelConfigData, class TLevelResultData>
class IGameCompletedStream : public virtual rx::IObservable<EndGameResult<TLevelConfigData, TLevelResultData>> {};

}  // namespace screens
