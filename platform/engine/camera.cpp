/*
 * Converts points between world, viewport and screen space and casts screen points onto
 * user-interface rectangles. The world and viewport conversions hold the projection math and must
 * stay inverses of each other; the screen versions only rescale by the pixel size, and rays are
 * built from them. The rectangle helpers form a chain from ray to plane hit to local point to
 * containment test, and a miss at the plane is handed down that chain.
 */
#include "platform/engine/camera.h"

#include <cmath>

#include "platform/engine/rect_transform.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/screen.h"

namespace engine {

// renderCount_ is not listed, so it takes its initial 0; a new setting has to be added here or
// copies lose it.
Camera::Camera(const Camera& other)
    : Behaviour(other),
      orthographic_(other.orthographic_),
      orthographicSize_(other.orthographicSize_),
      fieldOfView_(other.fieldOfView_),
      nearClipPlane_(other.nearClipPlane_),
      farClipPlane_(other.farClipPlane_),
      aspect_(other.aspect_) {}

float Camera::Aspect() const {
    if (aspect_)
        return *aspect_;
    return static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height());
}

int Camera::PixelWidth() const {
    return Screen::Width();
}
int Camera::PixelHeight() const {
    return Screen::Height();
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const Transform& transform = GetTransform();
    const glm::vec3 view = glm::inverse(transform.Rotation()) * (world - transform.Position());
    // The perspective view widens with depth: at 60 degrees and depth 10 the half height is 10 *
    // tan(30) = 5.77. Behind the camera it turns negative together with view.z, which mirrors x
    // and y.
    const float halfHeight = orthographic_ ? orthographicSize_ : view.z * std::tan(glm::radians(fieldOfView_) / 2.0f);
    const float halfWidth = halfHeight * Aspect();
    return {(view.x / halfWidth + 1.0f) / 2.0f, (view.y / halfHeight + 1.0f) / 2.0f, view.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    const Transform& transform = GetTransform();
    const float halfHeight =
        orthographic_ ? orthographicSize_ : viewport.z * std::tan(glm::radians(fieldOfView_) / 2.0f);
    const float halfWidth = halfHeight * Aspect();
    // Viewport 0 to 1 becomes -1 to 1 of the half size, so x = 0.75 lies half of halfWidth to the
    // right of the axis.
    const glm::vec3 view((viewport.x * 2.0f - 1.0f) * halfWidth, (viewport.y * 2.0f - 1.0f) * halfHeight, viewport.z);
    return transform.Position() + transform.Rotation() * view;
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec3 viewport = WorldToViewportPoint(world);
    return {viewport.x * static_cast<float>(PixelWidth()), viewport.y * static_cast<float>(PixelHeight()), viewport.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    return ViewportToWorldPoint(
        glm::vec3(screen.x / static_cast<float>(PixelWidth()), screen.y / static_cast<float>(PixelHeight()), screen.z));
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    const glm::vec3 origin = ScreenToWorldPoint(glm::vec3(screen, nearClipPlane_));
    // Perspective rays fan out from the camera's position through the near-plane point, so the
    // near distance must not be zero there.
    const glm::vec3 direction =
        orthographic_ ? GetTransform().Forward() : glm::normalize(origin - GetTransform().Position());
    return Ray{origin, direction};
}

std::optional<glm::vec3> RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect,
                                                                                  const glm::vec2& screenPoint,
                                                                                  const Camera* camera) {
    // Without a camera the screen is the plane z = 0 seen straight on, and every rectangle plane is reached.
    const Ray ray = camera != nullptr ? camera->ScreenPointToRay(screenPoint)
                                      : Ray{glm::vec3(screenPoint, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f)};
    const glm::vec3 normal = rect.Forward();
    const float facing = glm::dot(normal, ray.direction);
    // A ray parallel to the plane has no single hit, and facing is the divisor below.
    if (std::abs(facing) < 1e-6f)
        return std::nullopt;
    const float distance = glm::dot(rect.Position() - ray.origin, normal) / facing;
    // With a camera, a plane behind the ray's origin counts as a miss. Without one a negative
    // distance is kept, so a canvas at z = -5 is still reached.
    if (camera != nullptr && distance < 0.0f)
        return std::nullopt;
    return ray.GetPoint(distance);
}

std::optional<glm::vec2> RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                                                  const glm::vec2& screenPoint,
                                                                                  const Camera* camera) {
    const std::optional<glm::vec3> world = ScreenPointToWorldPointInRectangle(rect, screenPoint, camera);
    if (!world)
        return std::nullopt;
    // The hit lies in the rectangle's plane, so its local z is zero apart from rounding and can be
    // dropped.
    const glm::vec3 local = rect.InverseTransformPoint(*world);
    return glm::vec2(local.x, local.y);
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, const glm::vec2& screenPoint,
                                                        const Camera* camera) {
    const std::optional<glm::vec2> local = ScreenPointToLocalPointInRectangle(rect, screenPoint, camera);
    return local && rect.GetRect().Contains(*local);
}

glm::vec2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, const glm::vec3& world) {
    if (camera == nullptr)
        return {world.x, world.y};
    const glm::vec3 screen = camera->WorldToScreenPoint(world);
    return {screen.x, screen.y};
}

}  // namespace engine
