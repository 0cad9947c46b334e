#include "gameplay/currency/currency_installer.h"

#include <memory>
#include <stdexcept>

#include "framework/di_container_extensions.h"
#include "gameplay/currency/currency_animation_controller.h"
#include "gameplay/currency/user_soft_currency_analytic_controller.h"
#include "gameplay/currency/user_soft_currency_controller.h"
#include "gameplay/currency/user_soft_currency_stream.h"
#include "platform/engine/scene_object.h"

namespace gameplay {

namespace {

std::vector<std::shared_ptr<engine::Text>> Lock(const std::vector<engine::Ref<engine::Text>>& texts) {
    std::vector<std::shared_ptr<engine::Text>> locked;
    for (const auto& text : texts)
        if (auto object = text.Lock())
            locked.push_back(std::move(object));
    return locked;
}

}  // namespace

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
    animationModel->GameMenuSoftCurrencyIcon = gameMenuSoftCurrencyIcon.Lock();
    Extensions::BindModel(container, animationModel);
    auto softCurrencyModel = std::make_shared<UserSoftCurrencyModel>();
    softCurrencyModel->SplashMenuSoftCurrencyText = Lock(splashMenuSoftCurrencyText);
    Extensions::BindModel(container, softCurrencyModel);

    container.Bind<ui::SoftCurrencyIncrementAnimatorScript, ui::IIncrementSoftCurrencyAnimationStream>()
        .FromMethod([](di::Container& c) {
            auto animator =
                std::make_shared<ui::SoftCurrencyIncrementAnimatorScript>(c.Resolve<ui::SoftCurrencyIcon::Pool>());
            c.Inject(animator);
            return animator;
        })
        .AsSingle();

    auto icon = softCurrencyIcon;
    auto parent = softCurrencyIconContainer;
    container.BindMemoryPool<ui::SoftCurrencyIcon::Pool>()
        .WithInitialSize(PoolInitialSize)
        .FromFactory([icon, parent]() -> std::shared_ptr<ui::SoftCurrencyIcon> {
            auto original = icon.Lock();
            if (!original)
                throw std::logic_error("CurrencyInstaller - the flying soft-currency icon is missing");
            auto under = parent.Lock();
            return engine::Instantiate(*original, under ? &under->Owner() : nullptr);
        });
}

}  // namespace gameplay
