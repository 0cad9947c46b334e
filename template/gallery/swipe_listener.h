/*
 * Lets the player swipe between categories, but only while nothing else in the gallery is moving.
 * SwipeListener receives the drag calls and steps through ICategoryNavigation.
 * SwipeListenerController handles no drags itself: it subscribes to the list, animator, carousel,
 * header and popup signals, and each of them leads to one method that works out the whole
 * condition again and switches the listener. The listener starts disabled, so drags are ignored
 * until the controller finds the level list shown.
 */
#pragma once

#include <cstdint>
#include <memory>

#include <glm/vec2.hpp>

#include "contracts/screens/popup_state.h"
#include "framework/abstract_controller.h"
#include "platform/di/injection.h"
#include "platform/engine/component.h"
#include "platform/rx/operators.h"
#include "platform/rx/subject.h"
#include "template/gallery/category_controller.h"
#include "template/gallery/gallery_views.h"
#include "template/gallery/playing_level_list_item_animation_stream.h"
#include "ui/animator/generated/list_level_menu_ac.h"
#include "ui/animator/generated/show_hide_left_right_ac.h"

namespace baselode {

// Recognises a horizontal swipe over the gallery: a drag shorter in time than maxTime whose horizontal distance
// is at least minDistance. Leftwards goes to the next category, rightwards to the previous one.
class SwipeListener : public engine::Component {
public:
    SwipeListener() = default;
    SwipeListener(const SwipeListener&) = default;

    // Set in the scene: screen pixels and seconds.
    float minDistance = 0.0f;
    // The limit is exclusive: with 0.5 a drag of 0.499 seconds counts and one of 0.5 seconds does
    // not.
    float maxTime = 0.0f;

    bool Enabled() const { return isEnabled_; }
    // Disabling also drops a drag in progress.
    void SetEnabled(bool enabled);

    void OnBeginDrag(const glm::vec2& position);
    void OnEndDrag(const glm::vec2& position);

private:
    std::int64_t beginDate_ = 0;  // local wall-clock time, in 100-nanosecond ticks
    glm::vec2 beginPosition_{0.0f};
    bool isEnabled_ = false;
    // Set by disabling and cleared only by the next drag that begins while enabled, so a dropped
    // drag stays dropped even if the listener is enabled again before the finger lifts.
    bool hasBeenCanceled_ = false;

    DI_INJECT(categoryController_)
    std::shared_ptr<ICategoryNavigation> categoryController_;
};

// Allows swipes only while the level list is shown and at rest: not dragged, not sliding, no tile or
// category-completed animation, no carousel or header animation, and no popup.
template <class TPopupType>
class SwipeListenerController final : public framework::AbstractController {
public:
    using Contracts = di::Contracts<>;

protected:
    // The lambdas capture this, so the subscriptions are collected in Disposable and must not
    // outlive the controller.
    void InitializeController() override {
        Disposable->Add(rx::From(levelList_->IsActive()).Subscribe([this](bool value) {
            levelListActive_ = value;
            UpdateSwipeListener();
        }));
        Disposable->Add(rx::From(levelList_->IsDragging()).Subscribe([this](bool value) {
            levelListDragging_ = value;
            UpdateSwipeListener();
        }));
        // Entering either hide state starts the transition, and the flag then stays set until one
        // of the shown states below is entered.
        for (const auto* entry : {&levelListAnimator_->BaseLayerHideLeftToRightEnterSubject,
                                  &levelListAnimator_->BaseLayerHideRightToLeftEnterSubject})
            Disposable->Add(entry->Subscribe([this](rx::Unit) { SetTransition(true); }));
        for (const auto* entry : {&levelListAnimator_->BaseLayerDummyTransitionShownEnterSubject,
                                  &levelListAnimator_->BaseLayerShownEnterSubject})
            Disposable->Add(entry->Subscribe([this](rx::Unit) { SetTransition(false); }));
        Disposable->Add(rx::From(playingLevelListItemAnimationStream_).Subscribe([this](bool playing) {
            levelItemAnimationPlaying_ = playing;
            UpdateSwipeListener();
        }));
        // The two state names are easy to swap: CompleteCategory raises the flag and
        // CategoryCompleted clears it.
        Disposable->Add(levelMenuAnimator_->BaseLayerCompleteCategoryEnterSubject.Subscribe([this](rx::Unit) {
            categoryCompletedPlaying_ = true;
            UpdateSwipeListener();
        }));
        Disposable->Add(levelMenuAnimator_->BaseLayerCategoryCompletedEnterSubject.Subscribe([this](rx::Unit) {
            categoryCompletedPlaying_ = false;
            UpdateSwipeListener();
        }));
        // The value is ignored because UpdateSwipeListener reads the carousel and the header
        // directly. These two subscriptions only say when to look again.
        Disposable->Add(rx::From(carousel_->IsPlayingAnimation()).Subscribe([this](bool) { UpdateSwipeListener(); }));
        Disposable->Add(
            rx::From(categoryList_->IsPlayingHeaderAnimation()).Subscribe([this](bool) { UpdateSwipeListener(); }));
        Disposable->Add(rx::From(popupController_->CurrentPopupState())
                            .Subscribe([this](const screens::PopupState<TPopupType>& state) {
                                // Any state but Closed blocks, so swipes are off while a popup
                                // opens or closes as well as while it is open.
                                popupDisplayed_ = state.TransitionState != screens::PopupTransitionState::Closed;
                                UpdateSwipeListener();
                            }));
    }

private:
    void SetTransition(bool running) {
        levelListTransitionRunning_ = running;
        UpdateSwipeListener();
    }

    // Tests every condition on each signal instead of undoing the last block, so overlapping
    // blocks may end in any order. If a popup closes while the list is still being dragged, the
    // listener stays disabled. Each call that ends in false also drops a drag in progress.
    void UpdateSwipeListener() {
        swipeListener_->SetEnabled(levelListActive_ && !levelListDragging_ && !levelListTransitionRunning_ &&
                                   !levelItemAnimationPlaying_ && !categoryCompletedPlaying_ &&
                                   !carousel_->IsPlayingAnimation()->Value() &&
                                   !categoryList_->IsPlayingHeaderAnimation()->Value() && !popupDisplayed_);
    }

    // The animator subjects only announce that a state was entered and the tile stream is not
    // replayed, so what they last said has to be remembered here. The starting values mean a
    // hidden list with nothing moving.
    bool levelListActive_ = false;
    bool levelListDragging_ = false;
    bool levelItemAnimationPlaying_ = false;
    bool levelListTransitionRunning_ = false;
    bool categoryCompletedPlaying_ = false;
    bool popupDisplayed_ = false;

    DI_INJECT(swipeListener_, levelList_, levelListAnimator_, levelMenuAnimator_, playingLevelListItemAnimationStream_,
              carousel_, categoryList_, popupController_)
    std::shared_ptr<SwipeListener> swipeListener_;
    std::shared_ptr<ILevelListState> levelList_;
    std::shared_ptr<ui::GeneratedEventDispatcher::ShowHideLeftRightAC::ShowHideLeftRightACDispatcher>
        levelListAnimator_;
    std::shared_ptr<ui::GeneratedEventDispatcher::ListLevelMenuAC::ListLevelMenuACDispatcher> levelMenuAnimator_;
    std::shared_ptr<IPlayingLevelListItemAnimationStream> playingLevelListItemAnimationStream_;
    std::shared_ptr<ICategoryCarouselState> carousel_;
    std::shared_ptr<ICategoryListEvents> categoryList_;
    std::shared_ptr<screens::IPopupController<TPopupType>> popupController_;
};

}  // namespace baselode
