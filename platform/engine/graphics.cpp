/*
 * Turns UI components into meshes and holds the textures, sprites and atlases they draw with.
 * Setters on Graphic, Image and Text compare, store and mark parts dirty; Rebuild() later
 * refreshes the material and refills the mesh through the virtual OnPopulateMesh(). Text lays its
 * characters out as boxes indexed by code point, and both drawing and link hit-testing read those
 * boxes, so the indices must agree with the rich-text parser. Atlases sit in one process-wide
 * registry, which hands its texture to the sprites before it tells listeners.
 */
#include "platform/engine/graphics.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/scene_object.h"

namespace engine {

// --- MeshBuilder ---------------------------------------------------------------------------------------------

void MeshBuilder::Clear() {
    vertices_.clear();
    indices_.clear();
}

// The short form fills only the first two components of the first UV set; the other vertex fields
// keep the defaults of UIVertex.
void MeshBuilder::AddVert(const glm::vec3& position, Color32 color, const glm::vec2& uv0) {
    UIVertex vertex;
    vertex.position = position;
    vertex.color = color;
    vertex.uv[0] = glm::vec4(uv0, 0.0f, 0.0f);
    vertices_.push_back(vertex);
}

void MeshBuilder::AddVert(const glm::vec3& position, Color32 color, const glm::vec4& uv0, const glm::vec4& uv1,
                          const glm::vec3& normal, const glm::vec4& tangent) {
    UIVertex vertex;
    vertex.position = position;
    vertex.color = color;
    vertex.uv[0] = uv0;
    vertex.uv[1] = uv1;
    vertex.normal = normal;
    vertex.tangent = tangent;
    vertices_.push_back(vertex);
}

void MeshBuilder::AddTriangle(int a, int b, int c) {
    // All three indices are checked before any is stored, so a rejected triangle leaves the index
    // list as it was. Vertices must therefore be added before the triangles that use them.
    for (const int index : {a, b, c}) {
        if (index < 0 || index >= VertexCount())
            throw std::out_of_range("A triangle refers to vertex " + std::to_string(index) + " of " +
                                    std::to_string(VertexCount()));
    }
    indices_.insert(indices_.end(), {a, b, c});
}

// Corners are expected in order around the outline, since the two triangles share the diagonal
// from the first corner to the third. With 4 vertices already present the indices are 4, 5, 6 and
// 6, 7, 4.
void MeshBuilder::AddUIVertexQuad(const std::array<UIVertex, 4>& corners) {
    const int start = VertexCount();
    for (const auto& corner : corners)
        vertices_.push_back(corner);
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

void MeshBuilder::AddQuad(const glm::vec2& posMin, const glm::vec2& posMax, Color32 color, const glm::vec2& uvMin,
                          const glm::vec2& uvMax) {
    // Walks the corners from the minimum up the left side, across to the maximum and down the
    // right side, with the UVs in the same order so that the picture is not mirrored or turned.
    AddQuad({glm::vec3(posMin.x, posMin.y, 0.0f), glm::vec3(posMin.x, posMax.y, 0.0f),
             glm::vec3(posMax.x, posMax.y, 0.0f), glm::vec3(posMax.x, posMin.y, 0.0f)},
            color, {glm::vec2(uvMin.x, uvMin.y), glm::vec2(uvMin.x, uvMax.y), uvMax, glm::vec2(uvMax.x, uvMin.y)});
}

void MeshBuilder::AddQuad(const std::array<glm::vec3, 4>& positions, Color32 color,
                          const std::array<glm::vec2, 4>& uvs) {
    // Taken before the vertices are added, so the indices stay right when the mesh already holds
    // other shapes.
    const int start = VertexCount();
    for (std::size_t i = 0; i < 4; ++i)
        AddVert(positions[i], color, uvs[i]);
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

const UIVertex& MeshBuilder::Vertex(int index) const {
    if (index < 0 || index >= VertexCount())
        throw std::out_of_range("No vertex " + std::to_string(index));
    return vertices_[static_cast<std::size_t>(index)];
}

void MeshBuilder::SetVertex(int index, const UIVertex& vertex) {
    if (index < 0 || index >= VertexCount())
        throw std::out_of_range("No vertex " + std::to_string(index));
    vertices_[static_cast<std::size_t>(index)] = vertex;
}

// --- Textures and sprites ------------------------------------------------------------------------------------

Texture2D::Texture2D(std::string name, int width, int height, std::vector<Color32> pixels)
    : name_(std::move(name)), width_(std::max(width, 1)), height_(std::max(height, 1)), pixels_(std::move(pixels)) {
    // Width and height are already raised to at least 1, so a 0 x 4 texture needs 4 pixels. An
    // empty list is accepted at any size. Both factors are widened before the product, which keeps
    // it from overflowing int.
    if (!pixels_.empty() && pixels_.size() != static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_))
        throw std::invalid_argument("Texture '" + name_ + "' needs width x height pixels");
}

// Blends the four pixels around a point, with coordinates limited to 0..1 and edge pixels repeated
// outwards.
Color Texture2D::GetPixelBilinear(float u, float v) const {
    if (!IsReadable())
        throw TextureNotReadableException(name_);
    auto at = [this](int x, int y) {
        x = std::clamp(x, 0, width_ - 1);
        y = std::clamp(y, 0, height_ - 1);
        return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)]
            .ToColor();
    };
    // Half a pixel is taken off because pixel centres lie at .5: with a width of 4, u = 0.5 gives
    // 1.5, an even blend of pixels 1 and 2. NaN is replaced first, since clamp would let it
    // through and converting it to int is undefined.
    const float fx = (std::isnan(u) ? 0.0f : std::clamp(u, 0.0f, 1.0f)) * static_cast<float>(width_) - 0.5f;
    const float fy = (std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f)) * static_cast<float>(height_) - 0.5f;
    // Floor rather than a plain cast: at u = 0 the position is -0.5, which must give index -1 and
    // weight 0.5. A cast would give 0 and a negative weight. The lambda then clamps -1 to the edge
    // pixel.
    const int x0 = static_cast<int>(std::floor(fx));
    const int y0 = static_cast<int>(std::floor(fy));
    const float tx = fx - static_cast<float>(x0);
    const float ty = fy - static_cast<float>(y0);
    const Color bottom = Color::LerpUnclamped(at(x0, y0), at(x0 + 1, y0), tx);
    const Color top = Color::LerpUnclamped(at(x0, y0 + 1), at(x0 + 1, y0 + 1), tx);
    return Color::LerpUnclamped(bottom, top, ty);
}

std::shared_ptr<Texture2D> Texture2D::White() {
    // One shared instance, created on first use; it serves as the fallback for graphics that have
    // no texture of their own.
    static const auto white =
        std::make_shared<Texture2D>("White", 4, 4, std::vector<Color32>(16, {255, 255, 255, 255}));
    return white;
}

Sprite::Sprite(std::string name, std::shared_ptr<Texture2D> texture, Rect rect, glm::vec2 pivot, float pixelsPerUnit,
               glm::vec4 border)
    : name_(std::move(name)),
      texture_(std::move(texture)),
      rect_(rect),
      textureRect_(rect),
      pivot_(pivot),
      pixelsPerUnit_(pixelsPerUnit),
      border_(border) {
    // A quad over the rect, from the pivot, in units.
    const glm::vec2 min = -pivot_ / pixelsPerUnit_;
    // The pivot is in pixels from the corner of the rect. A 100 x 50 sprite with pivot (50, 25) at
    // 100 pixels per unit spans (-0.5, -0.25) to (0.5, 0.25). The pixels per unit must not be
    // zero.
    const glm::vec2 max = (rect_.Size() - pivot_) / pixelsPerUnit_;
    mesh_.vertices = {min, {min.x, max.y}, max, {max.x, min.y}};
    const glm::vec4 uv = OuterUV();
    // Corner by corner in the same order as the vertices above; the triangle indices serve both
    // lists.
    mesh_.uv = {{uv.x, uv.y}, {uv.x, uv.w}, {uv.z, uv.w}, {uv.z, uv.y}};
    mesh_.triangles = {0, 1, 2, 2, 3, 0};
}

glm::vec2 Sprite::BoundsSize() const {
    if (mesh_.vertices.empty())
        return glm::vec2(0.0f);
    // Starts from a real vertex instead of zero, so that a mesh lying wholly to one side of the
    // origin is not measured as reaching to it.
    glm::vec2 min = mesh_.vertices.front();
    glm::vec2 max = min;
    for (const auto& v : mesh_.vertices) {
        min = glm::min(min, v);
        max = glm::max(max, v);
    }
    return max - min;
}

// Returns minimum x and y, then maximum x and y, as fractions of the texture: pixels 32 to 64 of a
// texture 128 wide give 0.25 to 0.5. Without a texture the full range is returned.
glm::vec4 Sprite::OuterUV() const {
    if (!texture_)
        return {0.0f, 0.0f, 1.0f, 1.0f};
    const float w = static_cast<float>(texture_->Width());
    const float h = static_cast<float>(texture_->Height());
    return {textureRect_.XMin() / w, textureRect_.YMin() / h, textureRect_.XMax() / w, textureRect_.YMax() / h};
}

// The outer UVs moved inwards by the border, whose x, y, z and w are the left, bottom, right and
// top widths in pixels. A sprite covering a 100 pixel wide texture with borders 10 and 20 gives
// 0.1 to 0.8 across.
glm::vec4 Sprite::InnerUV() const {
    if (!texture_)
        return {0.0f, 0.0f, 1.0f, 1.0f};
    const float w = static_cast<float>(texture_->Width());
    const float h = static_cast<float>(texture_->Height());
    return {(textureRect_.XMin() + border_.x) / w, (textureRect_.YMin() + border_.y) / h,
            (textureRect_.XMax() - border_.z) / w, (textureRect_.YMax() - border_.w) / h};
}

// --- Atlases -------------------------------------------------------------------------------------------------

void SpriteAtlas::Add(const std::shared_ptr<Sprite>& sprite) {
    if (!sprite)
        throw std::invalid_argument("An atlas cannot hold an empty sprite");
    // Only the packed mark is set here; the atlas texture reaches the sprites in
    // SpriteAtlasManager::Register(), for those held at that moment.
    sprite->SetPacked(true);
    sprites_.push_back(sprite);
}

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(const std::string& name) const {
    // Names are not checked for duplicates when sprites are added, so the earliest one added wins.
    for (const auto& sprite : sprites_)
        if (sprite->Name() == name)
            return sprite;
    return nullptr;
}

bool SpriteAtlas::CanBindTo(const Sprite& sprite) const {
    // Compares identity, not names: another sprite with the same name does not count as held.
    for (const auto& held : sprites_)
        if (held.get() == &sprite)
            return true;
    return false;
}

namespace {

struct AtlasRegistry {
    std::vector<std::shared_ptr<SpriteAtlas>> atlases;
    // Kept behind a shared pointer so that Clear() can swap the subject while a notification on
    // the old one is still running.
    std::shared_ptr<rx::Subject<std::shared_ptr<SpriteAtlas>>> registered =
        std::make_shared<rx::Subject<std::shared_ptr<SpriteAtlas>>>();
};

AtlasRegistry& Registry() {
    // Built on first call, so it can be used during static initialisation of other files.
    static AtlasRegistry registry;
    return registry;
}

}  // namespace

void SpriteAtlasManager::Register(const std::shared_ptr<SpriteAtlas>& atlas) {
    if (!atlas)
        throw std::invalid_argument("Cannot register an empty atlas");
    auto& registry = Registry();
    // At most one atlas per name is kept. Registering a name again replaces the earlier atlas and
    // moves the entry to the end.
    std::erase_if(registry.atlases, [&](const auto& held) { return held->Name() == atlas->Name(); });
    registry.atlases.push_back(atlas);
    // Done before the notification, so listeners already see the sprites with their texture and
    // can reach the atlas through Find().
    for (const auto& sprite : atlas->sprites_)
        sprite->SetTexture(atlas->Texture());
    // A copy keeps the subject alive if a listener calls Clear() during the notification.
    const auto registered = registry.registered;
    registered->OnNext(atlas);
}

std::shared_ptr<SpriteAtlas> SpriteAtlasManager::Find(const std::string& name) {
    for (const auto& atlas : Registry().atlases)
        if (atlas->Name() == name)
            return atlas;
    return nullptr;
}

rx::Subscription SpriteAtlasManager::OnAtlasRegistered(
    std::function<void(const std::shared_ptr<SpriteAtlas>&)> listener) {
    // The subscription belongs to the subject in use now; after Clear() new registrations go to a
    // different subject and no longer reach this listener.
    return Registry().registered->AsObservable().Subscribe(
        [listener = std::move(listener)](const std::shared_ptr<SpriteAtlas>& atlas) { listener(atlas); });
}

void SpriteAtlasManager::Clear() {
    auto& registry = Registry();
    registry.atlases.clear();
    registry.registered = std::make_shared<rx::Subject<std::shared_ptr<SpriteAtlas>>>();
}

// --- Graphic -------------------------------------------------------------------------------------------------

Graphic::Graphic(const Graphic& other)
    : Behaviour(other), color_(other.color_), material_(other.material_), raycastTarget_(other.raycastTarget_) {}

void Graphic::OnAttached() {
    // Every graphic takes its rect and pivot from this component, and GetRectTransform()
    // dereferences it without a check.
    Owner().AddComponent<RectTransform>();
}

void Graphic::SetColor(const engine::Color& color) {
    // An unchanged value returns early, as in the other setters, so assigning the same colour each
    // frame does not cause a mesh rebuild.
    if (color == color_)
        return;
    color_ = color;
    SetVerticesDirty();
}

void Graphic::SetAlpha(float alpha) {
    engine::Color color = color_;
    color.a = alpha;
    // Goes through SetColor() so that the equality check and the dirty mark apply here as well.
    SetColor(color);
}

std::shared_ptr<Material> Graphic::DefaultMaterial() {
    static const auto material = std::make_shared<Material>("Default UI Material");
    return material;
}

std::shared_ptr<Material> Graphic::DefaultETC1Material() {
    static const auto material = std::make_shared<Material>("Default UI Material ETC1");
    return material;
}

std::shared_ptr<Material> Graphic::GetMaterial() const {
    // The default is not stored in material_, so a null there keeps meaning that no material was
    // assigned.
    return material_ ? material_ : DefaultMaterial();
}

void Graphic::SetMaterial(std::shared_ptr<engine::Material> material) {
    if (material == material_)
        return;
    material_ = std::move(material);
    SetMaterialDirty();
}

std::shared_ptr<Texture2D> Graphic::MainTexture() const {
    const auto material = GetMaterial();
    // Falls back to plain white, which leaves the vertex colour unchanged when the two are
    // multiplied.
    return material && material->MainTexture() ? material->MainTexture() : Texture2D::White();
}

bool Graphic::IsRaycastLocationValid(const glm::vec2&, const Camera*) const {
    // The base accepts every point; it exists as a hook for types that shape their own hit area.
    return true;
}

void Graphic::SetAllDirty() {
    SetLayoutDirty();
    SetVerticesDirty();
    SetMaterialDirty();
}

RectTransform& Graphic::GetRectTransform() const {
    return *Owner().GetRectTransform();
}

Rect Graphic::GetPixelAdjustedRect() const {
    return GetRectTransform().GetRect();
}

Canvas* Graphic::GetCanvas() const {
    return GetComponentInParent<Canvas>(true).get();
}

// Brings the material and mesh up to date, doing only what is needed. A change of rect or pivot
// sets no flag here, so it is found by comparing with the values of the last build.
void Graphic::Rebuild() {
    const Rect rect = GetPixelAdjustedRect();
    const glm::vec2 pivot = GetRectTransform().Pivot();
    // Before the first build the remembered rect and pivot describe nothing, so the counter forces
    // that build.
    const bool moved = rebuilds_ == 0 || !(rect == builtRect_) || pivot != builtPivot_;
    if (materialDirty_) {
        // Each flag is cleared before the work it stands for, so a setter called from inside that
        // work leaves the graphic dirty for the next rebuild instead of being lost.
        materialDirty_ = false;
        UpdateMaterial();
    }
    layoutDirty_ = false;
    if (!verticesDirty_ && !moved)
        return;
    verticesDirty_ = false;
    builtRect_ = rect;
    builtPivot_ = pivot;
    mesh_.Clear();
    OnPopulateMesh(mesh_);
    ++rebuilds_;
}

void Graphic::OnPopulateMesh(MeshBuilder& mesh) {
    mesh.Clear();
    const Rect r = GetPixelAdjustedRect();
    // One quad over the whole rect with the full UV range, tinted by the graphic's colour.
    mesh.AddQuad(r.Min(), r.Max(), Color32::FromColor(color_), {0.0f, 0.0f}, {1.0f, 1.0f});
}

// --- Image ---------------------------------------------------------------------------------------------------

void Image::SetSprite(std::shared_ptr<engine::Sprite> sprite) {
    if (sprite == sprite_)
        return;
    sprite_ = std::move(sprite);
    // A new sprite can bring another texture and another size, so material and layout are marked
    // along with the vertices.
    SetAllDirty();
}

void Image::SetType(Type type) {
    if (type == type_)
        return;
    type_ = type;
    SetVerticesDirty();
}

void Image::SetFillMethod(FillMethod method) {
    if (method == fillMethod_)
        return;
    fillMethod_ = method;
    // The meaning of an origin depends on the method's axis, so the old one is not carried over;
    // set the method first and the origin after it.
    fillOrigin_ = 0;
    SetVerticesDirty();
}

void Image::SetFillOrigin(int origin) {
    if (origin == fillOrigin_)
        return;
    fillOrigin_ = origin;
    SetVerticesDirty();
}

void Image::SetFillAmount(float amount) {
    // NaN becomes 0. It would otherwise pass through clamp and, never being equal to itself,
    // defeat the check below on every call.
    const float clamped = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
    if (clamped == fillAmount_)
        return;
    fillAmount_ = clamped;
    SetVerticesDirty();
}

void Image::SetPreserveAspect(bool preserve) {
    if (preserve == preserveAspect_)
        return;
    preserveAspect_ = preserve;
    SetVerticesDirty();
}

std::shared_ptr<Texture2D> Image::MainTexture() const {
    if (sprite_ && sprite_->Texture())
        return sprite_->Texture();
    return Graphic::MainTexture();
}

void Image::OnPopulateMesh(MeshBuilder& mesh) {
    // Without a sprite the image is a plain coloured rectangle, and the type, fill and aspect
    // settings have no effect.
    if (!sprite_) {
        Graphic::OnPopulateMesh(mesh);
        return;
    }
    mesh.Clear();
    Rect r = GetPixelAdjustedRect();
    const glm::vec2 size = sprite_->GetRect().Size();
    if (preserveAspect_ && size.x > 0.0f && size.y > 0.0f) {
        const glm::vec2 pivot = GetRectTransform().Pivot();
        // The sprite is relatively wider than the rect, so the width is kept and the height
        // reduced. A 200 x 100 sprite in a 100 x 100 rect becomes 50 high, and a pivot of 0.5
        // moves it up by 25, half of the space left over. The other branch does the same across.
        if (size.x / size.y > r.width / r.height) {
            const float height = r.width * size.y / size.x;
            r.y += (r.height - height) * pivot.y;
            r.height = height;
        } else {
            const float width = r.height * size.x / size.y;
            r.x += (r.width - width) * pivot.x;
            r.width = width;
        }
    }
    glm::vec2 min = r.Min();
    glm::vec2 max = r.Max();
    const glm::vec4 uv = sprite_->OuterUV();
    glm::vec2 uvMin(uv.x, uv.y);
    glm::vec2 uvMax(uv.z, uv.w);
    if (type_ == Type::Filled) {
        // Leaves the mesh empty, as it was cleared above, rather than adding a quad with almost no
        // area.
        if (fillAmount_ < 0.001f)
            return;
        // Horizontal fills along x; any other method fills along y.
        const int axis = fillMethod_ == FillMethod::Horizontal ? 0 : 1;
        // Origin 1 keeps the part at the maximum end, and other values keep the minimum end. A
        // span of 0 to 100 filled to 0.25 becomes 75 to 100. The UVs are cut by the same share, so
        // the picture is cropped and not squeezed.
        if (fillOrigin_ == 1) {
            min[axis] = max[axis] - (max[axis] - min[axis]) * fillAmount_;
            uvMin[axis] = uvMax[axis] - (uvMax[axis] - uvMin[axis]) * fillAmount_;
        } else {
            max[axis] = min[axis] + (max[axis] - min[axis]) * fillAmount_;
            uvMax[axis] = uvMin[axis] + (uvMax[axis] - uvMin[axis]) * fillAmount_;
        }
    }
    mesh.AddQuad(min, max, Color32::FromColor(Color()), uvMin, uvMax);
}

// --- Text ----------------------------------------------------------------------------------------------------

namespace {

// Code points of UTF-8 text; a broken sequence counts each of its bytes as one unknown character.
std::vector<char32_t> CodePoints(const std::string& text) {
    std::vector<char32_t> points;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The high bits of the first byte give the sequence length: 0 for one byte, 110 for two,
        // 1110 for three and 11110 for four. Anything else cannot start a character and gets 0.
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        // The length is checked against the end of the text first, so the loop below never reads
        // past it.
        bool valid = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k)
            valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (!valid) {
            points.push_back(0xFFFD);
            // Moves on by one byte only, so a valid character that follows a broken lead byte is
            // still found.
            ++i;
            continue;
        }
        // The mask drops the length bits. For the bytes C3 A9 it leaves 3 from the first, and 3
        // shifted by 6 joined with 0x29 gives 0xE9.
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k)
            point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        points.push_back(point);
        i += length;
    }
    return points;
}

std::vector<std::vector<char32_t>> Lines(const std::string& text) {
    // Begins with one empty line, so empty text counts as one line, and text that ends in a line
    // break has an empty last line.
    std::vector<std::vector<char32_t>> lines(1);
    for (const char32_t point : CodePoints(text)) {
        if (point == U'\n')
            lines.emplace_back();
        else
            lines.back().push_back(point);
    }
    return lines;
}

// In multiples of the font size; callers multiply by fontSize_.
float LineWidth(const std::vector<char32_t>& line) {
    float width = 0.0f;
    for (const char32_t point : line)
        width += Text::Advance(point);
    return width;
}

}  // namespace

// Widths are fixed shares of the font size and do not look at the assigned font. "Ab 1" adds up to
// 0.625 + 0.5 + 0.25 + 0.5 = 1.875, or 37.5 at size 20.
float Text::Advance(char32_t codePoint) {
    if (codePoint == U' ')
        return 0.25f;
    if (codePoint >= U'0' && codePoint <= U'9')
        return 0.5f;
    if (codePoint >= U'A' && codePoint <= U'Z')
        return 0.625f;
    // Must follow the narrower tests above, since spaces, digits and capitals are ASCII too.
    // Everything beyond ASCII takes a full square.
    if (codePoint < 0x80)
        return 0.5f;
    return 1.0f;
}

void Text::SetText(std::string text) {
    if (text == text_)
        return;
    text_ = std::move(text);
    SetVerticesDirty();
    // The text, size and font setters mark the layout as well as the vertices; the alignment
    // setters only move characters inside the rect and leave the layout alone.
    SetLayoutDirty();
}

void Text::SetFontSize(float size) {
    if (size == fontSize_)
        return;
    fontSize_ = size;
    SetVerticesDirty();
    SetLayoutDirty();
}

void Text::SetFont(std::shared_ptr<engine::Font> font) {
    if (font == font_)
        return;
    font_ = std::move(font);
    SetVerticesDirty();
    SetLayoutDirty();
}

void Text::SetAlignment(TextAlignment alignment) {
    if (alignment == alignment_)
        return;
    alignment_ = alignment;
    SetVerticesDirty();
}

void Text::SetVerticalAlignment(TextVerticalAlignment alignment) {
    if (alignment == verticalAlignment_)
        return;
    verticalAlignment_ = alignment;
    SetVerticesDirty();
}

float Text::PreferredWidth() const {
    float widest = 0.0f;
    // Measures the visible text, so the tags of a RichText take no room. Lines break only at line
    // feeds; nothing wraps to the rect.
    for (const auto& line : Lines(VisibleText()))
        widest = std::max(widest, LineWidth(line));
    return widest * fontSize_;
}

float Text::PreferredHeight() const {
    // A line takes 1.2 times the font size, so two lines at size 10 need 24, and empty text still
    // needs one line.
    return static_cast<float>(Lines(VisibleText()).size()) * 1.2f * fontSize_;
}

// Places each visible character in the local space of the rect, from the top line down with y
// pointing up. Characters may fall outside the rect, as nothing is clipped here.
std::vector<Text::CharacterBox> Text::CharacterBoxes() const {
    std::vector<CharacterBox> boxes;
    const Rect r = GetPixelAdjustedRect();
    const auto lines = Lines(VisibleText());
    const float count = static_cast<float>(lines.size());
    const float measured = count * 1.2f * fontSize_;
    // Leaves out the gap below the last line: two lines at size 10 measure 24 but draw 22.
    const float drawn = (count - 1.0f) * 1.2f * fontSize_ + fontSize_;
    const float middle = r.y + r.height / 2.0f;
    float top = r.YMax();
    // For those two lines in a rect from 0 to 40, the first line's top is at 40 for Top, 32 for
    // Middle, 24 for Bottom and 31 for Midline.
    switch (verticalAlignment_) {
        case TextVerticalAlignment::Top:
            break;
        case TextVerticalAlignment::Middle:
            top = middle + measured / 2.0f;
            break;
        case TextVerticalAlignment::Bottom:
            top = r.YMin() + measured;
            break;
        case TextVerticalAlignment::Midline:
            top = middle + drawn / 2.0f;
            break;
    }
    // Counts code points of the visible text, line breaks included, though these get no box: "ab",
    // a break and "c" give 0, 1 and 3. Text::OnPopulateMesh() and the link ranges rely on this
    // numbering.
    int index = 0;
    for (const auto& line : lines) {
        const float width = LineWidth(line) * fontSize_;
        // Worked out per line, so each line of centred or right-aligned text starts at its own x.
        float x = alignment_ == TextAlignment::Left     ? r.XMin()
                  : alignment_ == TextAlignment::Center ? r.x + (r.width - width) / 2.0f
                                                        : r.XMax() - width;
        for (const char32_t point : line) {
            const float advance = Advance(point) * fontSize_;
            boxes.push_back({index, Rect::MinMax(x, top - fontSize_, x + advance, top)});
            x += advance;
            ++index;
        }
        ++index;  // the line break
        top -= 1.2f * fontSize_;
    }
    return boxes;
}

void Text::OnPopulateMesh(MeshBuilder& mesh) {
    mesh.Clear();
    const Color32 color = Color32::FromColor(Color());
    const std::vector<char32_t> points = CodePoints(VisibleText());
    for (const CharacterBox& character : CharacterBoxes()) {
        // Spaces keep their box for layout and hit-testing but add no quad. The index is valid
        // because both lists come from the same visible text.
        if (points[static_cast<std::size_t>(character.Index)] != U' ')
            mesh.AddQuad(character.Box.Min(), character.Box.Max(), color, {0.0f, 0.0f}, {1.0f, 1.0f});
    }
}

namespace {

struct ParsedRichText {
    std::string visible;
    std::vector<TextLinkInfo> links;
};

std::string LowerAscii(std::string text) {
    // Touches only A to Z and ignores the locale, so the bytes of UTF-8 characters pass through
    // unchanged.
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// The id of a link tag's value: the text after '=', without one pair of surrounding quotes.
std::string LinkId(const std::string& value) {
    // The size check keeps a single quote character from counting as both the opening and the
    // closing one.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// Splits marked-up text in one pass into the visible string and its links. "Go
// <link=a>here</link>!" yields "Go here!" and a link with id a, first character 3 and count 4.
ParsedRichText ParseRichText(const std::string& text) {
    ParsedRichText parsed;
    int codePoints = 0;  // of the visible text so far
    // An index and not a pointer, because pushing another link can move the vector's elements.
    std::optional<std::size_t> open;
    std::size_t openByte = 0;
    // Fills in the length and text of the open link, and does nothing when none is open, so a
    // stray closing tag is harmless.
    const auto close = [&] {
        if (!open)
            return;
        TextLinkInfo& link = parsed.links[*open];
        link.CharacterCount = codePoints - link.FirstCharacterIndex;
        link.LinkText = parsed.visible.substr(openByte);
        open.reset();
    };
    const auto append = [&](char c) {
        parsed.visible += c;
        // Continuation bytes are skipped, so a multi-byte character counts once, in step with the
        // character box indices.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++codePoints;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') {
            const std::size_t end = text.find('>', i);
            // A '<' with no '>' after it is ordinary text and is appended below.
            if (end != std::string::npos) {
                const std::string tag = text.substr(i + 1, end - i - 1);
                const std::string lower = LowerAscii(tag);
                // Matched in lower case only, whereas the link tags are compared without regard to
                // case.
                if (tag == "br") {
                    append('\n');
                } else if (lower.rfind("link=", 0) == 0) {
                    // Links do not nest: a new one ends the one before it.
                    close();
                    // The id comes from the original tag, so its case is kept; the first five
                    // characters are the "link=" prefix.
                    parsed.links.push_back({LinkId(tag.substr(5)), "", codePoints, 0});
                    open = parsed.links.size() - 1;
                    openByte = parsed.visible.size();
                } else if (lower == "/link") {
                    close();
                }
                // Jumps to the '>' for every tag, so unknown tags vanish from the visible text
                // while the text between them stays.
                i = end;
                continue;
            }
        }
        append(text[i]);
    }
    // A link that was never closed runs to the end of the text.
    close();
    return parsed;
}

}  // namespace

std::string RichText::VisibleText() const {
    // Parsed afresh on each call, as are the links below, so both always match the current text
    // and callers in a loop should keep the result.
    return ParseRichText(GetText()).visible;
}

std::vector<TextLinkInfo> RichText::LinkInfo() const {
    return ParseRichText(GetText()).links;
}

// Returns the position of the link in LinkInfo(), or -1 when the point misses. The screen point is
// first brought into the rect's local space, the one the character boxes use.
int TextUtilities::FindIntersectingLink(const RichText& text, const glm::vec2& screenPoint, const Camera* camera) {
    const std::optional<glm::vec2> local =
        RectTransformUtility::ScreenPointToLocalPointInRectangle(text.GetRectTransform(), screenPoint, camera);
    if (!local)
        return -1;
    const std::vector<TextLinkInfo> links = text.LinkInfo();
    if (links.empty())
        return -1;
    const std::vector<Text::CharacterBox> boxes = text.CharacterBoxes();
    for (std::size_t link = 0; link < links.size(); ++link) {
        const int first = links[link].FirstCharacterIndex;
        const int last = first + links[link].CharacterCount;
        for (const Text::CharacterBox& character : boxes) {
            // The range excludes last, so a link of 4 characters from 3 covers 3 to 6. Each
            // character is tested by itself, so a link spread over several lines does not catch
            // the space between them.
            if (character.Index >= first && character.Index < last && character.Box.Contains(*local))
                return static_cast<int>(link);
        }
    }
    return -1;
}

// --- Button --------------------------------------------------------------------------------------------------

Button::Button(const Button& other) : Behaviour(other), interactable_(other.interactable_) {}

bool Button::IsInteractable() const {
    // The destroyed check comes before the owner is used, and the canvas group has the final say
    // over the button's own flag.
    return interactable_ && !IsDestroyed() && IsActiveAndEnabled() && CanvasGroup::EffectiveInteractable(Owner());
}

// Returns whether the click was sent, not whether anyone was subscribed.
bool Button::Press() {
    if (!IsInteractable())
        return false;
    const auto click = onClick_;  // a subscriber may destroy the button
    click->OnNext(rx::Unit{});
    return true;
}

void Button::Deliver(const std::shared_ptr<rx::Subject<rx::Unit>>& subject) const {
    // Unlike Press(), this does not ask for interactability: a button that is disabled only by
    // that flag still delivers these events.
    if (IsDestroyed() || !IsActiveAndEnabled())
        return;
    const auto held = subject;  // a subscriber may destroy the button
    held->OnNext(rx::Unit{});
}

}  // namespace engine
