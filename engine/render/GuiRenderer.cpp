/*
 * Turns lists of GUI draws into one batched stream of textured, coloured quads and draws it over
 * the frame with alpha blending. draw() empties the frame's lists, sends each item through
 * background(), buttonLook() and text(), so that each lies over the one before, then hands the
 * result to submit(). They all add through quad(), which keeps vertices, colours and batches in
 * step. Laid-out text is kept from frame to frame in texts_, where an entry lives on only if the
 * last frame drew it.
 */
#include "engine/render/GuiRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/gui/GuiStyle.h"
#include "engine/render/TextLayout.h"

namespace {

const Vec4 kPanel(0.08f, 0.1f, 0.16f, 0.75f);
// A button's looks, laid over its background: lighter under the pointer, darker while held down or
// inactive, and a frame round the focused one.
const Vec4 kHovered(1.0f, 1.0f, 1.0f, 0.14f);
const Vec4 kPressed(0.0f, 0.0f, 0.0f, 0.3f);
const Vec4 kInactive(0.0f, 0.0f, 0.0f, 0.5f);
const Vec4 kFocusFrame(1.0f, 0.82f, 0.3f, 1.0f);
constexpr int kDefaultFontSize = 16;
// Kept text layouts: entries for the texts of a busy screen, each with room for a line or two, made
// before the first frame, so that a text first shown in the middle of a level (or a longer one taking
// an entry over) grows no list.
constexpr size_t kTextEntries = 32;
constexpr size_t kTextEntryRoom = 64;
constexpr size_t kGlyphRoom = 48;
// The frame's quads: room for a busy screen's (a results screen over a level with its controls).
constexpr size_t kVertexRoom = 6 * 2048;

} // namespace

GuiRenderer::GuiRenderer(const GlApi& gl, TextureCache& textures, const ImageProgram& images,
                         const AssetLibrary& assets)
    : gl_(gl), textures_(textures), images_(images), fonts_(assets), atlas_(gl), buffer_(gl, 2) {
    constexpr GLsizei stride = sizeof(MeshVertex);
    buffer_.attribute(0, 3, stride, offsetof(MeshVertex, position));
    buffer_.attribute(2, 2, stride, offsetof(MeshVertex, uv));
    // Colours have a buffer of their own, one Vec4 for each vertex, so buffer 1 is bound before
    // attribute 3 is described.
    buffer_.bind(1);
    buffer_.attribute(3, 4, sizeof(Vec4), 0);
    gl_.BindVertexArray(0);
    vertices_.reserve(kVertexRoom);
    colours_.reserve(kVertexRoom);
    batches_.reserve(kVertexRoom / 6);
    // Room for twice the entries made here, so that a frame with more than 32 texts can add some
    // without moving the list.
    texts_.reserve(2 * kTextEntries);
    texts_.resize(kTextEntries);
    for (CachedText& c : texts_) {
        c.text.reserve(kTextEntryRoom);
        c.quads.reserve(kGlyphRoom);
    }
    // A bound sampler overrides the texture's own filtering. GL_LINEAR as the minifying filter
    // reads the full-size level only, even from a mipmapped image.
    gl_.GenSamplers(1, &fullSizeSampler_);
    gl_.SamplerParameteri(fullSizeSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl_.SamplerParameteri(fullSizeSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl_.SamplerParameteri(fullSizeSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.SamplerParameteri(fullSizeSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

GuiRenderer::~GuiRenderer() {
    gl_.DeleteSamplers(1, &fullSizeSampler_);
}

// Both directions must pass. At a pixel scale of 2, a rect 100 wide covers 200 pixels: enough for
// half of a texture 256 wide (128), not for all of it.
bool GuiRenderer::drawnAtLeast(const Rect& r, const GlTexture& texture, float fraction) const {
    return r.width * pixelScale_.x >= fraction * float(texture.width()) &&
           r.height * pixelScale_.y >= fraction * float(texture.height());
}

void GuiRenderer::quad(const Rect& r, Vec2 uv0, Vec2 uv1, const Vec4& color, const GlTexture& texture,
                       bool fullSize) {
    // Only neighbouring quads share a batch, because blending needs them drawn in the order they
    // came. Text, a panel and more text make three batches even when both texts are on one atlas
    // page.
    if (batches_.empty() || batches_.back().texture != &texture || batches_.back().fullSize != fullSize)
        batches_.push_back({vertices_.size(), 0, &texture, fullSize});
    const MeshVertex tl{Vec3(r.x, r.y, 0.0f), Vec3(0.0f), uv0};
    const MeshVertex tr{Vec3(r.x + r.width, r.y, 0.0f), Vec3(0.0f), Vec2(uv1.x, uv0.y)};
    const MeshVertex br{Vec3(r.x + r.width, r.y + r.height, 0.0f), Vec3(0.0f), uv1};
    const MeshVertex bl{Vec3(r.x, r.y + r.height, 0.0f), Vec3(0.0f), Vec2(uv0.x, uv1.y)};
    // Two triangles sharing the diagonal from top left to bottom right. The colour goes in six
    // times to match, as both arrays are read with the same vertex number.
    vertices_.insert(vertices_.end(), {tl, tr, br, tl, br, bl});
    colours_.insert(colours_.end(), 6, color);
    batches_.back().count += 6;
}

void GuiRenderer::submit() {
    if (vertices_.empty()) return;
    buffer_.bind(1);
    buffer_.stream(colours_.data(), colours_.size() * sizeof(Vec4), 1);
    buffer_.bind(0);
    buffer_.stream(vertices_.data(), vertices_.size() * sizeof(MeshVertex));
    for (const Batch& b : batches_) {
        b.texture->bind(0);
        gl_.BindSampler(0, b.fullSize ? fullSizeSampler_ : 0);
        gl_.DrawArrays(GL_TRIANGLES, GLint(b.first), GLsizei(b.count));
    }
    // A sampler left on the unit would go on overriding the filtering of whatever texture is bound
    // there next.
    gl_.BindSampler(0, 0);
    gl_.BindVertexArray(0);
}

void GuiRenderer::background(const GuiDraw& d) {
    if (!d.texture.empty()) {
        const TextureCache::Image found = textures_.findImage(d.texture);
        // A named picture that is not found leaves the background empty; the panel does not stand
        // in for it.
        if (found.texture != nullptr) image(d.rect, *found.texture, *found.cover);
        return;
    }
    // A button always looks like one: without a picture of its own it stands on the panel.
    if ((d.style.empty() && d.kind == GuiDrawKind::Box) || d.kind == GuiDrawKind::Button)
        quad(d.rect, Vec2(0.0f), Vec2(1.0f), kPanel, textures_.white(), false);
}

void GuiRenderer::buttonLook(const GuiDraw& d) {
    if (d.kind != GuiDrawKind::Button) return;
    const GlTexture& white = textures_.white();
    const auto tint = [&](const Vec4& colour) { quad(d.rect, Vec2(0.0f), Vec2(1.0f), colour, white, false); };
    // The inactive tint adds to the others, while pressed wins over hovered. Inactive and pressed
    // together leave 0.5 * 0.7 = 35% of the background's colour.
    if (d.inactive) tint(kInactive);
    if (d.pressed)
        tint(kPressed);
    else if (d.hovered)
        tint(kHovered);
    if (!d.focused) return;
    // The frame is as thick on any screen, relative to its height in pixels.
    const float t = std::max(2.0f, std::round(std::min(d.rect.width, d.rect.height) * 0.06f));
    const Rect& r = d.rect;
    // Top and bottom run the full width and the sides fit between them: on a 200 x 50 button t is
    // 3 and the sides are 44 high.
    for (const Rect& edge :
         {Rect{r.x, r.y, r.width, t}, Rect{r.x, r.y + r.height - t, r.width, t},
          Rect{r.x, r.y + t, t, r.height - 2 * t}, Rect{r.x + r.width - t, r.y + t, t, r.height - 2 * t}})
        quad(edge, Vec2(0.0f), Vec2(1.0f), kFocusFrame, white, false);
}

void GuiRenderer::image(const Rect& r, const GlTexture& texture, const ImageCover& cover) {
    const bool magnified = drawnAtLeast(r, texture, 1.0f);
    // Below half size in either direction the whole image is one quad, and the cover is not used.
    if (!drawnAtLeast(r, texture, 0.5f)) {
        quad(r, Vec2(0.0f), Vec2(1.0f), Vec4(1.0f), texture, magnified);
        return;
    }
    for (const Rect& c : cover.rects()) {
        // Cover rects are fractions of the image, so they serve as texture coordinates too. One
        // with x 0.5 and width 0.5, in a rect at 100 that is 200 wide, lands at 200 and is 100
        // wide.
        const Rect part{r.x + c.x * r.width, r.y + c.y * r.height, c.width * r.width, c.height * r.height};
        quad(part, Vec2(c.x, c.y), Vec2(c.x + c.width, c.y + c.height), Vec4(1.0f), texture, magnified);
    }
}

void GuiRenderer::layOut(CachedText& cached, FontFace& primary) {
    cached.quads.clear();
    cached.quads.reserve(std::max(kGlyphRoom, cached.text.size()));
    const TextBox box{cached.rect, cached.alignment, cached.padding, cached.wordWrap, cached.shrinkToFit};
    const Rect& clip = cached.rect;
    for (const PlacedGlyph& g : layout_.place(fonts_, primary, cached.text, cached.size, box)) {
        // The size must be set first: the atlas looks up and renders the glyph at the face's
        // current size.
        g.face->setPixelSize(g.pixelSize);
        const AtlasGlyph* a = atlas_.glyph(*g.face, g.glyph);
        if (a == nullptr || a->width == 0 || a->height == 0) continue;
        const float x0 = g.pen.x + float(a->left);
        const float y0 = g.pen.y - float(a->top);
        const float x1 = x0 + float(a->width);
        const float y1 = y0 + float(a->height);
        // Glyphs are cut to the text's rect here, on the CPU, and one wholly outside is dropped.
        const float cx0 = std::max(x0, clip.x);
        const float cy0 = std::max(y0, clip.y);
        const float cx1 = std::min(x1, clip.x + clip.width);
        const float cy1 = std::min(y1, clip.y + clip.height);
        if (cx0 >= cx1 || cy0 >= cy1) continue;
        const Vec2 span = a->uv1 - a->uv0;
        // The texture corners move in by the share cut off: a glyph 10 wide starting at 95,
        // clipped at 100, starts halfway across its span.
        const Vec2 uv0 = a->uv0 + span * Vec2((cx0 - x0) / (x1 - x0), (cy0 - y0) / (y1 - y0));
        const Vec2 uv1 = a->uv0 + span * Vec2((cx1 - x0) / (x1 - x0), (cy1 - y0) / (y1 - y0));
        // The page pointer may be kept across frames because the atlas never drops a page; `a`
        // itself lasts only until the next glyph is asked for.
        cached.quads.push_back({Rect{cx0, cy0, cx1 - cx0, cy1 - cy0}, uv0, uv1, a->texture});
    }
}

const std::vector<GuiRenderer::GlyphQuad>& GuiRenderer::glyphQuads(const GuiDraw& d, FontFace& primary,
                                                                   int size) {
    // Whatever layOut() depends on must be compared here and copied below, or a stale layout would
    // be drawn. Colour is left out, so a text that fades keeps its layout.
    const auto same = [&](const CachedText& c) {
        return c.live && c.face == &primary && c.size == size && c.text == d.text && c.rect.x == d.rect.x &&
               c.rect.y == d.rect.y && c.rect.width == d.rect.width && c.rect.height == d.rect.height &&
               c.alignment == d.alignment && std::equal(c.padding, c.padding + 4, d.padding) &&
               c.wordWrap == d.wordWrap && c.shrinkToFit == d.shrinkToFit && c.language == fonts_.language();
    };
    const auto it = std::find_if(texts_.begin(), texts_.end(), same);
    if (it != texts_.end()) {
        it->drawn = true;
        return it->quads;
    }
    // A free entry keeps the room of the text it last held.
    const auto unused =
        std::find_if(texts_.begin(), texts_.end(), [](const CachedText& c) { return !c.live; });
    // When every entry is live the list grows, which may move the entries: the returned quads must
    // be used up before the next call.
    CachedText& c = unused != texts_.end() ? *unused : texts_.emplace_back();
    c.live = true;
    c.text = d.text;
    c.face = &primary;
    c.size = size;
    c.rect = d.rect;
    c.alignment = d.alignment;
    std::copy(d.padding, d.padding + 4, c.padding);
    c.wordWrap = d.wordWrap;
    c.shrinkToFit = d.shrinkToFit;
    c.language = fonts_.language();
    c.drawn = true;
    layOut(c, primary);
    return c.quads;
}

void GuiRenderer::text(const GuiDraw& d) {
    if (d.text.empty()) return;
    FontFace* const primary = fonts_.face(d.font.empty() ? GuiStyle::kDefaultFont : std::string_view(d.font));
    if (primary == nullptr) return;
    const int size = d.fontSize > 0 ? d.fontSize : kDefaultFontSize;
    const Vec4 color(d.textColor.r, d.textColor.g, d.textColor.b, d.textColor.a * (d.inactive ? 0.5f : 1.0f));
    for (const GlyphQuad& q : glyphQuads(d, *primary, size))
        // Glyphs are drawn at their size.
        quad(q.rect, q.uv0, q.uv1, color, *q.texture, true);
}

void GuiRenderer::draw(std::span<const std::span<const GuiDraw>> lists, Vec2 screen, Vec2 viewport) {
    vertices_.clear();
    colours_.clear();
    batches_.clear();
    // Set before any item is handled, since image() chooses its sampling by it. The floor of 1
    // keeps an empty screen from dividing by zero.
    pixelScale_ = viewport / glm::max(screen, Vec2(1.0f));
    for (const std::span<const GuiDraw> draws : lists)
        for (const GuiDraw& d : draws) {
            background(d);
            buttonLook(d);
            text(d);
        }
    // Layouts this frame did not draw are freed for others; the rest wait for the next frame.
    for (CachedText& c : texts_) {
        c.live = c.drawn;
        c.drawn = false;
    }
    // The layouts were freed above, so a frame without quads releases them too, and leaves the GL
    // state alone.
    if (vertices_.empty()) return;
    gl_.Viewport(0, 0, GLsizei(viewport.x), GLsizei(viewport.y));
    gl_.Disable(GL_DEPTH_TEST);
    gl_.Enable(GL_BLEND);
    // Alpha adds up by coverage: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75, where weighting it by
    // itself as the colours are would give 0.5.
    gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Screen pixels, y down, to clip space.
    const Vec2 size = glm::max(screen, Vec2(1.0f));
    Mat4 toClip(1.0f);
    // On a 1280 x 720 screen, (0, 0) goes to (-1, 1) and (1280, 720) to (1, -1); the negative y
    // scale turns the picture the right way up.
    toClip[0][0] = 2.0f / size.x;
    toClip[1][1] = -2.0f / size.y;
    toClip[3] = Vec4(-1.0f, 1.0f, 0.0f, 1.0f);
    images_.use(toClip, ImageProgram::Rows::TopFirst);
    submit();
}
