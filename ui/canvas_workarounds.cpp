#include "ui/canvas_workarounds.h"

#include <utility>

#include "framework/exceptions.h"
#include "framework/safe_area_layout.h"
#include "ui/scene_reference.h"

namespace ui {

BasicWorkAround::Hierarchy BasicWorkAround::Above() const {
    Hierarchy hierarchy;
    for (const engine::SceneObject* object = Owner().Parent(); object != nullptr; object = object->Parent())
        hierarchy.objects.push_back(object);
    for (const auto& canvas : GetComponentsInParent<engine::Canvas>(true))
        hierarchy.canvasesEnabled.push_back(canvas->Enabled());
    const auto root = rootCanvas.Lock();
    hierarchy.rootEnabled = root && root->Enabled();
    return hierarchy;
}

void BasicWorkAround::Awake() {
    rootCanvas = framework::FindRootCanvas(*this);
    if (!rootCanvas)
        throw framework::MissingSceneReferenceException(ComponentName(), OwnerName(*this), "rootCanvas");
    watched = Above();
    if (IsActiveAndEnabled())
        Check();
}

void BasicWorkAround::Update() {
    Hierarchy now = Above();
    if (now == watched)
        return;
    watched = std::move(now);
    Check();
}

void BasicWorkAround::Check() {
    const auto behaviour = Behaviour();
    const auto root = rootCanvas.Lock();
    if (!behaviour || !root)
        return;
    if (routine)
        routine->Dispose();
    routine.reset();
    if (!IsActiveAndEnabled())
        return;
    if (root->Enabled())
        behaviour->SetEnabled(true);
    else
        routine = StartRoutine(SwitchAfterOneFrame());
}

engine::Routine BasicWorkAround::SwitchAfterOneFrame() {
    co_await engine::WaitForNextFrame();
    const auto behaviour = Behaviour();
    const auto root = rootCanvas.Lock();
    if (behaviour && root)
        behaviour->SetEnabled(root->Enabled());
}

void BasicWorkAround::OnDestroy() {
    if (routine)
        routine->Dispose();
    routine.reset();
}

void AnimatorWorkAround::Awake() {
    animator = GetComponent<engine::Animator>();
    BasicWorkAround::Awake();
}

}  // namespace ui
