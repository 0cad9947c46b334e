/*
 * Checks canvas placement, scaling, group values and masking with numbers worked out for a 1080 x
 * 2340 pixel screen. Each test opens its own engine scope and builds a small object tree in it.
 * Most read results straight after a setter or a forced update, since those place the canvas at
 * once; one steps a frame to see a new screen size arrive. Positions are compared within a
 * tolerance because they pass through scale and rotation.
 */
#include "platform/engine/canvas.h"

#include <cmath>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/camera.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/screen.h"
#include "platform/engine/testing/engine_scope.h"
#include "platform/engine/testing/vector_matchers.h"

namespace engine {
namespace {

using testing::EngineScope;
using testing::VecNear;

// One scaler setup and the scale factor it should give. The weight matters only to
// MatchWidthOrHeight, and the constant mode reads neither match, weight nor reference.
struct ScalerCase {
    const char* name;
    CanvasScaler::ScaleMode mode;
    CanvasScaler::ScreenMatchMode match;
    float weight;
    glm::vec2 reference;
    float expected;
};

// The default screen is 1080 x 2340 pixels.
TEST(CanvasScaler, ScaleFactorsOfATallScreen) {
    EngineScope engine;
    auto object = SceneObject::Create("Canvas");
    auto canvas = object->AddComponent<Canvas>();
    auto scaler = object->AddComponent<CanvasScaler>();
    using Mode = CanvasScaler::ScaleMode;
    using Match = CanvasScaler::ScreenMatchMode;
    // clang-format off
    const ScalerCase cases[] = {
        {"follow the width",  Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0.0f, {1080, 1920}, 1.0f},
        {"follow the height", Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 1.0f, {1080, 1920}, 1.21875f},
        {"halfway, on a log scale",
                              Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0.5f, {1080, 1920}, std::sqrt(1.21875f)},
        {"expand",            Mode::ScaleWithScreenSize, Match::Expand,             0.0f, {1080, 1920}, 1.0f},
        {"shrink",            Mode::ScaleWithScreenSize, Match::Shrink,             0.0f, {1080, 1920}, 1.21875f},
        {"reference grown to fit the safe area",
                              Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 1.0f, {1080, 2080}, 1.125f},
        {"constant pixel size", Mode::ConstantPixelSize, Match::MatchWidthOrHeight, 1.0f, {1080, 1920}, 1.5f},
    };
    // clang-format on
    for (const ScalerCase& c : cases) {
        SCOPED_TRACE(c.name);
        scaler->SetUiScaleMode(c.mode);
        scaler->SetScreenMatchMode(c.match);
        scaler->SetMatchWidthOrHeight(c.weight);
        scaler->SetReferenceResolution(c.reference);
        // Set in every case to show that only the constant mode reads it; the others must not
        // return 1.5.
        scaler->SetScaleFactor(1.5f);
        scaler->Handle();
        // The ratios of screen to reference are 1080 / 1080 = 1, 2340 / 1920 = 1.21875 and, for
        // the grown reference, 2340 / 2080 = 1.125.
        EXPECT_NEAR(canvas->ScaleFactor(), c.expected, 1e-6f);
        // Handle reaches the rectangle through SetScaleFactor, so no frame has to run first.
        EXPECT_THAT(object->GetRectTransform()->SizeDelta(),
                    VecNear(glm::vec2(1080.0f / c.expected, 2340.0f / c.expected), 1e-3f));
    }
}

TEST(Canvas, AnOverlayCanvasCoversTheScreenInItsOwnUnits) {
    EngineScope engine;
    auto root = SceneObject::Create("Canvas");
    root->AddComponent<Canvas>();
    auto scaler = root->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution(glm::vec2(1080.0f, 1920.0f));
    scaler->SetMatchWidthOrHeight(1.0f);
    // The scaler's setters only store values, so without this call the canvas would still have a
    // scale factor of 1.
    Canvas::ForceUpdateCanvases();

    const auto screen = root->GetRectTransform()->GetWorldCorners();
    // Corner 0 is the lower left and corner 2 the upper right. About 886 x 1920 canvas units times
    // 1.21875 give the screen's pixels.
    EXPECT_THAT(screen[0], VecNear(glm::vec3(0.0f), 1e-3f));
    EXPECT_THAT(screen[2], VecNear(glm::vec3(1080.0f, 2340.0f, 0.0f), 1e-3f));

    // A panel stretched over the safe area (0, 90, 1080, 2160).
    auto panel = root->CreateChild("Panel")->AddComponent<RectTransform>();
    panel->SetAnchorMin(glm::vec2(0.0f, 90.0f / 2340.0f));
    panel->SetAnchorMax(glm::vec2(1.0f, 2250.0f / 2340.0f));
    // With no extra size the panel spans its anchors exactly: 90 / 2340 of the height is pixel 90,
    // and 2250 / 2340 is pixel 2250.
    panel->SetSizeDelta(glm::vec2(0.0f));
    const auto safe = panel->GetWorldCorners();
    EXPECT_THAT(safe[0], VecNear(glm::vec3(0.0f, 90.0f, 0.0f), 1e-2f));
    EXPECT_THAT(safe[2], VecNear(glm::vec3(1080.0f, 2250.0f, 0.0f), 1e-2f));
    // The panel starts at y = 90, so 50 falls below it and 100 inside.
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(*panel, glm::vec2(540.0f, 50.0f), nullptr));
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(*panel, glm::vec2(540.0f, 100.0f), nullptr));
    EXPECT_THAT(*RectTransformUtility::ScreenPointToLocalPointInRectangle(*panel, glm::vec2(1080.0f, 2250.0f), nullptr),
                VecNear(glm::vec2(panel->GetRect().XMax(), panel->GetRect().YMax()), 1e-2f));

    // A new screen size reaches the canvas in the next frame.
    engine.screen.SetResolution(1440, 2560);
    engine.Step();
    // The scale factor becomes 2560 / 1920 = 1.333 and the size 1080 x 1920 units, which is 1440 x
    // 2560 pixels. One frame is enough whichever of scaler and canvas updates first, because the
    // scaler places the canvas again.
    EXPECT_THAT(root->GetRectTransform()->GetWorldCorners()[2], VecNear(glm::vec3(1440.0f, 2560.0f, 0.0f), 1e-3f));
}

TEST(Canvas, ACameraCanvasFillsItsCamerasViewAtThePlaneDistance) {
    EngineScope engine;
    auto eye = SceneObject::Create("Camera");
    eye->GetTransform().SetPosition(glm::vec3(0.0f, 0.0f, -10.0f));
    auto camera = eye->AddComponent<Camera>();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(5.0f);

    auto root = SceneObject::Create("Canvas");
    auto canvas = root->AddComponent<Canvas>();
    canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
    canvas->SetPlaneDistance(10.0f);
    // Until this call the canvas has no camera and is placed as an overlay.
    canvas->SetWorldCamera(camera);
    const RectTransform& rect = *root->GetRectTransform();

    const float halfWidth = 5.0f * 1080.0f / 2340.0f;
    // The plane lies at z = -10 + 10 = 0, and the view there is 10 units high and about 4.62 wide.
    EXPECT_THAT(rect.GetWorldCorners()[0], VecNear(glm::vec3(-halfWidth, -5.0f, 0.0f), 1e-4f));
    EXPECT_THAT(rect.GetWorldCorners()[2], VecNear(glm::vec3(halfWidth, 5.0f, 0.0f), 1e-4f));
    EXPECT_THAT(
        *RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, glm::vec2(1080.0f, 2340.0f), camera.get()),
        VecNear(glm::vec2(540.0f, 1170.0f), 1e-2f))
        << "canvas units are screen pixels at scale factor 1";
    EXPECT_THAT(RectTransformUtility::WorldToScreenPoint(camera.get(), rect.GetWorldCorners()[0]),
                VecNear(glm::vec2(0.0f), 1e-2f));
}

TEST(Canvas, OnlyTheTopmostCanvasPlacesItself) {
    EngineScope engine;
    auto root = SceneObject::Create("Root");
    auto outer = root->AddComponent<Canvas>();
    // The child is created under the root first, so it already has a canvas above it when its own
    // is added.
    auto inner = root->CreateChild("Nested")->AddComponent<Canvas>();
    EXPECT_TRUE(outer->IsRootCanvas());
    EXPECT_FALSE(inner->IsRootCanvas());
    EXPECT_EQ(&inner->RootCanvas(), outer.get());
    // The rectangle starts at 100 x 100; Place returned early and left it alone.
    EXPECT_THAT(inner->Owner().GetRectTransform()->SizeDelta(), VecNear(glm::vec2(100.0f), 0.0f));
}

TEST(CanvasGroup, EffectiveValuesCombineTheGroupsAbove) {
    EngineScope engine;
    auto outerObject = SceneObject::Create("Outer");
    auto outer = outerObject->AddComponent<CanvasGroup>();
    auto innerObject = outerObject->CreateChild("Inner");
    auto inner = innerObject->AddComponent<CanvasGroup>();
    auto leaf = innerObject->CreateChild("Leaf");

    outer->SetAlpha(0.5f);
    inner->SetAlpha(0.4f);
    outer->SetBlocksRaycasts(false);
    inner->SetInteractable(false);
    // The alphas give 0.5 * 0.4 = 0.2. The two false flags below come from different groups, and
    // one false is enough.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(*leaf), 0.2f);
    EXPECT_FALSE(CanvasGroup::EffectiveInteractable(*leaf));
    EXPECT_FALSE(CanvasGroup::EffectiveBlocksRaycasts(*leaf));
    // Groups below an element do not count, so the inner lock is not seen from here.
    EXPECT_TRUE(CanvasGroup::EffectiveInteractable(*outerObject));

    inner->SetIgnoreParentGroups(true);
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(*leaf), 0.4f);
    EXPECT_TRUE(CanvasGroup::EffectiveBlocksRaycasts(*leaf));

    // This drops the inner group's lock and also its ignore flag, so the climb reaches the outer
    // group again.
    inner->SetEnabled(false);
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(*leaf), 0.5f) << "a switched-off group does not count";
    EXPECT_TRUE(CanvasGroup::EffectiveInteractable(*leaf));

    outer->SetAlpha(1.5f);
    EXPECT_FLOAT_EQ(outer->Alpha(), 1.0f);
}

TEST(CanvasMask, ARectangularMaskClipsPointsAndRectangles) {
    EngineScope engine;
    auto root = SceneObject::Create("Canvas");
    root->AddComponent<Canvas>();
    auto maskObject = root->CreateChild("Mask");
    auto mask = maskObject->AddComponent<RectMask2D>();
    maskObject->GetRectTransform()->SetSizeDelta(glm::vec2(200.0f, 200.0f));  // centred on (540, 1170)

    // In screen pixels the mask covers x 440 to 640 and y 1070 to 1270.
    EXPECT_TRUE(mask->IsRaycastLocationValid(glm::vec2(600.0f, 1200.0f), nullptr));
    EXPECT_FALSE(mask->IsRaycastLocationValid(glm::vec2(700.0f, 1200.0f), nullptr));

    auto item = maskObject->CreateChild("Item")->AddComponent<RectTransform>();
    item->SetSizeDelta(glm::vec2(50.0f));
    EXPECT_TRUE(mask->ContainsRect(*item));
    item->SetAnchoredPosition(glm::vec2(100.0f, 0.0f));
    // The item now spans x 75 to 125 from the mask's centre, across the edge at 100.
    EXPECT_FALSE(mask->ContainsRect(*item));
    EXPECT_TRUE(mask->OverlapsRect(*item));
    item->SetAnchoredPosition(glm::vec2(126.0f, 0.0f));
    // At 126 its left edge is at 101, just past the mask.
    EXPECT_FALSE(mask->OverlapsRect(*item));
    EXPECT_TRUE(mask->ContainsWorldPoint(glm::vec3(640.0f, 1270.0f, 0.0f))) << "edges are inside";

    mask->SetEnabled(false);
    EXPECT_TRUE(mask->IsRaycastLocationValid(glm::vec2(0.0f), nullptr));
}

}  // namespace
}  // namespace engine
