#pragma once

#include <cstdint>
#include <memory>

#include "framework/abstract_controller.h"
#include "platform/di/injection.h"
#include "platform/rx/subject.h"
#include "template/gallery/gallery_views.h"

namespace baselode {

// Which list the gallery shows: the categories, or the levels of the selected category.
enum class SplashMenuState : std::int32_t {
    Category = 0,
    Level = 1,
};

class ISplashMenuStateController {
public:
    virtual ~ISplashMenuStateController() = default;
    virtual std::shared_ptr<rx::IReadOnlyReactiveProperty<SplashMenuState>> CurrentState() const = 0;
};

// A tap on a category row opens the level state, a return asks for the category state, whatever the screen's
// phase.
class SplashMenuStateController final : public framework::AbstractController, public ISplashMenuStateController {
public:
    using Contracts = di::Contracts<ISplashMenuStateController>;

    std::shared_ptr<rx::IReadOnlyReactiveProperty<SplashMenuState>> CurrentState() const override {
        return currentState_.AsReadOnly();
    }

protected:
    void InitializeController() override {
        Disposable->Add(categoryListEvents_->ClickOnCategory().Subscribe(
            [this](rx::Unit) { currentState_.SetValue(SplashMenuState::Level); }));
        Disposable->Add(categoryListEvents_->ClickOnBackButton().Subscribe(
            [this](rx::Unit) { currentState_.SetValue(SplashMenuState::Category); }));
    }

private:
    rx::ReactiveProperty<SplashMenuState> currentState_{SplashMenuState::Category};

    DI_INJECT(categoryListEvents_)
    std::shared_ptr<ICategoryListEvents> categoryListEvents_;
};

}  // namespace baselode
