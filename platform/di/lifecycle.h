#pragma once

#include "platform/rx/disposable.h"

namespace di {

// Implemented by objects the container should start: Initialize runs once, after every object of the container
// was created and injected, in binding order.
class IInitializable {
public:
    virtual ~IInitializable() = default;
    virtual void Initialize() = 0;
};

// Implemented by objects the container should release at teardown: Dispose runs once, in the reverse of the
// initialisation order. The same interface as a subscription's, so that a bound object that releases its
// resources the reactive way is released by the container too.
using IDisposable = rx::IDisposable;

}  // namespace di
