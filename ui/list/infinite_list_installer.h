#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/di/container.h"
#include "platform/engine/scene_object.h"
#include "ui/list/infinite_list_configuration.h"
#include "ui/list/infinite_list_controller.h"

namespace ui {

// Wires one virtualised list of TVisual items: a sub-container holds the item pool, the configuration (the
// scene's binding of IInfiniteListConfiguration<TVisual> under `infiniteListExposerId`) and the controller; the
// outer container's start initialises the controller and its end disposes it.
template <class TVisual>
class InfiniteListV3Installer final : public di::Installer {
public:
    explicit InfiniteListV3Installer(std::string infiniteListExposerId)
        : infiniteListExposerId_(std::move(infiniteListExposerId)) {}

    void InstallBindings() override {
        auto& sub = GetContainer().CreateSubContainer();
        // Empty at first, unbounded, and nothing done to an item when it is taken or returned: showing and
        // hiding is the configuration's business. A new item is the source object cloned under the container,
        // injected from the sub-container; spares found under the container at start go first.
        sub.template BindMemoryPool<InfiniteListItemPool<TVisual>>().FromFactory(
            [](di::Container& container) -> std::shared_ptr<TVisual> {
                const auto pool = container.Resolve<InfiniteListItemPool<TVisual>>();
                if (auto spare = pool->TakeSpare())
                    return spare;
                const auto conf = container.Resolve<IInfiniteListConfiguration<TVisual>>();
                const auto source = conf->PrefabToSpawn();
                const auto parent = conf->ContainerTransform();
                if (!source || !parent)
                    throw InfiniteListException("the list's item source object or container is not set");
                const auto copy = engine::InstantiateInjected(container, *source, &parent->Owner());
                auto item = copy->template GetComponent<TVisual>();
                if (!item)
                    throw InfiniteListException("the list's item source object '" + source->Name() +
                                                "' has no item component");
                return item;
            });
        sub.template Bind<IInfiniteListConfiguration<TVisual>>()
            .template FromResolve<IInfiniteListConfiguration<TVisual>>(infiniteListExposerId_);
        sub.template BindContractsAndSelf<InfiniteListV3Controller<TVisual>>().NonLazy();
        sub.StartAndDisposeWithParent();
    }

private:
    std::string infiniteListExposerId_;
};

}  // namespace ui
