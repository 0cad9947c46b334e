#pragma once

#include <memory>

#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/subject.h"

// What the gallery's model reads of its views: the category list, the carousel and the level list each answer
// one of these, so that the model does not depend on how they are drawn.

namespace baselode {

class ICategoryListEvents {
public:
    virtual ~ICategoryListEvents() = default;
    // A category row was tapped.
    virtual rx::Observable<rx::Unit> ClickOnCategory() const = 0;
    // A return to the category list was asked for, by the header's back button or the back key.
    virtual rx::Observable<rx::Unit> ClickOnBackButton() const = 0;
    // The header row's change animation runs.
    virtual std::shared_ptr<rx::IReadOnlyReactiveProperty<bool>> IsPlayingHeaderAnimation() const = 0;
};

class ICategoryCarouselState {
public:
    virtual ~ICategoryCarouselState() = default;
    // The strip slides in, out, or to a new category.
    virtual std::shared_ptr<rx::IReadOnlyReactiveProperty<bool>> IsPlayingAnimation() const = 0;
};

class ILevelListState {
public:
    virtual ~ILevelListState() = default;
    // Between the level list's fade-in and its fade-out.
    virtual std::shared_ptr<rx::IReadOnlyReactiveProperty<bool>> IsActive() const = 0;
    // The player is dragging the level list.
    virtual std::shared_ptr<rx::IReadOnlyReactiveProperty<bool>> IsDragging() const = 0;
};

// What the category list asks of the level list at selection and at return.
class ILevelListFade {
public:
    virtual ~ILevelListFade() = default;
    virtual void ShowFadeIn() = 0;
    virtual void HideFadeOut() = 0;
};

}  // namespace baselode
