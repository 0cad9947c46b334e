/*
 * Draws a shaded picture of one mesh on the processor. The vertices are turned to a fixed angle,
 * scaled to fit and projected without perspective; the triangles are then filled into a square
 * grid of twice the asked size, where a depth buffer keeps the surface nearest the viewer. Each 2
 * x 2 block of that grid becomes one pixel, with the share of covered samples as its alpha, which
 * smooths the outline. All buffers are local to the call, so calls share no state of their own.
 */
#include "app/bundle_builder/preview_renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace bundle_builder {

namespace {

constexpr float kYawDegrees = 30.0f;
constexpr float kPitchDegrees = 15.0f;
// Share of the picture the sculpture's larger side fills.
constexpr float kFill = 0.84f;

// Running sum over one pixel's 2 x 2 block. The colour is a total until it is divided by the
// coverage, which counts samples from 0 to 4.
struct Sample {
    glm::vec3 color{0.0f};
    float coverage = 0.0f;
};

}  // namespace

std::shared_ptr<engine::Texture2D> RenderPreview(const engine::Mesh& sculpture,
                                                 const std::shared_ptr<engine::Texture2D>& texture,
                                                 const engine::Color& color, int size) {
    const int big = size * 2;
    const auto& vertices = sculpture.Vertices();
    const auto& normals = sculpture.Normals();
    const auto& uvs = sculpture.Uv();
    const auto& triangles = sculpture.Triangles();
    // Texture coordinates are looked up by vertex index, so there must be one for each vertex.
    // Otherwise the plain colour is used.
    const bool textured = texture && texture->IsReadable() && uvs.size() == vertices.size();

    glm::mat4 turn(1.0f);
    // glm::rotate multiplies on the right, so a vertex is turned by the yaw first and tilted by
    // the pitch after it. Swapping the two lines would change the view.
    turn = glm::rotate(turn, glm::radians(kPitchDegrees), glm::vec3(1.0f, 0.0f, 0.0f));
    turn = glm::rotate(turn, glm::radians(kYawDegrees), glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::mat3 rotation(turn);

    std::vector<glm::vec3> turned(vertices.size(), glm::vec3(0.0f));
    glm::vec3 lo(std::numeric_limits<float>::max());
    glm::vec3 hi(std::numeric_limits<float>::lowest());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        turned[i] = rotation * vertices[i];
        lo = glm::min(lo, turned[i]);
        hi = glm::max(hi, turned[i]);
    }
    const glm::vec3 centre = (lo + hi) * 0.5f;
    // Depth is left out because it takes no room in the picture. The small lower bound avoids a
    // division by zero for a mesh without width or height. With size 128 and an extent of 2, the
    // scale is 256 * 0.84 / 2 = 107.52, so the larger side covers about 215 of 256 samples.
    const float extent = std::max({hi.x - lo.x, hi.y - lo.y, 1e-6f});
    const float scale = static_cast<float>(big) * kFill / extent;

    std::vector<glm::vec3> screen(vertices.size(), glm::vec3(0.0f));
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const glm::vec3 p = turned[i] - centre;
        // Only x and y are scaled; z serves just for comparing depths. The y axis is not flipped,
        // so row 0 is the bottom of the picture.
        screen[i] =
            glm::vec3(p.x * scale + static_cast<float>(big) * 0.5f, p.y * scale + static_cast<float>(big) * 0.5f, p.z);
    }

    // Applied to turned normals, so the light stays fixed to the viewer: from the left, above and
    // in front.
    const glm::vec3 light = glm::normalize(glm::vec3(-0.4f, 0.6f, 0.7f));
    std::vector<float> depth(static_cast<std::size_t>(big) * static_cast<std::size_t>(big),
                             std::numeric_limits<float>::lowest());
    std::vector<glm::vec3> shade(depth.size(), glm::vec3(0.0f));
    std::vector<char> covered(depth.size(), 0);

    // Leftover indices that do not make up a full triangle are ignored.
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const auto a = static_cast<std::size_t>(triangles[t]);
        const auto b = static_cast<std::size_t>(triangles[t + 1]);
        const auto c = static_cast<std::size_t>(triangles[t + 2]);
        const glm::vec3 &pa = screen[a], &pb = screen[b], &pc = screen[c];
        // Twice the signed area on the grid. Its sign follows the winding, and dividing by it
        // below makes the weights positive inside either way, so back faces are drawn too.
        // Triangles seen edge-on are skipped, as the division would fail.
        const float area = (pb.x - pa.x) * (pc.y - pa.y) - (pb.y - pa.y) * (pc.x - pa.x);
        if (std::abs(area) < 1e-12f)
            continue;
        // Taken from the turned points and not the screen ones, whose x and y are scaled while z
        // is not.
        const glm::vec3 faceNormal = glm::normalize(glm::cross(turned[b] - turned[a], turned[c] - turned[a]));
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({pa.x, pb.x, pc.x}))));
        const int x1 = std::min(big - 1, static_cast<int>(std::ceil(std::max({pa.x, pb.x, pc.x}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({pa.y, pb.y, pc.y}))));
        const int y1 = std::min(big - 1, static_cast<int>(std::ceil(std::max({pa.y, pb.y, pc.y}))));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const float px = static_cast<float>(x) + 0.5f;
                const float py = static_cast<float>(y) + 0.5f;
                // Weights of the corners at the sample's centre. For corners (0,0), (4,0), (0,4)
                // the area is 16, and the sample at (0.5,0.5) gets 0.75, 0.125 and 0.125. A zero
                // weight counts as inside, so neighbouring triangles both claim their shared edge.
                const float wa = ((pb.x - px) * (pc.y - py) - (pb.y - py) * (pc.x - px)) / area;
                const float wb = ((pc.x - px) * (pa.y - py) - (pc.y - py) * (pa.x - px)) / area;
                const float wc = 1.0f - wa - wb;
                if (wa < 0.0f || wb < 0.0f || wc < 0.0f)
                    continue;
                const float z = wa * pa.z + wb * pb.z + wc * pc.z;
                const std::size_t index =
                    static_cast<std::size_t>(y) * static_cast<std::size_t>(big) + static_cast<std::size_t>(x);
                // A larger z is nearer the viewer. On a tie the triangle drawn first stays.
                if (z <= depth[index])
                    continue;
                depth[index] = z;
                glm::vec3 normal = faceNormal;
                if (normals.size() == vertices.size()) {
                    const glm::vec3 n = rotation * (wa * normals[a] + wb * normals[b] + wc * normals[c]);
                    // Opposed corner normals can cancel out to almost nothing, which cannot be
                    // normalised; the face normal stands in then.
                    if (glm::dot(n, n) > 1e-12f)
                        normal = glm::normalize(n);
                }
                // Lit from either side, so that an inside face seen through an opening is not black.
                const float lambert = 0.35f + 0.65f * std::abs(glm::dot(normal, light));
                glm::vec3 base(color.r, color.g, color.b);
                if (textured) {
                    const glm::vec2 uv = wa * uvs[a] + wb * uvs[b] + wc * uvs[c];
                    const engine::Color sampled = texture->GetPixelBilinear(uv.x, uv.y);
                    base = glm::vec3(sampled.r, sampled.g, sampled.b);
                }
                shade[index] = base * lambert;
                covered[index] = 1;
            }
        }
    }

    std::vector<engine::Color32> pixels(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            Sample sample;
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    const std::size_t index = static_cast<std::size_t>(2 * y + dy) * static_cast<std::size_t>(big) +
                                              static_cast<std::size_t>(2 * x + dx);
                    if (covered[index]) {
                        sample.color += shade[index];
                        sample.coverage += 1.0f;
                    }
                }
            }
            engine::Color32& out =
                pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)];
            if (sample.coverage == 0.0f)
                continue;
            // Dividing by the covered samples and not by 4 keeps edge pixels from darkening. The
            // partial cover goes into the alpha instead: 3 samples of 4 give 191.
            const glm::vec3 mean = glm::clamp(sample.color / sample.coverage, 0.0f, 1.0f);
            out = engine::Color32{static_cast<std::uint8_t>(std::lround(mean.r * 255.0f)),
                                  static_cast<std::uint8_t>(std::lround(mean.g * 255.0f)),
                                  static_cast<std::uint8_t>(std::lround(mean.b * 255.0f)),
                                  static_cast<std::uint8_t>(std::lround(sample.coverage / 4.0f * 255.0f))};
        }
    }
    return std::make_shared<engine::Texture2D>("preview", size, size, std::move(pixels));
}

}  // namespace bundle_builder
