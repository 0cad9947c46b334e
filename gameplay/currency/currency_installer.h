#pragma once

#include <vector>

#include "platform/di/container.h"
#include "platform/engine/component.h"
#include "platform/engine/graphics.h"
#include "platform/engine/object.h"
#include "platform/engine/rect_transform.h"
#include "ui/soft_currency_icon.h"

namespace gameplay {

// A scene component that installs the soft currency: the wallet, its three listeners, the counter models, the
// flying-icon animator and its pool of ten copies of the flying icon.
class CurrencyInstaller final : public engine::Behaviour, public di::Installer {
public:
    static constexpr std::size_t PoolInitialSize = 10;

    CurrencyInstaller() = default;
    CurrencyInstaller(const CurrencyInstaller&) = default;

    std::vector<engine::Ref<engine::Text>> gameMenuSoftCurrencyText;
    engine::Ref<ui::SoftCurrencyIcon> gameMenuSoftCurrencyIcon;
    std::vector<engine::Ref<engine::Text>> splashMenuSoftCurrencyText;
    // The flying icon copied into the pool, and where the copies go.
    engine::Ref<ui::SoftCurrencyIcon> softCurrencyIcon;
    engine::Ref<engine::RectTransform> softCurrencyIconContainer;

    void InstallBindings() override;

protected:
    void RemapReferences(const engine::ReferenceMap& map) override;
};

}  // namespace gameplay
