// The round buttons and pills at 320 x 480, where one point is one pixel and the pictures are
// made at twice that: their nine-slice cells must meet without a one-pixel gap between them.
#include "tests/desktop/WundoRun.h"

#include "engine/backend/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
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

TEST(SeamPicture, RoundButtonsAndPillsHaveNoSeamsAtOnePixelAPoint) {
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
    const std::vector<std::string> oneX = {"--size", "320x480"};
    const WundoRun runs[] = {WundoRun::run(classic, oneX), WundoRun::run(adventure, oneX)};
    for (const WundoRun& run : runs) ASSERT_EQ(run.status, 0) << run.err;

    // Screen pixels (y down) inside each button, a little in from its rim.
    struct Box {
        const char* what;
        const WundoRun& run;
        const char* shot;
        int x0, y0, x1, y1;
    };
    const Box boxes[] = {
        {"pause", runs[0], "board.png", 14, 14, 46, 46},
        {"brush", runs[0], "board.png", 106, 438, 134, 466},
        {"sound", runs[0], "pause.png", 94, 160, 126, 192},
        {"save pill", runs[0], "pause.png", 96, 232, 224, 264},
        {"resume pill", runs[0], "pause.png", 96, 284, 224, 316},
        {"close x", runs[1], "detail.png", 260, 94, 282, 116},
    };
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.what);
        sugar::Image image;
        ASSERT_TRUE(image.load(b.run.folder + "/" + b.shot));
        ASSERT_EQ(image.width(), 320);
        ASSERT_EQ(image.height(), 480);
        Lines most = longestSpikeLines(image, b.x0, b.y0, b.x1, b.y1);
        EXPECT_LT(most.column, (b.y1 - b.y0) / 2) << "a column through the button stands out";
        EXPECT_LT(most.row, (b.x1 - b.x0) / 2) << "a row through the button stands out";
    }
}

} // namespace
