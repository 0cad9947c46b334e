#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/graphics.h"
#include "platform/engine/rect.h"
#include "platform/rx/disposable.h"

namespace ui {

class ImageNorvanticControl;

// What all controls of one copy of the image control share: the controls waiting for their sprite's atlas, the
// atlas listener registered for them, and the split-alpha material.
struct ImageNorvanticClassState {
    std::vector<ImageNorvanticControl*> trackedTexturelessImages;
    bool initialized = false;
    rx::Subscription atlasRegistration;
    std::shared_ptr<engine::Material> defaultETC1GraphicMaterial;
};

// An image control that draws a sprite stretched (Simple), nine-sliced (Sliced), repeated (Tiled) or partly
// (Filled), answers layout, can limit pointer hits to opaque pixels, and redraws itself when the atlas of a
// sprite that had no texture yet is registered. Every size it derives from sprite pixels goes through
// PixelsPerUnit, which the scene's ppuMultiply scales.
class ImageNorvanticControl : public engine::Graphic, public engine::ILayoutElement {
public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
    enum class OriginHorizontal { Left = 0, Right = 1 };
    enum class OriginVertical { Bottom = 0, Top = 1 };
    enum class Origin90 { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
    enum class Origin180 { Bottom = 0, Left = 1, Top = 2, Right = 3 };
    enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

    // The serialised values as a scene stores them.
    struct SerializedValues {
        std::shared_ptr<engine::Sprite> sprite;
        Type type = Type::Simple;
        bool preserveAspect = false;
        bool fillCenter = true;
        FillMethod fillMethod = FillMethod::Radial360;
        float fillAmount = 1.0f;
        bool fillClockwise = true;
        int fillOrigin = 0;
        bool useSpriteMesh = false;
        float ppuMultiply = 1.0f;
    };

    ImageNorvanticControl(const ImageNorvanticControl& other);
    ImageNorvanticControl& operator=(const ImageNorvanticControl&) = delete;
    ~ImageNorvanticControl() override;

    // Loads the values of a scene, then mends them as after any load (OnAfterDeserialize).
    void LoadSerialized(const SerializedValues& values);
    void OnBeforeSerialize() {}
    void OnAfterDeserialize();

    std::shared_ptr<engine::Sprite> sprite() const { return sprite_; }
    void SetSprite(const std::shared_ptr<engine::Sprite>& value);
    // The sprite drawn: the override while one is set, else the sprite.
    std::shared_ptr<engine::Sprite> overrideSprite() const { return ActiveSprite(); }
    void SetOverrideSprite(const std::shared_ptr<engine::Sprite>& value);
    Type type() const { return type_; }
    void SetType(Type value);
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool value);
    bool fillCenter() const { return fillCenter_; }
    void SetFillCenter(bool value);
    FillMethod fillMethod() const { return fillMethod_; }
    // A different method puts the origin back to 0.
    void SetFillMethod(FillMethod value);
    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1 first; NaN counts as 0.
    void SetFillAmount(float value);
    bool fillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool value);
    int fillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int value);
    bool useSpriteMesh() const { return useSpriteMesh_; }
    void SetUseSpriteMesh(bool value);
    float alphaHitTestMinimumThreshold() const { return alphaHitTestMinimumThreshold_; }
    void SetAlphaHitTestMinimumThreshold(float value) { alphaHitTestMinimumThreshold_ = value; }
    float eventAlphaThreshold() const { return 1.0f - alphaHitTestMinimumThreshold_; }
    void SetEventAlphaThreshold(float value) { alphaHitTestMinimumThreshold_ = 1.0f - value; }
    float ppuMultiply() const { return ppuMultiply_; }
    bool tracked() const { return tracked_; }

    // Sprite pixels per unit over the canvas's reference pixels per unit (100 without a sprite or canvas),
    // times ppuMultiply.
    float pixelsPerUnit() const;
    bool hasBorder() const;

    // Sizes the element to the sprite's pixels in units, with its anchors together.
    void SetNativeSize();

    std::shared_ptr<engine::Material> GetMaterial() const override;
    std::shared_ptr<engine::Texture2D> MainTexture() const override;
    bool IsRaycastLocationValid(const glm::vec2& screenPoint, const engine::Camera* eventCamera) const override;

    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float MinWidth() const override { return 0.0f; }
    float PreferredWidth() const override;
    float FlexibleWidth() const override { return -1.0f; }
    float MinHeight() const override { return 0.0f; }
    float PreferredHeight() const override;
    float FlexibleHeight() const override { return -1.0f; }
    int LayoutPriority() const override { return 0; }

    // Redraws the waiting controls of this copy that the registered atlas can supply, last first.
    static void RebuildImage(ImageNorvanticClassState& state, const std::shared_ptr<engine::SpriteAtlas>& atlas);

protected:
    explicit ImageNorvanticControl(ImageNorvanticClassState& state) : state_(&state) {}

    void OnPopulateMesh(engine::MeshBuilder& mesh) override;
    void UpdateMaterial() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<engine::Sprite> ActiveSprite() const { return overrideSprite_ ? overrideSprite_ : sprite_; }
    // Pixels in units; nothing when the pixels per unit are not a positive number.
    float ToUnits(float pixels) const;
    glm::vec4 ToUnits(const glm::vec4& pixels) const;

    void TrackSprite();
    void TrackImage();
    void UnTrackImage();

    engine::Color32 VertexColor() const;
    glm::vec4 GetDrawingDimensions(bool shouldPreserveAspect) const;
    void PreserveSpriteAspectRatio(engine::Rect& rect, const glm::vec2& spriteSize) const;
    glm::vec4 GetAdjustedBorders(glm::vec4 border, const engine::Rect& adjustedRect) const;
    glm::vec2 MapCoordinate(glm::vec2 local, const engine::Rect& rect) const;

    void GenerateSimpleSprite(engine::MeshBuilder& mesh, bool shouldPreserveAspect) const;
    void GenerateSprite(engine::MeshBuilder& mesh, bool shouldPreserveAspect) const;
    void GenerateSlicedSprite(engine::MeshBuilder& mesh) const;
    void GenerateTiledSprite(engine::MeshBuilder& mesh) const;
    void GenerateFilledSprite(engine::MeshBuilder& mesh, bool shouldPreserveAspect) const;

    ImageNorvanticClassState* state_;
    std::shared_ptr<engine::Sprite> sprite_;
    std::shared_ptr<engine::Sprite> overrideSprite_;
    Type type_ = Type::Simple;
    bool preserveAspect_ = false;
    bool fillCenter_ = true;
    FillMethod fillMethod_ = FillMethod::Radial360;
    float fillAmount_ = 1.0f;
    bool fillClockwise_ = true;
    int fillOrigin_ = 0;
    float alphaHitTestMinimumThreshold_ = 0.0f;
    bool tracked_ = false;
    bool useSpriteMesh_ = false;
    float ppuMultiply_ = 1.0f;
};

// The text logged when a tiled control needs more than 65000 vertices.
std::string TooManyTilesMessage(const std::string& objectName);

// Cuts a quad (positions and texture coordinates in the corner order of AddQuad) to a radial fill of f around
// one corner; false when nothing is left to draw. The corner is taken modulo 4.
bool RadialCut(std::array<glm::vec3, 4>& xy, std::array<glm::vec3, 4>& uv, float fill, bool invert, int corner);

}  // namespace ui
