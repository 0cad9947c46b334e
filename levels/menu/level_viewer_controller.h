/*
 * Drives the level screen's 3D viewer and its back layer from two streams, the last clicked level
 * and the menu state. A click on a completed level replaces the sculpture under the container and
 * grows it in, while the menu state resets the orbit and switches the camera on, or shrinks the
 * container and puts the sculpture away. Both paths change the container's scale and the current
 * copy, so showing and closing stop the running tweens first. The two smaller controllers follow
 * the same level screen for the back canvas, the back camera and the back animation root.
 */
#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "contracts/levels/assets_service.h"
#include "contracts/levels/level_clicked_info.h"
#include "contracts/screens/menu_state.h"
#include "contracts/screens/menu_state_streams.h"
#include "framework/abstract_controller.h"
#include "framework/optional.h"
#include "levels/menu/menu_resources.h"
#include "platform/di/injection.h"
#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "platform/engine/log.h"
#include "platform/engine/material.h"
#include "platform/engine/mesh.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/operators.h"
#include "platform/tween/shortcuts.h"
#include "platform/tween/tween.h"
#include "screens/state/menu_animation_root_controllers.h"
#include "ui/camera/camera_orbit_script.h"

namespace levels {

// Shows a completed level's sculpture in the level screen's viewer: its own copy, with the viewer's material and
// the level's texture, growing in after a short wait; and puts it away when the level screen stops being open.
template <class TLevelConfigData>
class LevelViewerController final : public framework::AbstractController {
public:
    static constexpr const char* ContainerId = "LevelMenu/Container";
    // Two injected members of different types use this id, the camera and its orbit script, so
    // both have to be bound under it.
    static constexpr const char* CameraId = "LevelMenu/Camera3D";
    static constexpr const char* MaterialId = "LevelMenu/Material";
    static constexpr const char* ViewerLayer = "Viewer";

    // The copy shown now, if any.
    std::shared_ptr<engine::SceneObject> CurrentObject() const {
        // The viewer keeps a reference and not ownership, so callers must be ready for null.
        return currentGO_.HasValue ? currentGO_.Value.Lock() : nullptr;
    }

protected:
    void InitializeController() override {
        Disposable->Add(
            rx::From(levelClickedController_->LastClickedLevel())
                .Where([](const LevelClickedInfo<TLevelConfigData>& info) {
                    // The null test is what lets the subscriber dereference the configuration. It
                    // also drops an initial click value that carries no level.
                    return info.ClickedLevelIntent == ClickedLevelIntent::LevelIsCompleted &&
                           info.LevelConfiguration != nullptr;
                })
                .Subscribe([this](const LevelClickedInfo<TLevelConfigData>& info) { Show(*info.LevelConfiguration); }));
        // DistinctUntilChanged keeps further states with the same answer from resetting the orbit
        // or restarting the shrink. The first state still passes, so a menu that starts elsewhere
        // runs Close once.
        Disposable->Add(
            rx::From(menuStateStream_)
                .Select([](const screens::MenuState& state) { return state.IsOpen(screens::MenuType::LevelMenu); })
                .DistinctUntilChanged()
                .Subscribe([this](bool open) { open ? Open() : Close(); }));
    }

private:
    static int MainTexP3() {
        static const int id = engine::MaterialProperty::PropertyToID("_MainTexP3");
        return id;
    }

    // Stopping the tweens has to come first: a shrink still running from Close puts the current
    // copy away when it is killed, and doing that later would destroy the new copy instead.
    void Show(const data::ILevelConfiguration<TLevelConfigData>& level) {
        StopTweens();
        // The container is hidden at once, so the copy does not appear at full size during the
        // wait before it grows. If no sculpture is found, the container stays at zero.
        container_->SetLocalScale(glm::vec3(0.0f));
        // The previous copy goes: one sculpture in the viewer at a time.
        DestroyCurrent();
        const auto original = assetsService_->GetLevelObject(level);
        if (!original) {
            engine::Log::Error("LevelViewerController - level " + level.Id() + " has no sculpture to show");
            return;
        }
        // The copy is a child of the container, so scaling the container scales the sculpture, and
        // the material and layer changes below are made on the copy's objects.
        const auto copy = engine::Instantiate(*original, &container_->Owner());
        // A negative index means that no layer has this name; the copy then keeps the layers it
        // came with.
        const int layer = engine::LayerMask::NameToLayer(ViewerLayer);
        if (layer >= 0)
            SetLayerRecursively(*copy, layer);
        // Recorded before the renderer and mesh checks, so a copy that lacks either one is still
        // shown and still destroyed later.
        currentGO_ = framework::Optionals::Of(engine::Ref<engine::SceneObject>(copy));
        const auto renderer = copy->template GetComponentInChildren<engine::MeshRenderer>(true);
        if (!renderer) {
            engine::Log::Error("LevelViewerController - the sculpture of " + level.Id() + " has no mesh renderer");
        } else {
            // The viewer's material goes on before GetMaterial is called, so that the flag and the
            // texture below land on the material this renderer now uses.
            renderer->SetSharedMaterial(material_);
            const auto material = renderer->GetMaterial();
            std::shared_ptr<engine::Texture2D> texture;
            // The flag and the texture source change together. A level with its own UVs sets 1 and
            // takes the texture from the assets service; one without, naming "wood", sets 0 and
            // loads "wood" from the menu resources, or gets no texture when those are not bound.
            if (level.LevelConfigData().WithUvAndTexture) {
                material->SetFloat("_UseLegacyUV", 1.0f);
                texture = assetsService_->GetLevelTexture(level);
            } else {
                material->SetFloat("_UseLegacyUV", 0.0f);
                texture = resources_ ? resources_->LoadTexture(level.LevelConfigData().TextureName) : nullptr;
            }
            material->SetTexture(MainTexP3(), texture);
        }
        if (const auto filter = copy->template GetComponentInChildren<engine::MeshFilter>(true)) {
            const auto mesh = filter->GetMesh();
            // The second UV channel needs one entry per vertex, so a mesh of three vertices gets
            // three pairs of (1, 1).
            const std::vector<glm::vec2> uv2(static_cast<std::size_t>(mesh->VertexCount()), glm::vec2(1.0f, 1.0f));
            mesh->SetUv2(uv2);
            filter->SetMesh(mesh);
        } else {
            engine::Log::Error("LevelViewerController - the sculpture of " + level.Id() + " has no mesh holder");
        }
        // The scale runs from 0 to 1 and is complete 0.7 seconds after the click: 0.2 of waiting
        // and 0.5 of growing.
        grow_ = tween::MakeSequence().AppendInterval(0.2f).Append(tween::Scale(container_, 1.0f, 0.5f));
    }

    void StopTweens() {
        // The sequence is killed through its handle. The shrink from Close is not kept in a field,
        // so the kill by target below is what reaches it.
        if (grow_)
            grow_.Kill();
        grow_ = tween::Sequence{};
        tween::Tweens::Instance().Kill(container_.get());
    }

    void Open() {
        // The reset comes before the zoom, since the other way round it would undo it.
        orbit_->InitPosition();
        orbit_->Rotate(0.0f, 0.0f, 0.3f);
        if (camera_)
            camera_->SetEnabled(true);
    }

    void Close() {
        StopTweens();
        // The camera and the copy stay until the shrink ends, so that it can be seen. The same
        // action is attached to completion and to a kill, so an interrupted shrink cleans up too;
        // a second run finds no current copy to destroy.
        const auto putAway = [this] {
            if (camera_)
                camera_->SetEnabled(false);
            DestroyCurrent();
        };
        (void)tween::Scale(container_, 0.0f, 0.2f).OnComplete(putAway).OnKill(putAway);
    }

    void DestroyCurrent() {
        if (const auto current = CurrentObject())
            engine::Destroy(*current);
        currentGO_ = {};
    }

    // A layer belongs to a single object, so the whole tree is walked; the mesh may sit on a
    // child.
    static void SetLayerRecursively(engine::SceneObject& object, int layer) {
        object.SetLayer(layer);
        for (const auto& child : object.Children())
            SetLayerRecursively(*child, layer);
    }

    framework::Optional<engine::Ref<engine::SceneObject>> currentGO_;
    // The pending wait and growth, empty after StopTweens.
    tween::Sequence grow_;

    // The menu resources are the one optional dependency here, which is why Show tests them for
    // null before loading a texture.
    DI_INJECT(assetsService_, levelClickedController_, menuStateStream_, di::WithId(container_, ContainerId),
              di::WithId(camera_, CameraId), di::WithId(orbit_, CameraId), di::WithId(material_, MaterialId),
              di::Optional(resources_))
    std::shared_ptr<IAssetsService<TLevelConfigData>> assetsService_;
    std::shared_ptr<ILevelClickedController<TLevelConfigData>> levelClickedController_;
    std::shared_ptr<screens::ICurrentMenuStateStream> menuStateStream_;
    std::shared_ptr<engine::Transform> container_;
    std::shared_ptr<engine::Camera> camera_;
    // The orbit component on the camera's object.
    std::shared_ptr<ui::CameraOrbitScript> orbit_;
    std::shared_ptr<engine::MeshMaterial> material_;
    std::shared_ptr<IMenuResources> resources_;
};

// The level screen's back layer: its canvas and camera are on exactly while the level screen is visible.
class LevelMenuBackgroundVisibilityController final : public framework::AbstractController {
protected:
    void InitializeController() override {
        Disposable->Add(rx::From(menuStateStream_).Subscribe([this](const screens::MenuState& state) {
            // Asks IsVisible, where the viewer's camera follows IsOpen, so the two cameras answer
            // to separate conditions.
            const bool visible = state.IsVisible(screens::MenuType::LevelMenu);
            backCanvas_->SetEnabled(visible);
            backCamera_->SetEnabled(visible);
        }));
    }

private:
    DI_INJECT(di::WithId(backCanvas_, "LevelMenu/BackCanvas"), di::WithId(backCamera_, "LevelMenu/BackCamera"),
              menuStateStream_)
    std::shared_ptr<engine::Canvas> backCanvas_;
    std::shared_ptr<engine::Camera> backCamera_;
    std::shared_ptr<screens::ICurrentMenuStateStream> menuStateStream_;
};

// The level screen's back root follows the level screen's changes.
class LevelMenuAnimationBackRootController final : public screens::AbstractMenuAnimationRootController {
protected:
    // This class only supplies the receiver and the menu type; the reaction to menu changes lives
    // in the base class.
    std::shared_ptr<ShowHideACReceiver> GetShowHideReceiver() override { return showHideAcReceiver_; }
    screens::MenuType GetMenuType() const override { return screens::MenuType::LevelMenu; }

private:
    DI_INJECT_WITH_BASE(screens::AbstractMenuAnimationRootController,
                        di::WithId(showHideAcReceiver_, "LevelMenu/AnimationRootBack"))
    std::shared_ptr<ShowHideACReceiver> showHideAcReceiver_;
};

}  // namespace levels
