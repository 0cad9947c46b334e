/*
 * Fits user-interface canvases to the screen and answers what groups and masks do to the elements
 * below them. Everything that changes a canvas's layout ends in Place, which rewrites the
 * rectangle of a root canvas from the screen size, the scale factor and, if there is one, the
 * camera. A scaler works out the scale factor and pushes it into the canvas on its own object,
 * which places that canvas at once. Group values are not cached but gathered by climbing the
 * parents on each query, and masks do their tests in their own local space.
 */
#include "platform/engine/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/camera.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/screen.h"

namespace engine {

namespace {

// Every active, enabled group on the element and above it, nearest first, up to one that ignores its parents.
template <class TVisit>
void VisitGroups(const SceneObject& element, TVisit visit) {
    for (const SceneObject* object = &element; object != nullptr; object = object->Parent()) {
        bool stop = false;
        for (const auto& group : object->GetComponents<CanvasGroup>()) {
            if (!group->IsActiveAndEnabled())
                continue;
            visit(*group);
            // The object's remaining groups are still visited; the climb ends only after the inner
            // loop. A switched-off group was skipped above, so its ignore flag has no effect
            // either.
            stop = stop || group->IgnoreParentGroups();
        }
        if (stop)
            return;
    }
}

}  // namespace

// --- Canvas ----------------------------------------------------------------------------------------------------

void Canvas::OnAttached() {
    Owner().AddComponent<RectTransform>();
}

void Canvas::SetRenderMode(RenderMode mode) {
    renderMode_ = mode;
    // Switching to world space leaves the rectangle as it was last placed, because Place returns
    // early there.
    Place();
}

void Canvas::SetWorldCamera(const std::shared_ptr<Camera>& camera) {
    worldCamera_ = camera;
    Place();
}

void Canvas::SetPlaneDistance(float distance) {
    planeDistance_ = distance;
    Place();
}

void Canvas::SetScaleFactor(float scale) {
    scaleFactor_ = scale;
    Place();
}

bool Canvas::IsRootCanvas() const {
    for (const SceneObject* object = Owner().Parent(); object != nullptr; object = object->Parent()) {
        if (object->GetComponent<Canvas>())
            return false;
    }
    return true;
}

Canvas& Canvas::RootCanvas() {
    Canvas* root = this;
    for (const SceneObject* object = Owner().Parent(); object != nullptr; object = object->Parent()) {
        // Goes on to the top rather than stopping at the first hit, so the last canvas found wins.
        if (auto canvas = object->GetComponent<Canvas>())
            root = canvas.get();
    }
    return *root;
}

void Canvas::Place() {
    if (IsDestroyed() || renderMode_ == RenderMode::WorldSpace || !IsRootCanvas())
        return;
    std::shared_ptr<RectTransform> rect = Owner().GetRectTransform();
    if (!rect)
        return;
    const float width = static_cast<float>(Screen::Width());
    const float height = static_cast<float>(Screen::Height());
    // Both anchors in one point make the size delta the full size, whatever the parent's size is.
    rect->SetAnchorMin(glm::vec2(0.0f));
    rect->SetAnchorMax(glm::vec2(0.0f));
    rect->SetPivot(glm::vec2(0.5f));
    // In canvas units: 1080 x 2340 pixels at scale 1.21875 give about 886 x 1920. The scale factor
    // must not be zero.
    rect->SetSizeDelta(glm::vec2(width / scaleFactor_, height / scaleFactor_));

    std::shared_ptr<Camera> camera = renderMode_ == RenderMode::ScreenSpaceCamera ? worldCamera_.Lock() : nullptr;
    if (!camera) {
        rect->SetLocalScale(glm::vec3(scaleFactor_));
        rect->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        // With the pivot in the centre this puts the lower left corner at the origin, so world x
        // and y equal screen pixels, which RectTransformUtility relies on when it is given no
        // camera.
        rect->SetPosition(glm::vec3(width / 2.0f, height / 2.0f, 0.0f));
        return;
    }
    const Transform& view = camera->GetTransform();
    const float viewHeight = camera->Orthographic()
                                 ? 2.0f * camera->OrthographicSize()
                                 : 2.0f * planeDistance_ * std::tan(glm::radians(camera->FieldOfView()) / 2.0f);
    // Size times scale gives viewHeight, as the scale factor cancels out: with orthographic size 5
    // and scale factor 1, 2340 units * (10 / 2340) = 10 world units.
    rect->SetLocalScale(glm::vec3(viewHeight * scaleFactor_ / height));
    rect->SetRotation(view.Rotation());
    rect->SetPosition(view.Position() + view.Forward() * planeDistance_);
}

void Canvas::ForceUpdateCanvases() {
    SceneManager* manager = SceneManager::TryCurrent();
    if (manager == nullptr)
        return;
    // Scalers go first, so the canvases below are placed with fresh scale factors. Handle does not
    // check the enabled state itself, hence the test here.
    for (const auto& scaler : manager->FindObjectsOfType<CanvasScaler>()) {
        if (scaler->IsActiveAndEnabled())
            scaler->Handle();
    }
    for (const auto& canvas : manager->FindObjectsOfType<Canvas>())
        canvas->Place();
}

// --- CanvasScaler ----------------------------------------------------------------------------------------------

float CanvasScaler::ComputeScaleFactor() const {
    if (scaleMode_ == ScaleMode::ConstantPixelSize)
        return scaleFactor_;
    const float width = static_cast<float>(Screen::Width());
    const float height = static_cast<float>(Screen::Height());
    switch (matchMode_) {
        case ScreenMatchMode::MatchWidthOrHeight: {
            // Blending on a logarithmic scale keeps equal steps of the weight equal ratios of the scale.
            const float logWidth = std::log2(width / referenceResolution_.x);
            const float logHeight = std::log2(height / referenceResolution_.y);
            // For a 1080 x 2340 screen, a 1080 x 1920 reference and weight 0.5, the logarithms are
            // 0 and 0.285, and 2 to the power 0.143 is about 1.104.
            const float weight = std::clamp(match_, 0.0f, 1.0f);
            return std::pow(2.0f, logWidth + (logHeight - logWidth) * weight);
        }
        case ScreenMatchMode::Expand:
            // The smaller ratio keeps the canvas at least as large as the reference on both axes;
            // the larger one in Shrink keeps it at most as large.
            return std::min(width / referenceResolution_.x, height / referenceResolution_.y);
        case ScreenMatchMode::Shrink:
            return std::max(width / referenceResolution_.x, height / referenceResolution_.y);
    }
    // Reached only by a value outside the enum, since each case returns.
    return 1.0f;
}

void CanvasScaler::Handle() {
    std::shared_ptr<Canvas> canvas = GetComponent<Canvas>();
    if (!canvas || !canvas->IsRootCanvas())
        return;
    canvas->SetReferencePixelsPerUnit(referencePixelsPerUnit_);
    canvas->SetScaleFactor(ComputeScaleFactor());
}

void CanvasScaler::OnDisable() {
    if (std::shared_ptr<Canvas> canvas = GetComponent<Canvas>()) {
        // Puts back the values a canvas starts with, on a nested canvas too, which Handle would
        // skip.
        canvas->SetScaleFactor(1.0f);
        canvas->SetReferencePixelsPerUnit(100.0f);
    }
}

// --- CanvasGroup -----------------------------------------------------------------------------------------------

void CanvasGroup::SetAlpha(float alpha) {
    alpha_ = std::clamp(alpha, 0.0f, 1.0f);
}

float CanvasGroup::EffectiveAlpha(const SceneObject& element) {
    float alpha = 1.0f;
    VisitGroups(element, [&alpha](const CanvasGroup& group) { alpha *= group.Alpha(); });
    return alpha;
}

bool CanvasGroup::EffectiveInteractable(const SceneObject& element) {
    bool interactable = true;
    VisitGroups(element,
                [&interactable](const CanvasGroup& group) { interactable = interactable && group.Interactable(); });
    return interactable;
}

bool CanvasGroup::EffectiveBlocksRaycasts(const SceneObject& element) {
    bool blocks = true;
    VisitGroups(element, [&blocks](const CanvasGroup& group) { blocks = blocks && group.BlocksRaycasts(); });
    return blocks;
}

// --- RectMask2D ------------------------------------------------------------------------------------------------

void RectMask2D::OnAttached() {
    // The methods below dereference GetRectTransform() without a check and rely on this.
    Owner().AddComponent<RectTransform>();
}

bool RectMask2D::IsRaycastLocationValid(const glm::vec2& screenPoint, const Camera* eventCamera) const {
    // Only this pointer test looks at the enabled state; the geometric tests below answer for a
    // switched-off mask too.
    if (!IsActiveAndEnabled())
        return true;
    return RectTransformUtility::RectangleContainsScreenPoint(*Owner().GetRectTransform(), screenPoint, eventCamera);
}

bool RectMask2D::ContainsWorldPoint(const glm::vec3& world) const {
    const RectTransform& mask = *Owner().GetRectTransform();
    // Dropping the local z projects the point straight onto the mask's plane.
    const glm::vec3 local = mask.InverseTransformPoint(world);
    return mask.GetRect().Contains(glm::vec2(local.x, local.y));
}

bool RectMask2D::ContainsRect(const RectTransform& rect) const {
    const auto corners = rect.GetWorldCorners();
    return std::all_of(corners.begin(), corners.end(),
                       [this](const glm::vec3& corner) { return ContainsWorldPoint(corner); });
}

bool RectMask2D::OverlapsRect(const RectTransform& rect) const {
    const RectTransform& mask = *Owner().GetRectTransform();
    glm::vec2 lower(0.0f);
    glm::vec2 upper(0.0f);
    bool first = true;
    for (const glm::vec3& corner : rect.GetWorldCorners()) {
        const glm::vec3 local = mask.InverseTransformPoint(corner);
        const glm::vec2 point(local.x, local.y);
        // The first corner seeds the bounds; starting from (0, 0) would pull the mask's pivot into
        // them. A turned rectangle is judged by its bounding box in the mask's space.
        lower = first ? point : glm::min(lower, point);
        upper = first ? point : glm::max(upper, point);
        first = false;
    }
    return mask.GetRect().Overlaps(Rect::MinMax(lower.x, lower.y, upper.x, upper.y));
}

}  // namespace engine
