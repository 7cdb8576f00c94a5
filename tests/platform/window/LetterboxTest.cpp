/*
 * Checks how a frame of one size is placed in a window of another. Fit takes the frame size, the
 * drawable size in pixels and the window size in points, and the box it returns is then asked for
 * its place, for the render pixel under a point and for its scale when that is whole.
 */
#include "platform/engine/window/Letterbox.h"

#include <gtest/gtest.h>

namespace
{

using Engine::Letterbox;
using Engine::Vector2;

TEST(LetterboxTest, FitsWithBarsOnTheSpareSide)
{
    struct Case
    {
        const char* what;
        int fw, fh, dw, dh;
        int x, y, w, h;
    };
    // The smaller of the two ratios sets the scale and the spare space is halved: 1080x1920 in 3x2
    // scales by 2/1920, so the width 1.125 becomes 1 and x is (3 - 1) / 2 = 1.
    const Case cases[] = {
        {"same size", 360, 640, 360, 640, 0, 0, 360, 640},
        {"wider window: bars left and right", 360, 640, 1000, 640, 320, 0, 360, 640},
        {"taller window: bars above and below", 360, 640, 360, 1000, 0, 180, 360, 640},
        {"doubled", 360, 640, 720, 1280, 0, 0, 720, 1280},
        {"shrunk to a few pixels", 1080, 1920, 3, 2, 1, 0, 1, 2},
        {"a window of nothing", 1080, 1920, 0, 0, 0, 0, 0, 0},
        {"no frame yet", 0, 0, 800, 600, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Letterbox box = Letterbox::Fit(c.fw, c.fh, c.dw, c.dh, c.dw, c.dh);
        EXPECT_EQ(box.x, c.x);
        EXPECT_EQ(box.y, c.y);
        EXPECT_EQ(box.width, c.w);
        EXPECT_EQ(box.height, c.h);
    }
}

TEST(LetterboxTest, WindowPointsBecomeRenderPixelsFromTheBottom)
{
    // A 100x200 frame in a 300x200-point window on a display of density 2: the frame is drawn
    // 200x400 drawable pixels at x 200.
    Letterbox box = Letterbox::Fit(100, 200, 600, 400, 300, 200);
    ASSERT_EQ(box.x, 200);
    ASSERT_EQ(box.width, 200);
    EXPECT_FLOAT_EQ(box.densityX, 2.0f);

    struct Case
    {
        const char* what;
        Vector2 point;
        bool inside;
        Vector2 render;
    };
    // Point (199.5, 199.5) is drawable (399, 399). Less the bar of 200 and divided by the scale 2,
    // that is (99.5, 199.5) from the top, so y from the bottom is 200 - 199.5 = 0.5.
    const Case cases[] = {
        {"top-left corner of the frame", {100, 0}, true, {0, 200}},
        {"centre", {150, 100}, true, {50, 100}},
        {"just above the bottom-right corner", {199.5f, 199.5f}, true, {99.5f, 0.5f}},
        {"on the left bar: clamped to the edge", {10, 50}, false, {0, 150}},
        {"past the right edge and below the window", {290, 250}, false, {100, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(box.Contains(c.point), c.inside);
        Vector2 r = box.ToRender(c.point);
        EXPECT_FLOAT_EQ(r.x, c.render.x);
        EXPECT_FLOAT_EQ(r.y, c.render.y);
    }
    // An empty box contains no point, not even its own corner.
    EXPECT_FALSE(Letterbox::Fit(100, 200, 0, 0, 0, 0).Contains({0, 0}));
}

TEST(LetterboxTest, WholeScalesArePixelDoubled)
{
    EXPECT_EQ(Letterbox::Fit(360, 640, 360, 640, 360, 640).IntegerScale(), 1);
    EXPECT_EQ(Letterbox::Fit(360, 640, 1080, 2000, 1080, 2000).IntegerScale(), 3);
    EXPECT_EQ(Letterbox::Fit(360, 640, 500, 640, 500, 640).IntegerScale(), 1);
    // The smaller ratio, 700 / 640, is about 1.09 and not whole, which is reported as 0.
    EXPECT_EQ(Letterbox::Fit(360, 640, 400, 700, 400, 700).IntegerScale(), 0);
}

} // namespace
