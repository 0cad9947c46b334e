#pragma once

#include <memory>
#include <utility>

#include "framework/abstract_controller.h"
#include "platform/di/injection.h"
#include "platform/rx/combining.h"
#include "platform/rx/disposable.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/operators.h"
#include "platform/rx/subject.h"

namespace screens {

// One value, replayed to every subscriber, once the level flow's streams are subscribed to their sources.
//
// A level request and the in-game request that the same event raises (an end-of-level Retry or Next click, a
// chosen level) must reach the level flow first, so that the load holds the level before the screen machine
// takes the request. Sources notify in the order of subscription, and the screen-request streams are bound,
// and so connected, before the level flow. So a screen-request stream that shares a source with the level flow
// subscribes to that source through AfterLevelFlowConnected, whatever the order of the bindings.
class ILevelFlowConnectedStream : public virtual rx::IObservable<rx::Unit> {};

// Bound right after the level-flow streams: the container starts objects in binding order, so when this one
// starts, every level-flow stream has connected.
class LevelFlowConnectedController final : public framework::AbstractController, public ILevelFlowConnectedStream {
public:
    using Contracts = di::Contracts<ILevelFlowConnectedStream>;

    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<rx::Unit> observer) override {
        return connected_.Subscribe(std::move(observer));
    }

protected:
    void InitializeController() override { connected_.OnNext(rx::Unit{}); }

private:
    rx::ReplaySubject<rx::Unit> connected_{1};
};

// `source`, subscribed to once the level flow is connected: its subscribers are told after the level flow's.
template <class T>
rx::Observable<T> AfterLevelFlowConnected(const std::shared_ptr<ILevelFlowConnectedStream>& connected,
                                          rx::Observable<T> source) {
    return rx::From(connected).Take(1).SelectMany([source = std::move(source)](rx::Unit) { return source; });
}

}  // namespace screens
