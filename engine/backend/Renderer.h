// What nodes draw through: textured triangles and quads with colour modulation and alpha
// blending, solid rectangles, clip rectangles, render targets and reading pixels back, over an
// SDL renderer.
//
// Positions given to the renderer are world design points; the view transform (set by the
// director for the screen, or by whoever pushes a render target) turns them into pixels of the
// current target. Consecutive draws with the same texture are batched into one call
// (`SDL_RenderGeometryRaw`).
#pragma once

#include "engine/backend/FrameDamage.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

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
    void setView(const AffineTransform& pointsToPixels) {
        view_ = pointsToPixels;
        updateUprightCopies();
    }
    const AffineTransform& getView() const { return view_; }

    // Fills the whole current target with the colour (the clip rectangle does not apply).
    void clear(const Color4B& color);
    // Triangles with the texture (null: solid colour) by the indices.
    void drawTriangles(GpuTexture* texture, const Vertex* vertices, int count, const int* indices,
                       int indexCount);
    // A textured quad; corners in the order bottom-left, bottom-right, top-left, top-right.
    void drawQuad(GpuTexture* texture, const Vertex corners[4]);
    // The node rectangle [min, max] through the node-to-world transform in one colour, with
    // the texture coordinates of its corners in drawQuad's order: the same pixels as drawQuad
    // of the four corners, and a shorter way to them when nothing turns it (a sprite). Null
    // texture coordinates stand for the whole texture the right way round.
    void drawRect(GpuTexture* texture, const AffineTransform& world, const Vec2& min,
                  const Vec2& max, const Color4B& color, const Vec2 uv[4]);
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

    // --- kept frames: drawing again only what changed -------------------------------------
    // With kept frames on, a frame drawn between beginFrame() and endFrame() goes into a
    // texture of the screen's size that lives from frame to frame: the draws on the screen are
    // recorded, compared with the last frame's (frameDamage), and only the rectangles under
    // draws that differ are drawn again, each cleared (or filled by the last colour layer that
    // covers it opaquely, and nothing under that drawn) and then drawn with every draw that
    // touches it, clipped to it; endFrame() copies the texture to the screen. The picture is
    // the one a whole redraw gives (the hardware renderer clips to the pixel). SDL keeps
    // nothing of the screen between presents, hence the texture. Draws into render targets go
    // on at once, as without. Not with SDL's software renderer (its scaled copies sample
    // differently when clipped): there the frame is drawn whole, as without.
    void setKeptFrames(bool on);
    bool keptFrames() const { return keep_; }
    // Whether the screen itself keeps its pixels from one present to the next (a browser canvas
    // made to preserve its drawing buffer): the changed rectangles are then drawn straight onto
    // it, with no kept texture and no copy of it to the screen. Off by default.
    void setScreenKeepsPixels(bool on);
    // Starts a frame over the colour; with kept frames off, the same as clear(background).
    void beginFrame(const Color4B& background);
    // Draws what changed into the kept texture and that onto the screen (kept frames on), or
    // sends what is batched. False when the screen shows this frame already (nothing that is
    // drawn changed): it need not be presented.
    bool endFrame();
    // The next frame is drawn whole (a new scene; a change the draws do not show).
    void invalidateFrame() { wholeNext_ = true; }
    // The rectangles the last endFrame() drew again (screen pixels, top left origin).
    const std::vector<PixelRect>& lastDamage() const { return damage_; }
    // The pixels of the kept frame (the screen's, when it keeps them); false when there is none.
    bool readKeptFrame(Image& out);

private:
    struct ClipRect {
        int x, y, w, h;
    };
    struct TargetState {
        SDL_Texture* target;
        AffineTransform view;
        std::vector<ClipRect> clips;
    };
    // One draw of a kept frame, its vertices in the frame's arrays.
    struct Recorded {
        RefPtr<GpuTexture> texture; // held: a picture made for one draw may go before the replay
        BlendMode blend;
        bool clipped;
        ClipRect clip;
        int firstVertex, vertexCount, firstIndex, indexCount;
        DrawSummary summary;
    };
    struct Frame {
        std::vector<Recorded> draws;
        std::vector<float> xy, uv;
        std::vector<Color4B> colors;
        std::vector<int> indices; // from the draw's first vertex
        void clear();
    };
    bool recording() const { return recording_ && targets_.empty(); }
    void record(GpuTexture* texture, const Vertex* vertices, int count, const int* indices,
                int indexCount);
    void replay(const PixelRect& rect);
    // Whether the draw fills every pixel of the rectangle in one opaque colour: an upright quad
    // without a texture, blended normally, over all of it.
    bool coversOpaquely(const Recorded& d, const PixelRect& rect) const;
    bool ensureKeptTarget();
    // Sends triangles to SDL with the texture and blending (additive switches the texture's
    // blending for the call).
    void send(SDL_Texture* texture, BlendMode blend, const float* xy, const Color4B* colors,
              const float* uv, int vertexCount, const int* indices, int indexCount);
    void applyClip();
    // Draws an upright one-colour quad as a texture copy (or a filled rectangle, without a
    // texture) on the software renderer; false when the quad is not one.
    bool drawUpright(GpuTexture* texture, const Vertex corners[4]);
    // The copy itself, of the rectangle between target pixel positions (left < right, top <
    // bottom) with the texture coordinates of its top left and bottom right corners.
    bool copyRect(GpuTexture* texture, float left, float top, float right, float bottom,
                  const Color4B& color, const Vec2& uv0, const Vec2& uv1);
    // The same between the target pixels' rounded edges (null coordinates: the whole texture).
    bool copyPixels(GpuTexture* texture, int left, int top, int right, int bottom,
                    const Color4B& color, const Vec2* uv0, const Vec2* uv1);
    // drawRect's way for a rectangle that is not a plain copy (kept out of its quick way).
    [[gnu::noinline]] void drawRectAsQuad(GpuTexture* texture, const AffineTransform& world,
                                          const Vec2& min, const Vec2& max, const Color4B& color,
                                          const Vec2 uv[4]);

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
    // A rectangle that nothing turns may go as a copy: the software renderer, normal blending
    // and a view that neither turns nor shears (kept with the three).
    bool uprightCopies_ = false;
    void updateUprightCopies() {
        uprightCopies_ = software_ && blend_ == BlendMode::Normal && view_.b == 0 && view_.c == 0;
    }

    bool keep_ = false;
    bool screenKeeps_ = false;
    bool recording_ = false;
    bool wholeNext_ = true;
    Color4B background_{0, 0, 0, 255};
    Frame frame_;
    std::vector<DrawSummary> lastDraws_;
    SDL_Texture* kept_ = nullptr;
    int keptW_ = 0, keptH_ = 0;
    std::vector<PixelRect> damage_;
};

} // namespace sugar
