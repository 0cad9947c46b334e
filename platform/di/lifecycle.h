#pragma once

namespace di {

// Implemented by objects the container should start: Initialize runs once, after every object of the container
// was created and injected, in binding order.
class IInitializable {
public:
    virtual ~IInitializable() = default;
    virtual void Initialize() = 0;
};

// Implemented by objects the container should release at teardown: Dispose runs once, in the reverse of the
// initialisation order.
class IDisposable {
public:
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;
};

}  // namespace di
