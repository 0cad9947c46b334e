#pragma once

#include <optional>

#include <glm/glm.hpp>

#include "platform/engine/component.h"

namespace engine {

class RectTransform;

struct Ray {
    glm::vec3 origin = glm::vec3(0.0f);
    glm::vec3 direction = glm::vec3(0.0f, 0.0f, 1.0f);

    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// A camera over the whole screen, looking along its object's +z with +y up; its object's scale plays no part.
// Screen points are pixels from the lower-left corner with z the distance in front of the camera along its
// view axis; viewport points are the same as fractions of the screen.
class Camera final : public Behaviour {
public:
    Camera() = default;
    // A copy starts with no renders recorded.
    Camera(const Camera& other);

    bool Orthographic() const { return orthographic_; }
    void SetOrthographic(bool orthographic) { orthographic_ = orthographic; }
    // Half the height of the orthographic view, in world units.
    float OrthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float size) { orthographicSize_ = size; }
    // The vertical field of view of the perspective view, in degrees.
    float FieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
    float NearClipPlane() const { return nearClipPlane_; }
    void SetNearClipPlane(float distance) { nearClipPlane_ = distance; }
    float FarClipPlane() const { return farClipPlane_; }
    void SetFarClipPlane(float distance) { farClipPlane_ = distance; }

    // Width over height: the screen's unless set.
    float Aspect() const;
    void SetAspect(float aspect) { aspect_ = aspect; }
    void ResetAspect() { aspect_.reset(); }
    int PixelWidth() const;
    int PixelHeight() const;

    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    // The ray from the near plane through a screen point.
    Ray ScreenPointToRay(const glm::vec2& screen) const;

    // Headless: a render is only counted.
    void Render() { ++renderCount_; }
    int RenderCount() const { return renderCount_; }

private:
    bool orthographic_ = false;
    float orthographicSize_ = 5.0f;
    float fieldOfView_ = 60.0f;
    float nearClipPlane_ = 0.3f;
    float farClipPlane_ = 1000.0f;
    std::optional<float> aspect_;
    int renderCount_ = 0;
};

// Screen points against user-interface rectangles. `camera` is the camera of the rectangle's canvas, or nullptr
// for a canvas drawn over the screen, whose units are screen pixels.
class RectTransformUtility {
public:
    // Where the screen point's ray meets the rectangle's plane; empty when it does not.
    static std::optional<glm::vec3> ScreenPointToWorldPointInRectangle(const RectTransform& rect,
                                                                       const glm::vec2& screenPoint,
                                                                       const Camera* camera);
    // The same point in the rectangle's own space (its pivot is the origin).
    static std::optional<glm::vec2> ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                                       const glm::vec2& screenPoint,
                                                                       const Camera* camera);
    static bool RectangleContainsScreenPoint(const RectTransform& rect, const glm::vec2& screenPoint,
                                             const Camera* camera);
    static glm::vec2 WorldToScreenPoint(const Camera* camera, const glm::vec3& world);
};

}  // namespace engine
