#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/color.h"
#include "platform/engine/component.h"
#include "platform/engine/rect.h"
#include "platform/rx/disposable.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/subject.h"

namespace engine {

class Camera;
class Canvas;
class RectTransform;

// --- Meshes ----------------------------------------------------------------------------------------------------

// One vertex of a user-interface mesh. Unused parts stay zero.
struct UIVertex {
    glm::vec3 position = glm::vec3(0.0f);
    glm::vec3 normal = glm::vec3(0.0f);
    glm::vec4 tangent = glm::vec4(0.0f);
    Color32 color{};
    std::array<glm::vec4, 4> uv{glm::vec4(0.0f), glm::vec4(0.0f), glm::vec4(0.0f), glm::vec4(0.0f)};

    bool operator==(const UIVertex&) const = default;
};

// Collects the vertices and triangles a graphic draws. Indices count from the first vertex added after Clear.
class MeshBuilder {
public:
    void Clear();
    int VertexCount() const { return static_cast<int>(vertices_.size()); }
    int IndexCount() const { return static_cast<int>(indices_.size()); }

    void AddVert(const UIVertex& vertex) { vertices_.push_back(vertex); }
    void AddVert(const glm::vec3& position, Color32 color, const glm::vec2& uv0);
    void AddVert(const glm::vec3& position, Color32 color, const glm::vec4& uv0, const glm::vec4& uv1,
                 const glm::vec3& normal, const glm::vec4& tangent);
    // std::out_of_range for an index that names no vertex (yet).
    void AddTriangle(int a, int b, int c);
    // Four corners in order; adds the triangles (s, s+1, s+2) and (s+2, s+3, s), s the vertex count before.
    void AddUIVertexQuad(const std::array<UIVertex, 4>& corners);
    // An axis-aligned quad: corners (min.x, min.y), (min.x, max.y), (max.x, max.y), (max.x, min.y) with the
    // matching texture coordinates, triangles as for AddUIVertexQuad.
    void AddQuad(const glm::vec2& posMin, const glm::vec2& posMax, Color32 color, const glm::vec2& uvMin,
                 const glm::vec2& uvMax);
    // Four positions and texture coordinates in the same corner order.
    void AddQuad(const std::array<glm::vec3, 4>& positions, Color32 color, const std::array<glm::vec2, 4>& uvs);

    // Read back; std::out_of_range past the last vertex.
    const UIVertex& Vertex(int index) const;
    void SetVertex(int index, const UIVertex& vertex);
    const std::vector<UIVertex>& Vertices() const { return vertices_; }
    const std::vector<int>& Indices() const { return indices_; }

private:
    std::vector<UIVertex> vertices_;
    std::vector<int> indices_;
};

// --- Textures, materials, sprites ---------------------------------------------------------------------------

enum class TextureWrapMode { Repeat, Clamp, Mirror, MirrorOnce };

// Raised when the pixels of a texture that is not readable are asked for.
class TextureNotReadableException : public std::runtime_error {
public:
    explicit TextureNotReadableException(const std::string& name)
        : std::runtime_error("Texture '" + name + "' is not readable") {}
};

class Texture2D {
public:
    // Pixels row by row from the bottom; a texture made without pixels is white and not readable.
    Texture2D(std::string name, int width, int height, std::vector<Color32> pixels = {});

    const std::string& Name() const { return name_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    TextureWrapMode WrapMode() const { return wrapMode_; }
    void SetWrapMode(TextureWrapMode mode) { wrapMode_ = mode; }
    bool IsReadable() const { return !pixels_.empty(); }
    // Empty when the texture is not readable.
    const std::vector<Color32>& Pixels() const { return pixels_; }
    // Bilinear sample at texture coordinates clamped to 0..1; TextureNotReadableException when not readable.
    Color GetPixelBilinear(float u, float v) const;

    static std::shared_ptr<Texture2D> White();

private:
    std::string name_;
    int width_;
    int height_;
    TextureWrapMode wrapMode_ = TextureWrapMode::Clamp;
    std::vector<Color32> pixels_;
};

class Material {
public:
    explicit Material(std::string name, std::shared_ptr<Texture2D> mainTexture = nullptr)
        : name_(std::move(name)), mainTexture_(std::move(mainTexture)) {}
    const std::string& Name() const { return name_; }
    std::shared_ptr<Texture2D> MainTexture() const { return mainTexture_; }
    void SetMainTexture(std::shared_ptr<Texture2D> texture) { mainTexture_ = std::move(texture); }

private:
    std::string name_;
    std::shared_ptr<Texture2D> mainTexture_;
};

// A region of a texture. Borders and padding are (left, bottom, right, top) in pixels. A sprite of an atlas
// has no texture until its atlas is registered (SpriteAtlasManager).
class Sprite {
public:
    struct Mesh {
        std::vector<glm::vec2> vertices;
        std::vector<glm::vec2> uv;
        std::vector<std::uint16_t> triangles;
    };

    Sprite(std::string name, std::shared_ptr<Texture2D> texture, Rect rect, glm::vec2 pivot = glm::vec2(0.0f),
           float pixelsPerUnit = 100.0f, glm::vec4 border = glm::vec4(0.0f));

    const std::string& Name() const { return name_; }
    std::shared_ptr<Texture2D> Texture() const { return texture_; }
    void SetTexture(std::shared_ptr<Texture2D> texture) { texture_ = std::move(texture); }
    // The region in texture pixels.
    const Rect& GetRect() const { return rect_; }
    // Where the region lies inside its texture (the same as the rect unless the atlas moved it).
    const Rect& TextureRect() const { return textureRect_; }
    void SetTextureRect(const Rect& rect) { textureRect_ = rect; }
    glm::vec2 Pivot() const { return pivot_; }
    float PixelsPerUnit() const { return pixelsPerUnit_; }
    glm::vec4 Border() const { return border_; }
    glm::vec4 Padding() const { return padding_; }
    void SetPadding(const glm::vec4& padding) { padding_ = padding; }
    bool Packed() const { return packed_; }
    void SetPacked(bool packed) { packed_ = packed; }
    std::shared_ptr<Texture2D> AssociatedAlphaTexture() const { return alphaTexture_; }
    void SetAssociatedAlphaTexture(std::shared_ptr<Texture2D> texture) { alphaTexture_ = std::move(texture); }
    // The sprite's own mesh, in units from its pivot; a quad over its rect unless set.
    const Mesh& GetMesh() const { return mesh_; }
    void SetMesh(Mesh mesh) { mesh_ = std::move(mesh); }
    // Size of the mesh's bounds in units.
    glm::vec2 BoundsSize() const;

    // Texture coordinates of the whole region (x0, y0, x1, y1), and of the part inside the borders; 0..1 without
    // a texture.
    glm::vec4 OuterUV() const;
    glm::vec4 InnerUV() const;
    // Left + right and bottom + top border.
    glm::vec2 MinSize() const { return {border_.x + border_.z, border_.y + border_.w}; }

private:
    std::string name_;
    std::shared_ptr<Texture2D> texture_;
    Rect rect_;
    Rect textureRect_;
    glm::vec2 pivot_;
    float pixelsPerUnit_;
    glm::vec4 border_;
    glm::vec4 padding_ = glm::vec4(0.0f);
    bool packed_ = false;
    std::shared_ptr<Texture2D> alphaTexture_;
    Mesh mesh_;
};

// Sprites packed together, found by name. Its sprites get the atlas texture when it is registered.
class SpriteAtlas {
public:
    SpriteAtlas(std::string name, std::shared_ptr<Texture2D> texture) : name_(std::move(name)), texture_(texture) {}

    const std::string& Name() const { return name_; }
    std::shared_ptr<Texture2D> Texture() const { return texture_; }
    // Adds a packed sprite of the atlas (it keeps no texture until the atlas is registered).
    void Add(const std::shared_ptr<Sprite>& sprite);
    // The sprite of that name, or empty.
    std::shared_ptr<Sprite> GetSprite(const std::string& name) const;
    int SpriteCount() const { return static_cast<int>(sprites_.size()); }
    bool CanBindTo(const Sprite& sprite) const;

private:
    friend class SpriteAtlasManager;
    std::string name_;
    std::shared_ptr<Texture2D> texture_;
    std::vector<std::shared_ptr<Sprite>> sprites_;
};

// The atlases known by name. Registering an atlas binds its sprites to its texture and tells the listeners,
// which redraw what waited for it.
class SpriteAtlasManager {
public:
    static void Register(const std::shared_ptr<SpriteAtlas>& atlas);
    // The registered atlas of that name, or empty.
    static std::shared_ptr<SpriteAtlas> Find(const std::string& name);
    // Called with every atlas registered from now on; disposing the subscription stops it.
    static rx::Subscription OnAtlasRegistered(std::function<void(const std::shared_ptr<SpriteAtlas>&)> listener);
    // Forgets every atlas and listener (between tests).
    static void Clear();
};

// --- Graphics --------------------------------------------------------------------------------------------------

// What layout reads of an element; every value starts at 0 except where a class says otherwise.
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() = 0;
    virtual void CalculateLayoutInputVertical() = 0;
    virtual float MinWidth() const = 0;
    virtual float PreferredWidth() const = 0;
    virtual float FlexibleWidth() const = 0;
    virtual float MinHeight() const = 0;
    virtual float PreferredHeight() const = 0;
    virtual float FlexibleHeight() const = 0;
    virtual int LayoutPriority() const = 0;
};

// A user-interface element that draws a mesh of its own. Changes mark it dirty; the mesh is rebuilt in the
// late-update phase of a frame in which it is dirty or its rectangle changed (or at once with Rebuild), by
// asking OnPopulateMesh to fill a cleared builder. A graphic gives its object a RectTransform.
class Graphic : public Behaviour {
public:
    Graphic() = default;
    Graphic(const Graphic& other);

    // The tint; a different value marks the vertices dirty.
    engine::Color Color() const { return color_; }
    void SetColor(const engine::Color& color);
    // The alpha of the tint.
    float Alpha() const { return color_.a; }
    void SetAlpha(float alpha);

    // The assigned material, or the default one.
    virtual std::shared_ptr<engine::Material> GetMaterial() const;
    virtual void SetMaterial(std::shared_ptr<engine::Material> material);
    // The material set on this graphic, or empty when it draws with a default one.
    std::shared_ptr<engine::Material> AssignedMaterial() const { return material_; }
    virtual std::shared_ptr<Texture2D> MainTexture() const;
    static std::shared_ptr<engine::Material> DefaultMaterial();
    // The canvas material for compressed textures whose alpha lives in a second texture.
    static std::shared_ptr<engine::Material> DefaultETC1Material();

    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool target) { raycastTarget_ = target; }
    // Whether a pointer at the screen point hits this graphic, given that it lies in the rectangle; true here.
    virtual bool IsRaycastLocationValid(const glm::vec2& screenPoint, const Camera* eventCamera) const;

    void SetVerticesDirty() { verticesDirty_ = true; }
    void SetMaterialDirty() { materialDirty_ = true; }
    void SetLayoutDirty() { layoutDirty_ = true; }
    void SetAllDirty();
    bool VerticesDirty() const { return verticesDirty_; }
    bool MaterialDirty() const { return materialDirty_; }
    bool LayoutDirty() const { return layoutDirty_; }

    // The texture the canvas renderer reads alpha from, for sprites whose alpha is kept apart; empty by default.
    std::shared_ptr<Texture2D> RendererAlphaTexture() const { return rendererAlphaTexture_; }
    void SetRendererAlphaTexture(std::shared_ptr<Texture2D> texture) { rendererAlphaTexture_ = std::move(texture); }

    // Rebuilds now when dirty or when the rectangle changed since the last build.
    void Rebuild();
    // The mesh of the last build, and how many builds there were.
    const MeshBuilder& Mesh() const { return mesh_; }
    int RebuildCount() const { return rebuilds_; }

    RectTransform& GetRectTransform() const;
    // The element's rectangle in local space (the pivot at the origin).
    Rect GetPixelAdjustedRect() const;
    // The nearest canvas on or above the object, or nullptr.
    Canvas* GetCanvas() const;

protected:
    // Fills the cleared builder: the default draws the rectangle as one quad in the tint, texture 0..1.
    virtual void OnPopulateMesh(MeshBuilder& mesh);
    // Called after the material was marked dirty and before the mesh is rebuilt.
    virtual void UpdateMaterial() {}

    void OnAttached() override;
    void OnEnable() override { SetAllDirty(); }
    void LateUpdate() override { Rebuild(); }

private:
    engine::Color color_ = engine::Color::White();
    std::shared_ptr<engine::Material> material_;
    std::shared_ptr<Texture2D> rendererAlphaTexture_;
    bool raycastTarget_ = true;
    bool verticesDirty_ = true;
    bool materialDirty_ = true;
    bool layoutDirty_ = true;
    MeshBuilder mesh_;
    Rect builtRect_{};
    glm::vec2 builtPivot_ = glm::vec2(0.0f);
    int rebuilds_ = 0;
};

// Draws a sprite, stretched (Simple) or partly (Filled). Without a sprite it draws the plain rectangle.
class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical };
    enum class OriginHorizontal { Left, Right };
    enum class OriginVertical { Bottom, Top };

    Image() = default;
    Image(const Image&) = default;

    std::shared_ptr<engine::Sprite> Sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<engine::Sprite> sprite);
    Type GetType() const { return type_; }
    void SetType(Type type);
    FillMethod GetFillMethod() const { return fillMethod_; }
    // A different method puts the origin back to 0.
    void SetFillMethod(FillMethod method);
    int FillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int origin);
    // Kept within 0 to 1; NaN counts as 0.
    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);
    bool PreserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool preserve);

    std::shared_ptr<Texture2D> MainTexture() const override;

protected:
    void OnPopulateMesh(MeshBuilder& mesh) override;

private:
    std::shared_ptr<engine::Sprite> sprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    int fillOrigin_ = 0;
    float fillAmount_ = 1.0f;
    bool preserveAspect_ = false;
};

enum class TextAlignment { Left, Center, Right };

// A font asset, known by its name. The headless text measures and draws every font alike; a text keeps the font
// it is given so that a view can switch between a scene's fonts.
class Font {
public:
    explicit Font(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }

private:
    std::string name_;
};

// Where the lines sit in the rectangle's height. Top, Middle and Bottom place the measured height (lines of 1.2
// font sizes); Midline centres the drawn characters, from the top of the first line's to the bottom of the last's.
enum class TextVerticalAlignment { Top, Middle, Bottom, Midline };

// A label in a headless font with fixed advances, in units of the font size: a space 0.25, a digit 0.5, an
// upper-case Latin letter 0.625, any other ASCII character 0.5, and every other character (a code point of
// UTF-8) 1. The measured width of a text is the widest of its lines ('\n' breaks a line); its height is the
// number of lines times 1.2 font sizes. Each visible character is drawn as one quad of its advance and the font
// size, in the tint, placed within the rectangle by the horizontal alignment and the vertical one (lines from the
// top by default); lines follow each other 1.2 font sizes apart.
class Text : public Graphic {
public:
    Text() = default;
    Text(const Text&) = default;

    const std::string& GetText() const { return text_; }
    void SetText(std::string text);
    float FontSize() const { return fontSize_; }
    void SetFontSize(float size);
    TextAlignment Alignment() const { return alignment_; }
    void SetAlignment(TextAlignment alignment);
    TextVerticalAlignment VerticalAlignment() const { return verticalAlignment_; }
    void SetVerticalAlignment(TextVerticalAlignment alignment);
    // Empty until set.
    std::shared_ptr<engine::Font> GetFont() const { return font_; }
    void SetFont(std::shared_ptr<engine::Font> font);

    // The width and height the text needs, as measured above.
    float PreferredWidth() const;
    float PreferredHeight() const;
    // The characters that are drawn (for a rich text, without its tags).
    virtual std::string VisibleText() const { return text_; }

    // The advance of one code point, in font sizes.
    static float Advance(char32_t codePoint);

    // Where one character of the visible text is laid out: its index among the visible text's code points and
    // its box of advance by font size in the rectangle's space (pivot at the origin). Line breaks have no box.
    struct CharacterBox {
        int Index = 0;
        engine::Rect Box{};
        bool operator==(const CharacterBox&) const = default;
    };
    std::vector<CharacterBox> CharacterBoxes() const;

protected:
    void OnPopulateMesh(MeshBuilder& mesh) override;

private:
    std::string text_;
    std::shared_ptr<engine::Font> font_;
    float fontSize_ = 36.0f;
    TextAlignment alignment_ = TextAlignment::Left;
    TextVerticalAlignment verticalAlignment_ = TextVerticalAlignment::Top;
};

// One link of a rich text: the id of its markup, the visible text it covers, and which of the visible text's
// code points that is.
struct TextLinkInfo {
    std::string LinkId;
    std::string LinkText;
    int FirstCharacterIndex = 0;
    int CharacterCount = 0;
    bool operator==(const TextLinkInfo&) const = default;
};

// A text with markup: tags between '<' and '>' ("<b>", "<color=#FF0000>", "</size>") are not drawn and not
// measured; "<br>" breaks a line. A '<' without a closing '>' is plain text.
//
// Links: `<link="id">` (or `<link=id>`) opens a link that `</link>` closes, tag names in any letter case. A link
// left open runs to the end of the text; a link opened inside another closes the outer one first; a `</link>`
// with no open link is dropped. An empty link (no visible character) is still listed.
class RichText : public Text {
public:
    RichText() = default;
    RichText(const RichText&) = default;

    std::string VisibleText() const override;
    // The links of the text, in the order they open.
    std::vector<TextLinkInfo> LinkInfo() const;
};

struct TextUtilities {
    // The index in text.LinkInfo() of the link under a screen point, seen through the camera of the text's
    // canvas (nullptr for an overlay canvas), or -1 when no character of a link is there. A point on the
    // shared edge of two links answers the first.
    static int FindIntersectingLink(const RichText& text, const glm::vec2& screenPoint, const Camera* camera);
};

// The engine's button: Press delivers a raw click to onClick subscribers only while the button is interactable,
// active and enabled, and every canvas group above it lets it interact.
class Button : public Behaviour {
public:
    Button() = default;
    // A copy has its own click.
    Button(const Button& other);

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }
    bool IsInteractable() const;

    rx::Observable<rx::Unit> OnClick() const { return onClick_->AsObservable(); }
    // A tap on the button, as the input system delivers it; true when the click went out.
    bool Press();

    // The pointer going down on the button, coming up, and moving while down, as the input system delivers
    // them to an active and enabled button (interactable or not: a drag zone listens whatever its look).
    rx::Observable<rx::Unit> OnPointerDown() const { return onPointerDown_->AsObservable(); }
    rx::Observable<rx::Unit> OnPointerUp() const { return onPointerUp_->AsObservable(); }
    rx::Observable<rx::Unit> OnDrag() const { return onDrag_->AsObservable(); }
    void PointerDown() { Deliver(onPointerDown_); }
    void PointerUp() { Deliver(onPointerUp_); }
    void Drag() { Deliver(onDrag_); }

private:
    void Deliver(const std::shared_ptr<rx::Subject<rx::Unit>>& subject) const;

    bool interactable_ = true;
    std::shared_ptr<rx::Subject<rx::Unit>> onClick_ = std::make_shared<rx::Subject<rx::Unit>>();
    std::shared_ptr<rx::Subject<rx::Unit>> onPointerDown_ = std::make_shared<rx::Subject<rx::Unit>>();
    std::shared_ptr<rx::Subject<rx::Unit>> onPointerUp_ = std::make_shared<rx::Subject<rx::Unit>>();
    std::shared_ptr<rx::Subject<rx::Unit>> onDrag_ = std::make_shared<rx::Subject<rx::Unit>>();
};

}  // namespace engine
