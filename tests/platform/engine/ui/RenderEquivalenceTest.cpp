// Threaded, eight-wide and changed-rectangle rendering against one thread drawing one pixel at
// a time over the whole frame: the same bytes, frame after frame, on a table of scenes.

#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/MeshSlot.h"
#include "platform/engine/render/RasterWorkers.h"
#include "platform/engine/render/Rasterizer.h"
#include "platform/engine/render/Shader.h"
#include "platform/engine/ui/Mask.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/engine/ui/RectangleMask.h"
#include "platform/engine/ui/Text.h"
#include "tests/platform/engine/ui/EffectGraphic.h"
#include "tests/platform/engine/ui/UiFixture.h"

#include <functional>

using namespace Engine;

namespace
{
// The frame size is shared by the screen, the compared textures and the scenes. Several positions
// depend on it, such as the two 80-pixel halves of the texture row scene.
constexpr int kW = 240, kH = 160;

// Gives neighbouring texels different values, so that sampling one texel off changes the bytes.
// Red rises with x, green with y, blue follows x ^ y and wraps at 256 for larger sizes, and alpha
// runs from 100 to 255. In a texture of 16, texel (3,5) is (47, 79, 96, 136).
Texture* Pattern(int size, FilterMode filter, WrapMode wrap)
{
    Texture* t = RenderTest::Own(Object::Create<Texture>(size, size));
    t->SetFilterMode(filter);
    t->SetWrapMode(wrap);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            t->SetPixel32(x, y,
                          Color32(uint8_t(x * 255 / size), uint8_t(y * 255 / size), uint8_t((x ^ y) * 16),
                                  uint8_t(100 + (x * 7 + y * 3) % 156)));
    t->Apply();
    return t;
}

// The same colours with alpha forced to 255, for the cases where the picture can be copied instead
// of blended. Going through Pattern first means the alpha is replaced only after a complete
// texture exists, hence the second Apply.
Texture* OpaquePattern(int size, FilterMode filter)
{
    Texture* t = Pattern(size, filter, WrapMode::Clamp);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            Color32 c = t->GetPixel32(x, y);
            c.a = 255;
            t->SetPixel32(x, y, c);
        }
    t->Apply();
    return t;
}

// A white circle with hard edges, used as a mask shape. Distances are taken from texel centres, so
// in a disc of 16 the corner texel lies at (-7.5,-7.5), where 112.5 is not below 64, and is clear,
// while texel (0,8) gives 56.5 and is opaque.
Texture* Disc(int size)
{
    Texture* t = RenderTest::Own(Object::Create<Texture>(size, size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            float dx = float(x) + 0.5f - size / 2.0f, dy = float(y) + 0.5f - size / 2.0f;
            t->SetPixel32(x, y, Color32(255, 255, 255, dx * dx + dy * dy < size * size / 4.0f ? 255 : 0));
        }
    t->Apply();
    return t;
}

// Holds the canvas root the scenes build under and the textures their frames are drawn into.
// CheckFrame does the comparing and expects the scene to have been changed already for the frame
// in question.
class RenderEquivalenceTest : public UiTest::UiFixture
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, as the screen size and the canvas are set up on top of what
        // it prepares.
        UiFixture::SetUp();
        Screen::SetNative(kW, kH);
        m_Root = MakeCanvas("Canvas")->GetTransform();
        for (Texture*& t : m_Frames)
            t = RenderTest::Own(Object::Create<Texture>(kW, kH));
    }
    void TearDown() override
    {
        // The drawing switches are static and would otherwise carry the last way of drawing over
        // into the tests that follow.
        Rasterizer::SetWidePaths(true);
        Rasterizer::SetWideUnit(true);
        FrameRenderer::SetThreadCount(0);
        FrameRenderer::SetRedrawChangedOnly(true);
        UiFixture::TearDown();
    }

    // Makes an image whose sprite covers the whole texture, so the rectangle's size alone decides
    // the scale: 16 texels in a rectangle of 32 are drawn at twice their size. The colour
    // multiplies the texels, and white at full alpha leaves them as they are.
    Image* Picture(const std::string& name, Transform* parent, Rect r, Texture* t, Color c = Color::White())
    {
        Image* img = MakeImage(name, parent, r, c);
        img->SetSprite(RenderTest::Own(Sprite::Create(t, Rect(0, 0, float(t->GetWidth()), float(t->GetHeight())))));
        return img;
    }

    // One frame in every way; each must equal the one-thread, one-pixel, whole-frame frame.
    void CheckFrame(const std::string& scene, int frame)
    {
        Canvas::ForceUpdateCanvases();
        // One combination of the renderer's switches. wideUnit is true unless a way turns it off,
        // which only the 128-bit entry does.
        struct Way
        {
            const char* name;
            int threads;
            bool wide;
            bool wideUnit = true;
        };
        // Sets all three switches on every call, so no way of drawing inherits a setting from the
        // one before it.
        auto render = [](Texture* into, const Way& way) {
            FrameRenderer::SetThreadCount(way.threads);
            Rasterizer::SetWidePaths(way.wide);
            Rasterizer::SetWideUnit(way.wideUnit);
            FrameRenderer::Render(*into, kW, kH);
        };
        // Drawing only the changed parts has to be off here, because these frames are meant to be
        // drawn whole.
        FrameRenderer::SetRedrawChangedOnly(false);
        // This frame must come first: Expect compares everything else with m_Frames[0].
        render(m_Frames[0], {"one pixel at a time", 1, false});
        // Index i draws into m_Frames[i + 1], so these four entries and the reference fill the
        // array of five. Adding a way means enlarging m_Frames as well.
        const Way whole[] = {{"eight-wide", 1, true},
                             {"eight-wide in 128-bit vectors", 1, true, false},
                             {"4 threads", 4, false},
                             {"3 threads eight-wide", 3, true}};
        for (size_t i = 0; i < std::size(whole); ++i)
        {
            render(m_Frames[i + 1], whole[i]);
            Expect(*m_Frames[i + 1], scene, frame, whole[i].name);
        }
        // The screen's frame is drawn only where it changed, on threads, frame after frame.
        FrameRenderer::SetRedrawChangedOnly(true);
        // Set outright instead of relying on whatever the last entry of the table above left
        // behind.
        FrameRenderer::SetThreadCount(3);
        Rasterizer::SetWidePaths(true);
        Rasterizer::SetWideUnit(true);
        Canvas::ForceUpdateCanvases();
        Texture* screen = FrameRenderer::RenderScreen();
        // A failed assertion leaves only CheckFrame, without adding to m_Redrawn. The test carries
        // on, which is why it checks for an empty list before reading the last count.
        ASSERT_TRUE(screen);
        Expect(*screen, scene, frame, "changed rectangles");
        m_Redrawn.push_back(FrameRenderer::GetLastRedrawnPixels());
    }
    // Compares raw bytes with no tolerance, so a rounding difference of one in a single channel
    // fails. It counts every differing byte but reports just the first, which keeps the output
    // short when a whole frame is wrong.
    void Expect(const Texture& got, const std::string& scene, int frame, const char* way)
    {
        auto a = got.GetRawData(), b = m_Frames[0]->GetRawData();
        // The loop below indexes both buffers by the size of the first, so they have to be equally
        // long.
        ASSERT_EQ(a.size(), b.size());
        size_t differ = 0, first = 0;
        // The counter is touched only for differing bytes, and its old value is 0 just once, so
        // first keeps the earliest one. At four bytes a pixel, byte 1930 is pixel 482, which is
        // x=2, y=2 in rows of 240.
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i] && differ++ == 0)
                first = i;
        EXPECT_EQ(differ, 0u) << scene << ", frame " << frame << ", " << way << ": first at pixel x=" << first / 4 % kW
                              << " y=" << first / 4 / kW;
    }

    Transform* m_Root = nullptr;
    // The first is the reference and the others belong to the whole-frame ways, in table order.
    Texture* m_Frames[5] = {};
    // Pixels redrawn by RenderScreen, one entry per checked frame of the current scene.
    std::vector<int64_t> m_Redrawn;
};

// A scene in two steps: build creates the objects once, and the function it returns changes them
// before each frame. That function outlives the call to build, so it must capture pointers by
// value and not refer to locals of build.
struct EquivalenceScene
{
    const char* name;
    // Builds the scene under the root and returns what changes it before each frame.
    std::function<std::function<void(int)>(RenderEquivalenceTest&, Transform*)> build;
};
} // namespace

// Runs each scene for five changing frames and one still frame. The changes are chosen so that
// both the old and the new place of an object have to be redrawn.
TEST_F(RenderEquivalenceTest, EveryWayOfDrawingGivesTheSameFrames)
{
    const EquivalenceScene scenes[] = {
        {"overlaps",
         [&](RenderEquivalenceTest&, Transform* root) -> std::function<void(int)> {
             // Six see-through pictures overlap at fractional positions, so a wrong drawing order
             // or edge shows up in the blended colours.
             Texture* t = Pattern(32, FilterMode::Bilinear, WrapMode::Clamp);
             std::vector<Image*> images;
             for (int i = 0; i < 6; ++i)
                 images.push_back(Picture("overlap", root, Rect(10.0f + i * 23.3f, 7.0f + i * 11.7f, 90, 70), t,
                                          Color(1, 1 - i * 0.1f, 1, 0.5f + i * 0.08f)));
             return [images](int f) {
                 images[2]->SetColor(Color(0.2f * f, 1, 1, 0.7f));
                 // The first step already moves this picture from about (103.2,53.8) to (100,40),
                 // and each later one shifts it by 9.5, so it lands on whole and half pixels in
                 // turn.
                 images[4]->GetRectangleTransform()->SetAnchoredPosition({100.0f + f * 9.5f, 40});
             };
         }},
        {"masks inside masks",
         [&](RenderEquivalenceTest&, Transform* root) -> std::function<void(int)> {
             // The round mask draws its own picture as well as cutting its children, while the
             // mask inside it only cuts.
             Image* outer = Picture("outer", root, Rect(20, 10, 120, 120), Disc(64));
             outer->GetSceneObject()->AddComponent<Mask>()->SetShowMaskGraphic(true);
             Image* inner =
                 MakeImage("inner", outer->GetTransform(), Rect(30, 20, 100, 50), Color(0.3f, 0.5f, 0.9f, 1));
             inner->GetSceneObject()->AddComponent<Mask>()->SetShowMaskGraphic(false);
             // Reaches past the inner mask on all four sides, from -40 to 160 across a width of
             // 100, so the visible edges come from the masks alone.
             Image* deep = Picture("deep", inner->GetTransform(), Rect(-40, -10, 200, 80),
                                   Pattern(16, FilterMode::Point, WrapMode::Clamp));
             // A rectangle clip beside the two Mask levels. The bar inside it runs from -20 to 100
             // across a window 60 wide, so it is cut on both sides.
             RectangleTransform* clip = MakeRect("clip", root, Rect(150, 20, 60, 60));
             clip->GetSceneObject()->AddComponent<RectangleMask>();
             MakeImage("clipped", clip, Rect(-20, 10, 120, 20), Color(1, 0, 0, 0.8f));
             return [inner, deep](int f) {
                 // Moving the inner mask moves its child with it, so the cut and the picture
                 // change together in the same frame.
                 inner->GetRectangleTransform()->SetAnchoredPosition({30.0f + f * 6, 20.0f + f * 3});
                 deep->SetColor(Color(1, 1, 1, 1 - f * 0.1f));
             };
         }},
        {"rotated and scaled",
         [&](RenderEquivalenceTest&, Transform* root) -> std::function<void(int)> {
             Image* a =
                 Picture("bilinear", root, Rect(40, 30, 70, 50), Pattern(16, FilterMode::Bilinear, WrapMode::Clamp));
             Image* b = Picture("point", root, Rect(120, 40, 60, 60), Pattern(8, FilterMode::Point, WrapMode::Clamp));
             // Unequal scales combined with the rotation below make the steps through the texture
             // differ along x and y.
             b->GetTransform()->SetLocalScale({1.3f, 0.7f, 1});
             RawImage* tiled =
                 MakeRect("tiled", root, Rect(10, 90, 100, 60))->GetSceneObject()->AddComponent<RawImage>();
             tiled->SetTexture(Pattern(8, FilterMode::Bilinear, WrapMode::Repeat));
             // Here u runs from -0.3 to 3.2 and v from 0.2 to 2.4, so repeating is needed both
             // below 0 and above 1.
             tiled->SetUVRect(Rect(-0.3f, 0.2f, 3.5f, 2.2f));
             return [a, b, tiled](int f) {
                 a->GetTransform()->SetLocalEulerAngles({0, 0, 17.0f + f * 11});
                 b->GetTransform()->SetLocalEulerAngles({0, 0, -33.0f - f * 7});
                 // The angle is 0 in the first frame, so the tiled picture is drawn straight once
                 // and then at 4 to 16 degrees.
                 tiled->GetTransform()->SetLocalEulerAngles({0, 0, f * 4.0f});
             };
         }},
        {"sliced, filled and grey",
         [&](RenderEquivalenceTest&, Transform* root) -> std::function<void(int)> {
             Texture* t = Pattern(16, FilterMode::Bilinear, WrapMode::Clamp);
             // Borders of 4 on a sprite of 16 leave a middle of 8 texels to stretch when the
             // picture is sliced.
             Sprite* frame =
                 RenderTest::Own(Sprite::Create(t, Rect(0, 0, 16, 16), {0.5f, 0.5f}, 100, Vector4(4, 4, 4, 4)));
             Image* sliced = MakeImage("sliced", root, Rect(5, 5, 90, 60), Color::White());
             sliced->SetSprite(frame);
             sliced->SetImageType(Image::Type::Sliced);
             Image* radial = MakeImage("radial", root, Rect(100, 10, 60, 60), Color(0.9f, 0.6f, 0.3f, 0.9f));
             radial->SetSprite(frame);
             radial->SetImageType(Image::Type::Filled);
             radial->SetFillMethod(Image::FillMethod::Radial360);
             Image* grey =
                 Picture("grey", root, Rect(150, 60, 80, 80), Pattern(32, FilterMode::Point, WrapMode::Clamp));
             // A material with another shader puts this picture through different pixel work than
             // its neighbours.
             grey->SetMaterial(RenderTest::Own(Object::Create<Material>(Shader::Find(Shader::UIDefaultGray))));
             return [radial, sliced](int f) {
                 radial->SetFillAmount(0.2f + f * 0.15f);
                 // The width grows from 90 to 110. With its left edge at 5, the picture passes
                 // x=100 from the third frame on and overlaps the radial one, which is changing as
                 // well.
                 sliced->GetRectangleTransform()->SetSizeDelta({90.0f + f * 5, 60});
             };
         }},
        {"text typing",
         [&](RenderEquivalenceTest&, Transform* root) -> std::function<void(int)> {
             Text* title = MakeRect("title", root, Rect(5, 110, 230, 40))->GetSceneObject()->AddComponent<Text>();
             title->SetFontSize(22);
             title->SetText("Chapter One");
             title->SetColor(Color(1, 0.9f, 0.6f, 1));
             Text* line = MakeRect("line", root, Rect(5, 10, 230, 90))->GetSceneObject()->AddComponent<Text>();
             line->SetFontSize(16);
             // Glyphs between pixels and scaled: the coverage texture is filtered across texels.
             Text* zoomed =
                 MakeRect("zoomed", root, Rect(120.4f, 60.3f, 110, 40))->GetSceneObject()->AddComponent<Text>();
             zoomed->SetFontSize(14);
             zoomed->SetText("Ferry");
             zoomed->GetTransform()->SetLocalScale({1.37f, 1.21f, 1});
             return [line](int f) {
                 const std::string full = "The lantern swung as the ferryman spoke of the other shore.";
                 // Shows 8 characters at first and 9 more each frame, up to 44 of the 59, so every
                 // step adds glyphs and may wrap the line.
                 line->SetText(full.substr(0, size_t(8 + f * 9)));
             };
         }},
        {"vertex colours between camera and overlay",
         [&](RenderEquivalenceTest&, Transform* root) -> std::function<void(int)> {
             SceneObject* cam = SceneObject::Create("Camera");
             Camera* camera = cam->AddComponent<Camera>();
             // Half of the frame height as the size makes one world unit one pixel. With the
             // camera over the middle of the frame, the mesh's coordinates are therefore also
             // pixel positions while the quad is at the origin.
             camera->SetOrthographicSize(kH / 2.0f);
             camera->SetBackgroundColor(Color(0.1f, 0.2f, 0.3f, 0));
             cam->GetTransform()->SetPosition({kW / 2.0f, kH / 2.0f, -10});
             SceneObject* so = SceneObject::Create("quad");
             Mesh* mesh = RenderTest::Own(Object::Create<Mesh>());
             Vector3 v[4] = {{20, 20}, {40, 140}, {200, 130}, {220, 30}};
             // Corners with different alpha make both colour and coverage vary across the quad, so
             // the interpolation along each row is compared too.
             Color32 c[4] = {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 255}, {255, 255, 0, 40}};
             // The two triangles share the diagonal from vertex 0 to vertex 2, where each way of
             // drawing must agree on which triangle owns a pixel.
             int tri[6] = {0, 1, 2, 2, 3, 0};
             mesh->SetVertices(v);
             mesh->SetColors(std::span<const Color32>(c, 4));
             EXPECT_TRUE(mesh->SetTriangles(tri));
             so->AddComponent<MeshSlot>()->SetMesh(mesh);
             so->AddComponent<MeshRenderer>();
             Image* over = MakeImage("over", root, Rect(60, 50, 60, 40), Color(1, 1, 1, 0.5f));
             return [so, over](int f) {
                 so->GetTransform()->SetPosition({f * 3.0f, f * -2.0f, 0});
                 // Shown in even frames and hidden in odd ones, so the quad underneath has to be
                 // drawn again where the image disappears.
                 over->GetSceneObject()->SetActive(f % 2 == 0);
             };
         }},
        {"sepia and blur over moving pictures",
         [&](RenderEquivalenceTest&, Transform* root) -> std::function<void(int)> {
             Texture* t = Pattern(16, FilterMode::Point, WrapMode::Clamp);
             Picture("ground", root, Rect(0, 0, kW, kH), t);
             Image* mover =
                 Picture("mover", root, Rect(10, 10, 40, 40), Pattern(8, FilterMode::Bilinear, WrapMode::Clamp));
             // Creates an effect over a rectangle. Effects work on what has been drawn beneath
             // them, so their result depends on pixels that belong to other objects.
             auto effect = [&](const char* name, Rect r, ScreenEffect e, float amount) {
                 auto* g = MakeRect(name, root, r)->GetSceneObject()->AddComponent<UiTest::EffectGraphic>();
                 g->effect = e;
                 g->amount = amount;
                 g->SetColor(Color(0, 0, 0, 0));
                 return g;
             };
             effect("sepia", Rect(0, 0, 120, 160), ScreenEffect::Sepia, 0.8f);
             // A blur mixes neighbouring pixels, so a change beneath it also alters pixels around
             // the changed rectangle.
             effect("blur", Rect(100, 30, 120, 100), ScreenEffect::Blur, 2.0f);
             Image* over = MakeImage("over the effects", root, Rect(150, 5, 30, 20), Color(1, 0, 0, 0.7f));
             return [mover, over](int f) {
                 // In the third frame the picture covers x 90 to 130, across the blur's left edge
                 // at 100 and the sepia's right edge at 120. One frame later it lies wholly inside
                 // the blur.
                 mover->GetRectangleTransform()->SetAnchoredPosition({10.0f + f * 40, 10.0f + f * 20});
                 // Created after the effects and moved upward, it overlaps the blur from the
                 // second frame on, when its top reaches 32 and the blur begins at 30.
                 over->GetRectangleTransform()->SetAnchoredPosition({150.0f, 5.0f + f * 7});
             };
         }},
        {"images along texture rows: own size, whole-number scales, odd widths, edges, tiny, masked",
         [&](RenderEquivalenceTest&, Transform* root) -> std::function<void(int)> {
             std::vector<Image*> moving;
             for (FilterMode filter : {FilterMode::Point, FilterMode::Bilinear})
             {
                 // Point filtering uses the lower half of the frame and bilinear the upper half,
                 // with the same layout in both.
                 float row = filter == FilterMode::Point ? 0.0f : 80.0f;
                 Texture* t = Pattern(16, filter, WrapMode::Clamp);
                 // The sizes surround the eight-pixel step: multiples of it, widths such as 13 and
                 // 21 that leave a remainder, and widths below it. The rectangle at the right edge
                 // starts at 231, so only 9 of its 23 columns are visible.
                 const Rect rects[] = {
                     {3, row + 2, 16, 16},          // its own size on whole pixels
                     {22.5f, row + 3, 16, 16},      // its own size between pixels
                     {42, row + 1, 32, 32},         // twice
                     {76, row + 2, 48, 48},         // three times
                     {126, row + 4, 13, 9},         // odd widths, shrunk
                     {141, row + 4, 7, 31},         // narrower than eight pixels
                     {150, row + 40, 1, 1},         // one pixel
                     {153, row + 40, 2, 3},         // tiny
                     {-6, row + 40, 21, 17},        // cut by the left edge
                     {kW - 9.0f, row + 30, 23, 19}, // cut by the right edge
                     {160, row - 5, 37, 15},        // cut by the bottom (then the top)
                 };
                 for (const Rect& r : rects)
                     moving.push_back(Picture("row image", root, r, t, Color(1, 0.8f, 1, 0.85f)));
                 // Opaque, white and its own size: the texels come straight from the texture.
                 moving.push_back(Picture("opaque", root, Rect(200, row + 50, 16, 16), t));
                 // Opaque texels in white are copied: at their own size, scaled, masked, and tinted
                 // (which blends again).
                 Texture* solid = OpaquePattern(16, filter);
                 moving.push_back(Picture("solid", root, Rect(100, row + 55, 16, 16), solid));
                 moving.push_back(Picture("solid scaled", root, Rect(118.5f, row + 52, 27, 21), solid));
                 moving.push_back(
                     Picture("solid tinted", root, Rect(60, row + 55, 19, 16), solid, Color(1, 1, 1, 0.6f)));
                 Image* window = Picture("window", root, Rect(5, row + 60, 30, 18), Disc(16));
                 window->GetSceneObject()->AddComponent<Mask>()->SetShowMaskGraphic(false);
                 // Larger than its round window on every side, so opaque texels must still be held
                 // back where the mask is clear, instead of whole rows being copied.
                 Picture("solid masked", window->GetTransform(), Rect(-3, -2, 37, 23), solid);
                 // Three bytes a texel (a JPEG's texture), read texel by texel.
                 Texture* rgb = RenderTest::Own(Object::Create<Texture>(12, 12, TextureFormat::RGB24));
                 rgb->SetFilterMode(filter);
                 rgb->SetWrapMode(WrapMode::Clamp);
                 for (int y = 0; y < 12; ++y)
                     for (int x = 0; x < 12; ++x)
                         rgb->SetPixel32(x, y, Color32(uint8_t(x * 20), uint8_t(y * 20), 90, 255));
                 moving.push_back(Picture("rgb", root, Rect(220, row + 2, 12, 12), rgb, Color(1, 1, 1, 0.7f)));
                 moving.push_back(Picture("rgb scaled", root, Rect(200, row + 2, 17, 29), rgb));
                 // Inside a mask: the stencil test keeps what it hides.
                 Image* mask = Picture("mask", root, Rect(170, row + 20, 40, 40), Disc(32));
                 mask->GetSceneObject()->AddComponent<Mask>()->SetShowMaskGraphic(false);
                 Picture("masked", mask->GetTransform(), Rect(-5, -3, 32, 32), t, Color(1, 1, 1, 0.9f));
             }
             // Starts 7 pixels below the top of the frame, so 13 of its 20 rows fall outside.
             Picture("top edge", root, Rect(60, kH - 7.0f, 33, 20), Pattern(8, FilterMode::Bilinear, WrapMode::Clamp));
             // Each filter adds 17 pictures, 34 in all, and the stride of 3 moves 12 of them. As
             // 17 is not a multiple of 3, different shapes move in the two halves: the first,
             // unscaled picture in the lower one, the one placed between pixels in the upper one.
             return [moving](int f) {
                 // Whole and fractional steps, so spans start at every offset within eight pixels.
                 for (size_t i = 0; i < moving.size(); i += 3)
                 {
                     RectangleTransform* rt = moving[i]->GetRectangleTransform();
                     // Steps add up, 0.37 in even frames and 1 in odd ones, so the offsets are
                     // 0.37, 1.37, 1.74, 2.74 and 3.11.
                     rt->SetAnchoredPosition(rt->GetAnchoredPosition() + Vector2(f % 2 ? 1.0f : 0.37f, 0));
                 }
             };
         }},
        {"texture pixels set without Apply",
         [&](RenderEquivalenceTest&, Transform* root) -> std::function<void(int)> {
             // Starts out opaque, so the frames also cover the change from a texture that may be
             // copied to one that has to be blended.
             Texture* t = OpaquePattern(16, FilterMode::Point);
             Picture("painted", root, Rect(20, 20, 64, 64), t);
             Texture* filled = Pattern(8, FilterMode::Bilinear, WrapMode::Clamp);
             Picture("filled", root, Rect(120, 30, 40, 40), filled, Color(1, 1, 1, 0.8f));
             // Paints four texels per frame; in the second frame these are (3,5), (4,7), (5,9) and
             // (6,11). Each covers 4 by 4 pixels on screen. From the third frame on their alphas
             // are 0, 60, 120 and 180.
             return [t, filled](int f) {
                 // A script paints a few pixels each frame and never calls Apply.
                 // From the third frame on, some of them are see-through: the texture is no
                 // longer opaque.
                 for (int i = 0; i < 4; ++i)
                     t->SetPixel32((f * 3 + i) % 16, (f * 5 + i * 2) % 16,
                                   Color32(255, uint8_t(f * 40), 0, f >= 2 ? uint8_t(60 * i) : 255));
                 // Replaces the whole texture once, again without Apply, so a change made through
                 // Fill must be noticed as well as single pixels.
                 if (f == 2)
                     filled->Fill(Color32(0, 90, 200, 255));
             };
         }},
        {"one object moving, then removed",
         [&](RenderEquivalenceTest&, Transform* root) -> std::function<void(int)> {
             Texture* t = Pattern(32, FilterMode::Bilinear, WrapMode::Clamp);
             Picture("still", root, Rect(0, 0, kW, kH), t, Color(1, 1, 1, 1));
             Image* mover = Picture("mover", root, Rect(10, 10, 50, 50), t, Color(0.5f, 1, 0.5f, 0.8f));
             Image* doomed = MakeImage("doomed", root, Rect(150, 80, 50, 50), Color(0, 0, 0, 0.6f));
             return [mover, doomed](int f) {
                 // In the frame that removes the other image, this one covers x from 105.1 to
                 // 155.1 and so touches the spot where that image stood, starting at 150.
                 mover->GetRectangleTransform()->SetAnchoredPosition({10.0f + f * 31.7f, 10.0f + f * 17.3f});
                 // Once the object is gone it can no longer report where it was, yet that place
                 // must still be redrawn. The condition holds in one frame only, so the captured
                 // pointer is not used after this.
                 if (f == 3)
                     Object::DestroyImmediate(doomed->GetSceneObject());
             };
         }},
    };
    for (const EquivalenceScene& scene : scenes)
    {
        // A fresh canvas per scene, the last one's objects gone.
        for (Transform* child : std::vector<Transform*>(m_Root->GetChildren().begin(), m_Root->GetChildren().end()))
            Object::DestroyImmediate(child->GetSceneObject());
        // Cameras and mesh quads are made outside the canvas root, so clearing its children does
        // not remove them. The loops walk copies because destroying an object changes the list it
        // is in.
        for (Camera* c : std::vector<Camera*>(Camera::GetAllCameras()))
            Object::DestroyImmediate(c->GetSceneObject());
        for (MeshRenderer* r : std::vector<MeshRenderer*>(MeshRenderer::GetAllSorted()))
            Object::DestroyImmediate(r->GetSceneObject());
        // Building comes after the clearing above, which would otherwise destroy the new scene
        // too.
        auto step = scene.build(*this, m_Root);
        m_Redrawn.clear();
        for (int f = 0; f < 5; ++f)
        {
            // The change comes before the check, in the first frame as well, so the state left by
            // build alone is never compared.
            step(f);
            CheckFrame(scene.name, f);
        }
        // A frame where nothing changed draws nothing again.
        CheckFrame(scene.name, 5);
        // Reading back() from an empty list would be undefined, and the list is empty if no frame
        // got as far as recording its count.
        ASSERT_FALSE(m_Redrawn.empty());
        // The whole-frame renders made in between go to other textures and must not make the
        // screen count as changed.
        EXPECT_EQ(m_Redrawn.back(), 0) << scene.name;
    }
}
