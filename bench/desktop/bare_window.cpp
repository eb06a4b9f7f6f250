// The yardstick of the desktop benchmarks: a bare SDL2 program of ours that opens a window the
// size the game's would have and draws one picture into it, every frame at 60 frames a second
// (--frames N, 0 for ever), or once (--once: the start-up yardstick; it prints nothing and
// ends after the first present). --headless draws into an offscreen surface through SDL's
// software renderer, with no display, as the game's headless backend does.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    int width = 480, height = 720;
    long frames = 0;
    bool once = false, headless = false;
    const char* picture = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--once"))
            once = true;
        else if (!std::strcmp(argv[i], "--headless"))
            headless = true;
        else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
            frames = std::atol(argv[++i]);
        else if (!std::strcmp(argv[i], "--size") && i + 1 < argc)
            std::sscanf(argv[++i], "%dx%d", &width, &height);
        else
            picture = argv[i];
    }
    if (!picture) {
        std::fprintf(
            stderr, "usage: bare_window [--once] [--headless] [--frames N] [--size WxH] PICTURE\n");
        return 2;
    }
    if (headless) setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    if (headless) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    } else {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        window =
            SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
        renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    }
    SDL_Texture* texture = renderer ? IMG_LoadTexture(renderer, picture) : nullptr;
    if (!texture) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    const Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 next = SDL_GetPerformanceCounter();
    for (long frame = 0; frames == 0 || frame < frames; ++frame) {
        SDL_Event e;
        bool quit = false;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) quit = true;
        if (quit) break;
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        if (once) break;
        next += freq / 60;
        const Uint64 now = SDL_GetPerformanceCounter();
        if (now < next) SDL_Delay(Uint32((next - now) * 1000 / freq));
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
