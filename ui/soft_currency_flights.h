#pragma once

#include <cstddef>
#include <string>

#include "platform/di/container.h"
#include "platform/engine/object.h"
#include "platform/engine/rect_transform.h"
#include "ui/soft_currency_icon.h"

namespace ui {

// Binds the coin flights of a currency installer: one SoftCurrencyIncrementAnimatorScript, as itself and as the
// increment stream, over the pool of flying icons, copies of `icon` under `parent` (`poolSize` of them made at
// once). A copy asked for once the icon is gone raises std::logic_error, its text led by `installer`.
void BindSoftCurrencyFlights(di::Container& container, const engine::Ref<SoftCurrencyIcon>& icon,
                             const engine::Ref<engine::RectTransform>& parent, std::size_t poolSize,
                             const std::string& installer);

}  // namespace ui
