#pragma once

#include <memory>
#include <string>

#include "framework/exceptions.h"
#include "framework/memory_pools.h"
#include "platform/di/container.h"
#include "platform/di/type_name.h"
#include "platform/engine/log.h"

namespace framework {

// Marks a model: a plain record of scene-object references handed to the container by an installer.
class IObjectCollection {
public:
    virtual ~IObjectCollection() = default;
};

// The binding shortcuts every installer uses. Each makes one object for every consumer, created when the
// container starts; the class states the interfaces it implements with `using Contracts = di::Contracts<...>`.
struct DiContainerExtensions {
    // Controllers: under each interface they implement and under their own class.
    template <class T>
    static di::TypeBinder<T> BindController(di::Container& container) {
        auto binder = container.BindContractsAndSelf<T>();
        binder.NonLazy();
        return binder;
    }

    // Streams: under each interface they implement, not under their class.
    template <class T>
    static di::TypeBinder<T> BindStream(di::Container& container) {
        auto binder = container.BindContracts<T>();
        binder.NonLazy();
        return binder;
    }

    // Services: the same binding as a stream; the name only says what is bound.
    template <class T>
    static di::TypeBinder<T> BindService(di::Container& container) {
        auto binder = container.BindContracts<T>();
        binder.NonLazy();
        return binder;
    }

    // A model: the given instance, under the model's own class only.
    template <class T>
    static void BindModel(di::Container& container, std::shared_ptr<T> model) {
        container.BindInstance<T>(std::move(model)).NonLazy();
    }

    // T looked up, for every consumer, in the sub-container registered as the context `contextName`.
    template <class T>
    static void BindFromResolveGetter(di::Container& container, std::string contextName) {
        container.Bind<T>().FromMethod([contextName](di::Container& asking) -> std::shared_ptr<T> {
            di::Container* context = asking.FindContext(contextName);
            if (context == nullptr) {
                engine::Log::Error("Context " + contextName + " is null!, impossible to bind " +
                                   di::ShortTypeName<T>());
                throw NullReferenceException("Context " + contextName + " is null");
            }
            // A context whose container was torn down has no container to resolve from any more.
            if (context->IsDisposed()) {
                engine::Log::Error("Context " + contextName + " container is null!, impossible to bind " +
                                   di::ShortTypeName<T>());
                throw NullReferenceException("Context " + contextName + " container is null");
            }
            return context->Resolve<T>();
        });
    }

    // Binds a reactive pool under its event stream and pool interfaces, its four item streams (single, made when
    // first asked for), and returns the pool binder, on which the caller sets the initial size, the maximum size
    // and the item factory (as a rule, each new item a copy of a stored scene object).
    template <class T1, class T2>
    static di::MemoryPoolBinder<ReactiveMemoryPool<T1, T2>> BindReactiveMemoryPoolFromSceneObject(
        di::Container& container) {
        container.BindContracts<ReactiveMemoryPoolItemCreatedStream<T1, T2>>().AsSingle();
        container.BindContracts<ReactiveMemoryPoolItemSpawnedStream<T1, T2>>().AsSingle();
        container.BindContracts<ReactiveMemoryPoolItemDespawnedStream<T1, T2>>().AsSingle();
        container.BindContracts<ReactiveMemoryPoolItemReinitializeStream<T1, T2>>().AsSingle();
        return container.BindMemoryPool<ReactiveMemoryPool<T1, T2>, IReactiveMemoryPoolEventStream<T1, T2>>();
    }
};

}  // namespace framework
