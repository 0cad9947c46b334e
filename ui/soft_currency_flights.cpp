/*
 * Registers the flight animator and its icon pool. The animator's factory resolves the pool when
 * it runs, so the pool may be bound second.
 */
#include "ui/soft_currency_flights.h"

#include <memory>
#include <stdexcept>

#include "platform/engine/scene_object.h"

namespace ui {

void BindSoftCurrencyFlights(di::Container& container, const engine::Ref<SoftCurrencyIcon>& icon,
                             const engine::Ref<engine::RectTransform>& parent, std::size_t poolSize,
                             const std::string& installer) {
    container.Bind<SoftCurrencyIncrementAnimatorScript, IIncrementSoftCurrencyAnimationStream>()
        .FromMethod([](di::Container& c) {
            // Built by hand from its pool; the Inject call below supplies the dependencies that
            // are not constructor arguments.
            auto animator = std::make_shared<SoftCurrencyIncrementAnimatorScript>(c.Resolve<SoftCurrencyIcon::Pool>());
            c.Inject(animator);
            return animator;
        })
        .AsSingle();

    container.BindMemoryPool<SoftCurrencyIcon::Pool>().WithInitialSize(poolSize).FromFactory(
        [icon, parent, installer]() -> std::shared_ptr<SoftCurrencyIcon> {
            // Captured by value as a reference, so the original is looked up again for each copy.
            // A missing parent is tolerated: the copy then gets none.
            auto original = icon.Lock();
            if (!original)
                throw std::logic_error(installer + " - the flying soft-currency icon is missing");
            auto under = parent.Lock();
            return engine::Instantiate(*original, under ? &under->Owner() : nullptr);
        });
}

}  // namespace ui
