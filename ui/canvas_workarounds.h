#pragma once

#include <memory>
#include <vector>

#include "platform/engine/animator.h"
#include "platform/engine/canvas.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_object.h"
#include "platform/rx/disposable.h"

namespace ui {

// Switches a behaviour off while the root canvas above it is off: on at once, off one frame later and only if
// the canvas is still off then.
class BasicWorkAround : public engine::Behaviour {
public:
    std::shared_ptr<engine::Canvas> RootCanvas() const { return rootCanvas_.Lock(); }

protected:
    BasicWorkAround() = default;
    BasicWorkAround(const BasicWorkAround& other) : engine::Behaviour(other), rootCanvas_(other.rootCanvas_) {}

    // The behaviour to switch; empty: nothing to do.
    virtual std::shared_ptr<engine::Behaviour> Behaviour() const = 0;
    virtual const char* ComponentName() const = 0;

    // Finds the root canvas, once: moving the object later does not change which canvas it follows.
    void Awake() override;
    // The engine has no notice of canvas changes above an object, so the hierarchy is watched each frame: any
    // object above it moved (its own parent or a farther one), or any canvas above it or its root canvas switched,
    // checks again.
    void Update() override;
    void OnDestroy() override;
    void RemapReferences(const engine::ReferenceMap& map) override { map.Remap(rootCanvas_); }

private:
    // Every object above this one, nearest first, the enabled flag of every canvas on the way, and that of the root
    // canvas it follows (which may no longer be on the way).
    struct Hierarchy {
        std::vector<const engine::SceneObject*> objects;
        std::vector<bool> canvasesEnabled;
        bool rootEnabled = false;
        bool operator==(const Hierarchy&) const = default;
    };
    Hierarchy Above() const;
    void Check();
    engine::Routine SwitchAfterOneFrame();

    engine::Ref<engine::Canvas> rootCanvas_;
    rx::Subscription routine_;
    Hierarchy watched_;
};

// Keeps the animator on its own object off while its canvas is off.
class AnimatorWorkAround : public BasicWorkAround {
public:
    AnimatorWorkAround() = default;
    AnimatorWorkAround(const AnimatorWorkAround& other) : BasicWorkAround(other), animator_(other.animator_) {}

    std::shared_ptr<engine::Animator> GetAnimator() const { return animator_.Lock(); }

protected:
    void Awake() override;
    std::shared_ptr<engine::Behaviour> Behaviour() const override { return animator_.Lock(); }
    const char* ComponentName() const override { return "AnimatorWorkAround"; }
    void RemapReferences(const engine::ReferenceMap& map) override {
        BasicWorkAround::RemapReferences(map);
        map.Remap(animator_);
    }

private:
    engine::Ref<engine::Animator> animator_;
};

}  // namespace ui
