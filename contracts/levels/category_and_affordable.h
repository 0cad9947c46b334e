#pragma once

#include <memory>

#include "contracts/data/game_configuration.h"
#include "platform/rx/observer.h"

namespace levels {

// A tap on a category row that sells the category for soft currency. Affordable: the latest balance is at least
// the category's SoftCurrencyCost.
template <class TLevelConfigData, class TCategoryConfigData>
struct CategoryAndAffordable {
    std::shared_ptr<data::ICategoryConfiguration<TLevelConfigData, TCategoryConfigData>> Category;
    bool Affordable = false;

    bool operator==(const CategoryAndAffordable&) const = default;
};

// One value per tap on a category sold for soft currency; the soft currency debits it, the category unlock
// unlocks it, the popups ask for more currency when it is not affordable.
template <class TLevelConfigData, class TCategoryConfigData>
class ICategoryToUnlockClickedStream
    : public virtual rx::IObservable<CategoryAndAffordable<TLevelConfigData, TCategoryConfigData>> {};

}  // namespace levels
