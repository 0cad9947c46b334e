/*
 * Hand-driven doubles for the interfaces that the gallery reads. Each fake keeps its state in
 * public reactive properties or subjects and gives the code under test read-only views of them. A
 * test writes to the members, or calls a helper that does, and subscribers see the change.
 */
#pragma once

// The gallery's views and the popup state as the gallery's model reads them, set by hand.

#include <memory>
#include <string>
#include <utility>

#include "contracts/screens/popup_state.h"
#include "contracts/services/vibration_streams.h"
#include "platform/rx/observer.h"
#include "platform/rx/subject.h"
#include "template/animations/list_item_animations_controller.h"
#include "template/gallery/gallery_views.h"

namespace baselode::testing {

// One object answers for three view interfaces, so a test can set a mixed state, such as a drag
// during the header animation, in one place.
struct FakeGalleryViews final : ILevelListState, ICategoryCarouselState, ICategoryListEvents {
    std::shared_ptr<rx::IReadOnlyReactiveProperty<bool>> IsActive() const override { return active.AsReadOnly(); }
    std::shared_ptr<rx::IReadOnlyReactiveProperty<bool>> IsDragging() const override { return dragging.AsReadOnly(); }
    std::shared_ptr<rx::IReadOnlyReactiveProperty<bool>> IsPlayingAnimation() const override {
        return carousel.AsReadOnly();
    }
    rx::Observable<rx::Unit> ClickOnCategory() const override { return click.AsObservable(); }
    rx::Observable<rx::Unit> ClickOnBackButton() const override { return back.AsObservable(); }
    std::shared_ptr<rx::IReadOnlyReactiveProperty<bool>> IsPlayingHeaderAnimation() const override {
        return header.AsReadOnly();
    }

    rx::ReactiveProperty<bool> active{false}, dragging{false}, carousel{false}, header{false};
    rx::Subject<rx::Unit> click;
    rx::Subject<rx::Unit> back;
};

// None is zero, so a value-initialised TestPopup is None.
enum class TestPopup : int { None = 0, Some = 1 };

struct FakePopups final : screens::IPopupController<TestPopup> {
    std::shared_ptr<rx::IReadOnlyReactiveProperty<screens::PopupState<TestPopup>>> CurrentPopupState() const override {
        return state.AsReadOnly();
    }
    // Varies the transition phase alone; the closing reason, the menu and the popup stay the same
    // from call to call.
    void Phase(screens::PopupTransitionState phase) {
        state.SetValue(
            {screens::PopupClosingReason::NotClosedByUser, phase, screens::MenuType::SplashMenu, TestPopup::Some});
    }
    rx::ReactiveProperty<screens::PopupState<TestPopup>> state;
};

// The list animations' orders, published by hand.
struct FakeListAnimations final : IListItemAnimationsController {
    std::shared_ptr<rx::IReadOnlyReactiveProperty<AnimationItem>> LastAnimationItem() const override {
        return last.AsReadOnly();
    }
    void ShowCarousel() override { Publish("Carousel", AnimationType::ShowCarousel); }
    // Force-notifies so that the same id and type published twice in a row reach subscribers
    // twice.
    void Publish(const std::string& id, AnimationType type) { last.SetValueAndForceNotify(AnimationItem(id, type)); }

    rx::ReactiveProperty<AnimationItem> last;
};

// Counts the light haptic requests.
struct CountingVibration final : services::ISimpleLightVibrationStream {
    // Observers hear only the requests fired after they subscribe, while the counter covers all of
    // them.
    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<rx::Unit> observer) override {
        return subject.Subscribe(std::move(observer));
    }
    void Fire() override {
        // Counted before the notification, so an observer that reads the counter already sees this
        // request.
        ++fired;
        subject.OnNext(rx::Unit{});
    }
    int fired = 0;
    rx::Subject<rx::Unit> subject;
};

}  // namespace baselode::testing
