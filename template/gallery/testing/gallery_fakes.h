#pragma once

// The gallery's views and the popup state as the gallery's model reads them, set by hand.

#include <memory>

#include "contracts/screens/popup_state.h"
#include "platform/rx/observer.h"
#include "platform/rx/subject.h"
#include "template/gallery/gallery_views.h"

namespace baselode::testing {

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

enum class TestPopup : int { None = 0, Some = 1 };

struct FakePopups final : screens::IPopupController<TestPopup> {
    std::shared_ptr<rx::IReadOnlyReactiveProperty<screens::PopupState<TestPopup>>> CurrentPopupState() const override {
        return state.AsReadOnly();
    }
    void Phase(screens::PopupTransitionState phase) {
        state.SetValue(
            {screens::PopupClosingReason::NotClosedByUser, phase, screens::MenuType::SplashMenu, TestPopup::Some});
    }
    rx::ReactiveProperty<screens::PopupState<TestPopup>> state;
};

}  // namespace baselode::testing
