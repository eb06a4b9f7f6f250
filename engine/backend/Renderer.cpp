#include "engine/backend/Renderer.h"

#include "engine/backend/GpuTexture.h"
#include "engine/backend/Image.h"
#include "engine/base/Log.h"

#include <SDL.h>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sugar {
namespace {

Renderer* gCurrent = nullptr;
uint64_t gGenerations = 0;

// std::lround of a value known to be finite and within a billion pixels, to an int, without the
// library call (eight a quad on the copy path): the conversion cuts the fraction off, and what
// was cut (exact in a float) says whether to go one further, half a pixel going away from zero
// as lround does.
inline int snapNear(float v) {
    int i = static_cast<int>(v);
    float cut = v - static_cast<float>(i);
    if (cut >= 0.5f)
        ++i;
    else if (cut <= -0.5f)
        --i;
    return i;
}

// The same for any value: past a billion pixels (and for NaN) lround itself answers.
int snap(float v) {
    if (!(std::fabs(v) < 1e9f)) return static_cast<int>(std::lround(v));
    return snapNear(v);
}
// Four floats at once, in the compiler's vector types (an instruction a step where the machine
// has them); each lane takes the same float steps it would alone.
using Float4 = float __attribute__((vector_size(16)));
using Int4 = int __attribute__((vector_size(16)));
// snapNear of each lane (a comparison gives -1 where it holds).
inline Int4 snapNear4(Float4 v) {
    const Int4 i = __builtin_convertvector(v, Int4);
    const Float4 cut = v - __builtin_convertvector(i, Float4);
    return i - (cut >= 0.5f) + (cut <= -0.5f);
}
// Whether every lane is within a billion pixels of 0 (NaN is not).
inline bool allNear(Float4 v) {
    const Int4 near = (v < 1e9f) & (v > -1e9f);
#if defined(__SSE__)
    return _mm_movemask_ps(reinterpret_cast<__m128>(near)) == 0xf;
#else
    return near[0] & near[1] & near[2] & near[3];
#endif
}
// The texture coordinates of a whole texture the right way round, in drawQuad's corner order.
const Vec2 kWholeTexture[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};

// 64-bit FNV-1a over whole words: what decides a recorded draw's pixels.
struct Hasher {
    uint64_t h = 1469598103934665603ull;
    void add(uint64_t v) { h = (h ^ v) * 1099511628211ull; }
    void addFloats(const float* f, int n) {
        for (int i = 0; i < n; ++i) {
            uint32_t bits;
            std::memcpy(&bits, &f[i], sizeof bits);
            add(bits);
        }
    }
};

} // namespace

Renderer::Renderer(SDL_Renderer* renderer) : renderer_(renderer), generation_(++gGenerations) {
    gCurrent = this;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    software_ = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 &&
                (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    updateUprightCopies();
}

Renderer::~Renderer() {
    // The SDL renderer outlives this object (the backends destroy it after), so the kept
    // texture is still its own to destroy.
    if (kept_) SDL_DestroyTexture(kept_);
    if (gCurrent == this) gCurrent = nullptr;
}

Renderer* Renderer::current() {
    return gCurrent;
}

Size Renderer::outputSize() const {
    int w = 0, h = 0;
    if (SDL_Texture* target = SDL_GetRenderTarget(renderer_))
        SDL_QueryTexture(target, nullptr, nullptr, &w, &h);
    else
        SDL_GetRendererOutputSize(renderer_, &w, &h);
    return Size(static_cast<float>(w), static_cast<float>(h));
}

void Renderer::clear(const Color4B& color) {
    if (recording()) {
        // The whole screen starts over: what was recorded so far is covered.
        frame_.clear();
        background_ = color;
        wholeNext_ = true;
        return;
    }
    flush();
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_RenderClear(renderer_);
}

void Renderer::drawTriangles(GpuTexture* texture, const Vertex* vertices, int count,
                             const int* indices, int indexCount) {
    if (count <= 0 || indexCount <= 0) return;
    SDL_Texture* tex = nullptr;
    if (texture) {
        tex = texture->sdlTexture();
        if (!tex) return; // the texture could not be made; it logged why
    }
    if (recording()) {
        record(texture, vertices, count, indices, indexCount);
        return;
    }
    if (tex != batchTexture_ && !batchIndices_.empty()) flush();
    batchTexture_ = tex;
    int base = static_cast<int>(batchColors_.size());
    const AffineTransform& v = view_;
    for (int i = 0; i < count; ++i) {
        const Vertex& in = vertices[i];
        batchXY_.push_back(v.a * in.position.x + v.c * in.position.y + v.tx);
        batchXY_.push_back(v.b * in.position.x + v.d * in.position.y + v.ty);
        batchColors_.push_back(in.color);
        batchUV_.push_back(in.uv.x);
        batchUV_.push_back(in.uv.y);
    }
    for (int i = 0; i < indexCount; ++i) batchIndices_.push_back(base + indices[i]);
}

void Renderer::drawQuad(GpuTexture* texture, const Vertex corners[4]) {
    static const int kQuad[6] = {0, 1, 2, 2, 1, 3};
    if (software_ && (!texture || blend_ == BlendMode::Normal) && drawUpright(texture, corners))
        return;
    drawTriangles(texture, corners, 4, kQuad, 6);
}

bool Renderer::drawUpright(GpuTexture* texture, const Vertex corners[4]) {
    // SDL's software renderer draws two triangles that make an upright rectangle of one colour
    // as a copy of the texture's rectangle, or as a filled rectangle without one; such a quad
    // goes that way at once, without the batch and without SDL looking for it, and comes out the
    // same, but for the fill's edges: SDL cuts the fraction off its corner and its size apart,
    // which leaves a rectangle at a fractional place a pixel short of where another one ends.
    // Here both go by their rounded edges, as copies do and as the hardware renderer fills.
    float x[4], y[4];
    const AffineTransform& v = view_;
    for (int i = 0; i < 4; ++i) {
        const Vec2& p = corners[i].position;
        x[i] = v.a * p.x + v.c * p.y + v.tx;
        y[i] = v.b * p.x + v.d * p.y + v.ty;
    }
    // Corners bottom left, bottom right, top left, top right: on the target (y down) the top
    // left one is corner 2 and the bottom right one corner 1.
    if (!(x[0] == x[2] && x[1] == x[3] && y[0] == y[1] && y[2] == y[3] && x[2] < x[1] &&
          y[2] < y[1]))
        return false;
    const Color4B& c = corners[0].color;
    if (!(corners[1].color == c && corners[2].color == c && corners[3].color == c)) return false;
    if (texture) return copyRect(texture, x[2], y[2], x[1], y[1], c, corners[2].uv, corners[1].uv);
    if (!(std::fabs(x[2]) < 1e9f && std::fabs(x[1]) < 1e9f && std::fabs(y[2]) < 1e9f &&
          std::fabs(y[1]) < 1e9f))
        return false;
    const int dx0 = snap(x[2]), dy0 = snap(y[2]), dx1 = snap(x[1]), dy1 = snap(y[1]);
    if (dx1 <= dx0 || dy1 <= dy0) return true; // narrower than half a pixel: covers none
    if (!batchIndices_.empty()) flush();
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    const SDL_Rect rect{dx0, dy0, dx1 - dx0, dy1 - dy0};
    SDL_RenderFillRect(renderer_, &rect);
    ++drawCalls_;
    return true;
}

[[gnu::always_inline]] inline bool Renderer::copyPixels(GpuTexture* texture, int dx0, int dy0,
                                                        int dx1, int dy1, const Color4B& c,
                                                        const Vec2* uv0, const Vec2* uv1) {
    SDL_Texture* tex = gCurrent ? texture->sdlTextureOf(gCurrent->generation_) : nullptr;
    if (!tex) return true; // the texture could not be made; it logged why
    const int texw = texture->getPixelsWide(), texh = texture->getPixelsHigh();
    // Both rectangles go by their rounded edges, not by a corner and a truncated size: quads
    // that share an edge (the cells of a nine-slice picture, tiles) then meet on the same
    // pixel and leave no one-pixel gap between them at a fractional position or scale.
    // (A sprite of a whole texture, the usual case, has its rectangle at once.)
    SDL_Rect src{0, 0, texw, texh};
    const bool whole = !uv0 || (uv0->x == 0 && uv0->y == 0 && uv1->x == 1 && uv1->y == 1);
    if (!whole) {
        src.x = snap(uv0->x * texw);
        src.y = snap(uv0->y * texh);
        src.w = snap(uv1->x * texw) - src.x;
        src.h = snap(uv1->y * texh) - src.y;
    }
    if (src.w == 0 || src.h == 0) return false;
    if (dx1 <= dx0 || dy1 <= dy0) return true; // narrower than half a pixel: covers none
    if (!batchIndices_.empty()) flush();
    SDL_FRect dst{float(dx0), float(dy0), float(dx1 - dx0), float(dy1 - dy0)};
    texture->setCopyModulation(c);
    if (src.w > 0 && src.h > 0) {
        // The whole texture goes as no rectangle, which SDL takes for the whole without
        // clipping one.
        const bool all = whole || (src.x == 0 && src.y == 0 && src.w == texw && src.h == texh);
        SDL_RenderCopyF(renderer_, tex, all ? nullptr : &src, &dst);
    } else {
        int flip = SDL_FLIP_NONE;
        if (src.w < 0) {
            flip |= SDL_FLIP_HORIZONTAL;
            src.w = -src.w;
            src.x -= src.w;
        }
        if (src.h < 0) {
            flip |= SDL_FLIP_VERTICAL;
            src.h = -src.h;
            src.y -= src.h;
        }
        SDL_RenderCopyExF(renderer_, tex, &src, &dst, 0, nullptr, SDL_RendererFlip(flip));
    }
    ++drawCalls_;
    return true;
}

void Renderer::drawRect(GpuTexture* texture, const AffineTransform& world, const Vec2& min,
                        const Vec2& max, const Color4B& color, const Vec2 uv[4]) {
    // Neither transform turning or shearing, the rectangle stays upright and two corners give
    // it: the top left and bottom right ones on the target work out as drawQuad would, and
    // the other two would match them (which is why only finite edges may take this way). With
    // b and c 0 their terms add nothing (a finite edge stays the same float; one that is not
    // stays one that is not), so they are left out; every busy screen's sprite comes this way.
    // The four edges (left, top, right, bottom: the target's y runs down, so the top comes
    // from max.y) are worked out side by side, each lane the same float steps as on its own.
    if (uprightCopies_ && texture && world.b == 0 && world.c == 0) {
        const AffineTransform& v = view_;
        const Float4 edge =
            Float4{v.a, v.d, v.a, v.d} *
                (Float4{world.a, world.d, world.a, world.d} * Float4{min.x, max.y, max.x, min.y} +
                 Float4{world.tx, world.ty, world.tx, world.ty}) +
            Float4{v.tx, v.ty, v.tx, v.ty};
        if (edge[0] < edge[2] && edge[1] < edge[3] && allNear(edge)) {
            const Int4 px = snapNear4(edge);
            if (copyPixels(texture, px[0], px[1], px[2], px[3], color, uv ? &uv[2] : nullptr,
                           uv ? &uv[1] : nullptr))
                return;
        }
    }
    drawRectAsQuad(texture, world, min, max, color, uv ? uv : kWholeTexture);
}

void Renderer::drawRectAsQuad(GpuTexture* texture, const AffineTransform& world, const Vec2& min,
                              const Vec2& max, const Color4B& color, const Vec2 uv[4]) {
    Vertex q[4] = {{world.apply(min), color, uv[0]},
                   {world.apply(Vec2(max.x, min.y)), color, uv[1]},
                   {world.apply(Vec2(min.x, max.y)), color, uv[2]},
                   {world.apply(max), color, uv[3]}};
    drawQuad(texture, q);
}

bool Renderer::copyRect(GpuTexture* texture, float left, float top, float right, float bottom,
                        const Color4B& c, const Vec2& uv0, const Vec2& uv1) {
    return copyPixels(texture, snap(left), snap(top), snap(right), snap(bottom), c, &uv0, &uv1);
}

void Renderer::fillRect(const AffineTransform& world, const Rect& local, const Color4B& color) {
    Vertex q[4];
    Vec2 p[4] = {{local.minX(), local.minY()},
                 {local.maxX(), local.minY()},
                 {local.minX(), local.maxY()},
                 {local.maxX(), local.maxY()}};
    for (int i = 0; i < 4; ++i) q[i] = {world.apply(p[i]), color, Vec2()};
    drawQuad(nullptr, q);
}

void Renderer::setBlendMode(BlendMode mode) {
    if (mode == blend_) return;
    flush();
    blend_ = mode;
    updateUprightCopies();
    SDL_SetRenderDrawBlendMode(renderer_, mode == BlendMode::Additive ? SDL_BLENDMODE_ADD
                                                                      : SDL_BLENDMODE_BLEND);
}

void Renderer::send(SDL_Texture* texture, BlendMode blend, const float* xy, const Color4B* colors,
                    const float* uv, int vertexCount, const int* indices, int indexCount) {
    static_assert(sizeof(Color4B) == sizeof(SDL_Color));
    // Textures keep normal blending; an additive batch switches its texture for the one call.
    bool additive = blend == BlendMode::Additive && texture;
    if (additive) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_ADD);
    SDL_RenderGeometryRaw(renderer_, texture, xy, 2 * sizeof(float),
                          reinterpret_cast<const SDL_Color*>(colors), sizeof(SDL_Color), uv,
                          2 * sizeof(float), vertexCount, indices, indexCount, sizeof(int));
    if (additive) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    ++drawCalls_;
}

void Renderer::flush() {
    if (batchIndices_.empty()) return;
    send(batchTexture_, blend_, batchXY_.data(), batchColors_.data(), batchUV_.data(),
         static_cast<int>(batchColors_.size()), batchIndices_.data(),
         static_cast<int>(batchIndices_.size()));
    batchXY_.clear();
    batchColors_.clear();
    batchUV_.clear();
    batchIndices_.clear();
}

void Renderer::pushClip(const Rect& worldRect) {
    flush();
    Rect px = view_.apply(worldRect);
    int x0 = static_cast<int>(std::floor(px.minX() + 0.5f));
    int y0 = static_cast<int>(std::floor(px.minY() + 0.5f));
    int x1 = static_cast<int>(std::floor(px.maxX() + 0.5f));
    int y1 = static_cast<int>(std::floor(px.maxY() + 0.5f));
    if (!clips_.empty()) {
        const ClipRect& c = clips_.back();
        x0 = std::max(x0, c.x);
        y0 = std::max(y0, c.y);
        x1 = std::min(x1, c.x + c.w);
        y1 = std::min(y1, c.y + c.h);
    }
    clips_.push_back({x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
    applyClip();
}

void Renderer::popClip() {
    flush();
    if (!SUGAR_CHECK(!clips_.empty(), "popClip without pushClip")) return;
    clips_.pop_back();
    applyClip();
}

void Renderer::applyClip() {
    if (clips_.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const ClipRect& c = clips_.back();
    // An empty rectangle would turn clipping off in SDL; a pixel off screen clips all away.
    SDL_Rect r = c.w > 0 && c.h > 0 ? SDL_Rect{c.x, c.y, c.w, c.h} : SDL_Rect{-2, -2, 1, 1};
    SDL_RenderSetClipRect(renderer_, &r);
}

void Renderer::pushTarget(GpuTexture* target, const AffineTransform& pointsToPixels) {
    SDL_Texture* tex = target ? target->sdlTexture() : nullptr;
    if (!SUGAR_CHECK(tex && target->isRenderTarget(), "pushTarget needs a render target texture"))
        return;
    flush();
    target->markContentChanged();
    targets_.push_back({SDL_GetRenderTarget(renderer_), view_, clips_});
    SDL_SetRenderTarget(renderer_, tex);
    view_ = pointsToPixels;
    updateUprightCopies();
    clips_.clear();
    applyClip();
}

void Renderer::popTarget() {
    if (!SUGAR_CHECK(!targets_.empty(), "popTarget without pushTarget")) return;
    flush();
    TargetState state = std::move(targets_.back());
    targets_.pop_back();
    SDL_SetRenderTarget(renderer_, state.target);
    view_ = state.view;
    updateUprightCopies();
    clips_ = std::move(state.clips);
    applyClip();
}

bool Renderer::readPixels(Image& out) {
    flush();
    Size size = outputSize();
    out.resize(static_cast<int>(size.width), static_cast<int>(size.height));
    if (out.empty()) return false;
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.bytes().data(),
                             out.width() * 4) != 0) {
        SUGAR_LOGE("Renderer: cannot read pixels: %s", SDL_GetError());
        return false;
    }
    return true;
}

// --- kept frames ------------------------------------------------------------------------------

void Renderer::Frame::clear() {
    draws.clear();
    xy.clear();
    uv.clear();
    colors.clear();
    indices.clear();
}

void Renderer::setKeptFrames(bool on) {
    keep_ = on && !software_;
    wholeNext_ = true;
    lastDraws_.clear();
    if ((!keep_ || screenKeeps_) && kept_) {
        SDL_DestroyTexture(kept_);
        kept_ = nullptr;
    }
}

void Renderer::setScreenKeepsPixels(bool on) {
    screenKeeps_ = on;
    setKeptFrames(keep_);
}

void Renderer::beginFrame(const Color4B& background) {
    if (!keep_ || !targets_.empty()) {
        clear(background);
        return;
    }
    flush();
    frame_.clear();
    if (background.r != background_.r || background.g != background_.g ||
        background.b != background_.b || background.a != background_.a)
        wholeNext_ = true;
    background_ = background;
    recording_ = true;
}

void Renderer::record(GpuTexture* texture, const Vertex* vertices, int count, const int* indices,
                      int indexCount) {
    Recorded r;
    r.texture = texture;
    r.blend = blend_;
    r.clipped = !clips_.empty();
    r.clip = r.clipped ? clips_.back() : ClipRect{0, 0, 0, 0};
    r.firstVertex = static_cast<int>(frame_.colors.size());
    r.vertexCount = count;
    r.firstIndex = static_cast<int>(frame_.indices.size());
    r.indexCount = indexCount;
    const AffineTransform& v = view_;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (int i = 0; i < count; ++i) {
        const Vertex& in = vertices[i];
        const float x = v.a * in.position.x + v.c * in.position.y + v.tx;
        const float y = v.b * in.position.x + v.d * in.position.y + v.ty;
        frame_.xy.push_back(x);
        frame_.xy.push_back(y);
        frame_.colors.push_back(in.color);
        frame_.uv.push_back(in.uv.x);
        frame_.uv.push_back(in.uv.y);
        if (i == 0 || x < x0) x0 = x;
        if (i == 0 || x > x1) x1 = x;
        if (i == 0 || y < y0) y0 = y;
        if (i == 0 || y > y1) y1 = y;
    }
    frame_.indices.insert(frame_.indices.end(), indices, indices + indexCount);

    Hasher h;
    h.add(reinterpret_cast<uintptr_t>(texture));
    h.add(texture ? texture->contentSerial() : 0);
    h.add(uint64_t(r.blend));
    if (r.clipped) {
        h.add(uint64_t(uint32_t(r.clip.x)) << 32 | uint32_t(r.clip.y));
        h.add(uint64_t(uint32_t(r.clip.w)) << 32 | uint32_t(r.clip.h));
    }
    h.addFloats(frame_.xy.data() + 2 * r.firstVertex, 2 * count);
    h.addFloats(frame_.uv.data() + 2 * r.firstVertex, 2 * count);
    for (int i = 0; i < count; ++i) {
        uint32_t c;
        std::memcpy(&c, &vertices[i].color, sizeof c);
        h.add(c);
    }
    for (int i = 0; i < indexCount; ++i) h.add(uint32_t(indices[i]));
    r.summary.hash = h.h;
    // Every pixel whose centre the triangles may cover, and one more around for rounding.
    PixelRect box{static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1, 0, 0};
    box.w = static_cast<int>(std::ceil(x1)) + 1 - box.x;
    box.h = static_cast<int>(std::ceil(y1)) + 1 - box.y;
    if (r.clipped) box = box.intersect({r.clip.x, r.clip.y, r.clip.w, r.clip.h});
    r.summary.bounds = box;
    frame_.draws.push_back(std::move(r));
}

bool Renderer::ensureKeptTarget() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (w <= 0 || h <= 0) return false;
    if (screenKeeps_) {
        // A screen of another size starts blank.
        if (w != keptW_ || h != keptH_) wholeNext_ = true;
        keptW_ = w;
        keptH_ = h;
        return true;
    }
    if (kept_ && w == keptW_ && h == keptH_) return true;
    if (kept_) SDL_DestroyTexture(kept_);
    kept_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!kept_) {
        SUGAR_LOGE("Renderer: cannot keep frames (%s); drawing them whole", SDL_GetError());
        keep_ = false;
        return false;
    }
    SDL_SetTextureBlendMode(kept_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(kept_, SDL_ScaleModeNearest);
    keptW_ = w;
    keptH_ = h;
    wholeNext_ = true;
    return true;
}

bool Renderer::coversOpaquely(const Recorded& d, const PixelRect& rect) const {
    if (d.texture || d.blend != BlendMode::Normal || d.vertexCount != 4 || d.indexCount != 6)
        return false;
    if (d.summary.bounds.intersect(rect) != rect) return false;
    if (d.clipped && PixelRect{d.clip.x, d.clip.y, d.clip.w, d.clip.h}.intersect(rect) != rect)
        return false;
    // A quad as drawQuad sends it: two triangles over the corners 0, 1, 2 and 2, 1, 3, which
    // cover an upright rectangle when 0 and 3 are opposite corners, and 1 and 2.
    static const int kQuad[6] = {0, 1, 2, 2, 1, 3};
    for (int i = 0; i < 6; ++i)
        if (frame_.indices[size_t(d.firstIndex + i)] != kQuad[i]) return false;
    const float* xy = frame_.xy.data() + 2 * d.firstVertex;
    const Color4B* colors = frame_.colors.data() + d.firstVertex;
    const float x0 = std::min({xy[0], xy[2], xy[4], xy[6]}),
                x1 = std::max({xy[0], xy[2], xy[4], xy[6]});
    const float y0 = std::min({xy[1], xy[3], xy[5], xy[7]}),
                y1 = std::max({xy[1], xy[3], xy[5], xy[7]});
    for (int i = 0; i < 4; ++i) {
        if ((xy[2 * i] != x0 && xy[2 * i] != x1) || (xy[2 * i + 1] != y0 && xy[2 * i + 1] != y1))
            return false;
        if (!(colors[i] == colors[0])) return false;
    }
    if (colors[0].a != 255 || xy[0] == xy[6] || xy[1] == xy[7] || xy[2] == xy[4] || xy[3] == xy[5])
        return false;
    // Every pixel whose centre lies inside the rectangle is covered, whichever way the edges
    // round.
    return float(rect.x) + 0.5f > x0 && float(rect.x + rect.w) - 0.5f < x1 &&
           float(rect.y) + 0.5f > y0 && float(rect.y + rect.h) - 0.5f < y1;
}

void Renderer::replay(const PixelRect& rect) {
    // The rectangle starts from the background, as the screen does, or from the last draw that
    // covers all of it in one opaque colour (a colour layer under the rest): that one hides the
    // background and every draw before it, and fills the rectangle as the background would.
    size_t first = 0;
    Color4B fill = background_;
    for (size_t i = frame_.draws.size(); i-- > 0;)
        if (coversOpaquely(frame_.draws[i], rect)) {
            first = i + 1;
            fill = frame_.colors[size_t(frame_.draws[i].firstVertex)];
            break;
        }
    SDL_Rect area{rect.x, rect.y, rect.w, rect.h};
    SDL_RenderSetClipRect(renderer_, &area);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, fill.r, fill.g, fill.b, fill.a);
    SDL_RenderFillRect(renderer_, &area);
    // Consecutive draws with the same texture, blending and clip go as one call.
    std::vector<int>& batch = batchIndices_;
    batch.clear();
    const Recorded* open = nullptr;
    PixelRect openClip;
    auto sendOpen = [&] {
        if (!open || batch.empty()) return;
        SDL_Rect c{openClip.x, openClip.y, openClip.w, openClip.h};
        SDL_RenderSetClipRect(renderer_, &c);
        SDL_SetRenderDrawBlendMode(renderer_, open->blend == BlendMode::Additive
                                                  ? SDL_BLENDMODE_ADD
                                                  : SDL_BLENDMODE_BLEND);
        send(open->texture ? open->texture->sdlTexture() : nullptr, open->blend, frame_.xy.data(),
             frame_.colors.data(), frame_.uv.data(), static_cast<int>(frame_.colors.size()),
             batch.data(), static_cast<int>(batch.size()));
        batch.clear();
    };
    for (size_t i = first; i < frame_.draws.size(); ++i) {
        const Recorded& d = frame_.draws[i];
        if (!d.summary.bounds.intersects(rect)) continue;
        PixelRect clip =
            d.clipped ? rect.intersect({d.clip.x, d.clip.y, d.clip.w, d.clip.h}) : rect;
        if (clip.empty()) continue;
        if (open && (open->texture.get() != d.texture.get() || open->blend != d.blend ||
                     !(openClip == clip)))
            sendOpen();
        open = &d;
        openClip = clip;
        for (int i = 0; i < d.indexCount; ++i)
            batch.push_back(d.firstVertex + frame_.indices[size_t(d.firstIndex + i)]);
    }
    sendOpen();
    SDL_SetRenderDrawBlendMode(renderer_, blend_ == BlendMode::Additive ? SDL_BLENDMODE_ADD
                                                                        : SDL_BLENDMODE_BLEND);
}

bool Renderer::endFrame() {
    if (!recording_) {
        flush();
        return true;
    }
    recording_ = false;
    damage_.clear();
    std::vector<DrawSummary> summaries;
    summaries.reserve(frame_.draws.size());
    for (const Recorded& d : frame_.draws) summaries.push_back(d.summary);
    const bool kept = ensureKeptTarget();
    const PixelRect screen{0, 0, keptW_, keptH_};
    if (!kept) {
        // Straight onto the screen, whole.
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        replay({0, 0, w, h});
    } else {
        damage_ = wholeNext_ ? std::vector<PixelRect>{screen}
                             : frameDamage(lastDraws_, summaries, screen);
        wholeNext_ = false;
        if (!damage_.empty()) {
            if (kept_) SDL_SetRenderTarget(renderer_, kept_);
            for (const PixelRect& rect : damage_) replay(rect);
            if (kept_) SDL_SetRenderTarget(renderer_, nullptr);
        }
    }
    applyClip();
    lastDraws_ = std::move(summaries);
    frame_.clear();
    if (!kept) return true;
    if (damage_.empty()) return false; // the screen shows this frame already
    if (kept_) {
        SDL_RenderCopy(renderer_, kept_, nullptr, nullptr);
        ++drawCalls_;
    }
    return true;
}

bool Renderer::readKeptFrame(Image& out) {
    if (!kept_ && !(keep_ && screenKeeps_ && keptW_ > 0)) return false;
    SDL_Texture* was = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, kept_);
    out.resize(keptW_, keptH_);
    const bool ok = !out.empty() && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32,
                                                         out.bytes().data(), out.width() * 4) == 0;
    SDL_SetRenderTarget(renderer_, was);
    applyClip();
    if (!ok) SUGAR_LOGE("Renderer: cannot read the kept frame: %s", SDL_GetError());
    return ok;
}

} // namespace sugar
