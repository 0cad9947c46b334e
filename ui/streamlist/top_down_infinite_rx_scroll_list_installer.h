/*
 * Registers the parts of a pooled vertical list so that they find one another through injected
 * interfaces. The detector streams drive TopDownPopController, which adds and returns items at the
 * ends of the column, while ContainerPositionController and the position streams are bound
 * alongside. The bindings are stated with the same TDescription and TItem throughout, because the
 * controller asks for its pool and its first and last item setters by those exact types.
 */
#pragma once

#include <type_traits>

#include "framework/di_container_extensions.h"
#include "platform/di/container.h"
#include "ui/streamlist/container_position_streams.h"
#include "ui/streamlist/stream_list_entities.h"
#include "ui/streamlist/stream_list_signals.h"
#include "ui/streamlist/top_down_pop_controller.h"

namespace ui {

// Binds every class of the stream-based list, each one instance made at container start. The installing scene
// binds first the item pool, the refresh, enabled and minimum-size streams and the seven scene objects.
template <class TDescription, class TItem>
requires(std::is_base_of_v<IIndexed, TDescription>&& std::is_base_of_v<ICopyable<TDescription>, TDescription>&&
             std::is_base_of_v<IPopable, TItem>) class TopDownInfiniteRxScrollListInstaller final
    : public di::Installer {
public:
    void InstallBindings() override {
        using Extensions = framework::DiContainerExtensions;
        // Only bindings are declared in this method; the objects receive their members later
        // through injection.
        di::Container& container = GetContainer();
        Extensions::BindStream<ContainerPositionWithInertiaStream<TItem>>(container);
        Extensions::BindStream<ContainerPositionStream>(container);
        Extensions::BindStream<DoNotAllowHorizontalScrollContainerPositionStream>(container);
        Extensions::BindStream<ClampContainerPositionMovementWithMinElementSizeStream>(container);
        Extensions::BindStream<LimitContainerBetweenFirstAndLastItemVerticallyWithElasticityTopDownStream<TItem>>(
            container);
        Extensions::BindStream<ScrollToElementPositionStream<TDescription>>(container);
        container.BindContractsAndSelf<ContainerPositionController<TDescription>>().NonLazy();
        // The four detector signals are bound by their contracts alone, so a consumer asks for an
        // interface such as IWantToPopTopStream and stays independent of the class that measures
        // the point.
        container.BindContracts<WantToDepopBottomStream>().NonLazy();
        container.BindContracts<WantToDepopTopStream>().NonLazy();
        container.BindContracts<WantToPopBottomStream>().NonLazy();
        container.BindContracts<WantToPopTopStream>().NonLazy();
        container.BindContracts<PoppedLastStream<TItem>>().NonLazy();
        container.BindContracts<PoppedFirstStream<TItem>>().NonLazy();
        container.BindContracts<DepoppedFirstStream<TItem>>().NonLazy();
        container.BindContracts<DepoppedLastStream<TItem>>().NonLazy();
        container.BindContracts<WantToRefreshGraphicalItemStream<TItem>>().NonLazy();
        container.BindContracts<IndexTranslationStream>().NonLazy();
        container.BindContracts<ResetListStream>().NonLazy();
        container.BindContracts<FirstElementIsAtLimitTopDownStream<TItem>>().NonLazy();
        container.BindContracts<ContainerPositionCorrectionStream>().NonLazy();
        container.BindContracts<ElementsPopulatedAndRefilledStream>().NonLazy();
        // NonLazy matters here because the controller does its work from Initialize and must exist
        // even if no other class asks for it. Binding itself as well lets others read
        // ActivatedPopables, MinIndex and MaxIndex.
        container.BindContractsAndSelf<TopDownPopController<TDescription, TItem>>().NonLazy();
        container.BindContractsAndSelf<InfiniteListEnabledController>().NonLazy();
    }
};

}  // namespace ui
