// Writes procedural sample sculptures as Wavefront OBJ files, one per name the game configuration uses, and the
// textures of those whose levels bring their own. Every
// shape stays inside the carving block (x and z within ±2.2, y from −0.2 to 4.2) with room for the targets'
// offset of 0.2 along the normals: x and z within ±1.95, y from 0.05 to 3.95.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <numbers>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <glm/glm.hpp>

#include "platform/engine/graphics.h"
#include "platform/engine/png_file.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kLimitXZ = 1.95f;
constexpr float kMinY = 0.05f;
constexpr float kMaxY = 3.95f;

// One mesh vertex per (position, normal, uv); faces name the same index in every channel.
struct MeshBuilder {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<glm::ivec3> faces;
    bool withUv = false;
    // Where the next piece's own 0..1 uvs land in the texture, so that pieces do not share texels.
    glm::vec2 uvOrigin{0.0f};
    glm::vec2 uvSize{1.0f};

    void UvRegion(glm::vec2 origin, glm::vec2 size) {
        uvOrigin = origin;
        uvSize = size;
    }
    int Add(glm::vec3 p, glm::vec3 n, glm::vec2 uv = glm::vec2(0.0f)) {
        positions.push_back(p);
        normals.push_back(glm::normalize(n));
        uvs.push_back(uvOrigin + uv * uvSize);
        return static_cast<int>(positions.size()) - 1;
    }
    void Quad(int a, int b, int c, int d) {
        faces.push_back({a, b, c});
        faces.push_back({a, c, d});
    }
};

// A point of a profile revolved around an axis: distance from the axis, height along it, and the normal in
// (radial, axial) terms.
struct ProfilePoint {
    float r = 0.0f;
    float h = 0.0f;
    glm::vec2 normal{1.0f, 0.0f};
};

// Normals of a smooth open profile from its neighbours (outward for a profile that climbs with the surface on
// the right of the axis).
std::vector<ProfilePoint> SmoothProfile(const std::vector<glm::vec2>& points) {
    std::vector<ProfilePoint> profile;
    for (std::size_t k = 0; k < points.size(); ++k) {
        const glm::vec2 prev = points[k == 0 ? 0 : k - 1];
        const glm::vec2 next = points[k + 1 == points.size() ? k : k + 1];
        const glm::vec2 t = next - prev;
        profile.push_back({points[k].x, points[k].y, glm::normalize(glm::vec2(t.y, -t.x))});
    }
    return profile;
}

// Revolves `profile` around the axis from `base` along `axis`. The seam column repeats the first one (same
// positions, its own uvs), so a revolved surface has co-located vertices along it.
void Revolve(MeshBuilder& mesh, glm::vec3 base, glm::vec3 axis, const std::vector<ProfilePoint>& profile,
             int segments) {
    axis = glm::normalize(axis);
    const glm::vec3 helper = std::fabs(axis.y) < 0.9f ? glm::vec3(0.0f, 1.0f, 0.0f) : glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::vec3 u = glm::normalize(glm::cross(helper, axis));
    const glm::vec3 v = glm::cross(axis, u);
    const int first = static_cast<int>(mesh.positions.size());
    for (std::size_t k = 0; k < profile.size(); ++k) {
        for (int s = 0; s <= segments; ++s) {
            const float angle = 2.0f * kPi * static_cast<float>(s % segments) / static_cast<float>(segments);
            const glm::vec3 radial = std::cos(angle) * u + std::sin(angle) * v;
            const ProfilePoint& p = profile[k];
            mesh.Add(base + p.r * radial + p.h * axis, p.normal.x * radial + p.normal.y * axis,
                     glm::vec2(static_cast<float>(s) / static_cast<float>(segments),
                               static_cast<float>(k) / static_cast<float>(profile.size() - 1)));
        }
    }
    const int stride = segments + 1;
    for (std::size_t k = 0; k + 1 < profile.size(); ++k) {
        for (int s = 0; s < segments; ++s) {
            const int a = first + static_cast<int>(k) * stride + s;
            mesh.Quad(a, a + 1, a + stride + 1, a + stride);
        }
    }
}

std::vector<ProfilePoint> HalfCircle(float radius, float fromAngle, float toAngle, float centreH, int steps) {
    std::vector<ProfilePoint> profile;
    for (int k = 0; k <= steps; ++k) {
        const float a = fromAngle + (toAngle - fromAngle) * static_cast<float>(k) / static_cast<float>(steps);
        profile.push_back({radius * std::cos(a), centreH + radius * std::sin(a), glm::vec2(std::cos(a), std::sin(a))});
    }
    return profile;
}

void Sphere(MeshBuilder& mesh, glm::vec3 centre, float radius, int segments, int rings) {
    Revolve(mesh, centre, glm::vec3(0.0f, 1.0f, 0.0f), HalfCircle(radius, -kPi / 2, kPi / 2, 0.0f, rings), segments);
}

// A capsule from a to b: two half spheres joined by a cylinder, one smooth surface.
void Capsule(MeshBuilder& mesh, glm::vec3 a, glm::vec3 b, float radius, int segments, int rings) {
    const float length = glm::length(b - a);
    std::vector<ProfilePoint> profile = HalfCircle(radius, -kPi / 2, 0.0f, 0.0f, rings);
    const std::vector<ProfilePoint> top = HalfCircle(radius, 0.0f, kPi / 2, length, rings);
    profile.insert(profile.end(), top.begin(), top.end());
    Revolve(mesh, a, b - a, profile, segments);
}

// A box with its own vertices per face: three normals at every corner.
void Box(MeshBuilder& mesh, glm::vec3 lo, glm::vec3 hi) {
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            glm::vec3 n(0.0f);
            n[axis] = side == 0 ? -1.0f : 1.0f;
            const int u = (axis + 1) % 3;
            const int v = (axis + 2) % 3;
            int idx[4];
            for (int k = 0; k < 4; ++k) {
                glm::vec3 p(0.0f);
                p[axis] = side == 0 ? lo[axis] : hi[axis];
                p[u] = (k == 1 || k == 2) ? hi[u] : lo[u];
                p[v] = k >= 2 ? hi[v] : lo[v];
                idx[k] = mesh.Add(p, n, glm::vec2(k == 1 || k == 2 ? 1.0f : 0.0f, k >= 2 ? 1.0f : 0.0f));
            }
            if (side == 1)
                mesh.Quad(idx[0], idx[1], idx[2], idx[3]);
            else
                mesh.Quad(idx[0], idx[3], idx[2], idx[1]);
        }
    }
}

// A cylinder or cone frustum with flat caps: the rims are split (side and cap normals).
// The side takes the upper three quarters of the current uv region, the caps share the lowest quarter.
void Frustum(MeshBuilder& mesh, float y0, float y1, float r0, float r1, int segments) {
    const glm::vec2 origin = mesh.uvOrigin;
    const glm::vec2 size = mesh.uvSize;
    const glm::vec2 side = glm::normalize(glm::vec2(y1 - y0, r0 - r1));
    mesh.UvRegion(origin + glm::vec2(0.0f, 0.25f) * size, glm::vec2(1.0f, 0.75f) * size);
    Revolve(mesh, glm::vec3(0.0f, y0, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f), {{r0, 0.0f, side}, {r1, y1 - y0, side}},
            segments);
    mesh.UvRegion(origin, glm::vec2(0.5f, 0.25f) * size);
    Revolve(mesh, glm::vec3(0.0f, y0, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f),
            {{0.0f, 0.0f, {0.0f, -1.0f}}, {r0, 0.0f, {0.0f, -1.0f}}}, segments);
    mesh.UvRegion(origin + glm::vec2(0.5f, 0.0f) * size, glm::vec2(0.5f, 0.25f) * size);
    if (r1 > 0.0f)
        Revolve(mesh, glm::vec3(0.0f, y1, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f),
                {{r1, 0.0f, {0.0f, 1.0f}}, {0.0f, 0.0f, {0.0f, 1.0f}}}, segments);
    mesh.UvRegion(origin, size);
}

MeshBuilder Vase() {
    MeshBuilder mesh;
    std::vector<glm::vec2> points;
    const int steps = 60;
    for (int k = 0; k <= steps; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(steps);
        const float r = 0.55f + 0.6f * std::sin(kPi * t * 1.1f) - 0.25f * std::sin(kPi * t * 3.0f) * t;
        points.push_back({std::max(r, 0.2f), 0.1f + 3.6f * t});
    }
    std::vector<ProfilePoint> profile = SmoothProfile(points);
    mesh.withUv = true;
    // Closed bottom and a flat rim on top, each its own piece (split normals at the creases).
    mesh.UvRegion(glm::vec2(0.0f, 0.25f), glm::vec2(1.0f, 0.75f));
    Revolve(mesh, glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f), profile, 64);
    mesh.UvRegion(glm::vec2(0.0f), glm::vec2(0.5f, 0.25f));
    Revolve(mesh, glm::vec3(0.0f, points.front().y, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f),
            {{0.0f, 0.0f, {0.0f, -1.0f}}, {points.front().x, 0.0f, {0.0f, -1.0f}}}, 64);
    mesh.UvRegion(glm::vec2(0.5f, 0.0f), glm::vec2(0.5f, 0.25f));
    Revolve(mesh, glm::vec3(0.0f, points.back().y, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f),
            {{points.back().x, 0.0f, {0.0f, 1.0f}}, {0.0f, 0.0f, {0.0f, 1.0f}}}, 64);
    return mesh;
}

MeshBuilder Torus() {
    MeshBuilder mesh;
    mesh.withUv = true;
    std::vector<ProfilePoint> profile;
    const int steps = 32;
    for (int k = 0; k <= steps; ++k) {
        const float a = 2.0f * kPi * static_cast<float>(k % steps) / static_cast<float>(steps);
        profile.push_back({1.25f + 0.5f * std::cos(a), 0.5f * std::sin(a), glm::vec2(std::cos(a), std::sin(a))});
    }
    // Tilted, so that its upper half overhangs the lower one.
    Revolve(mesh, glm::vec3(0.0f, 2.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.6f), profile, 72);
    return mesh;
}

MeshBuilder Figure() {
    MeshBuilder mesh;
    Sphere(mesh, glm::vec3(0.0f, 3.45f, 0.0f), 0.42f, 32, 16);                                // head
    Capsule(mesh, glm::vec3(0.0f, 1.75f, 0.0f), glm::vec3(0.0f, 2.8f, 0.0f), 0.5f, 32, 8);    // body
    Capsule(mesh, glm::vec3(-0.4f, 2.7f, 0.0f), glm::vec3(-1.7f, 2.9f, 0.0f), 0.18f, 20, 6);  // arms, held out
    Capsule(mesh, glm::vec3(0.4f, 2.7f, 0.0f), glm::vec3(1.7f, 2.9f, 0.0f), 0.18f, 20, 6);
    Capsule(mesh, glm::vec3(-0.25f, 0.3f, 0.0f), glm::vec3(-0.22f, 1.6f, 0.0f), 0.22f, 20, 6);  // legs
    Capsule(mesh, glm::vec3(0.25f, 0.3f, 0.0f), glm::vec3(0.22f, 1.6f, 0.0f), 0.22f, 20, 6);
    return mesh;
}

MeshBuilder Stack() {
    MeshBuilder mesh;
    mesh.withUv = true;
    mesh.UvRegion(glm::vec2(0.0f), glm::vec2(0.5f));
    Box(mesh, glm::vec3(-1.6f, 0.05f, -1.6f), glm::vec3(1.6f, 0.6f, 1.6f));
    mesh.UvRegion(glm::vec2(0.5f, 0.0f), glm::vec2(0.5f));
    Frustum(mesh, 0.6f, 1.7f, 1.1f, 0.9f, 48);
    mesh.UvRegion(glm::vec2(0.0f, 0.5f), glm::vec2(0.5f));
    Box(mesh, glm::vec3(-1.3f, 1.7f, -0.7f), glm::vec3(1.3f, 2.1f, 0.7f));  // a slab wider than what carries it
    mesh.UvRegion(glm::vec2(0.5f), glm::vec2(0.5f));
    Frustum(mesh, 2.1f, 3.9f, 0.7f, 0.0f, 48);
    return mesh;
}

// The bust's pieces in its texture.
struct UvRect {
    glm::vec2 origin;
    glm::vec2 size;
    bool Holds(glm::vec2 uv) const {
        return uv.x >= origin.x && uv.y >= origin.y && uv.x < origin.x + size.x && uv.y < origin.y + size.y;
    }
    // uv in the rectangle's own 0..1 terms.
    glm::vec2 Local(glm::vec2 uv) const { return (uv - origin) / size; }
};
constexpr UvRect kBustPedestal{{0.0f, 0.0f}, {0.5f, 0.2f}};
constexpr UvRect kBustBase{{0.5f, 0.0f}, {0.5f, 0.2f}};
constexpr UvRect kBustShoulders{{0.0f, 0.2f}, {1.0f, 0.25f}};
constexpr UvRect kBustNeck{{0.0f, 0.45f}, {0.5f, 0.15f}};
constexpr UvRect kBustNose{{0.5f, 0.45f}, {0.5f, 0.15f}};
constexpr UvRect kBustHead{{0.0f, 0.6f}, {1.0f, 0.4f}};

MeshBuilder Bust() {
    MeshBuilder mesh;
    mesh.withUv = true;
    mesh.UvRegion(kBustPedestal.origin, kBustPedestal.size);
    Box(mesh, glm::vec3(-1.2f, 0.05f, -0.9f), glm::vec3(1.2f, 0.5f, 0.9f));
    // Shoulders: a flattened capsule across.
    mesh.UvRegion(kBustShoulders.origin, kBustShoulders.size);
    Capsule(mesh, glm::vec3(-1.1f, 1.3f, 0.0f), glm::vec3(1.1f, 1.3f, 0.0f), 0.55f, 48, 16);
    mesh.UvRegion(kBustBase.origin, kBustBase.size);
    Frustum(mesh, 0.5f, 1.0f, 0.9f, 0.75f, 48);
    mesh.UvRegion(kBustNeck.origin, kBustNeck.size);
    Capsule(mesh, glm::vec3(0.0f, 1.6f, 0.0f), glm::vec3(0.0f, 2.3f, 0.0f), 0.3f, 40, 10);
    mesh.UvRegion(kBustHead.origin, kBustHead.size);
    Sphere(mesh, glm::vec3(0.0f, 3.0f, 0.05f), 0.75f, 96, 48);
    mesh.UvRegion(kBustNose.origin, kBustNose.size);
    Sphere(mesh, glm::vec3(0.0f, 2.95f, 0.8f), 0.14f, 24, 12);  // nose
    return mesh;
}

MeshBuilder Knot() {
    MeshBuilder mesh;
    mesh.withUv = true;
    const int along = 360;
    const int around = 100;
    auto curve = [](float t) {
        return glm::vec3(std::sin(t) + 2.0f * std::sin(2.0f * t), std::cos(t) - 2.0f * std::cos(2.0f * t),
                         -std::sin(3.0f * t)) *
                   0.5f +
               glm::vec3(0.0f, 2.05f, 0.0f);
    };
    // Frames carried along the curve so that the tube does not twist at random.
    glm::vec3 tangent = glm::normalize(curve(0.001f) - curve(0.0f));
    glm::vec3 normal = glm::normalize(glm::cross(tangent, glm::vec3(0.0f, 0.0f, 1.0f)));
    for (int i = 0; i <= along; ++i) {
        const float t = 2.0f * kPi * static_cast<float>(i % along) / static_cast<float>(along);
        const glm::vec3 c = curve(t);
        const glm::vec3 next = glm::normalize(curve(t + 0.001f) - c);
        normal = glm::normalize(normal - glm::dot(normal, next) * next);
        tangent = next;
        const glm::vec3 binormal = glm::cross(tangent, normal);
        for (int j = 0; j <= around; ++j) {
            const float a = 2.0f * kPi * static_cast<float>(j % around) / static_cast<float>(around);
            const glm::vec3 n = std::cos(a) * normal + std::sin(a) * binormal;
            mesh.Add(c + 0.32f * n, n,
                     glm::vec2(static_cast<float>(i) / static_cast<float>(along),
                               static_cast<float>(j) / static_cast<float>(around)));
        }
    }
    const int stride = around + 1;
    for (int i = 0; i < along; ++i) {
        for (int j = 0; j < around; ++j) {
            const int a = i * stride + j;
            mesh.Quad(a, a + stride, a + stride + 1, a + 1);
        }
    }
    return mesh;
}

// Textures of the sculptures whose levels bring their own: painted per texel from its uv.
constexpr int kTextureSide = 256;

float Hash(int x, int y, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8DA6B343u ^ static_cast<std::uint32_t>(y) * 0xD8163841u ^
                      static_cast<std::uint32_t>(seed) * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xFFFFu) / 65535.0f;
}

// Smooth value noise with `cells` cells across, wrapping at the edges so that seams stay invisible.
float Noise(glm::vec2 uv, int cells, int seed) {
    const glm::vec2 p = uv * static_cast<float>(cells);
    const glm::ivec2 i(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
    const glm::vec2 f = p - glm::vec2(i);
    const glm::vec2 w = f * f * (3.0f - 2.0f * f);
    auto at = [&](int dx, int dy) {
        return Hash(((i.x + dx) % cells + cells) % cells, ((i.y + dy) % cells + cells) % cells, seed);
    };
    return glm::mix(glm::mix(at(0, 0), at(1, 0), w.x), glm::mix(at(0, 1), at(1, 1), w.x), w.y);
}

float Grain(glm::vec2 uv, int seed) {
    return 0.5f * Noise(uv, 8, seed) + 0.3f * Noise(uv, 16, seed + 1) + 0.2f * Noise(uv, 32, seed + 2);
}

glm::vec3 Rgb(int r, int g, int b) {
    return glm::vec3(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b)) / 255.0f;
}

// Cream clay with a climbing vine and its leaves; the caps plain clay.
glm::vec3 VaseTexel(glm::vec2 uv) {
    const glm::vec3 clay = glm::mix(Rgb(226, 206, 170), Rgb(240, 226, 198), Grain(uv, 3));
    if (uv.y < 0.25f)
        return clay;
    const float v = (uv.y - 0.25f) / 0.75f;
    const float stem = 0.5f + 0.08f * std::sin(2.0f * kPi * (3.0f * v));
    const float u = std::fmod(uv.x * 6.0f, 1.0f);
    if (std::fabs(u - stem) < 0.025f)
        return Rgb(70, 110, 50);
    // Leaves: ellipses on alternate sides of the stem.
    const float row = std::floor(v * 12.0f);
    const float side = std::fmod(row, 2.0f) < 1.0f ? -1.0f : 1.0f;
    const glm::vec2 centre(stem + side * 0.14f, (row + 0.5f) / 12.0f);
    const glm::vec2 d((u - centre.x) / 0.12f, (v - centre.y) / 0.035f);
    if (glm::dot(d, d) < 1.0f)
        return glm::mix(Rgb(96, 150, 64), Rgb(130, 180, 80), Grain(uv, 5));
    return clay;
}

// A hero: stone pedestal, gilded base, red cloak with a gold hem, skin, dark hair on the upper head.
glm::vec3 BustTexel(glm::vec2 uv) {
    const float grain = Grain(uv, 7);
    if (kBustPedestal.Holds(uv))
        return glm::mix(Rgb(70, 72, 80), Rgb(96, 98, 108), grain);
    if (kBustBase.Holds(uv))
        return glm::mix(Rgb(176, 132, 40), Rgb(222, 180, 76), grain);
    if (kBustShoulders.Holds(uv)) {
        const glm::vec2 local = kBustShoulders.Local(uv);
        if (local.y > 0.42f && local.y < 0.5f)
            return Rgb(214, 170, 60);
        return glm::mix(Rgb(150, 30, 36), Rgb(186, 46, 52), grain);
    }
    const glm::vec3 skin = glm::mix(Rgb(214, 164, 130), Rgb(232, 186, 152), grain);
    if (kBustHead.Holds(uv)) {
        const glm::vec2 local = kBustHead.Local(uv);
        const float hairline = 0.62f + 0.06f * std::sin(2.0f * kPi * 5.0f * local.x);
        if (local.y > hairline)
            return glm::mix(Rgb(56, 36, 24), Rgb(86, 56, 34), Noise(uv, 32, 11));
    }
    return skin;
}

// Sandstone with rows of carved runes.
glm::vec3 StackTexel(glm::vec2 uv) {
    const glm::vec3 stone = glm::mix(Rgb(196, 170, 128), Rgb(220, 198, 156), Grain(uv, 13));
    const int cells = 16;
    const glm::ivec2 cell(static_cast<int>(uv.x * cells), static_cast<int>(uv.y * cells));
    const glm::vec2 local = uv * static_cast<float>(cells) - glm::vec2(cell);
    if (local.x < 0.2f || local.x > 0.8f || local.y < 0.15f || local.y > 0.85f)
        return stone;
    // Each rune: a vertical stroke and two of four slanted ones.
    const glm::vec3 carved = stone * 0.55f;
    if (std::fabs(local.x - 0.5f) < 0.05f)
        return carved;
    for (int k = 0; k < 4; ++k) {
        if (Hash(cell.x, cell.y, 17 + k) < 0.5f)
            continue;
        const float y0 = 0.2f + 0.2f * static_cast<float>(k);
        const float slope = k % 2 == 0 ? 0.6f : -0.6f;
        const float x = local.x - 0.5f;
        if (std::fabs(local.y - (y0 + slope * x)) < 0.04f)
            return carved;
    }
    return stone;
}

// Gold lattice around faceted gems of four colours.
glm::vec3 KnotTexel(glm::vec2 uv) {
    const glm::vec2 p(uv.x * 24.0f, uv.y * 6.0f);
    const glm::vec2 r(p.x + p.y, p.x - p.y);
    const glm::ivec2 cell(static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)));
    const glm::vec2 f = r - glm::vec2(cell);
    if (f.x < 0.08f || f.y < 0.08f)
        return glm::mix(Rgb(190, 150, 50), Rgb(236, 196, 90), Grain(uv, 19));
    static const glm::vec3 gems[] = {Rgb(170, 20, 60), Rgb(20, 120, 90), Rgb(30, 60, 170), Rgb(120, 40, 150)};
    const glm::vec3 gem = gems[((cell.x + 2 * cell.y) % 4 + 4) % 4];
    const float facet = (f.x > 0.5f) == (f.y > 0.5f) ? 1.0f : 0.75f;
    return gem * facet;
}

engine::Texture2D Paint(const std::string& name, const std::function<glm::vec3(glm::vec2)>& texel) {
    std::vector<engine::Color32> pixels;
    pixels.reserve(kTextureSide * kTextureSide);
    for (int y = 0; y < kTextureSide; ++y) {
        for (int x = 0; x < kTextureSide; ++x) {
            const glm::vec2 uv((static_cast<float>(x) + 0.5f) / kTextureSide,
                               (static_cast<float>(y) + 0.5f) / kTextureSide);
            const glm::vec3 c = glm::clamp(texel(uv), 0.0f, 1.0f);
            pixels.push_back({static_cast<std::uint8_t>(std::lround(c.r * 255.0f)),
                              static_cast<std::uint8_t>(std::lround(c.g * 255.0f)),
                              static_cast<std::uint8_t>(std::lround(c.b * 255.0f)), 255});
        }
    }
    return engine::Texture2D(name, kTextureSide, kTextureSide, std::move(pixels));
}

bool InsideBlock(const MeshBuilder& mesh) {
    for (const glm::vec3& p : mesh.positions) {
        if (std::fabs(p.x) > kLimitXZ || std::fabs(p.z) > kLimitXZ || p.y < kMinY || p.y > kMaxY)
            return false;
    }
    return true;
}

void Write(const MeshBuilder& mesh, const std::filesystem::path& path) {
    std::ofstream out(path, std::ios::binary);
    if (!out)
        throw std::runtime_error("Cannot write " + path.string());
    char line[128];
    out << "# " << mesh.positions.size() << " vertices, " << mesh.faces.size() << " triangles\n";
    for (const glm::vec3& p : mesh.positions) {
        std::snprintf(line, sizeof line, "v %.5f %.5f %.5f\n", p.x, p.y, p.z);
        out << line;
    }
    for (const glm::vec3& n : mesh.normals) {
        std::snprintf(line, sizeof line, "vn %.4f %.4f %.4f\n", n.x, n.y, n.z);
        out << line;
    }
    if (mesh.withUv) {
        for (const glm::vec2& uv : mesh.uvs) {
            std::snprintf(line, sizeof line, "vt %.4f %.4f\n", uv.x, uv.y);
            out << line;
        }
    }
    for (const glm::ivec3& f : mesh.faces) {
        if (mesh.withUv)
            std::snprintf(line, sizeof line, "f %d/%d/%d %d/%d/%d %d/%d/%d\n", f.x + 1, f.x + 1, f.x + 1, f.y + 1,
                          f.y + 1, f.y + 1, f.z + 1, f.z + 1, f.z + 1);
        else
            std::snprintf(line, sizeof line, "f %d//%d %d//%d %d//%d\n", f.x + 1, f.x + 1, f.y + 1, f.y + 1, f.z + 1,
                          f.z + 1);
        out << line;
    }
    if (!out.flush())
        throw std::runtime_error("Cannot write " + path.string());
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Writes the sample sculptures as Wavefront OBJ files."};
    std::string outputFolder = "content/sculptures";
    app.add_option("-o,--output", outputFolder, "folder the files are written to")->capture_default_str();
    CLI11_PARSE(app, argc, argv);

    struct Shape {
        std::string name;
        std::function<MeshBuilder()> make;
        // For the levels that bring their own texture: written as "tex-<name without extension>.png".
        std::function<glm::vec3(glm::vec2)> texel;
    };
    const std::vector<Shape> shapes = {
        {"vase.obj", Vase, VaseTexel},    {"torus.obj", Torus, nullptr}, {"figure.obj", Figure, nullptr},
        {"stack.obj", Stack, StackTexel}, {"bust.obj", Bust, BustTexel}, {"knot.obj", Knot, KnotTexel},
    };
    try {
        std::filesystem::create_directories(outputFolder);
        for (const auto& [name, make, texel] : shapes) {
            const MeshBuilder mesh = make();
            if (!InsideBlock(mesh)) {
                std::cerr << name << " does not fit the carving block\n";
                return 1;
            }
            Write(mesh, std::filesystem::path(outputFolder) / name);
            std::cout << name << ": " << mesh.positions.size() << " vertices, " << mesh.faces.size() << " triangles\n";
            if (texel) {
                const std::string textureName = "tex-" + std::filesystem::path(name).stem().string();
                engine::PngFile::Write(Paint(textureName, texel),
                                       (std::filesystem::path(outputFolder) / (textureName + ".png")).string());
                std::cout << textureName << ".png: " << kTextureSide << " x " << kTextureSide << "\n";
            }
        }
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
