#pragma once

#include <memory>

#include "platform/di/lifecycle.h"
#include "platform/rx/disposable.h"

namespace framework {

// Base of the program's controllers: the container creates one, calls Initialize once at start and Dispose at
// teardown. A controller makes its subscriptions in InitializeController and keeps them in Disposable.
class AbstractController : public di::IInitializable, public di::IDisposable {
public:
    ~AbstractController() override = default;

    void Initialize() final { InitializeController(); }
    void Dispose() final {
        if (Disposable)
            Disposable->Dispose();
    }

protected:
    AbstractController() : Disposable(std::make_shared<rx::CompositeDisposable>()) {}

    virtual void InitializeController() = 0;

    // The subscriptions this controller owns; released by Dispose.
    const std::shared_ptr<rx::CompositeDisposable> Disposable;
};

}  // namespace framework
