// A fixture for tests that look at pixels: the engine fixture plus a headless backend of
// 640 x 960 pixels (content scale 2, so a design point is 2 x 2 pixels).
#pragma once

#include "EngineTest.h"

#include "engine/backend/Image.h"
#include "engine/backend/Renderer.h"
#include "engine/backend/headless/HeadlessBackend.h"

#include <memory>
#include <ostream>

namespace sugar {

// Readable colours in failure messages.
inline void PrintTo(const Color4B& c, std::ostream* os) {
    *os << "rgba(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

} // namespace sugar

namespace sugar::test {

class HeadlessTest : public EngineTest {
protected:
    void startEngine() override {
        EngineTest::startEngine();
        auto backend = std::make_unique<HeadlessBackend>();
        ASSERT_TRUE(backend->init(640, 960));
        headless = backend.get();
        director()->setBackend(std::move(backend));
    }
    // The running scene drawn into an image of the frame's size.
    Image picture() {
        Image image;
        EXPECT_TRUE(director()->renderScene(image));
        return image;
    }
    HeadlessBackend* headless = nullptr;
};

// The pixel under a design point (origin bottom left) at 2 pixels a point.
inline Color4B at(const Image& image, float x, float y) {
    return image.pixel(int(x * 2), image.height() - 1 - int(y * 2));
}

// Whether two colours match within a few units per channel (renderers round differently).
inline bool near(const Color4B& a, const Color4B& b) {
    auto close = [](int x, int y) { return x - y <= 3 && y - x <= 3; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b) && close(a.a, b.a);
}

} // namespace sugar::test
