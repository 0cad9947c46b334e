/*
 * Writes progress numbers and ratios onto the gallery's header widgets and slides the
 * all-categories header on request. Engine references are weak here: each use locks the reference
 * first and skips the work when nothing comes back, so a destroyed widget is left out quietly.
 * Subscriptions go into Disposable, which ties them to the controller.
 */
#include "template/gallery/gallery_headers.h"

#include <chrono>

#include <glm/glm.hpp>

#include "platform/engine/clock.h"
#include "platform/engine/scene_object.h"
#include "platform/tween/shortcuts.h"
#include "platform/tween/tween.h"

namespace baselode {

void CategoryMenuHeaderView::ShowProgress(std::size_t saved, std::size_t total) {
    // A catalogue without levels has no ratio; the bar then stays as it is.
    if (const auto bar = ProgressBar.Lock(); bar && total > 0)
        bar->Owner().GetTransform().SetLocalScale(
            glm::vec3(static_cast<float>(saved) / static_cast<float>(total), 1.0f, 1.0f));
    if (const auto text = Completion.Lock())
        text->SetText(fmt::format("{}/{}", saved, total));
}

void CategoryMenuHeaderView::RemapReferences(const engine::ReferenceMap& map) {
    map.Remap(Root);
    map.Remap(Completion);
    map.Remap(ProgressBar);
}

void GalleryHeaderController::InitializeController() {
    // Each request starts its own slide; a running one is not stopped.
    Disposable->Add(rx::From(wantToHideStream_).Subscribe([this](rx::Unit) {
        // The slide distance is the header's own height, read at request time: a height of 120
        // moves it to y = 120, and showing brings it back to 0.
        if (const auto root = header_->Root.Lock())
            (void)tween::AnchorPosY(root, root->GetRect().height, SlideDuration);
    }));
    Disposable->Add(rx::From(wantToShowStream_).Subscribe([this](rx::Unit) {
        if (const auto root = header_->Root.Lock())
            (void)tween::AnchorPosY(root, 0.0f, SlideDuration);
    }));
}

void LevelMenuExposer::RemapReferences(const engine::ReferenceMap& map) {
    map.Remap(CategoryName);
    map.Remap(ProgressionText);
    map.Remap(Progressionbar);
}

void LevelMenuHeaderProgressionAnimationScript::Animate(float target) {
    const auto bar = ProgressBarTransform.Lock();
    if (!bar)
        return;
    tween::Sequence sequence = tween::MakeSequence();
    // The tween is given just the end value, so it starts from whatever scale the bar has by then.
    sequence.Append(tween::ScaleX(bar, target, AnimationDuration));
    (void)sequence;
}

void LevelMenuHeaderProgressionAnimationScript::RemapReferences(const engine::ReferenceMap& map) {
    map.Remap(ProgressBarTransform);
}

void CategoryCompletedAnimationExposer::RemapReferences(const engine::ReferenceMap& map) {
    map.Remap(CongratulationText);
}

std::uint32_t ClockSeed() {
    // The cast keeps the low 32 bits of the tick count, which are the ones that change quickly.
    return static_cast<std::uint32_t>(engine::WallClock::UtcNow().time_since_epoch().count());
}

void SetBarScale(const engine::Ref<engine::Image>& bar, float ratio) {
    if (const auto image = bar.Lock()) {
        auto& transform = image->Owner().GetTransform();
        // Height and depth scale are kept as they are, unlike in ShowProgress, which sets both to
        // 1.
        const glm::vec3 scale = transform.LocalScale();
        transform.SetLocalScale(glm::vec3(ratio, scale.y, scale.z));
    }
}

}  // namespace baselode
