#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/MeshSlot.h"
#include "platform/engine/render/ScreenEffects.h"
#include "platform/engine/render/SortingLayers.h"
#include "platform/engine/ui/CanvasDrawList.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/CanvasScreenScaler.h"
#include "platform/engine/ui/Mask.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/engine/ui/RectangleMask.h"
#include "tests/platform/engine/render/GoldenImage.h"
#include "tests/platform/engine/ui/EffectGraphic.h"
#include "tests/platform/engine/ui/UiFixture.h"

#include <cmath>

using namespace Engine;

namespace
{
// A 16x16 sprite sheet: a 4-pixel dark frame (the border) around a light centre, alpha on a
// disc for the mask, and a checker.
Texture* MakeFrameTexture()
{
    Texture* t = RenderTest::Own(Object::Create<Texture>(16, 16));
    t->SetFilterMode(FilterMode::Point);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            bool edge = x < 4 || y < 4 || x >= 12 || y >= 12;
            t->SetPixel32(x, y, edge ? Color32(40, 40, 120, 255) : Color32(230, 230, 255, 255));
        }
    return t;
}

Texture* MakeDisc()
{
    Texture* t = RenderTest::Own(Object::Create<Texture>(32, 32));
    t->SetFilterMode(FilterMode::Point);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            float dx = float(x) + 0.5f - 16, dy = float(y) + 0.5f - 16;
            t->SetPixel32(x, y, Color32(255, 255, 255, dx * dx + dy * dy < 256 ? 255 : 0));
        }
    return t;
}

class CanvasRenderTest : public UiTest::UiFixture
{
protected:
    // A camera whose world units are the 200x100 frame's pixels.
    Camera* MakePixelCamera()
    {
        SceneObject* camObject = SceneObject::Create("Camera");
        Camera* cam = camObject->AddComponent<Camera>();
        cam->SetOrthographicSize(50);
        cam->SetBackgroundColor(Color(0, 0, 0, 1));
        camObject->GetTransform()->SetPosition({100, 50, -20});
        return cam;
    }
    Canvas* MakeCameraCanvas(const char* name, Camera* cam, const char* layer, float distance)
    {
        Canvas* c = MakeCanvas(name);
        c->SetRenderMode(Canvas::RenderMode::ScreenSpaceCamera);
        c->SetWorldCamera(cam);
        c->SetPlaneDistance(distance);
        c->SetSortingLayerId(SortingLayers::IdOf(layer));
        return c;
    }
    // A character stand-in: a quad over x 60..140, y 10..90 with skin-coloured corners.
    MeshRenderer* MakeCharacter(const char* name)
    {
        SceneObject* hero = SceneObject::Create(name);
        Mesh* mesh = RenderTest::Own(Object::Create<Mesh>());
        Vector3 v[4] = {{60, 10}, {60, 90}, {140, 90}, {140, 10}};
        Color32 skin[4] = {{240, 200, 160, 255}, {200, 120, 90, 255}, {240, 200, 160, 255}, {200, 120, 90, 255}};
        int tri[6] = {0, 1, 2, 2, 3, 0};
        mesh->SetVertices(v);
        mesh->SetColors(std::span<const Color32>(skin, 4));
        EXPECT_TRUE(mesh->SetTriangles(tri));
        hero->AddComponent<MeshSlot>()->SetMesh(mesh);
        return hero->AddComponent<MeshRenderer>();
    }
};

using UiTest::EffectGraphic;
} // namespace

namespace UiTest
{
ENGINE_REGISTER_TYPE(EffectGraphic)
} // namespace UiTest

namespace
{
} // namespace

TEST_F(CanvasRenderTest, ImagesMasksAndNestedCanvasesInDrawingOrder)
{
    Canvas* canvas = MakeCanvas("Canvas");
    Transform* root = canvas->GetTransform();
    MakeImage("background", root, Rect(0, 0, 200, 100), Color(0.15f, 0.15f, 0.15f, 1));

    // Sliced: corners keep 4 pixels, the middle stretches.
    Sprite* frame =
        RenderTest::Own(Sprite::Create(MakeFrameTexture(), Rect(0, 0, 16, 16), {0.5f, 0.5f}, 100, Vector4(4, 4, 4, 4)));
    Image* sliced = MakeImage("sliced", root, Rect(5, 5, 60, 40), Color::White());
    sliced->SetSprite(frame);
    sliced->SetImageType(Image::Type::Sliced);

    // Filled: horizontal half and a radial 60%.
    Image* hfill = MakeImage("hfill", root, Rect(70, 5, 50, 20), Color(0.9f, 0.4f, 0.1f, 1));
    hfill->SetSprite(frame);
    hfill->SetImageType(Image::Type::Filled);
    hfill->SetFillMethod(Image::FillMethod::Horizontal);
    hfill->SetFillAmount(0.5f);
    Image* radial = MakeImage("radial", root, Rect(70, 30, 40, 40), Color(0.2f, 0.8f, 0.3f, 1));
    radial->SetSprite(frame);
    radial->SetImageType(Image::Type::Filled);
    radial->SetFillMethod(Image::FillMethod::Radial360);
    radial->SetFillAmount(0.6f);

    // Raw image with a cropped UV rectangle, half transparent over the sliced image.
    RawImage* raw = MakeRect("raw", root, Rect(40, 30, 40, 30))->GetSceneObject()->AddComponent<RawImage>();
    raw->SetTexture(MakeFrameTexture());
    raw->SetUVRect(Rect(0, 0, 0.5f, 0.5f));
    raw->SetColor(Color(1, 1, 1, 0.5f));

    // A rectangle clip: the red bar only shows inside 120..160.
    RectangleTransform* clip = MakeRect("clip", root, Rect(120, 50, 40, 40));
    clip->GetSceneObject()->AddComponent<RectangleMask>();
    MakeImage("clipped", clip, Rect(-30, 10, 100, 10), Color(1, 0, 0, 1));

    // A stencil mask shaped by a disc, its own graphic hidden.
    Image* maskImage = MakeImage("mask", root, Rect(160, 10, 32, 32), Color::White());
    maskImage->SetSprite(RenderTest::Own(Sprite::Create(MakeDisc(), Rect(0, 0, 32, 32))));
    maskImage->GetSceneObject()->AddComponent<Mask>()->SetShowMaskGraphic(false);
    MakeImage("masked", maskImage->GetTransform(), Rect(-10, -10, 52, 26), Color(0.3f, 0.6f, 1, 1));

    // A nested canvas earlier in the hierarchy but sorted above: its yellow square covers the
    // radial fill. A canvas group halves it.
    Canvas* nested = MakeCanvas("Nested", 5, root);
    nested->GetTransform()->SetSiblingIndex(1);
    RectangleTransform* nestedRect = nested->GetRectangleTransform();
    nestedRect->SetAnchorMin({0, 0});
    nestedRect->SetAnchorMax({1, 1});
    nestedRect->SetSizeDelta({0, 0});
    nested->GetSceneObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    MakeImage("top", nested->GetTransform(), Rect(95, 45, 20, 20), Color(1, 1, 0, 1));

    Texture* out = Render();
    ASSERT_TRUE(out);
    EXPECT_TRUE(RenderTest::MatchesGolden(*out, "canvas_scene"));

    // Spot checks that do not depend on the golden file.
    EXPECT_EQ(out->GetPixel32(6, 6), Color32(40, 40, 120, 255));     // sliced corner
    EXPECT_EQ(out->GetPixel32(35, 25), Color32(230, 230, 255, 255)); // sliced centre
    EXPECT_EQ(out->GetPixel32(119, 10), Color32(38, 38, 38, 255));   // past the horizontal fill
    EXPECT_EQ(out->GetPixel32(125, 65), Color32(255, 0, 0, 255));    // inside the clip
    EXPECT_EQ(out->GetPixel32(115, 65), Color32(38, 38, 38, 255));   // outside the clip
    EXPECT_EQ(out->GetPixel32(176, 20), Color32(77, 153, 255, 255)); // inside the disc
    EXPECT_EQ(out->GetPixel32(161, 11), Color32(38, 38, 38, 255));   // outside the disc
}

TEST_F(CanvasRenderTest, RootCanvasCoversTheScreenThroughItsScaler)
{
    Canvas* canvas = MakeCanvas("Canvas");
    CanvasScreenScaler* scaler = canvas->GetSceneObject()->AddComponent<CanvasScreenScaler>();
    scaler->SetScaleMode(CanvasScreenScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({400, 200});
    Canvas::ForceUpdateCanvases();
    RectangleTransform* rt = canvas->GetRectangleTransform();
    EXPECT_FLOAT_EQ(canvas->GetScaleFactor(), 0.5f);
    EXPECT_EQ(rt->GetRect().Size(), Vector2(400, 200));
    auto corners = rt->GetWorldCorners();
    EXPECT_TRUE(Vector3::Approximately(corners[0], {0, 0, 0}, 1e-3f));
    EXPECT_TRUE(Vector3::Approximately(corners[2], {200, 100, 0}, 1e-3f));

    // A change of screen size is picked up at the next canvas update.
    Screen::SetNative(100, 100);
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(canvas->GetScaleFactor(), 0.25f); // matching width: 100 / 400
    scaler->SetMatchWidthOrHeight(1);
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(canvas->GetScaleFactor(), 0.5f);
    EXPECT_EQ(rt->GetRect().Size(), Vector2(200, 200));
}

TEST_F(CanvasRenderTest, ImpossibleRectanglesLogAndDrawNothing)
{
    Canvas* canvas = MakeCanvas("Canvas");
    Image* negative = MakeImage("negative", canvas->GetTransform(), Rect(10, 10, 50, 50), Color::Red());
    negative->GetRectangleTransform()->SetSizeDelta({-20, 30});
    Image* nan = MakeImage("nan", canvas->GetTransform(), Rect(10, 10, 50, 50), Color::Red());
    nan->GetRectangleTransform()->SetSizeDelta({std::nanf(""), 30});
    Texture* out = Render();
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(out->GetPixel32(x, y), Color32(0, 0, 0, 255)) << x << "," << y;
    EXPECT_EQ(CountLog(LogLevel::Error, "impossible rectangle"), 2);
    // Logged once, not every frame.
    negative->SetColor(Color::Blue());
    Render();
    EXPECT_EQ(CountLog(LogLevel::Error, "impossible rectangle"), 2);
}

TEST_F(CanvasRenderTest, GraphicsRebuildOnlyWhenDirty)
{
    Canvas* canvas = MakeCanvas("Canvas");
    Image* img = MakeImage("img", canvas->GetTransform(), Rect(0, 0, 10, 10), Color::Red());
    Render();
    int built = img->GetRebuildCount();
    Render();
    FrameLoop::RunFrame();
    EXPECT_EQ(img->GetRebuildCount(), built);
    img->SetColor(Color::Red()); // unchanged: nothing to do
    FrameLoop::RunFrame();
    EXPECT_EQ(img->GetRebuildCount(), built);
    img->SetColor(Color::Green());
    img->GetRectangleTransform()->SetSizeDelta({20, 20});
    FrameLoop::RunFrame();
    EXPECT_EQ(img->GetRebuildCount(), built + 1);
    EXPECT_EQ(img->GetCachedMesh().GetCurrentVertCount(), 4);
    EXPECT_EQ(img->GetCachedMesh().GetVertex(2).position, Vector3(20, 20, 0));
}

TEST_F(CanvasRenderTest, CameraCanvasesDrawAndTakeHitsThroughTheirCamera)
{
    // A camera somewhere in the world, its canvas facing it at plane distance 10.
    SceneObject* camObject = SceneObject::Create("UICamera");
    Camera* cam = camObject->AddComponent<Camera>();
    cam->SetOrthographicSize(3);
    cam->SetBackgroundColor(Color(0, 0, 0, 1));
    camObject->GetTransform()->SetPosition({500, 200, -50});
    Canvas* canvas = MakeCanvas("Canvas");
    canvas->SetRenderMode(Canvas::RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(cam);
    canvas->SetPlaneDistance(10);
    Image* img = MakeImage("img", canvas->GetTransform(), Rect(20, 10, 40, 30), Color::Green());
    Texture* out = Render();
    // The canvas covers the screen in pixels whatever the camera's world units are.
    EXPECT_EQ(canvas->GetRectangleTransform()->GetRect().Size(), Vector2(200, 100));
    EXPECT_EQ(out->GetPixel32(21, 11), Color32(0, 255, 0, 255));
    EXPECT_EQ(out->GetPixel32(59, 39), Color32(0, 255, 0, 255));
    EXPECT_EQ(out->GetPixel32(61, 41), Color32(0, 0, 0, 255));
    std::vector<GraphicHit> hits;
    CanvasDrawList::Raycast({30, 20}, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].graphic, img);
    EXPECT_EQ(hits[0].camera, cam);
    CanvasDrawList::Raycast({100, 20}, hits);
    EXPECT_TRUE(hits.empty());

    // A camera that does not see the canvas's layer neither draws nor hits it.
    canvas->GetSceneObject()->SetLayer(3);
    cam->SetCullingMask(~(1 << 3));
    out = Render();
    EXPECT_EQ(out->GetPixel32(30, 20), Color32(0, 0, 0, 255));
    CanvasDrawList::Raycast({30, 20}, hits);
    EXPECT_TRUE(hits.empty());

    // Rendering the camera alone into a texture of its own.
    cam->SetCullingMask(-1);
    Texture* target = RenderTest::Own(Object::Create<Texture>(200, 100));
    ASSERT_TRUE(FrameRenderer::RenderCamera(*cam, target));
    EXPECT_EQ(target->GetPixel32(30, 20), Color32(0, 255, 0, 255));
    EXPECT_EQ(cam->GetTargetTexture(), nullptr);
}

TEST_F(CanvasRenderTest, AnImageWhoseTextureIsGoneDrawsNothing)
{
    Canvas* canvas = MakeCanvas("Canvas");
    Texture* tex = Object::Create<Texture>(4, 4);
    tex->Fill(Color32(255, 0, 0, 255));
    Image* img = MakeImage("img", canvas->GetTransform(), Rect(0, 0, 50, 50), Color::White());
    img->SetSprite(RenderTest::Own(Sprite::Create(tex, Rect(0, 0, 4, 4))));
    EXPECT_EQ(Render()->GetPixel32(10, 10), Color32(255, 0, 0, 255));
    Object::DestroyImmediate(tex);
    img->SetVerticesDirty();
    EXPECT_EQ(Render()->GetPixel32(10, 10), Color32(0, 0, 0, 255));
    EXPECT_EQ(CountLog(LogLevel::Error, "has no texture"), 1);
}

TEST_F(CanvasRenderTest, GraphicsCanDrawAMeshOfTheirOwnAndBeCulled)
{
    Canvas* canvas = MakeCanvas("Canvas");
    Image* img = MakeImage("particles", canvas->GetTransform(), Rect(10, 10, 80, 80), Color::White());
    Mesh* mesh = RenderTest::Own(Object::Create<Mesh>());
    // One triangle in the graphic's own space (its pivot is its bottom-left corner).
    Vector3 v[3] = {{0, 0}, {40, 0}, {0, 40}};
    Color32 c[3] = {{255, 0, 255, 255}, {255, 0, 255, 255}, {255, 0, 255, 255}};
    int tri[3] = {0, 1, 2};
    mesh->SetVertices(v);
    mesh->SetColors(std::span<const Color32>(c, 3));
    ASSERT_TRUE(mesh->SetTriangles(tri));
    img->SetExternalMesh(mesh);
    Texture* out = Render();
    EXPECT_EQ(out->GetPixel32(15, 15), Color32(255, 0, 255, 255));
    EXPECT_EQ(out->GetPixel32(80, 80), Color32(0, 0, 0, 255)) << "the quad of the image is not drawn";
    img->SetCull(true);
    out = Render();
    EXPECT_EQ(out->GetPixel32(15, 15), Color32(0, 0, 0, 255));
    std::vector<GraphicHit> hits;
    CanvasDrawList::Raycast({15, 15}, hits);
    EXPECT_EQ(hits.size(), 1u) << "culled graphics still take hits";
}

TEST_F(CanvasRenderTest, NestedMasksShowOnlyTheirIntersection)
{
    Canvas* canvas = MakeCanvas("Canvas");
    Image* outer = MakeImage("outer", canvas->GetTransform(), Rect(10, 10, 60, 60), Color::White());
    outer->GetSceneObject()->AddComponent<Mask>()->SetShowMaskGraphic(false);
    Image* inner = MakeImage("inner", outer->GetTransform(), Rect(30, 30, 60, 60), Color::White());
    inner->GetSceneObject()->AddComponent<Mask>()->SetShowMaskGraphic(false);
    MakeImage("content", inner->GetTransform(), Rect(-100, -100, 300, 300), Color::Red());
    // After both masks: a sibling of the outer mask is not masked.
    MakeImage("after", canvas->GetTransform(), Rect(150, 10, 20, 20), Color::Blue());
    Texture* out = Render();
    struct Probe
    {
        int x, y;
        bool red;
    };
    Probe probes[] = {{45, 45, true}, {69, 69, true}, {35, 35, false}, {75, 75, false}, {15, 50, false}};
    for (const Probe& p : probes)
        EXPECT_EQ(out->GetPixel32(p.x, p.y) == Color32(255, 0, 0, 255), p.red) << p.x << "," << p.y;
    EXPECT_EQ(out->GetPixel32(155, 15), Color32(0, 0, 255, 255));
}

TEST_F(CanvasRenderTest, FilledImagesCoverTheirShareOnTheRightSide)
{
    Canvas* canvas = MakeCanvas("Canvas");
    Sprite* sprite = RenderTest::Own(Sprite::Create(MakeFrameTexture(), Rect(0, 0, 16, 16)));
    struct Case
    {
        Image::FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        Vector2 size;
        float share;      // of the rectangle's area
        Vector2 centroid; // sign of the covered part's centre from the rectangle's centre (0: on it)
    };
    using M = Image::FillMethod;
    Case cases[] = {
        {M::Horizontal, 0, true, 0.3f, {100, 50}, 0.3f, {-1, 0}},
        {M::Horizontal, 1, true, 0.3f, {100, 50}, 0.3f, {1, 0}},
        {M::Vertical, 1, true, 0.6f, {100, 50}, 0.6f, {0, 1}},
        {M::Radial360, 0, true, 0.25f, {80, 80}, 0.25f, {-1, -1}},
        {M::Radial360, 0, false, 0.25f, {80, 80}, 0.25f, {1, -1}},
        {M::Radial360, 2, true, 0.5f, {80, 80}, 0.5f, {1, 0}},
        {M::Radial360, 0, true, 0.375f, {80, 80}, 0.375f, {-1, -1}},
        {M::Radial360, 0, true, 1.0f, {80, 80}, 1.0f, {0, 0}},
        {M::Radial180, 0, true, 0.5f, {100, 50}, 0.5f, {-1, 0}},
        {M::Radial180, 0, false, 0.25f, {100, 50}, 0.25f, {1, -1}},
        {M::Radial90, 0, true, 0.5f, {60, 60}, 0.5f, {-1, 1}},
        {M::Radial90, 2, true, 0.5f, {60, 60}, 0.5f, {1, -1}},
    };
    for (const Case& c : cases)
    {
        Image* img = MakeImage("fill", canvas->GetTransform(), Rect(0, 0, c.size.x, c.size.y), Color::White());
        img->SetSprite(sprite);
        img->SetImageType(Image::Type::Filled);
        img->SetFillMethod(c.method);
        img->SetFillOrigin(c.origin);
        img->SetFillClockwise(c.clockwise);
        img->SetFillAmount(c.amount);
        img->UpdateGeometryNow();
        const VertexHelper& vh = img->GetCachedMesh();
        float area = 0;
        Vector2 weighted;
        for (size_t i = 0; i + 2 < vh.Indices().size(); i += 3)
        {
            Vector2 a = vh.Vertices()[size_t(vh.Indices()[i])].position.XY();
            Vector2 b = vh.Vertices()[size_t(vh.Indices()[i + 1])].position.XY();
            Vector2 d = vh.Vertices()[size_t(vh.Indices()[i + 2])].position.XY();
            float t = std::fabs((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y)) * 0.5f;
            area += t;
            weighted += (a + b + d) / 3.0f * t;
        }
        std::string what = "method " + std::to_string(int(c.method)) + " origin " + std::to_string(c.origin) +
                           (c.clockwise ? " cw " : " ccw ") + std::to_string(c.amount);
        EXPECT_NEAR(area / (c.size.x * c.size.y), c.share, 1e-3) << what;
        // The image's pivot is its bottom-left corner: its centre is size / 2.
        Vector2 centre = weighted / area - c.size * 0.5f;
        for (int axis = 0; axis < 2; ++axis)
        {
            float v = centre[axis];
            if (c.centroid[axis] == 0)
                EXPECT_NEAR(v, 0, 0.5f) << what << " axis " << axis;
            else
                EXPECT_GT(v * c.centroid[axis], 1.0f) << what << " axis " << axis;
        }
        Object::DestroyImmediate(img->GetSceneObject());
    }
}

// A backdrop canvas, a character (a mesh renderer) and a dialogue canvas through one camera:
// sorting layers decide, then orders within a layer, mesh renderers and canvases alike.
TEST_F(CanvasRenderTest, ACharacterStandsBetweenTwoCanvases)
{
    std::string error;
    ASSERT_TRUE(SortingLayers::SetNames({"Backdrop", "Default", "Dialogue"}, error)) << error;
    Camera* cam = MakePixelCamera();
    // Added in the wrong order on purpose: the dialogue first, the backdrop last.
    Canvas* dialogue = MakeCameraCanvas("Dialogue", cam, "Dialogue", 5);
    MakeImage("box", dialogue->GetTransform(), Rect(10, 5, 180, 30), Color(0.1f, 0.1f, 0.4f, 0.85f));
    // The character (vertex colours), on the default layer.
    MeshRenderer* heroRenderer = MakeCharacter("Character");
    Canvas* backdrop = MakeCameraCanvas("Backdrop", cam, "Backdrop", 15);
    MakeImage("sky", backdrop->GetTransform(), Rect(0, 0, 200, 100), Color(0.3f, 0.6f, 0.9f, 1));
    MakeImage("hill", backdrop->GetTransform(), Rect(0, 0, 200, 40), Color(0.2f, 0.5f, 0.2f, 1));

    Texture* out = Render();
    ASSERT_TRUE(out);
    EXPECT_TRUE(RenderTest::MatchesGolden(*out, "character_between_canvases"));
    Color32 sky = out->GetPixel32(20, 80), body = out->GetPixel32(100, 60), boxOnBody = out->GetPixel32(100, 20);
    EXPECT_EQ(sky, Color32(77, 153, 230, 255)) << "the backdrop is under everything";
    EXPECT_GT(body.r, 190) << "the character covers the backdrop";
    EXPECT_LT(boxOnBody.r, 70) << "the dialogue box covers the character";

    // Within one layer the order decides, against canvases too: the box below the character.
    dialogue->SetSortingLayerId(0);
    dialogue->SetSortingOrder(-1);
    out = Render();
    EXPECT_GT(out->GetPixel32(100, 20).r, 180) << "the character now covers the box";
    EXPECT_LT(out->GetPixel32(30, 20).r, 70) << "the box still covers the backdrop";
    // Equal layer and order: the mesh renderer first, the canvas over it.
    dialogue->SetSortingOrder(0);
    heroRenderer->SetSortingOrder(0);
    out = Render();
    EXPECT_LT(out->GetPixel32(100, 20).r, 70);
    SortingLayers::Reset();
}

// A screen effect changes what the camera drew before it, mesh renderers (characters, particles)
// as much as canvases, and nothing drawn after it: a sepia canvas between the character and the
// dialogue tones the backdrop and the character, not the box nor the sparks over it.
TEST_F(CanvasRenderTest, AScreenEffectTonesTheCharactersDrawnBeforeIt)
{
    std::string error;
    ASSERT_TRUE(SortingLayers::SetNames({"Backdrop", "Default", "Effects", "Dialogue"}, error)) << error;
    Camera* cam = MakePixelCamera();
    Canvas* backdrop = MakeCameraCanvas("Backdrop", cam, "Backdrop", 15);
    MakeImage("sky", backdrop->GetTransform(), Rect(0, 0, 200, 100), Color(0.3f, 0.6f, 0.9f, 1));
    MakeCharacter("Character");
    Canvas* effects = MakeCameraCanvas("Effects", cam, "Effects", 10);
    EffectGraphic* sepia = MakeRect("sepia", effects->GetTransform(), Rect(0, 0, 200, 100))
                               ->GetSceneObject()
                               ->AddComponent<EffectGraphic>();
    sepia->effect = ScreenEffect::Sepia;
    sepia->amount = 1;
    sepia->SetColor(Color(0, 0, 0, 0));
    Canvas* dialogue = MakeCameraCanvas("Dialogue", cam, "Dialogue", 5);
    MakeImage("box", dialogue->GetTransform(), Rect(10, 5, 180, 30), Color(0.1f, 0.1f, 0.4f, 1));
    // Sparks over the box: a mesh renderer on the top layer, after the effect.
    MeshRenderer* sparks = MakeCharacter("Sparks");
    sparks->GetTransform()->SetPosition({-55, -5, 0});
    sparks->GetTransform()->SetLocalScale({0.5f, 0.25f, 1});
    sparks->SetSortingLayerId(SortingLayers::IdOf("Dialogue"));
    sparks->SetSortingOrder(1);

    sepia->SetEnabled(false);
    Texture* out = Render();
    ASSERT_TRUE(out);
    const Color32 untoned = out->GetPixel32(100, 60);
    sepia->SetEnabled(true);
    out = Render();
    EXPECT_TRUE(RenderTest::MatchesGolden(*out, "effect_over_character"));
    auto sepiaToned = [](Color32 c) { return c.r > c.g && c.g > c.b; };
    Color32 sky = out->GetPixel32(20, 80), body = out->GetPixel32(100, 60);
    EXPECT_TRUE(sepiaToned(sky)) << "the blue sky turns brown: " << int(sky.r) << " " << int(sky.g) << " "
                                 << int(sky.b);
    EXPECT_TRUE(sepiaToned(body)) << "so does the character";
    EXPECT_NE(body, untoned);
    EXPECT_EQ(out->GetPixel32(170, 20), Color32(26, 26, 102, 255)) << "the box, drawn after, keeps its blue";
    Color32 spark = out->GetPixel32(10, 10);
    EXPECT_GT(spark.r, 190) << "the sparks keep their colours";
    EXPECT_GT(int(spark.r) - int(spark.b), 60);
    // Below the character in the order, the effect leaves it alone.
    effects->SetSortingLayerId(SortingLayers::IdOf("Backdrop"));
    effects->SetSortingOrder(1);
    out = Render();
    EXPECT_EQ(out->GetPixel32(100, 60), untoned);
    EXPECT_TRUE(sepiaToned(out->GetPixel32(20, 80))) << "the sky under it still is toned";
    SortingLayers::Reset();
}

// A nested canvas with a sorting of its own stays inside the stencil mask above it.
TEST_F(CanvasRenderTest, AMaskHoldsANestedSortedCanvas)
{
    Canvas* canvas = MakeCanvas("Canvas");
    MakeImage("background", canvas->GetTransform(), Rect(0, 0, 200, 100), Color(0.15f, 0.15f, 0.15f, 1));
    Texture* disc = RenderTest::Own(Object::Create<Texture>(32, 32));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            float dx = float(x) + 0.5f - 16, dy = float(y) + 0.5f - 16;
            disc->SetPixel32(x, y, Color32(255, 255, 255, dx * dx + dy * dy < 256 ? 255 : 0));
        }
    disc->Apply();
    Image* mask = MakeImage("mask", canvas->GetTransform(), Rect(60, 10, 80, 80), Color(0.9f, 0.9f, 0.8f, 1));
    mask->SetSprite(RenderTest::Own(Sprite::Create(disc, Rect(0, 0, 32, 32))));
    mask->GetSceneObject()->AddComponent<Mask>();
    Canvas* nested = MakeCanvas("Nested", 3, mask->GetTransform());
    RectangleTransform* nestedRect = nested->GetRectangleTransform();
    nestedRect->SetAnchorMin({0, 0});
    nestedRect->SetAnchorMax({1, 1});
    nestedRect->SetSizeDelta({0, 0});
    MakeImage("stripe", nested->GetTransform(), Rect(-50, 10, 180, 60), Color(0.9f, 0.2f, 0.2f, 1));
    // Drawn after the nested canvas's own batch: the overlay on top of everything, unmasked.
    Canvas* top = MakeCanvas("Top", 9);
    MakeImage("corner", top->GetTransform(), Rect(180, 80, 20, 20), Color(0.2f, 0.9f, 0.2f, 1));

    Texture* out = Render();
    ASSERT_TRUE(out);
    EXPECT_TRUE(RenderTest::MatchesGolden(*out, "mask_around_nested_canvas"));
    EXPECT_EQ(out->GetPixel32(100, 50), Color32(230, 51, 51, 255)) << "the stripe inside the disc";
    EXPECT_EQ(out->GetPixel32(30, 50), Color32(38, 38, 38, 255)) << "no stripe outside the mask";
    EXPECT_EQ(out->GetPixel32(64, 24), Color32(38, 38, 38, 255)) << "the disc's corner is outside it";
    EXPECT_EQ(out->GetPixel32(190, 90), Color32(51, 230, 51, 255)) << "the stencil is taken back after";
    // Hits: the stripe is hit inside the mask only.
    std::vector<GraphicHit> hits;
    CanvasDrawList::Raycast({100, 50}, hits);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits[0].graphic->GetSceneObject()->GetName(), "stripe");
}

// Sepia over the left half, blur over the right, on a striped picture.
TEST_F(CanvasRenderTest, SepiaAndBlurAreDrawnOverWhatIsUnder)
{
    Canvas* canvas = MakeCanvas("Canvas");
    Texture* stripes = RenderTest::Own(Object::Create<Texture>(20, 10));
    stripes->SetFilterMode(FilterMode::Point);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            stripes->SetPixel32(x, y, (x + y) % 4 < 2 ? Color32(30, 160, 240, 255) : Color32(250, 240, 40, 255));
    stripes->Apply();
    RawImage* picture =
        MakeRect("picture", canvas->GetTransform(), Rect(0, 0, 200, 100))->GetSceneObject()->AddComponent<RawImage>();
    picture->SetTexture(stripes);
    Texture* before = RenderTest::Own(Object::Create<Texture>(200, 100));
    before->ReadPixels(*Render(), Rect(0, 0, 200, 100), 0, 0);
    auto effect = [&](const char* name, Rect r, ScreenEffect e, float amount) {
        EffectGraphic* g = MakeRect(name, canvas->GetTransform(), r)->GetSceneObject()->AddComponent<EffectGraphic>();
        g->effect = e;
        g->amount = amount;
        g->SetColor(Color(0, 0, 0, 0));
        return g;
    };
    effect("sepia", Rect(0, 0, 100, 100), ScreenEffect::Sepia, 1.0f);
    EffectGraphic* blur = effect("blur", Rect(100, 0, 100, 100), ScreenEffect::Blur, 3.0f);
    Texture* out = Render();
    ASSERT_TRUE(out);
    EXPECT_TRUE(RenderTest::MatchesGolden(*out, "sepia_and_blur"));
    // Sepia: the blue stripe turns a warm brown (red over green over blue).
    Color32 toned = out->GetPixel32(5, 5); // a blue stripe
    EXPECT_GT(toned.r, toned.g);
    EXPECT_GT(toned.g, toned.b);
    // Blur: neighbouring stripes meet in between; outside its rectangle nothing changed.
    Color32 a = out->GetPixel32(150, 50), b = out->GetPixel32(155, 50);
    EXPECT_LT(std::abs(int(a.r) - int(b.r)), 110) << "stripes 220 apart before";
    EXPECT_EQ(out->GetPixel32(99, 50).a, 255);
    // No blur radius: the pixels as they were.
    blur->amount = 0;
    blur->SetVerticesDirty();
    out = Render();
    EXPECT_EQ(out->GetPixel32(150, 50), before->GetPixel32(150, 50));
}
