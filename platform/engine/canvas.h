#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "platform/engine/camera.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/rect.h"

namespace engine {

class RectTransform;
class SceneObject;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

// The root of a user-interface tree. A root canvas drawn over the screen (or through a camera) places its own
// rectangle: it covers the whole screen, its size is the screen's in pixels divided by the scale factor, and its
// scale makes one canvas unit that many pixels (or the matching world length in front of the camera). A canvas
// gives its object a RectTransform.
class Canvas final : public Behaviour {
public:
    Canvas() = default;
    Canvas(const Canvas&) = default;

    RenderMode GetRenderMode() const { return renderMode_; }
    void SetRenderMode(RenderMode mode);
    // The camera of a camera canvas; without one the canvas is drawn over the screen.
    std::shared_ptr<Camera> WorldCamera() const { return worldCamera_.Lock(); }
    void SetWorldCamera(const std::shared_ptr<Camera>& camera);
    // How far in front of its camera a camera canvas lies.
    float PlaneDistance() const { return planeDistance_; }
    void SetPlaneDistance(float distance);
    float ScaleFactor() const { return scaleFactor_; }
    void SetScaleFactor(float scale);
    float ReferencePixelsPerUnit() const { return referencePixelsPerUnit_; }
    void SetReferencePixelsPerUnit(float pixelsPerUnit) { referencePixelsPerUnit_ = pixelsPerUnit; }

    // No canvas lies above it.
    bool IsRootCanvas() const;
    // The topmost canvas among this one and those above it.
    Canvas& RootCanvas();

    // Applies every live canvas scaler, then places every live root canvas, now rather than in the next frame.
    static void ForceUpdateCanvases();

protected:
    void OnAttached() override;
    void OnEnable() override { Place(); }
    void Update() override { Place(); }
    void RemapReferences(const ReferenceMap& map) override { map.Remap(worldCamera_); }

private:
    friend class CanvasScaler;
    // Fits a root canvas's rectangle to the screen or to its camera's view.
    void Place();

    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera_;
    float planeDistance_ = 100.0f;
    float scaleFactor_ = 1.0f;
    float referencePixelsPerUnit_ = 100.0f;
};

// Sets the scale factor of the canvas on its object, every frame, from the screen size.
class CanvasScaler final : public Behaviour {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    CanvasScaler() = default;
    CanvasScaler(const CanvasScaler&) = default;

    ScaleMode UiScaleMode() const { return scaleMode_; }
    void SetUiScaleMode(ScaleMode mode) { scaleMode_ = mode; }
    // The constant pixel size mode's scale.
    float ScaleFactor() const { return scaleFactor_; }
    void SetScaleFactor(float scale) { scaleFactor_ = scale; }
    // The screen size the layout was made for.
    glm::vec2 ReferenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(const glm::vec2& resolution) { referenceResolution_ = resolution; }
    ScreenMatchMode GetScreenMatchMode() const { return matchMode_; }
    void SetScreenMatchMode(ScreenMatchMode mode) { matchMode_ = mode; }
    // 0 follows the width, 1 the height, in between a blend on a logarithmic scale.
    float MatchWidthOrHeight() const { return match_; }
    void SetMatchWidthOrHeight(float match) { match_ = match; }
    float ReferencePixelsPerUnit() const { return referencePixelsPerUnit_; }
    void SetReferencePixelsPerUnit(float pixelsPerUnit) { referencePixelsPerUnit_ = pixelsPerUnit; }

    // The scale factor for the current screen.
    float ComputeScaleFactor() const;
    // Gives the canvas its scale factor and pixels per unit now.
    void Handle();

protected:
    void OnEnable() override { Handle(); }
    void Update() override { Handle(); }
    void OnDisable() override;

private:
    ScaleMode scaleMode_ = ScaleMode::ConstantPixelSize;
    float scaleFactor_ = 1.0f;
    glm::vec2 referenceResolution_ = glm::vec2(800.0f, 600.0f);
    ScreenMatchMode matchMode_ = ScreenMatchMode::MatchWidthOrHeight;
    float match_ = 0.0f;
    float referencePixelsPerUnit_ = 100.0f;
};

// Fades and locks a user-interface subtree. The effective values of an element combine every active, enabled
// group on it and above it: alphas multiply, interactable and blocksRaycasts must all hold; a group that ignores
// parent groups ends the climb.
class CanvasGroup final : public Behaviour {
public:
    CanvasGroup() = default;
    CanvasGroup(const CanvasGroup&) = default;

    float Alpha() const { return alpha_; }
    // Kept within 0 to 1.
    void SetAlpha(float alpha);
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }
    bool BlocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool blocks) { blocksRaycasts_ = blocks; }
    bool IgnoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool ignore) { ignoreParentGroups_ = ignore; }

    static float EffectiveAlpha(const SceneObject& element);
    static bool EffectiveInteractable(const SceneObject& element);
    static bool EffectiveBlocksRaycasts(const SceneObject& element);

private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

// A rectangular clipping mask: what lies outside its object's rectangle is not shown and not hit.
class RectMask2D final : public Behaviour {
public:
    RectMask2D() = default;
    RectMask2D(const RectMask2D&) = default;

    // Whether a pointer at the screen point may hit what the mask holds; always true while it is switched off.
    bool IsRaycastLocationValid(const glm::vec2& screenPoint, const Camera* eventCamera) const;
    // Whether a world point, brought into the mask's plane, lies inside its rectangle (edges included).
    bool ContainsWorldPoint(const glm::vec3& world) const;
    // Whether every corner of the rectangle lies inside the mask.
    bool ContainsRect(const RectTransform& rect) const;
    // Whether the rectangle shares area with the mask (measured in the mask's plane).
    bool OverlapsRect(const RectTransform& rect) const;

protected:
    void OnAttached() override;
};

}  // namespace engine
