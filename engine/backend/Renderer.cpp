#include "engine/backend/Renderer.h"

#include "engine/backend/GpuTexture.h"
#include "engine/backend/Image.h"
#include "engine/base/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace sugar {
namespace {

Renderer* gCurrent = nullptr;
uint64_t gGenerations = 0;

} // namespace

Renderer::Renderer(SDL_Renderer* renderer) : renderer_(renderer), generation_(++gGenerations) {
    gCurrent = this;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

Renderer::~Renderer() {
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
    drawTriangles(texture, corners, 4, kQuad, 6);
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
    SDL_SetRenderDrawBlendMode(renderer_, mode == BlendMode::Additive ? SDL_BLENDMODE_ADD
                                                                      : SDL_BLENDMODE_BLEND);
}

void Renderer::flush() {
    if (batchIndices_.empty()) return;
    static_assert(sizeof(Color4B) == sizeof(SDL_Color));
    // Textures keep normal blending; an additive batch switches its texture for the one call.
    bool additive = blend_ == BlendMode::Additive && batchTexture_;
    if (additive) SDL_SetTextureBlendMode(batchTexture_, SDL_BLENDMODE_ADD);
    SDL_RenderGeometryRaw(renderer_, batchTexture_, batchXY_.data(), 2 * sizeof(float),
                          reinterpret_cast<const SDL_Color*>(batchColors_.data()),
                          sizeof(SDL_Color), batchUV_.data(), 2 * sizeof(float),
                          static_cast<int>(batchColors_.size()), batchIndices_.data(),
                          static_cast<int>(batchIndices_.size()), sizeof(int));
    if (additive) SDL_SetTextureBlendMode(batchTexture_, SDL_BLENDMODE_BLEND);
    ++drawCalls_;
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
    targets_.push_back({SDL_GetRenderTarget(renderer_), view_, clips_});
    SDL_SetRenderTarget(renderer_, tex);
    view_ = pointsToPixels;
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

} // namespace sugar
