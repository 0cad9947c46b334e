#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/color.h"

namespace engine {

class Camera;
class Mesh;
class Texture2D;

// A picture of meshes as a camera sees them, drawn in software for tools (the engine itself draws nothing):
// opaque triangles, depth-tested per pixel, painted with their vertex colours and lit flat, one shade per
// triangle, by a light from the camera's upper left. The camera gives its place, rotation, projection and clip
// planes; the aspect is the picture's own. A triangle is drawn from its front only: corners clockwise as the
// camera sees them, the engine's winding. Everything is computed in single float arithmetic in a fixed order,
// so the same scene gives the same pixels on every run.
class Snapshot {
public:
    // Light = Ambient + Diffuse · max(0, n · l), with l towards the light in the camera's frame.
    static constexpr float Ambient = 0.35f;
    static constexpr float Diffuse = 0.65f;

    // Takes the camera's values as they are now. std::invalid_argument for a side below 1 or above 8192.
    Snapshot(const Camera& camera, int width, int height, Color background);

    int Width() const { return width_; }
    int Height() const { return height_; }

    // Draws `mesh` placed by `localToWorld` with the mesh's own colour channel (white when it has none).
    void Draw(const Mesh& mesh, const glm::mat4& localToWorld);
    // The same with `vertexColors`, one per vertex (std::invalid_argument otherwise). Alpha is ignored.
    void Draw(const Mesh& mesh, const glm::mat4& localToWorld, std::span<const Color> vertexColors);

    // The picture so far, opaque, rows from the bottom as the engine keeps them.
    std::shared_ptr<Texture2D> Picture(const std::string& name) const;

private:
    struct Corner {
        glm::vec3 view;  // position in the camera's frame: +z ahead, +y up
        glm::vec3 color;
    };

    void DrawClipped(const Corner& a, const Corner& b, const Corner& c, float light);
    void Fill(const Corner& a, const Corner& b, const Corner& c, float light);

    int width_;
    int height_;
    glm::vec3 position_;
    glm::quat inverseRotation_;
    bool orthographic_;
    // Half the view's height at distance 1 (perspective) or in world units (orthographic).
    float halfHeight_;
    float aspect_;
    float near_;
    float far_;
    std::vector<float> depth_;
    std::vector<Color32> pixels_;
};

}  // namespace engine
