// The round buttons and pills at 320 x 480, where one point is one pixel and the pictures are
// made at twice that: their nine-slice cells must meet without a one-pixel gap between them;
// and in the real window, whose hardware renderer smooths, at 1x and at 1.5x.
#include "tests/desktop/WundoRun.h"

#include "engine/backend/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int brightness(const sugar::Color4B& c) {
    return c.r + c.g + c.b;
}

// A pixel that stands out from both its neighbours the same way (both darker or both lighter).
bool spike(int before, int here, int after) {
    constexpr int kStep = 40;
    return (here + kStep < before && here + kStep < after) ||
           (here > before + kStep && here > after + kStep);
}

// The most pixels one column (or row) of the box has that stand out from their neighbours
// across it. A seam runs the whole height (width) of a button; the edges of a glyph or a
// letter are ramps or cover only a few pixels of a line.
struct Lines {
    int column = 0, row = 0;
};

Lines longestSpikeLines(const sugar::Image& image, int x0, int y0, int x1, int y1) {
    Lines most;
    auto at = [&](int x, int y) { return brightness(image.pixel(x, y)); };
    for (int x = x0; x < x1; ++x) {
        int n = 0;
        for (int y = y0; y < y1; ++y) n += spike(at(x - 1, y), at(x, y), at(x + 1, y));
        most.column = std::max(most.column, n);
    }
    for (int y = y0; y < y1; ++y) {
        int n = 0;
        for (int x = x0; x < x1; ++x) n += spike(at(x, y - 1), at(x, y), at(x, y + 1));
        most.row = std::max(most.row, n);
    }
    return most;
}

// The screens with the buttons, at the window size, headless (the software renderer) or in the
// real window (the hardware renderer, which smooths: atlas neighbours must not bleed in).
struct Shots {
    WundoRun classic, adventure;
};

Shots shoot(const std::string& size, WundoRun::Mode mode) {
    const std::string classic = "wait 1\n"
                                "tap 160 185\n" // Classic
                                "frames 1\n"
                                "wait 3.5\n"
                                "screenshot board.png\n"
                                "tap-node btnPause\n"
                                "wait 0.5\n"
                                "screenshot pause.png\n";
    const std::string adventure = "wait 1\n"
                                  "tap-node menu/#4\n"
                                  "wait 1\n"
                                  "tap-node levels/#0\n" // the first level's dialog
                                  "wait 0.5\n"
                                  "screenshot detail.png\n";
    const std::vector<std::string> options = {"--size", size};
    return {WundoRun::run(classic, options, mode), WundoRun::run(adventure, options, mode)};
}

// No column or row through any of the buttons stands out, at `scale` pixels a point.
void expectNoSeams(const Shots& shots, float scale) {
    ASSERT_EQ(shots.classic.status, 0) << shots.classic.err;
    ASSERT_EQ(shots.adventure.status, 0) << shots.adventure.err;
    // Screen points (y down) inside each button, a little in from its rim.
    struct Box {
        const char* what;
        const WundoRun& run;
        const char* shot;
        int x0, y0, x1, y1;
    };
    const Box boxes[] = {
        {"pause", shots.classic, "board.png", 14, 14, 46, 46},
        {"brush", shots.classic, "board.png", 106, 438, 134, 466},
        {"sound", shots.classic, "pause.png", 94, 160, 126, 192},
        {"save pill", shots.classic, "pause.png", 96, 232, 224, 264},
        {"resume pill", shots.classic, "pause.png", 96, 284, 224, 316},
        {"close x", shots.adventure, "detail.png", 260, 94, 282, 116},
    };
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.what);
        sugar::Image image;
        ASSERT_TRUE(image.load(b.run.folder + "/" + b.shot));
        ASSERT_EQ(image.width(), int(320 * scale));
        ASSERT_EQ(image.height(), int(480 * scale));
        const int x0 = int(b.x0 * scale), y0 = int(b.y0 * scale);
        const int x1 = int(b.x1 * scale), y1 = int(b.y1 * scale);
        Lines most = longestSpikeLines(image, x0, y0, x1, y1);
        EXPECT_LT(most.column, (y1 - y0) / 2) << "a column through the button stands out";
        EXPECT_LT(most.row, (x1 - x0) / 2) << "a row through the button stands out";
    }
}

TEST(SeamPicture, RoundButtonsAndPillsHaveNoSeamsAtOnePixelAPoint) {
    expectNoSeams(shoot("320x480", WundoRun::Mode::ScriptFile), 1);
}

TEST(SeamPicture, InTheRealWindowNeitherAtOnePixelAPointNorAtOneAndAHalf) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no xvfb-run here for a real window";
    {
        SCOPED_TRACE("1x");
        expectNoSeams(shoot("320x480", WundoRun::Mode::Window), 1);
    }
    {
        SCOPED_TRACE("1.5x");
        expectNoSeams(shoot("480x720", WundoRun::Mode::Window), 1.5f);
    }
}

} // namespace
