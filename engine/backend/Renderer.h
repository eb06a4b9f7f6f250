// What nodes draw through: textured triangles with colour modulation and alpha blending,
// solid shapes, clip rectangles and render targets, over an SDL renderer.
//
// Positions given to the renderer are world design points; the view transform (set by the
// director for the screen, or by whoever pushes a render target) turns them into pixels of the
// current target. Consecutive draws with the same texture are batched into one call.
//
// `Renderer`: what nodes draw through (world design points; the view transform maps them to
// pixels): textured triangles and quads with colour modulation and alpha blending (batched per
// texture into `SDL_RenderGeometryRaw`), solid rectangles, clip rectangles, render targets and
// reading pixels back. `Image`: RGBA pixels, PNG/JPEG save and load.
#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

#include <cstdint>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace sugar {

class GpuTexture;
class Image;

// One corner of a triangle: world position in points, colour, texture coordinates (0..1,
// origin at the top left of the texture).
struct Vertex {
    Vec2 position;
    Color4B color;
    Vec2 uv;
};

// How drawn pixels combine with what is there: normal alpha blending, or additive (source
// alpha, one) for glows and sparks.
enum class BlendMode { Normal, Additive };

class Renderer {
public:
    // Draws through the SDL renderer (not owned). The newest renderer becomes the current one.
    explicit Renderer(SDL_Renderer* renderer);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The renderer textures are made for (null when no backend is up).
    static Renderer* current();
    // Changes whenever a renderer is made, so textures can tell theirs is gone.
    uint64_t generation() const { return generation_; }
    SDL_Renderer* sdl() const { return renderer_; }
    // Pixel size of the current target.
    Size outputSize() const;

    // Points-to-pixels transform for the current target.
    void setView(const AffineTransform& pointsToPixels) { view_ = pointsToPixels; }
    const AffineTransform& getView() const { return view_; }

    // Fills the whole current target with the colour (the clip rectangle does not apply).
    void clear(const Color4B& color);
    // Triangles with the texture (null: solid colour) by the indices.
    void drawTriangles(GpuTexture* texture, const Vertex* vertices, int count, const int* indices,
                       int indexCount);
    // A textured quad; corners in the order bottom-left, bottom-right, top-left, top-right.
    void drawQuad(GpuTexture* texture, const Vertex corners[4]);
    // A solid rectangle of the node space `local` through the node-to-world transform.
    void fillRect(const AffineTransform& world, const Rect& local, const Color4B& color);

    // Limits drawing to a world rectangle (inside the current clip); pops restore the last.
    void pushClip(const Rect& worldRect);
    void popClip();
    // Draws into the target texture (made with Texture2D::createRenderTarget) with its own
    // view; pops return to the previous target, view and clip.
    void pushTarget(GpuTexture* target, const AffineTransform& pointsToPixels);
    void popTarget();
    // The pixels of the current target; false (logged) on failure.
    bool readPixels(Image& out);

    // The blending of the draws that follow (a change sends the batch drawn so far).
    void setBlendMode(BlendMode mode);
    BlendMode getBlendMode() const { return blend_; }

    // Sends the batched triangles now.
    void flush();
    // Draw calls sent since the last reset (for the benchmarks).
    int drawCalls() const { return drawCalls_; }
    void resetDrawCalls() { drawCalls_ = 0; }

private:
    struct ClipRect {
        int x, y, w, h;
    };
    struct TargetState {
        SDL_Texture* target;
        AffineTransform view;
        std::vector<ClipRect> clips;
    };
    void applyClip();
    // Draws an upright one-colour quad as a texture copy on the software renderer; false when
    // the quad is not one.
    bool copyUpright(GpuTexture* texture, const Vertex corners[4]);

    SDL_Renderer* renderer_;
    uint64_t generation_;
    AffineTransform view_;
    std::vector<ClipRect> clips_;
    std::vector<TargetState> targets_;
    SDL_Texture* batchTexture_ = nullptr;
    std::vector<float> batchXY_;
    std::vector<Color4B> batchColors_;
    std::vector<float> batchUV_;
    std::vector<int> batchIndices_;
    int drawCalls_ = 0;
    BlendMode blend_ = BlendMode::Normal;
    bool software_ = false; // SDL's software renderer
};

} // namespace sugar
