#pragma once

#include <cstdint>
#include <memory>

#include "contracts/levels/unlockable_content.h"
#include "framework/abstract_controller.h"
#include "platform/di/injection.h"
#include "platform/engine/canvas.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/operators.h"
#include "platform/rx/subject.h"
#include "platform/tween/shortcuts.h"
#include "platform/tween/tween.h"

namespace levels {

enum class UnlockCategoryAnimationState : std::int32_t {
    Start = 0,
    HideEverything = 1,
    End = 2,
};

// The phases of the fade that covers the level list while it is rebuilt after a category unlock; not replayed.
class ICategoryUnlockAnimationStateStream : public virtual rx::IObservable<UnlockCategoryAnimationState> {};

// On each category unlock: the cover blocks touches and fades in (0.25 s), the list is told to rebuild under it,
// the cover fades out (0.25 s) and lets touches through again. Each unlock runs its own fade.
class CategoryUnlockAnimationController final : public framework::AbstractController,
                                                public ICategoryUnlockAnimationStateStream {
public:
    using Contracts = di::Contracts<ICategoryUnlockAnimationStateStream>;

    static constexpr float FadeSeconds = 0.25f;
    static constexpr const char* HideListId = "SplashMenu/HideList";

    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<UnlockCategoryAnimationState> observer) override {
        return subject_.Subscribe(std::move(observer));
    }

protected:
    void InitializeController() override {
        Disposable->Add(rx::From(unlockableCategoryService_->LastUnlockedContent())
                            .Where([](const UnlockableContent& content) { return !content.Id.empty(); })
                            .Subscribe([this](const UnlockableContent&) { Play(); }));
    }

private:
    void Play() {
        engine::Ref<engine::CanvasGroup> cover = hideList_;
        (void)tween::MakeSequence()
            .AppendCallback([this, cover] {
                if (const auto group = cover.Lock())
                    group->SetBlocksRaycasts(true);
                subject_.OnNext(UnlockCategoryAnimationState::Start);
            })
            .Append(tween::Fade(cover, 1.0f, FadeSeconds))
            .AppendCallback([this] { subject_.OnNext(UnlockCategoryAnimationState::HideEverything); })
            .Append(tween::Fade(cover, 0.0f, FadeSeconds))
            .AppendCallback([this, cover] {
                if (const auto group = cover.Lock())
                    group->SetBlocksRaycasts(false);
                subject_.OnNext(UnlockCategoryAnimationState::End);
            });
    }

    rx::Subject<UnlockCategoryAnimationState> subject_;

    DI_INJECT(unlockableCategoryService_, di::WithId(hideList_, HideListId))
    std::shared_ptr<IUnlockableContentService<UnlockableCategory>> unlockableCategoryService_;
    std::shared_ptr<engine::CanvasGroup> hideList_;
};

}  // namespace levels
