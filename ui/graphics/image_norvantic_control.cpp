/*
 * Turns a sprite and its display settings into the vertices, texture coordinates and material of
 * one interface rectangle, and gives the matching layout sizes and alpha hit tests. The setters
 * here store a value and mark the control dirty when it changed; OnPopulateMesh later reads the
 * fields and hands over to one generator. Sprite pixels become rectangle units through ToUnits,
 * and borders then pass through GetAdjustedBorders for both drawing and hit testing. A control
 * whose sprite has no texture yet waits on a list in the class state until a matching atlas
 * registers. That list holds raw pointers, so disabling or destroying a control has to take it
 * off.
 */
#include "ui/graphics/image_norvantic_control.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "platform/engine/log.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/scene_object.h"
#include "ui/graphics/set_property_utility.h"
#include "ui/graphics/vertex_color.h"

namespace ui {
namespace {

// The origin and corner numbers name one of four corners whatever the stored number.
int Corner4(int value) {
    // The remainder keeps the sign of the dividend, hence the added 4: -1 gives -1, then 3, and 3
    // stays, while 5 gives 1.
    return ((value % 4) + 4) % 4;
}

float Clamp01(float value) {
    // std::clamp would hand a NaN back, so it is turned into 0 first and the result stays within
    // 0..1.
    return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

float Lerp(float a, float b, float t) {
    // The clamped `t` keeps the result between `a` and `b`: 1.5 gives `b`, and NaN gives `a`.
    return a + (b - a) * Clamp01(t);
}

float InverseLerp(float a, float b, float value) {
    // Equal ends leave no span to divide by; 0 picks the start of the range.
    if (a == b)
        return 0.0f;
    return Clamp01((value - a) / (b - a));
}

float Repeat(float t, float length) {
    // Written as a negation so that a NaN length is caught together with zero and negative ones.
    if (!(length > 0.0f))
        return 0.0f;
    // Subtracts whole lengths: 25 over a length of 10 gives 5, and -3 gives 7 because floor goes
    // down to -1. The clamp takes up rounding errors at the ends.
    return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// Rounds halves to even, as the sprite size is rounded to whole pixels.
float RoundToEven(float value) {
    // Depends on the floating-point rounding mode being the default one: 2.5 gives 2 and 3.5 gives
    // 4.
    return std::nearbyint(value);
}

// A tile count from a double: NaN and infinities give no tiles rather than an undefined conversion.
std::int64_t TileCount(double value) {
    // Below 2 to the power of 53, so a double still holds each whole number exactly and adding 1
    // to a count cannot overflow.
    constexpr double limit = 9.0e15;
    if (!std::isfinite(value))
        return 0;
    // Clamped before the cast, as converting an out-of-range double is undefined. A negative count
    // passes through, and the tile loops then run zero times.
    return static_cast<std::int64_t>(std::clamp(value, -limit, limit));
}

void AddQuad(engine::MeshBuilder& mesh, const glm::vec2& posMin, const glm::vec2& posMax, engine::Color32 color,
             const glm::vec2& uvMin, const glm::vec2& uvMax) {
    mesh.AddQuad(posMin, posMax, color, uvMin, uvMax);
}

// Positions and texture coordinates share the vec3 array type so that one radial cut can work on
// both; the z of the coordinates is dropped here.
void AddQuad(engine::MeshBuilder& mesh, const std::array<glm::vec3, 4>& xy, engine::Color32 color,
             const std::array<glm::vec3, 4>& uv) {
    mesh.AddQuad(xy, color, {glm::vec2(uv[0]), glm::vec2(uv[1]), glm::vec2(uv[2]), glm::vec2(uv[3])});
}

// Moves the corners of a quad so that it covers one side of a ray leaving `corner` at the angle
// given by `cos` and `sin`. Dividing by the larger of the two stretches the ray to the border of
// the quad. On a unit square, corner 0 at 30 degrees without `invert` has cos 0.866 and sin 0.5,
// scaled to 1 and 0.577: corners 1 and 2 both land on (1, 0.577), which leaves the triangle under
// the ray.
void RadialCutPoints(std::array<glm::vec3, 4>& xy, float cos, float sin, bool invert, int corner) {
    // `i0` is the corner the ray starts from, `i2` the opposite one, and `i1` and `i3` are the
    // neighbours in the order the corners are stored.
    const auto i0 = static_cast<std::size_t>(corner);
    const auto i1 = static_cast<std::size_t>((corner + 1) % 4);
    const auto i2 = static_cast<std::size_t>((corner + 2) % 4);
    const auto i3 = static_cast<std::size_t>((corner + 3) % 4);
    // At odd corners the next corner lies along x and the previous one along y; at even corners it
    // is the other way round. Both branches do the same work with the neighbours swapped.
    if ((corner & 1) == 1) {
        // A steep ray leaves through the horizontal edge, so the crossing is found along x; a flat
        // ray leaves through the vertical edge and is found along y.
        if (sin > cos) {
            cos /= sin;
            sin = 1.0f;
            if (invert) {
                xy[i1].x = Lerp(xy[i0].x, xy[i2].x, cos);
                xy[i2].x = xy[i1].x;
            }
        } else if (cos > sin) {
            sin /= cos;
            cos = 1.0f;
            if (!invert) {
                xy[i2].y = Lerp(xy[i0].y, xy[i2].y, sin);
                xy[i3].y = xy[i2].y;
            }
        } else {
            // On the exact diagonal the ray ends in the opposite corner, so that corner keeps its
            // place and just the neighbour below is moved.
            cos = 1.0f;
            sin = 1.0f;
        }
        // Has to follow the scaling above: it puts the remaining neighbour on the ray's end point
        // using the scaled values.
        if (!invert)
            xy[i3].x = Lerp(xy[i0].x, xy[i2].x, cos);
        else
            xy[i1].y = Lerp(xy[i0].y, xy[i2].y, sin);
    } else {
        if (cos > sin) {
            sin /= cos;
            cos = 1.0f;
            if (!invert) {
                xy[i1].y = Lerp(xy[i0].y, xy[i2].y, sin);
                xy[i2].y = xy[i1].y;
            }
        } else if (sin > cos) {
            cos /= sin;
            sin = 1.0f;
            if (invert) {
                xy[i2].x = Lerp(xy[i0].x, xy[i2].x, cos);
                xy[i3].x = xy[i2].x;
            }
        } else {
            cos = 1.0f;
            sin = 1.0f;
        }
        // The even-corner counterpart: `i3` goes to the ray's end for an inverted cut, `i1`
        // otherwise.
        if (invert)
            xy[i3].y = Lerp(xy[i0].y, xy[i2].y, sin);
        else
            xy[i1].x = Lerp(xy[i0].x, xy[i2].x, cos);
    }
}

}  // namespace

// Shared by the two tile-limit branches of GenerateTiledSprite, so both log the same text.
std::string TooManyTilesMessage(const std::string& objectName) {
    return "Too many sprite tiles on Image \"" + objectName +
           "\". The tile size will be increased. To remove the limit on the number of tiles, convert the Sprite to "
           "an Advanced texture, remove the borders, clear the Packing tag and set the Wrap mode to Repeat.";
}

// Cuts a quad down to the part swept by `fill` quarter turns around `corner`, changing both arrays
// in place. False means there is nothing to draw and the caller adds no quad. Positions and
// texture coordinates are cut with the same angle, so the picture stays where it was and is
// uncovered rather than squeezed.
bool RadialCut(std::array<glm::vec3, 4>& xy, std::array<glm::vec3, 4>& uv, float fill, bool invert, int corner) {
    if (fill < 0.001f)
        return false;
    corner = Corner4(corner);
    // The neighbours of odd corners are swapped, which would reverse the sweep; flipping the flag
    // keeps one value of `invert` meaning the same turning direction at all four corners.
    if ((corner & 1) == 1)
        invert = !invert;
    // A full cut keeps the whole quad. An inverted full cut needs no shortcut, since its angle
    // becomes 0 and the points stay in place.
    if (!invert && fill > 0.999f)
        return true;
    float angle = Clamp01(fill);
    // An inverted sweep is measured from the other edge: a fill of one third cuts at 60 degrees
    // instead of 30.
    if (invert)
        angle = 1.0f - angle;
    // A quarter turn in radians, so a fill of 1 reaches from one edge at the corner to the other.
    angle *= 1.5707964f;
    const auto cos = static_cast<float>(std::cos(static_cast<double>(angle)));
    const auto sin = static_cast<float>(std::sin(static_cast<double>(angle)));
    RadialCutPoints(xy, cos, sin, invert, corner);
    RadialCutPoints(uv, cos, sin, invert, corner);
    return true;
}

// --- lifecycle and values ------------------------------------------------------------------------------------

ImageNorvanticControl::ImageNorvanticControl(const ImageNorvanticControl& other)
    : Graphic(other),
      engine::ILayoutElement(other),
      state_(other.state_),
      sprite_(other.sprite_),
      overrideSprite_(other.overrideSprite_),
      type_(other.type_),
      preserveAspect_(other.preserveAspect_),
      fillCenter_(other.fillCenter_),
      fillMethod_(other.fillMethod_),
      fillAmount_(other.fillAmount_),
      fillClockwise_(other.fillClockwise_),
      fillOrigin_(other.fillOrigin_),
      alphaHitTestMinimumThreshold_(other.alphaHitTestMinimumThreshold_),
      useSpriteMesh_(other.useSpriteMesh_),
      ppuMultiply_(other.ppuMultiply_) {}

// Does not depend on `tracked_`: std::erase removes all entries equal to this pointer and does
// nothing when there are none.
ImageNorvanticControl::~ImageNorvanticControl() {
    // A control dropped without being disabled must not stay on the waiting list.
    std::erase(state_->trackedTexturelessImages, this);
}

// Writes the fields directly instead of through the setters, so the control is marked dirty once
// at the end. The override sprite and the alpha threshold are not part of the loaded values and
// keep what they had.
void ImageNorvanticControl::LoadSerialized(const SerializedValues& values) {
    sprite_ = values.sprite;
    type_ = values.type;
    preserveAspect_ = values.preserveAspect;
    fillCenter_ = values.fillCenter;
    fillMethod_ = values.fillMethod;
    fillAmount_ = values.fillAmount;
    fillClockwise_ = values.fillClockwise;
    fillOrigin_ = values.fillOrigin;
    useSpriteMesh_ = values.useSpriteMesh;
    ppuMultiply_ = values.ppuMultiply;
    // Runs once the fields are in place, because the permitted fill origin depends on the fill
    // method just loaded.
    OnAfterDeserialize();
    SetAllDirty();
}

// Brings loaded values into range. Horizontal and vertical fills have origins 0 and 1, the radial
// ones 0 to 3, and a number outside falls back to 0: an origin of 3 survives with Radial180 but
// becomes 0 with Vertical. The fill amount ends within 0..1, NaN as 0.
void ImageNorvanticControl::OnAfterDeserialize() {
    if (fillOrigin_ < 0)
        fillOrigin_ = 0;
    else if (fillMethod_ == FillMethod::Horizontal && fillOrigin_ > 1)
        fillOrigin_ = 0;
    else if (fillMethod_ == FillMethod::Vertical && fillOrigin_ > 1)
        fillOrigin_ = 0;
    else if (fillOrigin_ > 3)
        fillOrigin_ = 0;
    fillAmount_ = Clamp01(fillAmount_);
}

// A different sprite can change the texture, the material and the preferred size as well as the
// vertices, so everything is marked dirty. TrackSprite comes after the assignment because it looks
// at the sprite now in use.
void ImageNorvanticControl::SetSprite(const std::shared_ptr<engine::Sprite>& value) {
    if (SetPropertyUtility::SetClass(sprite_, value)) {
        SetAllDirty();
        TrackSprite();
    }
}

// Follows the same path as SetSprite, since an override can also be a sprite that still waits for
// its atlas.
void ImageNorvanticControl::SetOverrideSprite(const std::shared_ptr<engine::Sprite>& value) {
    if (SetPropertyUtility::SetClass(overrideSprite_, value)) {
        SetAllDirty();
        TrackSprite();
    }
}

void ImageNorvanticControl::SetType(Type value) {
    if (SetPropertyUtility::SetStruct(type_, value))
        SetVerticesDirty();
}

void ImageNorvanticControl::SetPreserveAspect(bool value) {
    if (SetPropertyUtility::SetStruct(preserveAspect_, value))
        SetVerticesDirty();
}

void ImageNorvanticControl::SetFillCenter(bool value) {
    if (SetPropertyUtility::SetStruct(fillCenter_, value))
        SetVerticesDirty();
}

// Origin numbers mean different edges or corners for each method, so a change of method starts
// again at 0. Code that sets both has to set the method first, or its origin is lost.
void ImageNorvanticControl::SetFillMethod(FillMethod value) {
    if (SetPropertyUtility::SetStruct(fillMethod_, value)) {
        SetVerticesDirty();
        fillOrigin_ = 0;
    }
}

// Clamped before the comparison, so setting 1.5 on a full image is no change and causes no
// rebuild.
void ImageNorvanticControl::SetFillAmount(float value) {
    if (SetPropertyUtility::SetStruct(fillAmount_, Clamp01(value)))
        SetVerticesDirty();
}

void ImageNorvanticControl::SetFillClockwise(bool value) {
    if (SetPropertyUtility::SetStruct(fillClockwise_, value))
        SetVerticesDirty();
}

// Stores the number as given, without the range correction of OnAfterDeserialize; radial cuts wrap
// their corner through Corner4.
void ImageNorvanticControl::SetFillOrigin(int value) {
    if (SetPropertyUtility::SetStruct(fillOrigin_, value))
        SetVerticesDirty();
}

void ImageNorvanticControl::SetUseSpriteMesh(bool value) {
    if (SetPropertyUtility::SetStruct(useSpriteMesh_, value))
        SetVerticesDirty();
}

// Sprite pixels that fit into one unit of the rectangle. A sprite of 200 on a canvas of 100 with a
// multiplier of 1 gives 2. A missing sprite or canvas counts as 100, so with neither the result is
// the multiplier itself.
float ImageNorvanticControl::pixelsPerUnit() const {
    const auto active = ActiveSprite();
    const float spritePixelsPerUnit = active ? active->PixelsPerUnit() : 100.0f;
    const engine::Canvas* canvas = GetCanvas();
    const float referencePixelsPerUnit = canvas ? canvas->ReferencePixelsPerUnit() : 100.0f;
    return spritePixelsPerUnit / referencePixelsPerUnit * ppuMultiply_;
}

// At 2 pixels per unit, 64 pixels become 32 units. A negative ratio gives 0 just as a zero one
// does.
float ImageNorvanticControl::ToUnits(float pixels) const {
    const float ppu = pixelsPerUnit();
    // A zero or NaN multiplier, sprite or canvas value would divide sizes into infinities.
    return ppu > 0.0f ? pixels / ppu : 0.0f;
}

// Borders and padding are ordered left, bottom, right, top, and the order is kept.
glm::vec4 ImageNorvanticControl::ToUnits(const glm::vec4& pixels) const {
    return {ToUnits(pixels.x), ToUnits(pixels.y), ToUnits(pixels.z), ToUnits(pixels.w)};
}

// One side other than zero is enough to need separate border quads; without a sprite there is no
// border.
bool ImageNorvanticControl::hasBorder() const {
    const auto active = ActiveSprite();
    if (!active)
        return false;
    const glm::vec4 border = active->Border();
    return border.x != 0.0f || border.y != 0.0f || border.z != 0.0f || border.w != 0.0f;
}

void ImageNorvanticControl::SetNativeSize() {
    const auto active = ActiveSprite();
    if (!active)
        return;
    auto& rect = GetRectTransform();
    // Both anchors are brought to one point first, so that the size delta stands for the full size
    // and not for a difference from a stretched span.
    rect.SetAnchorMax(rect.AnchorMin());
    rect.SetSizeDelta({ToUnits(active->GetRect().width), ToUnits(active->GetRect().height)});
    SetAllDirty();
}

// Sliced and tiled images can shrink down to their borders, so they ask for the sprite's minimum
// size; the other types ask for the whole sprite. No sprite asks for 0.
float ImageNorvanticControl::PreferredWidth() const {
    const auto active = ActiveSprite();
    if (!active)
        return 0.0f;
    if (type_ == Type::Sliced || type_ == Type::Tiled)
        return ToUnits(active->MinSize().x);
    return ToUnits(active->GetRect().width);
}

// The same choice as PreferredWidth, on the vertical axis.
float ImageNorvanticControl::PreferredHeight() const {
    const auto active = ActiveSprite();
    if (!active)
        return 0.0f;
    if (type_ == Type::Sliced || type_ == Type::Tiled)
        return ToUnits(active->MinSize().y);
    return ToUnits(active->GetRect().height);
}

// --- material ------------------------------------------------------------------------------------------------

std::shared_ptr<engine::Material> ImageNorvanticControl::GetMaterial() const {
    // An assigned material wins even when the sprite keeps its alpha in a separate texture.
    if (const auto assigned = AssignedMaterial())
        return assigned;
    const auto active = ActiveSprite();
    if (active && active->AssociatedAlphaTexture()) {
        // Fetched on first need and kept in the class state, so controls sharing that state also
        // share the material.
        if (!state_->defaultETC1GraphicMaterial)
            state_->defaultETC1GraphicMaterial = engine::Graphic::DefaultETC1Material();
        return state_->defaultETC1GraphicMaterial;
    }
    return engine::Graphic::DefaultMaterial();
}

std::shared_ptr<engine::Texture2D> ImageNorvanticControl::MainTexture() const {
    const auto active = ActiveSprite();
    // Without a sprite the material's own texture is used, and failing that plain white, which
    // shows the control as a rectangle in its colour.
    if (!active) {
        const auto material = GetMaterial();
        if (material && material->MainTexture())
            return material->MainTexture();
        return engine::Texture2D::White();
    }
    // Can be null while the sprite waits for its atlas, the case TrackSprite looks for.
    return active->Texture();
}

void ImageNorvanticControl::UpdateMaterial() {
    Graphic::UpdateMaterial();
    const auto active = ActiveSprite();
    // Cleared here so that the alpha texture of an earlier sprite does not stay on the renderer.
    if (!active) {
        SetRendererAlphaTexture(nullptr);
        return;
    }
    if (const auto alpha = active->AssociatedAlphaTexture())
        SetRendererAlphaTexture(alpha);
}

// --- late-bound sprites --------------------------------------------------------------------------------------

void ImageNorvanticControl::OnEnable() {
    Graphic::OnEnable();
    // OnDisable took the control off the waiting list, so a sprite still without a texture has to
    // be entered again.
    TrackSprite();
}

void ImageNorvanticControl::OnDisable() {
    Graphic::OnDisable();
    if (tracked_)
        UnTrackImage();
}

// A sprite without a texture is one whose atlas has not been loaded yet. Without an entry on the
// list nothing here would redraw the control once the texture arrives.
void ImageNorvanticControl::TrackSprite() {
    const auto active = ActiveSprite();
    if (active && !active->Texture()) {
        TrackImage();
        tracked_ = true;
    }
}

void ImageNorvanticControl::TrackImage() {
    // The first control that has to wait subscribes for its whole class state; later ones just
    // join the list.
    if (!state_->initialized) {
        // The callback captures the shared state and not `this`, because the subscription outlives
        // the control that happened to create it.
        ImageNorvanticClassState* state = state_;
        state_->atlasRegistration = engine::SpriteAtlasManager::OnAtlasRegistered(
            [state](const std::shared_ptr<engine::SpriteAtlas>& atlas) { RebuildImage(*state, atlas); });
        state_->initialized = true;
    }
    state_->trackedTexturelessImages.push_back(this);
}

void ImageNorvanticControl::UnTrackImage() {
    auto& list = state_->trackedTexturelessImages;
    const auto found = std::find(list.begin(), list.end(), this);
    // RebuildImage drops entries without touching `tracked_`, so the pointer may be gone already;
    // then nothing is removed.
    if (found != list.end())
        list.erase(found);
}

void ImageNorvanticControl::RebuildImage(ImageNorvanticClassState& state,
                                         const std::shared_ptr<engine::SpriteAtlas>& atlas) {
    auto& list = state.trackedTexturelessImages;
    // Runs from the back so that erasing moves only entries already visited: removing index 1 of
    // three shifts index 2 down, and the next one looked at is 0. Controls whose sprite belongs to
    // another atlas stay on the list.
    for (auto i = static_cast<std::ptrdiff_t>(list.size()) - 1; i >= 0; --i) {
        ImageNorvanticControl* control = list[static_cast<std::size_t>(i)];
        const auto active = control->ActiveSprite();
        if (active && atlas->CanBindTo(*active)) {
            control->SetAllDirty();
            list.erase(list.begin() + i);
        }
    }
}

// --- hit test ------------------------------------------------------------------------------------------------

bool ImageNorvanticControl::IsRaycastLocationValid(const glm::vec2& screenPoint,
                                                   const engine::Camera* eventCamera) const {
    // The point goes from the screen to the rectangle, then to sprite pixels through
    // MapCoordinate, then to texture coordinates, where the alpha is read. The threshold is tested
    // first, so a value of 0 or less accepts each point without reading the texture.
    const float threshold = alphaHitTestMinimumThreshold_;
    if (threshold <= 0.0f)
        return true;
    // Alpha does not exceed 1, so no pixel could reach such a threshold.
    if (threshold > 1.0f)
        return false;
    const auto active = ActiveSprite();
    if (!active)
        return true;
    const auto localPoint =
        engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(GetRectTransform(), screenPoint, eventCamera);
    // The screen point has no counterpart on the rectangle's plane, which counts as a miss.
    if (!localPoint)
        return false;
    const engine::Rect rect = GetPixelAdjustedRect();
    glm::vec2 local = *localPoint;
    const glm::vec2 pivot = GetRectTransform().Pivot();
    // The local point is measured from the pivot and is moved to the lower left corner: with a
    // pivot of 0.5 and a width of 100, -50 becomes 0.
    local.x += pivot.x * rect.width;
    local.y += pivot.y * rect.height;
    local = MapCoordinate(local, rect);
    const engine::Rect spriteRect = active->TextureRect();
    const auto texture = active->Texture();
    // While the texture is absent there is no alpha to test, and the whole rectangle takes the
    // hit.
    if (!texture)
        return true;
    // Places the sprite pixel inside a texture that may hold other sprites. For a sprite at 128 to
    // 192 in a texture 256 wide, pixel 32 is halfway, which gives 160 and then 0.625. Lerp clamps,
    // so a point beyond the sprite reads its edge and not a neighbour.
    const glm::vec2 normalized(local.x / spriteRect.width, local.y / spriteRect.height);
    const float x = Lerp(spriteRect.XMin(), spriteRect.XMax(), normalized.x) / static_cast<float>(texture->Width());
    const float y = Lerp(spriteRect.YMin(), spriteRect.YMax(), normalized.y) / static_cast<float>(texture->Height());
    try {
        // An alpha equal to the threshold is a hit.
        return texture->GetPixelBilinear(x, y).a >= threshold;
    } catch (const engine::TextureNotReadableException& error) {
        engine::Log::Error(
            std::string("Using alphaHitTestMinimumThreshold greater than 0 on Image whose sprite texture cannot be "
                        "read. ") +
            error.what() + " Also make sure to disable sprite packing for this sprite.");
        // An unreadable texture leaves the control clickable over its whole rectangle; the error
        // is logged on each such test.
        return true;
    }
}

// The inverse of the mesh layout: takes a point measured from the rectangle's lower left corner
// and finds the sprite pixel drawn there. The caller must have checked that there is a sprite, as
// it is used here without a test.
glm::vec2 ImageNorvanticControl::MapCoordinate(glm::vec2 local, const engine::Rect& rect) const {
    const auto active = ActiveSprite();
    const engine::Rect spriteRect = active->GetRect();
    // These types stretch the sprite evenly, so a plain scale per axis is enough.
    if (type_ == Type::Simple || type_ == Type::Filled)
        return {local.x * spriteRect.width / rect.width, local.y * spriteRect.height / rect.height};
    const glm::vec4 border = active->Border();
    const glm::vec4 adjusted = GetAdjustedBorders(ToUnits(border), rect);
    const glm::vec2 rectSize = rect.Size();
    const glm::vec2 spriteSize = spriteRect.Size();
    for (int axis = 0; axis < 2; ++axis) {
        if (local[axis] <= adjusted[axis])
            continue;
        // In the far border the distance to the far edge is kept. With a rectangle of 200, a
        // sprite of 64 and one unit per pixel, 195 becomes 59, five from the end in both.
        if (rectSize[axis] - local[axis] <= adjusted[axis + 2]) {
            local[axis] -= rectSize[axis] - spriteSize[axis];
            continue;
        }
        if (type_ == Type::Sliced) {
            // The stretched middle maps proportionally: with borders of 10 in the sizes above, 100
            // is halfway between 10 and 190 and so lands on 32, halfway between 10 and 54.
            const float t = InverseLerp(adjusted[axis], rectSize[axis] - adjusted[axis + 2], local[axis]);
            local[axis] = Lerp(border[axis], spriteSize[axis] - border[axis + 2], t);
        } else {
            // The middle repeats, so whole tiles are taken off between removing and restoring the
            // near border: 100 becomes 90, then 2 within a tile of 44, then 12.
            local[axis] -= adjusted[axis];
            local[axis] = Repeat(local[axis], spriteSize[axis] - border[axis] - border[axis + 2]);
            local[axis] += border[axis];
        }
    }
    return local;
}

// --- mesh ----------------------------------------------------------------------------------------------------

engine::Color32 ImageNorvanticControl::VertexColor() const {
    return TruncatedColor32(Color());
}

void ImageNorvanticControl::OnPopulateMesh(engine::MeshBuilder& mesh) {
    // With no sprite a single coloured quad is drawn; the generators below may rely on having one.
    if (!ActiveSprite()) {
        mesh.Clear();
        const engine::Rect r = GetPixelAdjustedRect();
        mesh.AddQuad(r.Min(), r.Max(), VertexColor(), {0.0f, 0.0f}, {1.0f, 1.0f});
        return;
    }
    // Each generator clears the mesh itself. Aspect preservation reaches just the simple and
    // filled types, and the sprite's own mesh just the simple one.
    switch (type_) {
        case Type::Simple:
            if (useSpriteMesh_)
                GenerateSprite(mesh, preserveAspect_);
            else
                GenerateSimpleSprite(mesh, preserveAspect_);
            break;
        case Type::Sliced:
            GenerateSlicedSprite(mesh);
            break;
        case Type::Tiled:
            GenerateTiledSprite(mesh);
            break;
        case Type::Filled:
            GenerateFilledSprite(mesh, preserveAspect_);
            break;
    }
}

// Shrinks one side of the rectangle to the sprite's proportions and shares the freed space by the
// pivot. A sprite of 100 by 50 in a square of 100 gets a height of 50 and, with a pivot of 0.5,
// moves up by 25. Callers leave it out when the sprite size is zero on both axes.
void ImageNorvanticControl::PreserveSpriteAspectRatio(engine::Rect& rect, const glm::vec2& spriteSize) const {
    const float spriteRatio = spriteSize.x / spriteSize.y;
    const float rectRatio = rect.width / rect.height;
    const glm::vec2 pivot = GetRectTransform().Pivot();
    if (spriteRatio > rectRatio) {
        const float oldHeight = rect.height;
        rect.height = rect.width * spriteSize.y / spriteSize.x;
        rect.y += (oldHeight - rect.height) * pivot.y;
    } else {
        const float oldWidth = rect.width;
        rect.width = rect.height * spriteSize.x / spriteSize.y;
        rect.x += (oldWidth - rect.width) * pivot.x;
    }
}

// Returns left, bottom, right and top of the area to draw, with the sprite's empty padding left
// out. A sprite 100 wide with padding 10 and 20, drawn over a width of 200, covers 20 to 160.
glm::vec4 ImageNorvanticControl::GetDrawingDimensions(bool shouldPreserveAspect) const {
    const auto active = ActiveSprite();
    const glm::vec4 padding = active ? active->Padding() : glm::vec4(0.0f);
    const glm::vec2 size = active ? active->GetRect().Size() : glm::vec2(0.0f);
    engine::Rect r = GetPixelAdjustedRect();
    const float spriteW = RoundToEven(size.x);
    const float spriteH = RoundToEven(size.y);
    // A sprite of less than half a pixel has no padding to trim rather than a division by zero.
    glm::vec4 v(0.0f, 0.0f, 1.0f, 1.0f);
    if (spriteW != 0.0f) {
        v.x = padding.x / spriteW;
        v.z = (spriteW - padding.z) / spriteW;
    }
    if (spriteH != 0.0f) {
        v.y = padding.y / spriteH;
        v.w = (spriteH - padding.w) / spriteH;
    }
    // Done before the padding is applied, since the proportions are those of the whole sprite and
    // the padding fractions refer to the fitted rectangle.
    if (shouldPreserveAspect && (size.x * size.x + size.y * size.y) > 0.0f)
        PreserveSpriteAspectRatio(r, size);
    return {r.x + r.width * v.x, r.y + r.height * v.y, r.x + r.width * v.z, r.y + r.height * v.w};
}

// Fits borders, already in units, to the rectangle in two steps: they follow the change from the
// original to the pixel-adjusted size, then shrink together when they do not fit. Borders of 30
// and 30 in a width of 40 become 20 and 20, so opposite borders meet instead of overlapping.
glm::vec4 ImageNorvanticControl::GetAdjustedBorders(glm::vec4 border, const engine::Rect& adjustedRect) const {
    const engine::Rect originalRect = GetRectTransform().GetRect();
    const glm::vec2 adjustedSize = adjustedRect.Size();
    const glm::vec2 originalSize = originalRect.Size();
    for (int axis = 0; axis < 2; ++axis) {
        if (originalSize[axis] != 0.0f) {
            const float ratio = adjustedSize[axis] / originalSize[axis];
            border[axis] *= ratio;
            border[axis + 2] *= ratio;
        }
        const float combined = border[axis] + border[axis + 2];
        // The second test avoids a division by zero when a rectangle of negative size has no
        // borders.
        if (adjustedSize[axis] < combined && combined != 0.0f) {
            const float ratio = adjustedSize[axis] / combined;
            border[axis] *= ratio;
            border[axis + 2] *= ratio;
        }
    }
    return border;
}

// One quad stretched over the padded drawing area. Also used for a sliced sprite without borders.
void ImageNorvanticControl::GenerateSimpleSprite(engine::MeshBuilder& mesh, bool shouldPreserveAspect) const {
    const glm::vec4 v = GetDrawingDimensions(shouldPreserveAspect);
    const auto active = ActiveSprite();
    const glm::vec4 uv = active ? active->OuterUV() : glm::vec4(0.0f);
    mesh.Clear();
    AddQuad(mesh, {v.x, v.y}, {v.z, v.w}, VertexColor(), {uv.x, uv.y}, {uv.z, uv.w});
}

// Draws the sprite's own mesh instead of a quad. Vertices are scaled from the sprite's bounds to
// the drawing size and then shifted by the difference between the two pivots. Needs a sprite.
void ImageNorvanticControl::GenerateSprite(engine::MeshBuilder& mesh, bool shouldPreserveAspect) const {
    const auto active = ActiveSprite();
    const glm::vec2 spriteSize = active->GetRect().Size();
    // The sprite's pivot is in pixels and becomes a fraction here, so that it can be compared with
    // the rectangle's pivot.
    const glm::vec2 spritePivot(spriteSize.x != 0.0f ? active->Pivot().x / spriteSize.x : 0.0f,
                                spriteSize.y != 0.0f ? active->Pivot().y / spriteSize.y : 0.0f);
    const glm::vec2 rectPivot = GetRectTransform().Pivot();
    engine::Rect r = GetPixelAdjustedRect();
    if (shouldPreserveAspect && (spriteSize.x * spriteSize.x + spriteSize.y * spriteSize.y) > 0.0f)
        PreserveSpriteAspectRatio(r, spriteSize);
    const glm::vec2 drawingSize(r.width, r.height);
    const glm::vec2 bounds = active->BoundsSize();
    // With a rectangle pivot of 0.5, a sprite pivot of 0 and a width of 100 the offset is 50, so a
    // vertex at 0 is drawn at -50.
    const glm::vec2 drawOffset = (rectPivot - spritePivot) * drawingSize;
    const engine::Color32 color = VertexColor();
    const auto& spriteMesh = active->GetMesh();
    mesh.Clear();
    for (std::size_t i = 0; i < spriteMesh.vertices.size(); ++i) {
        const glm::vec2 vertex = spriteMesh.vertices[i];
        // A flat mesh has no extent to scale on that axis.
        const float x = bounds.x != 0.0f ? vertex.x / bounds.x * drawingSize.x : 0.0f;
        const float y = bounds.y != 0.0f ? vertex.y / bounds.y * drawingSize.y : 0.0f;
        // A vertex without a matching texture coordinate gets zero instead of a read past the end.
        const glm::vec2 uv = i < spriteMesh.uv.size() ? spriteMesh.uv[i] : glm::vec2(0.0f);
        mesh.AddVert(glm::vec3(x - drawOffset.x, y - drawOffset.y, 0.0f), color, uv);
    }
    // Adding to `i` rather than subtracting from the unsigned size keeps an empty list from
    // wrapping around; an incomplete last triple is ignored.
    for (std::size_t i = 0; i + 2 < spriteMesh.triangles.size(); i += 3)
        mesh.AddTriangle(spriteMesh.triangles[i], spriteMesh.triangles[i + 1], spriteMesh.triangles[i + 2]);
}

void ImageNorvanticControl::GenerateSlicedSprite(engine::MeshBuilder& mesh) const {
    // With no borders there is nothing to keep unstretched, so the sprite is drawn as one quad,
    // without aspect preservation.
    if (!hasBorder()) {
        GenerateSimpleSprite(mesh, false);
        return;
    }
    const auto active = ActiveSprite();
    const glm::vec4 outer = active->OuterUV();
    const glm::vec4 inner = active->InnerUV();
    const glm::vec4 padding = ToUnits(active->Padding());
    const engine::Rect rect = GetPixelAdjustedRect();
    const glm::vec4 border = GetAdjustedBorders(ToUnits(active->Border()), rect);

    // Four stops per axis: outer edge, end of the near border, start of the far border, outer
    // edge. The x and y of an entry are used independently, so these four points describe the
    // whole grid. A width of 100 with borders of 10 and no padding gives 0, 10, 90 and 100.
    std::array<glm::vec2, 4> vert = {glm::vec2(padding.x, padding.y), glm::vec2(border.x, border.y),
                                     glm::vec2(rect.width - border.z, rect.height - border.w),
                                     glm::vec2(rect.width - padding.z, rect.height - padding.w)};
    // The texture stops match the position stops index by index, so corners keep their size while
    // edges and middle stretch.
    const std::array<glm::vec2, 4> uv = {glm::vec2(outer.x, outer.y), glm::vec2(inner.x, inner.y),
                                         glm::vec2(inner.z, inner.w), glm::vec2(outer.z, outer.w)};
    // The stops were measured from the rectangle's own corner and are now moved to its position.
    for (auto& stop : vert)
        stop += glm::vec2(rect.x, rect.y);
    const engine::Color32 color = VertexColor();
    mesh.Clear();
    for (std::size_t x = 0; x < 3; ++x) {
        for (std::size_t y = 0; y < 3; ++y) {
            // Leaves out the middle cell alone, which makes a frame of eight quads.
            if (!fillCenter_ && x == 1 && y == 1)
                continue;
            AddQuad(mesh, {vert[x].x, vert[y].y}, {vert[x + 1].x, vert[y + 1].y}, color, {uv[x].x, uv[y].y},
                    {uv[x + 1].x, uv[y + 1].y});
        }
    }
}

// Repeats the sprite's middle part over the area inside the borders. Depending on the sprite this
// is either one quad per tile, with border strips tiled along the edges, or a single quad that
// lets the texture repeat itself.
void ImageNorvanticControl::GenerateTiledSprite(engine::MeshBuilder& mesh) const {
    const auto active = ActiveSprite();
    const glm::vec4 outer = active->OuterUV();
    const glm::vec4 inner = active->InnerUV();
    const glm::vec4 spriteBorder = active->Border();
    const glm::vec2 spriteSize = active->GetRect().Size();
    const engine::Rect rect = GetPixelAdjustedRect();

    // A tile is the sprite without its borders: 64 pixels with borders of 10 leave 44, which is 22
    // units at 2 pixels per unit.
    float tileWidth = ToUnits(spriteSize.x - spriteBorder.x - spriteBorder.z);
    float tileHeight = ToUnits(spriteSize.y - spriteBorder.y - spriteBorder.w);
    const glm::vec4 border = GetAdjustedBorders(ToUnits(spriteBorder), rect);
    const glm::vec2 uvMin(inner.x, inner.y);
    const glm::vec2 uvMax(inner.z, inner.w);

    const float xMin = border.x;
    const float xMax = rect.width - border.z;
    const float yMin = border.y;
    const float yMax = rect.height - border.w;
    mesh.Clear();
    const engine::Color32 color = VertexColor();
    const glm::vec2 origin(rect.x, rect.y);
    glm::vec2 clipped = uvMax;

    // Borders that use up the sprite leave no tile size; one tile then spans the area, which also
    // avoids dividing by zero in the count.
    if (tileWidth <= 0.0f)
        tileWidth = xMax - xMin;
    if (tileHeight <= 0.0f)
        tileHeight = yMax - yMin;

    const auto texture = active->Texture();
    const bool bordered = hasBorder();
    // The texture can repeat by itself only when the tile is the whole texture. Borders would be
    // repeated too, a packed sprite would bring in its atlas neighbours, and another wrap mode
    // would not repeat.
    if (bordered || active->Packed() || !texture || texture->WrapMode() != engine::TextureWrapMode::Repeat) {
        // With the centre off and no borders both counts stay 0 and the mesh stays empty.
        std::int64_t nTilesW = 0;
        std::int64_t nTilesH = 0;
        if (fillCenter_) {
            // Rounded up so that a partial last tile is included and clipped later: a width of 100
            // with tiles of 22 counts 5.
            nTilesW = TileCount(std::ceil(static_cast<double>((xMax - xMin) / tileWidth)));
            nTilesH = TileCount(std::ceil(static_cast<double>((yMax - yMin) / tileHeight)));
            double nVertices = 0.0;
            // The 2 added on each axis are the border strips on both sides; each quad has four
            // vertices.
            if (bordered)
                nVertices = (static_cast<double>(nTilesW) + 2.0) * (static_cast<double>(nTilesH) + 2.0) * 4.0;
            else
                nVertices = static_cast<double>(nTilesW) * static_cast<double>(nTilesH) * 4.0;
            if (nVertices > 65000.0) {
                engine::Log::Error(TooManyTilesMessage(Owner().Name()));
                // Four vertices per quad allow 16250 quads.
                const double maxTiles = 65000.0 / 4.0;
                double imageRatio = 0.0;
                if (bordered)
                    imageRatio = (static_cast<double>(nTilesW) + 2.0) / (static_cast<double>(nTilesH) + 2.0);
                else
                    imageRatio = static_cast<double>(nTilesW) / static_cast<double>(nTilesH);
                double targetTilesW = std::sqrt(maxTiles / imageRatio);
                double targetTilesH = targetTilesW * imageRatio;
                if (bordered) {
                    // The target counts include the border strips, which are taken off to leave
                    // the tiles of the middle.
                    targetTilesW -= 2.0;
                    targetTilesH -= 2.0;
                }
                nTilesW = TileCount(std::floor(targetTilesW));
                nTilesH = TileCount(std::floor(targetTilesH));
                // The tiles are resized so that the reduced count spans the area.
                tileWidth = (xMax - xMin) / static_cast<float>(nTilesW);
                tileHeight = (yMax - yMin) / static_cast<float>(nTilesH);
            }
        } else if (bordered) {
            nTilesW = TileCount(std::ceil(static_cast<double>((xMax - xMin) / tileWidth)));
            nTilesH = TileCount(std::ceil(static_cast<double>((yMax - yMin) / tileHeight)));
            // Just the frame is drawn: two quads per row, two per column and four corners. Ten
            // columns and five rows make 34 quads, or 136 vertices.
            const double nVertices = (static_cast<double>(nTilesH) + static_cast<double>(nTilesW) + 2.0) * 2.0 * 4.0;
            if (nVertices > 65000.0) {
                engine::Log::Error(TooManyTilesMessage(Owner().Name()));
                const double maxTiles = 65000.0 / 4.0;
                const double imageRatio = static_cast<double>(nTilesW) / static_cast<double>(nTilesH);
                const double targetTilesW = (maxTiles - 4.0) / (2.0 * (1.0 + imageRatio));
                const double targetTilesH = targetTilesW * imageRatio;
                nTilesW = TileCount(std::floor(targetTilesW));
                nTilesH = TileCount(std::floor(targetTilesH));
                tileWidth = (xMax - xMin) / static_cast<float>(nTilesW);
                tileHeight = (yMax - yMin) / static_cast<float>(nTilesH);
            }
        }

        if (fillCenter_) {
            for (std::int64_t j = 0; j < nTilesH; ++j) {
                // Positions come from the index instead of a running sum, so rounding errors do
                // not build up over many tiles.
                const float y1 = yMin + static_cast<float>(j) * tileHeight;
                float y2 = yMin + static_cast<float>(j + 1) * tileHeight;
                clipped.y = uvMax.y;
                if (y2 > yMax) {
                    // A tile that sticks out is cut in position and texture by the same share.
                    // With tiles of 30 in a height of 100 the fourth starts at 90 and shows a
                    // third of its texture instead of a squeezed whole.
                    clipped.y = uvMin.y + (uvMax.y - uvMin.y) * (yMax - y1) / (y2 - y1);
                    y2 = yMax;
                }
                // The last column of the previous row may have left this clipped; without the
                // reset the following row would show cut tiles throughout.
                clipped.x = uvMax.x;
                for (std::int64_t i = 0; i < nTilesW; ++i) {
                    const float x1 = xMin + static_cast<float>(i) * tileWidth;
                    float x2 = xMin + static_cast<float>(i + 1) * tileWidth;
                    if (x2 > xMax) {
                        clipped.x = uvMin.x + (uvMax.x - uvMin.x) * (xMax - x1) / (x2 - x1);
                        x2 = xMax;
                    }
                    AddQuad(mesh, glm::vec2(x1, y1) + origin, glm::vec2(x2, y2) + origin, color, uvMin, clipped);
                }
            }
        }
        if (bordered) {
            clipped = uvMax;
            for (std::int64_t j = 0; j < nTilesH; ++j) {
                const float y1 = yMin + static_cast<float>(j) * tileHeight;
                float y2 = yMin + static_cast<float>(j + 1) * tileHeight;
                clipped.y = uvMax.y;
                if (y2 > yMax) {
                    clipped.y = uvMin.y + (uvMax.y - uvMin.y) * (yMax - y1) / (y2 - y1);
                    y2 = yMax;
                }
                // The side strips use the sprite's border columns across and repeat along the
                // height, clipped at the same place as the centre rows so that they line up.
                AddQuad(mesh, glm::vec2(0.0f, y1) + origin, glm::vec2(xMin, y2) + origin, color,
                        glm::vec2(outer.x, uvMin.y), glm::vec2(uvMin.x, clipped.y));
                AddQuad(mesh, glm::vec2(xMax, y1) + origin, glm::vec2(rect.width, y2) + origin, color,
                        glm::vec2(uvMax.x, uvMin.y), glm::vec2(outer.z, clipped.y));
            }
            clipped = uvMax;
            for (std::int64_t i = 0; i < nTilesW; ++i) {
                const float x1 = xMin + static_cast<float>(i) * tileWidth;
                float x2 = xMin + static_cast<float>(i + 1) * tileWidth;
                clipped.x = uvMax.x;
                if (x2 > xMax) {
                    clipped.x = uvMin.x + (uvMax.x - uvMin.x) * (xMax - x1) / (x2 - x1);
                    x2 = xMax;
                }
                // The bottom and top strips do the same along the width, with the sprite's border
                // rows.
                AddQuad(mesh, glm::vec2(x1, 0.0f) + origin, glm::vec2(x2, yMin) + origin, color,
                        glm::vec2(uvMin.x, outer.y), glm::vec2(clipped.x, uvMin.y));
                AddQuad(mesh, glm::vec2(x1, yMax) + origin, glm::vec2(x2, rect.height) + origin, color,
                        glm::vec2(uvMin.x, uvMax.y), glm::vec2(clipped.x, outer.w));
            }
            // The corners are drawn once at their border size and do not repeat.
            AddQuad(mesh, glm::vec2(0.0f, 0.0f) + origin, glm::vec2(xMin, yMin) + origin, color,
                    glm::vec2(outer.x, outer.y), glm::vec2(uvMin.x, uvMin.y));
            AddQuad(mesh, glm::vec2(xMax, 0.0f) + origin, glm::vec2(rect.width, yMin) + origin, color,
                    glm::vec2(uvMax.x, outer.y), glm::vec2(outer.z, uvMin.y));
            AddQuad(mesh, glm::vec2(0.0f, yMax) + origin, glm::vec2(xMin, rect.height) + origin, color,
                    glm::vec2(outer.x, uvMax.y), glm::vec2(uvMin.x, outer.w));
            AddQuad(mesh, glm::vec2(xMax, yMax) + origin, glm::vec2(rect.width, rect.height) + origin, color,
                    glm::vec2(uvMax.x, uvMax.y), glm::vec2(outer.z, outer.w));
        }
    } else {
        // The texture repeats by itself: one quad whose coordinates count the tiles.
        const glm::vec2 uvScale(tileWidth > 0.0f ? (xMax - xMin) / tileWidth : 0.0f,
                                tileHeight > 0.0f ? (yMax - yMin) / tileHeight : 0.0f);
        // A width of 100 with tiles of 40 scales the coordinates by 2.5, so a sprite covering 0 to
        // 1 runs to 2.5 and shows two and a half tiles.
        if (fillCenter_)
            AddQuad(mesh, glm::vec2(xMin, yMin) + origin, glm::vec2(xMax, yMax) + origin, color, uvMin * uvScale,
                    uvMax * uvScale);
    }
}

// Shows the part of the sprite given by the fill amount. Linear fills shorten the quad itself;
// radial ones divide it into quarter sweeps and cut each with RadialCut. Needs a sprite.
void ImageNorvanticControl::GenerateFilledSprite(engine::MeshBuilder& mesh, bool shouldPreserveAspect) const {
    // Comes before the early return, so an empty fill leaves an empty mesh and not the previous
    // picture.
    mesh.Clear();
    if (fillAmount_ < 0.001f)
        return;
    glm::vec4 v = GetDrawingDimensions(shouldPreserveAspect);
    const glm::vec4 outer = ActiveSprite()->OuterUV();
    float tx0 = outer.x;
    float ty0 = outer.y;
    float tx1 = outer.z;
    float ty1 = outer.w;
    const float amount = fillAmount_;
    if (fillMethod_ == FillMethod::Horizontal || fillMethod_ == FillMethod::Vertical) {
        if (fillMethod_ == FillMethod::Horizontal) {
            // The texture range is cut by the same share as the quad, which uncovers the picture
            // rather than squeezing it.
            const float fill = (tx1 - tx0) * amount;
            // Origin 1 keeps the right edge in place, any other the left: a quarter of 0 to 200 is
            // 150 to 200 or 0 to 50.
            if (fillOrigin_ == 1) {
                v.x = v.z - (v.z - v.x) * amount;
                tx0 = tx1 - fill;
            } else {
                v.z = v.x + (v.z - v.x) * amount;
                tx1 = tx0 + fill;
            }
        } else {
            const float fill = (ty1 - ty0) * amount;
            // Origin 1 keeps the top edge in place, any other the bottom.
            if (fillOrigin_ == 1) {
                v.y = v.w - (v.w - v.y) * amount;
                ty0 = ty1 - fill;
            } else {
                v.w = v.y + (v.w - v.y) * amount;
                ty1 = ty0 + fill;
            }
        }
    }
    // The order is lower left, upper left, upper right, lower right. RadialCutPoints finds
    // neighbours and the opposite corner by this order.
    std::array<glm::vec3, 4> xy = {glm::vec3(v.x, v.y, 0.0f), glm::vec3(v.x, v.w, 0.0f), glm::vec3(v.z, v.w, 0.0f),
                                   glm::vec3(v.z, v.y, 0.0f)};
    std::array<glm::vec3, 4> uv = {glm::vec3(tx0, ty0, 0.0f), glm::vec3(tx0, ty1, 0.0f), glm::vec3(tx1, ty1, 0.0f),
                                   glm::vec3(tx1, ty0, 0.0f)};
    const engine::Color32 color = VertexColor();

    // Sets both arrays to a part of the full area given in fractions. RadialCut changes them in
    // place, so each part has to be set afresh before it is cut.
    auto setPart = [&](float fx0, float fx1, float fy0, float fy1) {
        xy[0].x = Lerp(v.x, v.z, fx0);
        xy[1].x = xy[0].x;
        xy[2].x = Lerp(v.x, v.z, fx1);
        xy[3].x = xy[2].x;
        xy[0].y = Lerp(v.y, v.w, fy0);
        xy[1].y = Lerp(v.y, v.w, fy1);
        xy[2].y = xy[1].y;
        xy[3].y = xy[0].y;
        uv[0].x = Lerp(tx0, tx1, fx0);
        uv[1].x = uv[0].x;
        uv[2].x = Lerp(tx0, tx1, fx1);
        uv[3].x = uv[2].x;
        uv[0].y = Lerp(ty0, ty1, fy0);
        uv[1].y = Lerp(ty0, ty1, fy1);
        uv[2].y = uv[1].y;
        uv[3].y = uv[0].y;
    };

    // A full radial fill needs no cuts and goes on to the single quad at the end, as linear fills
    // do.
    if (amount < 1.0f && fillMethod_ != FillMethod::Horizontal && fillMethod_ != FillMethod::Vertical) {
        if (fillMethod_ == FillMethod::Radial90) {
            if (RadialCut(xy, uv, amount, fillClockwise_, fillOrigin_))
                AddQuad(mesh, xy, color, uv);
        } else if (fillMethod_ == FillMethod::Radial180) {
            // The half turn is made of two halves, each swept by a quarter turn around the middle
            // of the origin's edge.
            for (int side = 0; side < 2; ++side) {
                float fx0 = 0.0f;
                float fx1 = 1.0f;
                float fy0 = 0.0f;
                float fy1 = 1.0f;
                // Swaps the halves for origins 2 and 3, so that side 0 is the one a clockwise
                // sweep reaches first from the opposite edge too.
                const int even = fillOrigin_ > 1 ? 1 : 0;
                // Origins 0 and 2 are the bottom and top edges and split the area left and right;
                // the others split it into upper and lower halves.
                if (fillOrigin_ == 0 || fillOrigin_ == 2) {
                    if (side == even) {
                        fx0 = 0.0f;
                        fx1 = 0.5f;
                    } else {
                        fx0 = 0.5f;
                        fx1 = 1.0f;
                    }
                } else {
                    if (side == even) {
                        fy0 = 0.5f;
                        fy1 = 1.0f;
                    } else {
                        fy0 = 0.0f;
                        fy1 = 0.5f;
                    }
                }
                setPart(fx0, fx1, fy0, fy1);
                // Each half takes its share of the doubled amount. At 0.75 clockwise, side 0 gets
                // 1.5, clamped to 1, and side 1 gets 0.5; counterclockwise the two change places.
                const float value = fillClockwise_ ? amount * 2.0f - static_cast<float>(side)
                                                   : amount * 2.0f - static_cast<float>(1 - side);
                // The corner chosen is the one both halves share. For origin 0 this is corner 3 of
                // the left half and corner 0 of the right, both at the middle of the bottom edge.
                if (RadialCut(xy, uv, Clamp01(value), fillClockwise_, Corner4(side + fillOrigin_ + 3)))
                    AddQuad(mesh, xy, color, uv);
            }
        } else if (fillMethod_ == FillMethod::Radial360) {
            for (int corner = 0; corner < 4; ++corner) {
                // The quarters are numbered like the corners of a quad, starting at the lower
                // left.
                const float fx0 = corner < 2 ? 0.0f : 0.5f;
                const float fx1 = corner < 2 ? 0.5f : 1.0f;
                const float fy0 = corner == 0 || corner == 3 ? 0.0f : 0.5f;
                const float fy1 = corner == 0 || corner == 3 ? 0.5f : 1.0f;
                setPart(fx0, fx1, fy0, fy1);
                // The quarter's place in a clockwise sweep, turned by the origin; counterclockwise
                // sweeps count it from the other end.
                const int r = Corner4(corner + fillOrigin_);
                // At an amount of 0.6 the quarters in order get 2.4, 1.4, 0.4 and -0.6, which
                // clamp to two full ones, one of 0.4 and an empty one.
                const float value =
                    fillClockwise_ ? amount * 4.0f - static_cast<float>(r) : amount * 4.0f - static_cast<float>(3 - r);
                // The corner opposite the quarter's own number is the one at the centre of the
                // whole area, where all four sweeps turn.
                if (RadialCut(xy, uv, Clamp01(value), fillClockwise_, (corner + 2) % 4))
                    AddQuad(mesh, xy, color, uv);
            }
        }
        // The cut parts are already in the mesh; going on would add one more uncut quad over them.
        return;
    }
    AddQuad(mesh, xy, color, uv);
}

}  // namespace ui
