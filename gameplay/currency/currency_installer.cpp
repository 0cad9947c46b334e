/*
 * Wires the soft currency into the container from references set on a scene component. The wallet
 * stream and controllers are bound first, then the models that carry the scene objects, and last
 * the flying icons. The model references are locked once, during the install, so the scene objects
 * must exist by then.
 */
#include "gameplay/currency/currency_installer.h"

#include <memory>
#include <stdexcept>

#include "framework/di_container_extensions.h"
#include "gameplay/currency/currency_animation_controller.h"
#include "gameplay/currency/user_soft_currency_analytic_controller.h"
#include "gameplay/currency/user_soft_currency_controller.h"
#include "gameplay/currency/user_soft_currency_stream.h"
#include "platform/engine/scene_object.h"
#include "ui/soft_currency_flights.h"

namespace gameplay {

namespace {

// Keeps the order but leaves out references that no longer lock, so the result may be shorter than
// the input. It holds no null, which the counter relies on when it calls each label unchecked.
std::vector<std::shared_ptr<engine::Text>> Lock(const std::vector<engine::Ref<engine::Text>>& texts) {
    std::vector<std::shared_ptr<engine::Text>> locked;
    for (const auto& text : texts)
        if (auto object = text.Lock())
            locked.push_back(std::move(object));
    return locked;
}

}  // namespace

// The map sees only what is passed here, so a new reference field needs its own line.
void CurrencyInstaller::RemapReferences(const engine::ReferenceMap& map) {
    for (auto& text : gameMenuSoftCurrencyText)
        map.Remap(text);
    map.Remap(gameMenuSoftCurrencyIcon);
    for (auto& text : splashMenuSoftCurrencyText)
        map.Remap(text);
    map.Remap(softCurrencyIcon);
    map.Remap(softCurrencyIconContainer);
}

void CurrencyInstaller::InstallBindings() {
    using Extensions = framework::DiContainerExtensions;
    di::Container& container = GetContainer();
    Extensions::BindStream<UserSoftCurrencyStream>(container);
    Extensions::BindController<CurrencyAnimationController>(container);
    Extensions::BindController<UserSoftCurrencyAnalyticController>(container);
    Extensions::BindController<UserSoftCurrencyController>(container);

    auto animationModel = std::make_shared<CurrencyAnimationModel>();
    animationModel->GameMenuSoftCurrencyText = Lock(gameMenuSoftCurrencyText);
    // Unlike the lists, a missing icon stays in the model as null, and the animation controller
    // tests for it.
    animationModel->GameMenuSoftCurrencyIcon = gameMenuSoftCurrencyIcon.Lock();
    Extensions::BindModel(container, animationModel);
    auto softCurrencyModel = std::make_shared<UserSoftCurrencyModel>();
    softCurrencyModel->SplashMenuSoftCurrencyText = Lock(splashMenuSoftCurrencyText);
    Extensions::BindModel(container, softCurrencyModel);

    ui::BindSoftCurrencyFlights(container, softCurrencyIcon, softCurrencyIconContainer, PoolInitialSize,
                                "CurrencyInstaller");
}

}  // namespace gameplay
