/*
 * Draws small shapes into a 32x32 frame and compares pixels with values worked out from coverage,
 * filtering, clipping, stencil and blending rules. The Quad helper turns a rectangle into two
 * triangles with texture coordinates from 0 to 1, and CountPixels measures the outcome by exact
 * colour. Frame and stencil are shared between the draws of a test, so a case that needs a black
 * start calls SetUp again or clears the frame.
 */
#include "platform/engine/render/Rasterizer.h"
#include "platform/engine/render/FrameRenderer.h"
#include "platform/engine/render/Texture.h"
#include "tests/platform/engine/EngineFixture.h"
#include "tests/platform/engine/render/OwnedAssets.h"

#include <algorithm>
#include <cmath>

using namespace Engine;

namespace
{
class RasterizerTest : public EngineTest::EngineFixture
{
protected:
    void TearDown() override
    {
        EngineFixture::TearDown();
        RenderTest::DestroyOwned();
        FrameRenderer::ReleaseSharedAssets();
    }
    // Also called from inside tests to start over. Each call makes another frame, and the earlier
    // ones stay owned until TearDown destroys them all.
    void SetUp() override
    {
        EngineFixture::SetUp();
        m_Frame = RenderTest::Own(Object::Create<Texture>(32, 32));
        m_Stencil.assign(32 * 32, 0);
        Rasterizer::Clear(*m_Frame, m_Stencil.data(), Color32(0, 0, 0, 255), 0, 0, 32, 32);
    }
    // Two triangles covering [x0,x1]x[y0,y1].
    void Quad(float x0, float y0, float x1, float y1, Color32 c, const RasterState& st = {})
    {
        // Corners go round the rectangle and the two triangles share the edge from the first
        // corner to the third, so a pixel on that diagonal could be drawn twice or missed if edges
        // were handled wrongly.
        RasterVertex v[4] = {{x0, y0, 0, 0, c}, {x0, y1, 0, 1, c}, {x1, y1, 1, 1, c}, {x1, y0, 1, 0, c}};
        int idx[6] = {0, 1, 2, 2, 3, 0};
        Rasterizer::DrawTriangles(*m_Frame, m_Stencil.data(), v, idx, st);
    }
    int CountPixels(Color32 c) const
    {
        int n = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                n += m_Frame->GetPixel32(x, y) == c;
        return n;
    }
    Texture* m_Frame = nullptr;
    std::vector<uint8_t> m_Stencil;
};
} // namespace

TEST_F(RasterizerTest, QuadsCoverEachPixelCentreExactlyOnce)
{
    // Half-transparent white on black: a pixel blended twice would come out brighter.
    struct Case
    {
        float x0, y0, x1, y1;
        int expected;
    };
    // Pixel centres lie at halves. In the second case x from 2.5 up to but not including 10.5
    // holds 8 centres and y holds 4, giving 32. The last case keeps only the 2x2 corner that lies
    // inside the frame.
    Case cases[] = {
        {0, 0, 8, 8, 64},              // whole pixels
        {2.5f, 2.5f, 10.5f, 6.5f, 32}, // centres on the edges: left/bottom in, right/top out
        {4.2f, 4.2f, 4.4f, 4.4f, 0},   // misses every centre
        {-10, -10, 50, 50, 1024},      // clipped to the frame
        {30, 30, 40, 40, 4},
    };
    for (const Case& c : cases)
    {
        // Blending adds to what is there, so each case needs a black frame.
        SetUp();
        Quad(c.x0, c.y0, c.x1, c.y1, Color32(255, 255, 255, 128));
        // One blend of white at alpha 128 over black gives 128; a second on the same pixel would
        // give about 192 and drop out of this count.
        EXPECT_EQ(CountPixels(Color32(128, 128, 128, 255)), c.expected) << c.x0 << "," << c.y0;
        // Together with the line above, this leaves no pixel of a third colour.
        EXPECT_EQ(CountPixels(Color32(0, 0, 0, 255)) + c.expected, 1024) << "no pixel drawn twice";
    }
}

TEST_F(RasterizerTest, TexturedVertexColouredAndTinted)
{
    Texture* tex = RenderTest::Own(Object::Create<Texture>(4, 4));
    // Point sampling keeps texels unmixed, so the colours can be compared exactly.
    tex->SetFilterMode(FilterMode::Point);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            tex->SetPixel32(x, y, Color32(uint8_t(x * 60), uint8_t(y * 60), 200, 255));
    RasterState st;
    st.texture = tex;
    // 4x4 texels onto 8x8 pixels: each texel covers 2x2 pixels.
    Quad(0, 0, 8, 8, Color32(255, 255, 255, 255), st);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(m_Frame->GetPixel32(x, y), Color32(uint8_t(x / 2 * 60), uint8_t(y / 2 * 60), 200, 255))
                << x << "," << y;

    // Vertex colour times tint, then greyscale.
    st.texture = nullptr;
    // Green is halved, 200 to 100, while the other channels pass unchanged.
    st.tint = Color(1, 0.5f, 1, 1);
    Quad(10, 0, 12, 2, Color32(200, 200, 100, 255), st);
    EXPECT_EQ(m_Frame->GetPixel32(10, 0), Color32(200, 100, 100, 255));
    st.grayscale = true;
    Quad(12, 0, 14, 2, Color32(200, 200, 100, 255), st);
    Color32 g = m_Frame->GetPixel32(12, 0);
    EXPECT_EQ(g.r, g.g);
    EXPECT_EQ(g.g, g.b);
    // Grey is taken after the tint, so green enters as 100: 59.8 + 58.7 + 11.4 = 129.9.
    EXPECT_NEAR(g.r, 0.299 * 200 + 0.587 * 100 + 0.114 * 100, 1.5);
}

TEST_F(RasterizerTest, ClipAndStencilLimitDrawing)
{
    RasterState clip;
    // The upper clip bounds are exclusive: columns 4 and 5, rows 4 to 9, hence 2 * 6 pixels.
    clip.clipX0 = 4, clip.clipY0 = 4, clip.clipX1 = 6, clip.clipY1 = 10;
    Quad(0, 0, 32, 32, Color32(255, 0, 0, 255), clip);
    EXPECT_EQ(CountPixels(Color32(255, 0, 0, 255)), 2 * 6);

    SetUp();
    // A mask shape raises the stencil where it is opaque (its colour hidden), the content
    // draws only there, and popping restores the stencil.
    RasterState push;
    push.stencilMode = StencilMode::Push;
    push.writeColor = false;
    Quad(0, 0, 4, 4, Color32(255, 255, 255, 255), push);
    Quad(4, 0, 8, 4, Color32(255, 255, 255, 0), push); // transparent: no stencil
    // Colour writing was off, so the frame is still wholly black although the first quad has
    // marked the stencil.
    EXPECT_EQ(CountPixels(Color32(0, 0, 0, 255)), 1024);
    RasterState test;
    test.stencilMode = StencilMode::Test;
    // The mask was pushed once, so its pixels hold 1. The full-frame quad then lands on the 4x4
    // opaque part alone, 16 pixels.
    test.stencilRef = 1;
    Quad(0, 0, 32, 32, Color32(0, 255, 0, 255), test);
    EXPECT_EQ(CountPixels(Color32(0, 255, 0, 255)), 16);
    RasterState pop;
    pop.stencilMode = StencilMode::Pop;
    // The pop covers the same pixels as the opaque push. A smaller shape would leave marks behind,
    // and later content would be tested against them.
    Quad(0, 0, 4, 4, Color32(255, 255, 255, 255), pop);
    for (uint8_t s : m_Stencil)
        ASSERT_EQ(s, 0);
}

TEST_F(RasterizerTest, BadGeometryDrawsNothing)
{
    float nan = std::nanf("");
    RasterVertex v[3] = {{nan, 0, 0, 0, Color32(255, 0, 0, 255)},
                         {10, 10, 0, 0, Color32(255, 0, 0, 255)},
                         {10, 0, 0, 0, Color32(255, 0, 0, 255)}};
    int idx[3] = {0, 1, 2};
    Rasterizer::DrawTriangles(*m_Frame, nullptr, v, idx, RasterState());
    // Index 7 lies beyond the three vertices. The draw has to be refused with one logged error
    // before that vertex is read.
    int bad[3] = {0, 1, 7};
    Rasterizer::DrawTriangles(*m_Frame, nullptr, v, bad, RasterState());
    EXPECT_EQ(CountPixels(Color32(255, 0, 0, 255)), 0);
    EXPECT_EQ(CountLog(LogLevel::Error, "outside the 3 vertices"), 1);
    // Huge and infinite coordinates are clipped, never converted out of range.
    v[0] = {-1e30f, -1e30f, -1e20f, 1e20f, Color32(255, 0, 0, 255)};
    v[1] = {1e30f, -1e30f, 0, 0, Color32(255, 0, 0, 255)};
    v[2] = {0, 1e30f, 0, 0, Color32(255, 0, 0, 255)};
    Rasterizer::DrawTriangles(*m_Frame, nullptr, v, idx, RasterState());
    // The base lies far below the frame and the tip far above it, so all 1024 pixels are inside.
    EXPECT_EQ(CountPixels(Color32(255, 0, 0, 255)), 32 * 32) << "covers the whole frame";
    v[2].y = INFINITY;
    // No pixels are checked after this draw with an infinite corner; the test only needs the call
    // to return.
    Rasterizer::DrawTriangles(*m_Frame, nullptr, v, idx, RasterState());
}

TEST_F(RasterizerTest, BilinearMagnificationFollowsTheExactInterpolation)
{
    // A horizontal ramp of 4 texels stretched over 30 pixels (the fast path takes four pixels
    // at a time and the rest one by one), opaque and at half opacity over black.
    Texture* ramp = RenderTest::Own(Object::Create<Texture>(4, 2));
    ramp->SetFilterMode(FilterMode::Bilinear);
    // With clamping, the first and last pixels take the edge texel; with repetition, level 0 would
    // mix with level 250.
    ramp->SetWrapMode(WrapMode::Clamp);
    const int levels[4] = {0, 90, 160, 250};
    // Both rows are alike, so filtering between them changes nothing and the check can stay
    // one-dimensional.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            ramp->SetPixel32(x, y, Color32(uint8_t(levels[x]), uint8_t(255 - levels[x]), 7, 255));
    for (float alpha : {1.0f, 0.5f})
    {
        SetUp();
        RasterState st;
        st.texture = ramp;
        st.tint = Color(1, 1, 1, alpha);
        Quad(1, 3, 31, 9, Color32(255, 255, 255, 255), st);
        for (int x = 1; x < 31; ++x)
        {
            // Maps the pixel centre to a position between texel centres. At x=16 it is 15.5 / 30 *
            // 4 - 0.5 = 1.567, so i is 1 and the red level is 90 + 70 * 0.567, about 129.7.
            float t = (float(x - 1) + 0.5f) / 30.0f * 4.0f - 0.5f;
            t = std::clamp(t, 0.0f, 3.0f);
            // Capped at 2 so that i + 1 stays inside the four levels when t reaches 3.
            int i = std::min(int(t), 2);
            float expected = float(levels[i]) + (float(levels[i + 1] - levels[i])) * (t - float(i));
            Color32 c = m_Frame->GetPixel32(x, 5);
            EXPECT_NEAR(c.r, expected * alpha, 2.0) << "x=" << x << " alpha=" << alpha;
            EXPECT_NEAR(c.g, (255 - expected) * alpha, 2.0) << "x=" << x << " alpha=" << alpha;
            EXPECT_NEAR(c.b, 7 * alpha, 1.0);
            EXPECT_EQ(c.a, 255);
        }
        // The quad spans columns 1 to 30; the columns on either side must stay black, which would
        // catch a group of four pixels written past the end.
        EXPECT_EQ(m_Frame->GetPixel32(0, 5), Color32(0, 0, 0, 255));
        EXPECT_EQ(m_Frame->GetPixel32(31, 5), Color32(0, 0, 0, 255));
    }
}

// One colour at half opacity over another, in each mode (values worked out by hand).
TEST_F(RasterizerTest, BlendModesCombineAsTheirFormulasSay)
{
    // For red, 200 over 40 at alpha 128/255, the source adds about 100 and 0.498 of the
    // destination remains. Alpha gives 100 + 20 = 120, Premultiplied 200 + 20 = 220, Additive 40 +
    // 100 = 140, and Multiply 40 * (100/255 + 0.498), about 36.
    struct Case
    {
        BlendMode mode;
        Color32 expected;
    };
    const Case cases[] = {
        {BlendMode::Alpha, {120, 90, 125, 255}},     {BlendMode::Premultiplied, {220, 140, 150, 255}},
        {BlendMode::Additive, {140, 130, 225, 255}}, {BlendMode::Multiply, {36, 56, 119, 255}},
        {BlendMode::Screen, {124, 114, 205, 255}},
    };
    for (const Case& c : cases)
    {
        // Each mode must start from the same colour, not from the result of the mode before.
        Rasterizer::Clear(*m_Frame, m_Stencil.data(), Color32(40, 80, 200, 255), 0, 0, 32, 32);
        RasterState st;
        st.blend = c.mode;
        Quad(0, 0, 32, 32, Color32(200, 100, 50, 128), st);
        Color32 got = m_Frame->GetPixel32(5, 5);
        // One level of slack leaves room for how the rasterizer rounds.
        EXPECT_NEAR(got.r, c.expected.r, 1) << BlendModeName(c.mode);
        EXPECT_NEAR(got.g, c.expected.g, 1) << BlendModeName(c.mode);
        EXPECT_NEAR(got.b, c.expected.b, 1) << BlendModeName(c.mode);
        EXPECT_EQ(got.a, 255) << BlendModeName(c.mode);
    }
    // The factors particle designers save, as the modes they amount to.
    EXPECT_EQ(BlendModeForFactors(0x302, 1), BlendMode::Additive);
    // Two different source factors lead to the same mode here when the destination factor is 1.
    EXPECT_EQ(BlendModeForFactors(1, 1), BlendMode::Additive);
    EXPECT_EQ(BlendModeForFactors(1, 0x303), BlendMode::Premultiplied);
    EXPECT_EQ(BlendModeForFactors(0x306, 0), BlendMode::Multiply);
    EXPECT_EQ(BlendModeForFactors(1, 0x301), BlendMode::Screen);
    EXPECT_EQ(BlendModeForFactors(0x302, 0x303), BlendMode::Alpha);
    EXPECT_EQ(BlendModeForFactors(0x304, 0x303), BlendMode::Alpha) << "no mode gives it: the nearest";
}
