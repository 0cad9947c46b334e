#pragma once

#include <memory>

#include "contracts/data/game_configuration.h"
#include "platform/rx/observer.h"

namespace levels {

// A tap on a locked category; affordable when the balance last published by the soft currency is at least the
// category's SoftCurrencyCost.
template <class TLevelConfigData, class TCategoryConfigData>
struct CategoryAndAffordable {
    std::shared_ptr<data::ICategoryConfiguration<TLevelConfigData, TCategoryConfigData>> Category;
    bool Affordable = false;
};

// One value per tap on a category to unlock.
template <class TLevelConfigData, class TCategoryConfigData>
class ICategoryToUnlockClickedStream
    : public virtual rx::IObservable<CategoryAndAffordable<TLevelConfigData, TCategoryConfigData>> {};

}  // namespace levels
