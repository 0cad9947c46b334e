#pragma once

#include "platform/rx/observer.h"

namespace screens {

// One empty value per completed level, when the last carving phase ends. The carving controller implements it.
class IEndGameTriggerStream : public virtual rx::IObservable<rx::Unit> {};

}  // namespace screens
