/*
 * Renders small scenes with known geometry and compares single pixels with values worked out by
 * hand. Most pictures pass through the PNG writer and reader first, so row order and channel order
 * in the file are tested along with the drawing. The fixture supplies a camera ten units behind
 * the z = 0 plane, which tests switch to an orthographic view or move as they need. The cases
 * cover colour blending, lighting, depth order, clipping, culling, repeatability and refused
 * arguments.
 */
#include "platform/engine/snapshot.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/camera.h"
#include "platform/engine/graphics.h"
#include "platform/engine/mesh.h"
#include "platform/engine/png_file.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/testing/engine_scope.h"
#include "platform/engine/testing/temp_folder.h"
#include "platform/engine/transform.h"

namespace engine {
namespace {

using testing::EngineScope;

constexpr Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
constexpr Color kBlue{0.0f, 0.0f, 1.0f, 1.0f};
constexpr Color kGround{0.2f, 0.4f, 0.6f, 1.0f};
// The ground as stored in a picture, for exact comparison: unpainted pixels are never blended or
// lit.
const Color32 kGround32 = Color32::FromColor(kGround);

Mesh MakeMesh(std::vector<glm::vec3> vertices, std::vector<Color> colors, std::vector<std::int32_t> triangles) {
    Mesh mesh("test");
    mesh.SetVertices(vertices);
    mesh.SetColors(colors);
    mesh.SetTriangles(triangles);
    return mesh;
}

// A square at depth z from (x0, y0) to (x1, y1), one colour, its front towards -z.
Mesh Quad(float x0, float y0, float x1, float y1, float z, Color color) {
    // The corners run clockwise from the lower left as seen from -z, and the two triangles share
    // the diagonal from corner 0 to corner 2.
    return MakeMesh({{x0, y0, z}, {x0, y1, z}, {x1, y1, z}, {x1, y0, z}}, {color, color, color, color},
                    {0, 1, 2, 0, 2, 3});
}

// The shade of a white face whose front looks straight at the camera.
std::uint8_t FacingShade() {
    // Repeats the light direction in snapshot.cpp, so the two must change together. The face's
    // normal is (0, 0, -1), which makes the dot product the negated z, about 0.70, and the light
    // about 0.80.
    const float towardsCamera = -glm::normalize(glm::vec3(-0.4f, 0.6f, -0.7f)).z;
    const float light = Snapshot::Ambient + Snapshot::Diffuse * towardsCamera;
    return Color32::FromColor(Color{light, light, light, 1.0f}).r;
}

// The tolerance covers rounding in the colour channels; alpha must be exactly 255.
MATCHER_P2(NearColor, expected, tolerance, "") {
    return std::abs(arg.r - expected.r) <= tolerance && std::abs(arg.g - expected.g) <= tolerance &&
           std::abs(arg.b - expected.b) <= tolerance && arg.a == 255;
}

// Pictures are checked the way anyone sees them: written as a PNG file and read back.
class EngineSnapshot : public ::testing::Test {
protected:
    // Declared first, so the engine scope exists before the scene objects below and outlives them.
    EngineScope engine;
    TempFolder folder;
    std::shared_ptr<SceneObject> eye = SceneObject::Create("Camera");
    std::shared_ptr<Camera> camera = eye->AddComponent<Camera>();

    // With no rotation the camera looks along +z, so a mesh at z = 0 is 10 units ahead.
    EngineSnapshot() { eye->GetTransform().SetPosition(glm::vec3(0.0f, 0.0f, -10.0f)); }

    // Orthographic, 2 units high: 20 x 20 pixels of 0.1 units each, x and y from -1 to 1.
    void LookOrthographic() {
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(1.0f);
    }

    std::shared_ptr<Texture2D> WriteAndRead(const Snapshot& snapshot) {
        // Every call writes to the same path, so the picture must be read back before the next one
        // is written.
        const std::string path = folder.Path() + "/snapshot.png";
        PngFile::Write(*snapshot.Picture("snapshot"), path);
        return PngFile::Read(path);
    }

    static Color32 At(const Texture2D& picture, int x, int y) {
        // Rows start at the bottom, so y = 0 is the lowest row of the picture.
        return picture.Pixels()[static_cast<std::size_t>(y * picture.Width() + x)];
    }
};

TEST_F(EngineSnapshot, PaintsATriangleWithItsCornerColoursUnderOneFlatShade) {
    LookOrthographic();
    Snapshot snapshot(*camera, 20, 20, kGround);
    // Clockwise as seen: lower left, upper left, lower right.
    snapshot.Draw(MakeMesh({{-1, -1, 0}, {-1, 1, 0}, {1, -1, 0}}, {kRed, kGreen, kBlue}, {0, 1, 2}), glm::mat4(1.0f));
    const auto picture = WriteAndRead(snapshot);
    ASSERT_EQ(picture->Width(), 20);
    ASSERT_EQ(picture->Height(), 20);

    const int shade = FacingShade();
    // Pixel (0, 0) has its centre at (-0.95, -0.95): 95 % of the red corner, 2.5 % of each other one; the
    // pixels at the two other corners lie on the edge away from red.
    const auto mix = [&](float r, float g, float b) {
        // The shares are scaled by the finished grey shade, because light multiplies all three
        // channels alike.
        return Color32{static_cast<std::uint8_t>(std::lround(r * shade)),
                       static_cast<std::uint8_t>(std::lround(g * shade)),
                       static_cast<std::uint8_t>(std::lround(b * shade)), 255};
    };
    EXPECT_THAT(At(*picture, 0, 0), NearColor(mix(0.95f, 0.025f, 0.025f), 1)) << "the file's bottom row";
    // This centre, (-0.95, 0.95), lies exactly on the long edge, so it also checks that an edge
    // value of 0 counts as inside.
    EXPECT_THAT(At(*picture, 0, 19), NearColor(mix(0.0f, 0.975f, 0.025f), 1));
    EXPECT_THAT(At(*picture, 19, 0), NearColor(mix(0.0f, 0.025f, 0.975f), 1));
    // The centre is (-0.05, -0.05): green and blue each have (1 - 0.05) / 2 = 0.475, and red has
    // the remaining 0.05.
    EXPECT_THAT(At(*picture, 9, 9), NearColor(mix(0.05f, 0.475f, 0.475f), 1));
    // Beyond the long edge (x + y > 0) the ground shows.
    EXPECT_EQ(At(*picture, 19, 19), kGround32);
    EXPECT_EQ(At(*picture, 10, 10), kGround32);
    // Its centre (0.25, -0.15) sums to 0.1, just outside; pixel (11, 7) below, at (0.15, -0.25),
    // sums to -0.1, just inside.
    EXPECT_EQ(At(*picture, 12, 8), kGround32);
    EXPECT_NE(At(*picture, 11, 7), kGround32);
}

TEST_F(EngineSnapshot, LightsEachTriangleFlatByHowItFacesTheLight) {
    LookOrthographic();
    Snapshot snapshot(*camera, 20, 20, kGround);
    // Left: facing the camera. Right: turned down and to the right, away from the light, so ambient light only.
    snapshot.Draw(Quad(-1, -1, -0.1f, 1, 0, Color::White()), glm::mat4(1.0f));
    // Its dot product with the light direction is about -0.03, so the diffuse part is cut to 0,
    // while the negative z still shows the front to the camera.
    const glm::vec3 awayFromLight = glm::normalize(glm::vec3(0.4f, -0.6f, -0.7f));
    // The quad's front is along -z, so turning +z to the opposite of the wanted direction points
    // the front along it.
    const glm::mat4 turn = glm::mat4_cast(LookRotation(-awayFromLight));
    Mesh away = Quad(-0.2f, -0.2f, 0.2f, 0.2f, 0, Color::White());
    // The turn applies first, about the quad's own centre, and the move to x = 0.6 follows.
    snapshot.Draw(away, glm::translate(glm::mat4(1.0f), glm::vec3(0.6f, 0.0f, 0.0f)) * turn);
    const auto picture = WriteAndRead(snapshot);

    const std::uint8_t facing = FacingShade();
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{8, 19}, std::pair{4, 10}})
        EXPECT_EQ(At(*picture, x, y), (Color32{facing, facing, facing, 255})) << x << ", " << y;
    // 0.35 * 255 = 89.25, which rounds to 89.
    const auto ambient = static_cast<std::uint8_t>(std::lround(Snapshot::Ambient * 255.0f));
    EXPECT_EQ(At(*picture, 16, 10), (Color32{ambient, ambient, ambient, 255}));
}

TEST_F(EngineSnapshot, TheNearerQuadHidesTheFartherWhateverTheOrderOfDrawing) {
    camera->SetFieldOfView(60.0f);
    const Mesh nearRed = Quad(-2, -2, 0.5f, 2, -5, kRed);   // 5 units ahead
    const Mesh farBlue = Quad(-0.5f, -2, 3, 2, -2, kBlue);  // 8 units ahead
    std::vector<std::string> files;
    // Both orders must agree: far first tests that a nearer surface overwrites, near first that a
    // farther one is refused.
    for (const bool nearFirst : {true, false}) {
        SCOPED_TRACE(nearFirst ? "near first" : "far first");
        Snapshot snapshot(*camera, 64, 64, kGround);
        snapshot.Draw(nearFirst ? nearRed : farBlue, glm::mat4(1.0f));
        snapshot.Draw(nearFirst ? farBlue : nearRed, glm::mat4(1.0f));
        const auto picture = WriteAndRead(snapshot);
        // Seen at 60 degrees, the red quad ends near column 37.5 and the blue one spans about 28.5
        // to 52.8. Column 32 is therefore in both, column 40 in blue alone and column 63 in
        // neither.
        const Color32 centre = At(*picture, 32, 32);  // covered by both
        EXPECT_GT(centre.r, 150);
        EXPECT_EQ(centre.b, 0);
        const Color32 right = At(*picture, 40, 32);  // only the blue quad
        EXPECT_EQ(right.r, 0);
        EXPECT_GT(right.b, 150);
        EXPECT_EQ(At(*picture, 63, 32), kGround32);
        files.push_back(PngFile::Encode(*picture));
    }
    // Equal bytes show that drawing order changed no pixel, not just the ones sampled above.
    EXPECT_EQ(files[0], files[1]);
}

TEST_F(EngineSnapshot, ATriangleCrossingTheNearPlaneShowsOnlyItsPartAhead) {
    // A floor below the eye from 5 units behind it to 20 ahead: unclipped, the corners behind would fold over the
    // picture.
    eye->GetTransform().SetPosition(glm::vec3(0.0f));
    Snapshot snapshot(*camera, 32, 32, kGround);
    snapshot.Draw(MakeMesh({{-50, -1, -5}, {0, -1, 20}, {50, -1, -5}}, {kRed, kRed, kRed}, {0, 1, 2}), glm::mat4(1.0f));
    const auto picture = WriteAndRead(snapshot);
    // The horizon is at height 16, the middle of the picture. The floor is below the eye, so its
    // visible part stays under that, and row 16, with its centre at 16.5, must keep the ground
    // colour.
    for (int x = 0; x < 32; ++x) {
        EXPECT_GT(At(*picture, x, 0).r, 0) << "below the horizon, column " << x;
        EXPECT_EQ(At(*picture, x, 16), kGround32) << "above the horizon, column " << x;
        EXPECT_EQ(At(*picture, x, 31), kGround32) << "top row, column " << x;
    }
}

TEST_F(EngineSnapshot, DrawsNothingOfWhatTheCameraCannotSeeFromTheFront) {
    struct Case {
        const char* name;
        std::vector<glm::vec3> vertices;
        std::vector<std::int32_t> triangles;
    };
    // The cases stop at different stages: facing, the bounds of the picture, the near plane, the
    // far plane and zero area. The triangle behind the camera is wound the other way because, in a
    // perspective view, that makes it pass the facing test, leaving the near plane to remove it.
    const std::vector<Case> cases = {
        {"back-facing (anticlockwise as seen)", {{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}}, {0, 1, 2}},
        {"off the picture, to the right", {{30, -1, 0}, {30, 1, 0}, {32, -1, 0}}, {0, 1, 2}},
        {"behind the camera", {{-1, -1, -20}, {1, -1, -20}, {-1, 1, -20}}, {0, 1, 2}},
        {"beyond the far plane", {{-1, -1, 2000}, {-1, 1, 2000}, {1, -1, 2000}}, {0, 1, 2}},
        {"degenerate: corners on one line", {{-1, -1, 0}, {0, 0, 0}, {1, 1, 0}}, {0, 1, 2}},
        {"degenerate: a corner twice", {{-1, -1, 0}, {1, 1, 0}, {1, -1, 0}}, {0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Snapshot snapshot(*camera, 16, 16, kGround);
        const std::vector<Color> colors(c.vertices.size(), kRed);
        snapshot.Draw(MakeMesh(c.vertices, colors, c.triangles), glm::mat4(1.0f));
        const auto picture = WriteAndRead(snapshot);
        // Checks the whole picture, so a stray pixel anywhere fails the case.
        EXPECT_THAT(picture->Pixels(), ::testing::Each(kGround32));
    }
}

TEST_F(EngineSnapshot, GivesTheSameBytesForTheSameSceneAndWhiteWithoutColours) {
    const auto render = [&] {
        Snapshot snapshot(*camera, 48, 32, kGround);
        Mesh mesh = Quad(-2, -1, 2, 1, 0, kRed);
        // An empty colour channel makes Draw fall back to white, in place of the red given above.
        mesh.SetColors({});
        // A slanted turn gives uneven depths and edge positions, where a difference in arithmetic
        // would be most likely to show.
        const glm::mat4 place = glm::rotate(glm::mat4(1.0f), 0.3f, glm::vec3(0.2f, 1.0f, 0.1f));
        snapshot.Draw(mesh, place);
        return PngFile::Encode(*snapshot.Picture("again"));
    };
    const std::string first = render();
    // Each call builds a new snapshot and mesh, so nothing carries over from the first picture.
    EXPECT_EQ(render(), first);
    const auto picture = PngFile::Decode(first, "again");
    const Color32 centre = At(*picture, 24, 16);
    // Equal channels mean white under a grey light; a value above 89, the ambient shade alone,
    // shows that the diffuse part was added.
    EXPECT_EQ(centre.r, centre.g);
    EXPECT_EQ(centre.g, centre.b);
    EXPECT_GT(centre.r, 89);
}

TEST_F(EngineSnapshot, RefusesBadSizesAndColourCounts) {
    // Covers zero, a negative side and one pixel above the limit of 8192, on either side of the
    // size.
    for (const auto& [width, height] : {std::pair{0, 10}, std::pair{10, -1}, std::pair{8193, 10}}) {
        EXPECT_THROW(Snapshot(*camera, width, height, kGround), std::invalid_argument) << width << " x " << height;
    }
    Snapshot snapshot(*camera, 8, 8, kGround);
    const Mesh quad = Quad(-1, -1, 1, 1, 0, kRed);
    const std::vector<Color> three(3, kRed);
    // The quad has four vertices, so three colours are one too few.
    EXPECT_THROW(snapshot.Draw(quad, glm::mat4(1.0f), three), std::invalid_argument);
}

}  // namespace
}  // namespace engine
