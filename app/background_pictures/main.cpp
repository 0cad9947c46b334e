// Writes the game screen's background pictures: the six numbered ones that levels take in turn
// ("BackgroundsInGame/Fond-01" to "Fond-06") and the ones that levels with their own texture name in the
// catalogue ("bg_garden" and the others), as PNG files under the resources folder. Each is a quiet studio
// backdrop in a phone's proportions: a wall that brightens towards a soft light behind the sculpture, and a floor
// below a blurred horizon.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <glm/glm.hpp>

#include "platform/engine/color.h"
#include "platform/engine/graphics.h"
#include "platform/engine/png_file.h"

namespace {

// A tenth of a 1080 x 2340 screen: the interface stretches it, and the backdrop has no detail to lose.
constexpr int kWidth = 108;
constexpr int kHeight = 234;

struct Backdrop {
    std::string name;  // the resource name, folders included
    glm::vec3 wall;    // the wall's colour far from the light
    glm::vec3 light;   // the light behind the sculpture
    glm::vec3 floor;   // the floor's colour
};

float Smooth(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

engine::Color32 ToColor32(glm::vec3 c) {
    const glm::vec3 bytes = glm::round(glm::clamp(c, 0.0f, 1.0f) * 255.0f);
    return {static_cast<std::uint8_t>(bytes.x), static_cast<std::uint8_t>(bytes.y), static_cast<std::uint8_t>(bytes.z),
            255};
}

engine::Texture2D Paint(const Backdrop& backdrop) {
    std::vector<engine::Color32> pixels;
    pixels.reserve(static_cast<std::size_t>(kWidth) * kHeight);
    // Rows run from the bottom, as the engine keeps textures.
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const glm::vec2 uv((x + 0.5f) / kWidth, (y + 0.5f) / kHeight);
            // The light sits behind the sculpture, a little above the middle of the screen.
            const glm::vec2 fromLight = (uv - glm::vec2(0.5f, 0.56f)) * glm::vec2(1.0f, 0.55f);
            const float glow = 1.0f - Smooth(0.0f, 0.45f, glm::length(fromLight));
            glm::vec3 wall = glm::mix(backdrop.wall, backdrop.light, glow);
            // The floor darkens towards the bottom edge; the horizon is soft.
            const float floorShade = 0.82f + 0.18f * Smooth(0.0f, 0.3f, uv.y);
            const glm::vec3 floor = backdrop.floor * floorShade + backdrop.light * (0.12f * glow);
            const float onFloor = 1.0f - Smooth(0.27f, 0.33f, uv.y);
            glm::vec3 colour = glm::mix(wall, floor, onFloor);
            // A light vignette keeps the eye on the middle.
            const float vignette = 1.0f - 0.12f * Smooth(0.35f, 0.75f, glm::length(uv - glm::vec2(0.5f)));
            pixels.push_back(ToColor32(colour * vignette));
        }
    }
    const std::string textureName = std::filesystem::path(backdrop.name).filename().string();
    return engine::Texture2D(textureName, kWidth, kHeight, std::move(pixels));
}

glm::vec3 Rgb(int r, int g, int b) {
    return glm::vec3(r, g, b) / 255.0f;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Writes the game screen's background pictures as PNG files."};
    std::string outputFolder = "content/Resources";
    app.add_option("-o,--output", outputFolder, "the resources folder the files are written to")->capture_default_str();
    CLI11_PARSE(app, argc, argv);

    const std::vector<Backdrop> backdrops = {
        {"BackgroundsInGame/Fond-01", Rgb(214, 190, 160), Rgb(253, 240, 220), Rgb(176, 150, 120)},
        {"BackgroundsInGame/Fond-02", Rgb(170, 196, 176), Rgb(236, 246, 232), Rgb(128, 152, 130)},
        {"BackgroundsInGame/Fond-03", Rgb(160, 190, 220), Rgb(234, 244, 252), Rgb(118, 142, 170)},
        {"BackgroundsInGame/Fond-04", Rgb(190, 176, 214), Rgb(244, 236, 252), Rgb(146, 130, 170)},
        {"BackgroundsInGame/Fond-05", Rgb(226, 178, 160), Rgb(254, 234, 222), Rgb(182, 136, 120)},
        {"BackgroundsInGame/Fond-06", Rgb(120, 130, 146), Rgb(206, 214, 226), Rgb(84, 92, 106)},
        {"bg_studio_warm", Rgb(222, 200, 170), Rgb(255, 244, 228), Rgb(180, 156, 126)},
        {"bg_garden", Rgb(150, 186, 140), Rgb(232, 246, 220), Rgb(110, 140, 96)},
        {"bg_sky", Rgb(150, 186, 226), Rgb(240, 248, 255), Rgb(120, 150, 186)},
        {"bg_night", Rgb(40, 44, 70), Rgb(110, 116, 160), Rgb(28, 30, 48)},
        {"bg_vault", Rgb(90, 66, 54), Rgb(200, 166, 120), Rgb(60, 44, 36)},
    };
    try {
        for (const Backdrop& backdrop : backdrops) {
            const std::filesystem::path path = std::filesystem::path(outputFolder) / (backdrop.name + ".png");
            std::filesystem::create_directories(path.parent_path());
            engine::PngFile::Write(Paint(backdrop), path.string());
            std::cout << path.string() << ": " << kWidth << " x " << kHeight << "\n";
        }
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
