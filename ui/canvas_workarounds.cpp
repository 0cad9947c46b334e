/*
 * Makes a behaviour follow its root canvas by comparing snapshots of the hierarchy. Awake finds
 * the canvas and takes the first snapshot; Update takes a new one each frame and calls Check only
 * when it differs. Check switches on directly or starts a routine that waits a frame, with
 * routine_ holding at most one pending switch.
 */
#include "ui/canvas_workarounds.h"

#include <utility>

#include "framework/exceptions.h"
#include "framework/safe_area_layout.h"
#include "ui/scene_reference.h"

namespace ui {

BasicWorkAround::Hierarchy BasicWorkAround::Above() const {
    Hierarchy hierarchy;
    // The stored pointers are only compared, never followed, so a snapshot may outlast its
    // objects.
    for (const engine::SceneObject* object = Owner().Parent(); object != nullptr; object = object->Parent())
        hierarchy.objects.push_back(object);
    for (const auto& canvas : GetComponentsInParent<engine::Canvas>(true))
        hierarchy.canvasesEnabled.push_back(canvas->Enabled());
    const auto root = rootCanvas_.Lock();
    hierarchy.rootEnabled = root && root->Enabled();
    return hierarchy;
}

void BasicWorkAround::Awake() {
    rootCanvas_ = framework::FindRootCanvas(*this);
    if (!rootCanvas_)
        throw framework::MissingSceneReferenceException(ComponentName(), OwnerName(*this), "rootCanvas");
    watched_ = Above();
    if (IsActiveAndEnabled())
        Check();
}

void BasicWorkAround::Update() {
    Hierarchy now = Above();
    if (now == watched_)
        return;
    watched_ = std::move(now);
    Check();
}

void BasicWorkAround::Check() {
    const auto behaviour = Behaviour();
    const auto root = rootCanvas_.Lock();
    if (!behaviour || !root)
        return;
    // Cancels a pending switch first, so repeated changes do not pile up routines.
    if (routine_)
        routine_->Dispose();
    routine_.reset();
    if (!IsActiveAndEnabled())
        return;
    if (root->Enabled())
        behaviour->SetEnabled(true);
    else
        routine_ = StartRoutine(SwitchAfterOneFrame());
}

engine::Routine BasicWorkAround::SwitchAfterOneFrame() {
    co_await engine::WaitForNextFrame();
    // Locked again after the wait, because either object may have gone in the meantime.
    const auto behaviour = Behaviour();
    const auto root = rootCanvas_.Lock();
    if (behaviour && root)
        behaviour->SetEnabled(root->Enabled());
}

void BasicWorkAround::OnDestroy() {
    if (routine_)
        routine_->Dispose();
    routine_.reset();
}

void AnimatorWorkAround::Awake() {
    // Must come before the base Awake, whose Check returns early without an animator and would not
    // run again until the hierarchy changes.
    animator_ = GetComponent<engine::Animator>();
    BasicWorkAround::Awake();
}

}  // namespace ui
