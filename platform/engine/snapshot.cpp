/*
 * Rasterises triangle meshes into a colour buffer and a depth buffer on the CPU. Drawing takes
 * vertices into the camera's frame, drops triangles that have no area or face away, computes one
 * shade for each remaining triangle, cuts it at the near and far planes and fills its pixels. The
 * buffers persist between draws, so several meshes build up one picture, and the depth test
 * decides which surface shows. The camera's values are copied at construction, so moving the
 * camera later does not affect the snapshot.
 */
#include "platform/engine/snapshot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>

#include "platform/engine/camera.h"
#include "platform/engine/graphics.h"
#include "platform/engine/mesh.h"
#include "platform/engine/png_file.h"
#include "platform/engine/transform.h"

namespace engine {

namespace {

// Towards the light, in the camera's frame: from the upper left, in front of the scene.
const glm::vec3 kTowardsLight = glm::normalize(glm::vec3(-0.4f, 0.6f, -0.7f));

// Twice the signed area of triangle a, b, p: positive when p lies left of the line from a to b
// with y up, 0 when it lies on the line. Fill uses it both for the whole area and for the test of
// each pixel.
float Edge(const glm::vec2& a, const glm::vec2& b, const glm::vec2& p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

}  // namespace

Snapshot::Snapshot(const Camera& camera, int width, int height, Color background)
    : width_(width),
      height_(height),
      position_(camera.GetTransform().Position()),
      inverseRotation_(glm::inverse(camera.GetTransform().Rotation())),
      orthographic_(camera.Orthographic()),
      halfHeight_(camera.Orthographic() ? camera.OrthographicSize()
                                        : std::tan(glm::radians(camera.FieldOfView()) / 2.0f)),
      aspect_(static_cast<float>(width) / static_cast<float>(height)),
      near_(camera.NearClipPlane()),
      far_(camera.FarClipPlane()) {
    // Checked before the buffers are sized, so a negative side never reaches the conversion to
    // size_t.
    if (width < 1 || height < 1 || width > static_cast<int>(PngFile::MaxSide) ||
        height > static_cast<int>(PngFile::MaxSide))
        throw std::invalid_argument(
            fmt::format("a snapshot of {} x {} pixels: each side must be 1 to {}", width, height, PngFile::MaxSide));
    const auto size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // Infinity lets the first finite depth at a pixel pass the less-than test in Fill.
    depth_.assign(size, std::numeric_limits<float>::infinity());
    background.a = 1.0f;
    pixels_.assign(size, Color32::FromColor(background));
}

void Snapshot::Draw(const Mesh& mesh, const glm::mat4& localToWorld) {
    if (!mesh.Colors().empty()) {
        Draw(mesh, localToWorld, mesh.Colors());
        return;
    }
    // The vector must outlive the call below, which sees it only through a span.
    const std::vector<Color> white(mesh.Vertices().size(), Color::White());
    Draw(mesh, localToWorld, white);
}

void Snapshot::Draw(const Mesh& mesh, const glm::mat4& localToWorld, std::span<const Color> vertexColors) {
    const auto& vertices = mesh.Vertices();
    if (vertexColors.size() != vertices.size())
        throw std::invalid_argument(fmt::format("a snapshot of mesh \"{}\" needs one colour per vertex: {} for {}",
                                                mesh.Name(), vertexColors.size(), vertices.size()));
    // Vertices are transformed once here, however many triangles share them.
    std::vector<Corner> corners(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const glm::vec3 world(localToWorld * glm::vec4(vertices[i], 1.0f));
        // Subtracting the position and then undoing the rotation puts the eye at the origin,
        // looking along +z. The camera's scale plays no part.
        corners[i].view = inverseRotation_ * (world - position_);
        corners[i].color = glm::vec3(vertexColors[i].r, vertexColors[i].g, vertexColors[i].b);
    }
    const auto& triangles = mesh.Triangles();
    // One or two indices left over after the last full triple are ignored.
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const Corner& a = corners[static_cast<std::size_t>(triangles[t])];
        const Corner& b = corners[static_cast<std::size_t>(triangles[t + 1])];
        const Corner& c = corners[static_cast<std::size_t>(triangles[t + 2])];
        // For corners (-1,-1), (-1,1), (1,-1) at one depth, clockwise as seen, the cross product
        // is (0, 0, -4): it points back at the camera, so the front is where the normal points.
        const glm::vec3 normal = glm::cross(b.view - a.view, c.view - a.view);
        const float length = glm::length(normal);
        // Written as a negated comparison so that a NaN length is skipped too.
        if (!(length > 0.0f) || !std::isfinite(length))
            continue;  // no area, nothing to see
        // The front faces the camera: towards the eye in a perspective view, towards -z in an orthographic one.
        const float facing = orthographic_ ? -normal.z : -glm::dot(normal, a.view);
        // A triangle seen exactly edge-on gives 0 and is dropped with the back faces.
        if (!(facing > 0.0f))
            continue;
        // Runs from 0.35 for faces turned away from the light to 1.0 for those looking straight at
        // it, so colours are never brightened.
        const float light = Ambient + Diffuse * std::max(0.0f, glm::dot(normal / length, kTowardsLight));
        DrawClipped(a, b, c, light);
    }
}

// Cuts the triangle to the part between the near and far planes, then fills it as a fan.
void Snapshot::DrawClipped(const Corner& a, const Corner& b, const Corner& c, float light) {
    // Each plane can add at most one corner to a convex polygon, so a triangle grows to four
    // corners and then to five at the most.
    std::array<Corner, 5> polygon{a, b, c};
    std::size_t count = 3;
    // Walks the polygon's edges, keeping corners on the wanted side and adding one where an edge
    // crosses the plane. A side of 1 keeps z at or beyond the plane, -1 keeps z up to it.
    const auto clip = [&](float plane, float side) {
        std::array<Corner, 5> kept;
        std::size_t keptCount = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const Corner& from = polygon[i];
            const Corner& to = polygon[(i + 1) % count];
            const float fromDistance = side * (from.view.z - plane);
            const float toDistance = side * (to.view.z - plane);
            if (fromDistance >= 0.0f)
                kept[keptCount++] = from;
            if ((fromDistance >= 0.0f) != (toDistance >= 0.0f)) {
                // From z 3 to z -1 with the plane at 1, the distances are 2 and -2, so t is 0.5.
                // The divisor cannot be 0, because the two distances lie on different sides.
                const float t = fromDistance / (fromDistance - toDistance);
                kept[keptCount++] =
                    Corner{from.view + (to.view - from.view) * t, from.color + (to.color - from.color) * t};
            }
        }
        polygon = kept;
        count = keptCount;
    };
    // The near cut must come before Fill, which divides by z in a perspective view: with a near
    // plane above 0, no corner at or behind the eye gets that far.
    clip(near_, 1.0f);
    if (count < 3)
        return;
    clip(far_, -1.0f);
    // Five corners give the triangles 0-1-2, 0-2-3 and 0-3-4; an empty polygon gives none. All
    // share the light of the uncut triangle, so the cut leaves no visible change of shade.
    for (std::size_t i = 1; i + 1 < count; ++i)
        Fill(polygon[0], polygon[i], polygon[i + 1], light);
}

void Snapshot::Fill(const Corner& a, const Corner& b, const Corner& c, float light) {
    const std::array<const Corner*, 3> corners{&a, &b, &c};
    std::array<glm::vec2, 3> screen;
    // 1/z for a perspective view, whose depth and colours are linear in 1/z across the screen; 1 otherwise.
    std::array<float, 3> inverseDepth;
    const float halfWidth = halfHeight_ * aspect_;
    for (std::size_t i = 0; i < 3; ++i) {
        const glm::vec3& view = corners[i]->view;
        const float scale = orthographic_ ? 1.0f : view.z;
        // Maps -1..1 across the view to 0..width and 0..height. In an orthographic view with a
        // half width of 1 and 20 pixels, x = 0.5 lands at (0.5 + 1) * 0.5 * 20 = 15.
        screen[i] = glm::vec2((view.x / (scale * halfWidth) + 1.0f) * 0.5f * static_cast<float>(width_),
                              (view.y / (scale * halfHeight_) + 1.0f) * 0.5f * static_cast<float>(height_));
        inverseDepth[i] = orthographic_ ? 1.0f : 1.0f / view.z;
    }
    const float area = Edge(screen[0], screen[1], screen[2]);
    if (area == 0.0f || !std::isfinite(area))
        return;
    // Front faces come out clockwise on screen, which makes the area negative with y up; the sign
    // turns the edge values so that inside is positive.
    const float sign = area > 0.0f ? 1.0f : -1.0f;
    const float inverseArea = 1.0f / std::abs(area);

    const float w = static_cast<float>(width_);
    const float h = static_cast<float>(height_);
    // Clamped before the conversion to int, so corners far outside the picture neither overflow it
    // nor lengthen the loops.
    const float minX = std::clamp(std::min({screen[0].x, screen[1].x, screen[2].x}), 0.0f, w);
    const float maxX = std::clamp(std::max({screen[0].x, screen[1].x, screen[2].x}), 0.0f, w);
    const float minY = std::clamp(std::min({screen[0].y, screen[1].y, screen[2].y}), 0.0f, h);
    const float maxY = std::clamp(std::max({screen[0].y, screen[1].y, screen[2].y}), 0.0f, h);
    // Pixels whose centre (x + 0.5, y + 0.5) may lie inside.
    const int x0 = static_cast<int>(std::floor(minX));
    // A triangle wholly to the right has x0 equal to the width and x1 one less, so the loop does
    // not run.
    const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(maxX)));
    const int y0 = static_cast<int>(std::floor(minY));
    const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(maxY)));

    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            // Inside when all three edge values have the area's sign (or are 0).
            const float e0 = Edge(screen[1], screen[2], p) * sign;
            const float e1 = Edge(screen[2], screen[0], p) * sign;
            const float e2 = Edge(screen[0], screen[1], p) * sign;
            if (e0 < 0.0f || e1 < 0.0f || e2 < 0.0f)
                continue;
            // Each weight belongs to the corner opposite its edge: e0 is measured on the edge from
            // b to c and weighs a.
            const float l0 = e0 * inverseArea;
            const float l1 = e1 * inverseArea;
            const float l2 = e2 * inverseArea;
            const float q0 = l0 * inverseDepth[0];
            const float q1 = l1 * inverseDepth[1];
            const float q2 = l2 * inverseDepth[2];
            const float sum = q0 + q1 + q2;
            // Halfway on screen between z 2 and z 6, the shares are 0.25 and 0.0833, their sum is
            // 0.3333 and the depth is 3, not the plain average of 4.
            const float depth = (q0 * a.view.z + q1 * b.view.z + q2 * c.view.z) / sum;
            const std::size_t index =
                static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
            // At equal depth the triangle drawn first stays, and a NaN depth is refused.
            if (!(depth < depth_[index]))
                continue;
            depth_[index] = depth;
            const glm::vec3 color = (q0 * a.color + q1 * b.color + q2 * c.color) * (light / sum);
            pixels_[index] = Color32::FromColor(Color{color.r, color.g, color.b, 1.0f});
        }
    }
}

// Leaves the buffers as they are, so drawing can go on and a later call shows the additions.
std::shared_ptr<Texture2D> Snapshot::Picture(const std::string& name) const {
    return std::make_shared<Texture2D>(name, width_, height_, pixels_);
}

}  // namespace engine
