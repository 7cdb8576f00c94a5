/*
 * Renders small scenes in software at 64 by 48 and checks the pixels, either against stored golden
 * images or at single points chosen so the expected colour can be worked out by hand. The fixture
 * sets up one orthographic camera that makes world units equal pixels, so a rectangle given to the
 * quad helper is also the area it covers in the frame. Tests then render the screen, one camera
 * into a texture, or a whole frame of the loop. Meshes, textures and materials made along the way
 * are registered as owned and destroyed together in teardown.
 */
#include "platform/engine/Screen.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/FrameRenderer.h"
#include "platform/engine/render/ImageFile.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/MeshSlot.h"
#include "platform/engine/render/Rasterizer.h"
#include "platform/engine/render/Screenshot.h"
#include "platform/engine/render/Shader.h"
#include "tests/platform/engine/EngineFixture.h"
#include "tests/platform/engine/render/GoldenImage.h"
#include "tests/platform/engine/render/OwnedAssets.h"

#include <filesystem>

using namespace Engine;

namespace
{
class SceneRenderTest : public EngineTest::EngineFixture
{
protected:
    void TearDown() override
    {
        // The fixture's own teardown goes first, so scene objects it still holds can refer to
        // their meshes and materials until they are gone. Owned assets follow, and the shared ones
        // are released last.
        EngineFixture::TearDown();
        RenderTest::DestroyOwned();
        FrameRenderer::ReleaseSharedAssets();
    }
    void SetUp() override
    {
        EngineFixture::SetUp();
        FrameRenderer::EnsureInstalled(true);
        Screen::SetNative(64, 48);
        // World units are pixels: an orthographic camera of half-height 24 centred on the frame.
        SceneObject* camObject = SceneObject::Create("Main Camera");
        m_Camera = camObject->AddComponent<Camera>();
        // Half-height 24 at an aspect of 64 / 48 gives a half-width of 32. Centred on (32, 24),
        // the view spans x 0..64 and y 0..48, which is what makes one unit one pixel.
        m_Camera->SetOrthographicSize(24);
        m_Camera->SetBackgroundColor(Color(0.1f, 0.2f, 0.3f, 1));
        camObject->GetTransform()->SetPosition({32, 24, -10});
    }

    // The colours are read in the order of the corners: bottom-left, top-left, top-right,
    // bottom-right. The array must hold four entries, since the parameter is only a pointer and
    // its length is assumed. A null material is accepted and leaves the quad showing its vertex
    // colours.
    MeshRenderer* AddQuad(const std::string& name, Rect r, Color32 colors[4], Material* material, int order)
    {
        SceneObject* so = SceneObject::Create(name);
        Mesh* mesh = RenderTest::Own(Object::Create<Mesh>());
        Vector3 v[4] = {{r.XMin(), r.YMin()}, {r.XMin(), r.YMax()}, {r.XMax(), r.YMax()}, {r.XMax(), r.YMin()}};
        Vector2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        int tri[6] = {0, 1, 2, 2, 3, 0};
        mesh->SetVertices(v);
        mesh->SetColors(std::span<const Color32>(colors, 4));
        mesh->SetUVs(0, uv);
        EXPECT_TRUE(mesh->SetTriangles(tri));
        so->AddComponent<MeshSlot>()->SetMesh(mesh);
        MeshRenderer* r2 = so->AddComponent<MeshRenderer>();
        r2->SetSharedMaterial(material);
        r2->SetSortingOrder(order);
        return r2;
    }

    Texture* Checker()
    {
        Texture* t = RenderTest::Own(Object::Create<Texture>(4, 4));
        // Point filtering keeps the texel edges hard, so a sampled pixel is exactly one of the two
        // colours. Cells with an even x + y, such as (0, 0), are the half-transparent blue ones;
        // odd cells are opaque.
        t->SetFilterMode(FilterMode::Point);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                t->SetPixel32(x, y, (x + y) % 2 ? Color32(255, 200, 0, 255) : Color32(0, 120, 255, 160));
        return t;
    }

    Camera* m_Camera = nullptr;
};
} // namespace

TEST_F(SceneRenderTest, MeshRenderersDrawSortedTexturedBlendedAndGrey)
{
    Color32 rainbow[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    Color32 white[4] = {{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}};
    Material* textured = RenderTest::Own(Object::Create<Material>(Shader::Find("Sprites/Default")));
    textured->SetMainTexture(Checker());
    Material* gray = RenderTest::Own(Object::Create<Material>(Shader::Find(Shader::UIDefaultGray)));
    gray->SetMainTexture(Checker());
    // Added in reverse: sorting order decides.
    AddQuad("top", Rect(36, 8, 20, 32), white, gray, 3);
    AddQuad("middle", Rect(20, 12, 24, 24), white, textured, 2);
    AddQuad("bottom", Rect(4, 4, 40, 40), rainbow, nullptr, 1);

    Texture* frame = FrameRenderer::RenderScreen();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetWidth(), 64);
    EXPECT_EQ(frame->GetHeight(), 48);
    EXPECT_TRUE(RenderTest::MatchesGolden(*frame, "mesh_renderers"));
    // The grey quad's pixels are grey.
    Color32 c = frame->GetPixel32(50, 20);
    // At (50, 20) only the top quad is present, as the other two end at x 44. The pixel falls on
    // texel (2, 1), whose sum is odd, so it is opaque and none of the bluish background blends in
    // to spoil the equality.
    EXPECT_EQ(c.r, c.g);
    EXPECT_EQ(c.g, c.b);
    // Background outside every quad.
    EXPECT_EQ(frame->GetPixel32(62, 46), Color32(Color(0.1f, 0.2f, 0.3f, 1)));
}

TEST_F(SceneRenderTest, ViewportCullingMaskAndDepthOrder)
{
    Color32 red[4] = {{255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}};
    MeshRenderer* r = AddQuad("quad", Rect(0, 0, 64, 48), red, nullptr, 0);
    r->GetSceneObject()->SetLayer(5);
    // A second camera on top, left half only, that does not see layer 5.
    SceneObject* other = SceneObject::Create("Overlay Camera");
    Camera* cam2 = other->AddComponent<Camera>();
    cam2->SetDepth(1);
    // The viewport is in fractions of the screen: half of 64 is 32 pixels, so x 10 lies inside
    // this camera's area and x 40 outside it.
    cam2->SetViewport(Rect(0, 0, 0.5f, 1));
    cam2->SetBackgroundColor(Color(0, 1, 0, 1));
    cam2->SetCullingMask(~(1 << 5));
    cam2->SetOrthographicSize(24);
    other->GetTransform()->SetPosition({32, 24, -10});
    Texture* frame = FrameRenderer::RenderScreen();
    // The greater depth makes this camera draw later, and its green background replaces the red
    // already there. The quad is not drawn again because bit 5 is cleared in the mask.
    EXPECT_EQ(frame->GetPixel32(10, 10), Color32(0, 255, 0, 255));
    EXPECT_EQ(frame->GetPixel32(40, 10), Color32(255, 0, 0, 255));
    // -1 has every bit set, so layer 5 is visible again and the quad covers the green.
    cam2->SetCullingMask(-1);
    frame = FrameRenderer::RenderScreen();
    EXPECT_EQ(frame->GetPixel32(10, 10), Color32(255, 0, 0, 255));
    EXPECT_EQ(Camera::GetMain(), m_Camera);
}

// Five columns over a colour ramp, one per blend mode, each a half-transparent checker.
TEST_F(SceneRenderTest, EachBlendModeOverTheBackdrop)
{
    Color32 ramp[4] = {{20, 40, 160, 255}, {240, 240, 240, 255}, {200, 60, 20, 255}, {10, 10, 10, 255}};
    Color32 orange[4] = {{255, 170, 60, 200}, {255, 170, 60, 200}, {255, 170, 60, 200}, {255, 170, 60, 200}};
    AddQuad("backdrop", Rect(0, 0, 64, 48), ramp, nullptr, 0);
    const BlendMode modes[] = {BlendMode::Alpha, BlendMode::Premultiplied, BlendMode::Additive, BlendMode::Multiply,
                               BlendMode::Screen};
    for (int i = 0; i < 5; ++i)
    {
        Material* m = RenderTest::Own(Object::Create<Material>(Shader::Find("Sprites/Default")));
        m->SetMainTexture(Checker());
        m->SetBlendMode(modes[i]);
        // A step of 12.4 with a width of 11 leaves gaps between the columns. The last one spans
        // 51.6 to 62.6, so the backdrop stays bare at x 0 and x 63, where the reference pixels are
        // read.
        AddQuad(BlendModeName(modes[i]), Rect(2.0f + i * 12.4f, 4, 11, 40), orange, m, 1 + i);
    }
    Texture* frame = FrameRenderer::RenderScreen();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(RenderTest::MatchesGolden(*frame, "blend_modes"));
    // Additive only brightens, multiply only darkens what is under it.
    Color32 under = frame->GetPixel32(0, 24);
    // Column 2 spans 26.8 to 37.8 and is sampled at x 31; column 3 spans 39.2 to 50.2 and is
    // sampled at x 43.
    Color32 add = frame->GetPixel32(2 + 2 * 12 + 5, 24), mul = frame->GetPixel32(2 + 3 * 12 + 5, 24);
    EXPECT_GE(add.r, under.r);
    EXPECT_LE(mul.b, frame->GetPixel32(63, 24).b);
}

// 50% white drawn into a see-through target, then the target shown over white: white.
TEST_F(SceneRenderTest, RenderTargetsKeepTheirAlphaRight)
{
    Texture* target = RenderTest::Own(Object::Create<Texture>(64, 48));
    // A fully transparent clear means the alpha left in the target comes from the quad alone.
    m_Camera->SetBackgroundColor(Color(0, 0, 0, 0));
    Color32 half[4] = {{255, 255, 255, 128}, {255, 255, 255, 128}, {255, 255, 255, 128}, {255, 255, 255, 128}};
    AddQuad("half white", Rect(0, 0, 64, 48), half, nullptr, 0);
    ASSERT_TRUE(FrameRenderer::RenderCamera(*m_Camera, target));
    // The colour stays at 255 and is not scaled by its alpha, which is the form the blend below
    // relies on.
    EXPECT_EQ(target->GetPixel32(10, 10), Color32(255, 255, 255, 128));

    Texture* screen = RenderTest::Own(Object::Create<Texture>(8, 8));
    for (Color32 under : {Color32(255, 255, 255, 255), Color32(0, 0, 0, 255)})
    {
        screen->Fill(under);
        RasterState st;
        st.texture = target;
        RasterVertex v[4] = {{0, 0, 0, 0}, {0, 8, 0, 1}, {8, 8, 1, 1}, {8, 0, 1, 0}};
        int idx[6] = {0, 1, 2, 2, 3, 0};
        Rasterizer::DrawTriangles(*screen, nullptr, v, idx, st);
        // White at alpha 128 adds 128 over black and gives 255 over white. Had the target stored
        // its colour already scaled to 128, the white case would darken to about 64 + 127 = 191.
        int expected = under.r == 255 ? 255 : 128;
        EXPECT_NEAR(screen->GetPixel32(4, 4).r, expected, 1) << "over " << int(under.r);
    }
}

TEST_F(SceneRenderTest, ScreenshotsOfTheNextFrameAsPngAndJpeg)
{
    Color32 blue[4] = {{0, 0, 255, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}};
    AddQuad("quad", Rect(0, 0, 32, 48), blue, nullptr, 0);
    // The process id in the name keeps test runs going on at the same time out of each other's
    // files.
    auto dir = std::filesystem::temp_directory_path() / ("orvia_shot_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string png = (dir / "a.png").string(), jpg = (dir / "b.jpg").string();
    Screenshot::CaptureNextFrame(png);
    Screenshot::CaptureNextFrame(jpg, 90);
    // A capture request is only queued; the file is written when the next frame runs.
    EXPECT_FALSE(std::filesystem::exists(png));
    FrameLoop::RunFrame();
    EXPECT_EQ(Screenshot::PendingCount(), 0);
    for (const std::string& path : {png, jpg})
    {
        std::vector<uint8_t> bytes;
        std::string error;
        DecodedImage image;
        ASSERT_TRUE(ImageFile::ReadFile(path, bytes, error)) << error;
        ASSERT_TRUE(ImageFile::Decode(bytes, image, error)) << error;
        EXPECT_EQ(image.width, 64);
        EXPECT_EQ(image.height, 48);
        // Top-left pixel (first in the file) is the blue quad, the right half the background.
        EXPECT_LT(image.rgba[0], 10);
        EXPECT_GT(image.rgba[2], 240);
        // Index 63 * 4 + 2 is the blue byte of the last pixel in the first row. The background's
        // 0.3 becomes about 77, and the margin of 4 allows for JPEG loss.
        EXPECT_NEAR(image.rgba[63 * 4 + 2], 77, 4);
    }
    std::filesystem::remove_all(dir);
}

TEST_F(SceneRenderTest, MaterialFilesAndShaderNames)
{
    std::string error;
    Material* m = RenderTest::Own(
        Material::Parse("# grey\nshader UI/DefaultGray\ncolor _Color 1 0.5 0.25\nfloat _Weight 2\n", error));
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->GetShaderName(), "UI/DefaultGray");
    EXPECT_TRUE(m->GetShader()->IsGrayscale());
    // The file gives three components, and the missing alpha becomes 1.
    EXPECT_EQ(m->GetColor(), Color(1, 0.5f, 0.25f, 1));
    EXPECT_EQ(m->GetFloat("_Weight"), 2);
    // A failed parse returns null with the reason in the error string, and Own passes that null
    // through.
    EXPECT_FALSE(RenderTest::Own(Material::Parse("shader No/Such", error)));
    EXPECT_NE(error.find("unknown shader"), std::string::npos);
    EXPECT_FALSE(RenderTest::Own(Material::Parse("color _Color x", error)));
    // A property line alone is not enough: the text must name a shader.
    EXPECT_FALSE(RenderTest::Own(Material::Parse("float _A 1", error)));
    EXPECT_NE(error.find("no shader"), std::string::npos);
    EXPECT_EQ(Material::GetDefaultUI()->GetShaderName(), Shader::UIDefault);
    // ETC1 textures have no alpha channel, so this shader takes alpha from a second texture.
    EXPECT_TRUE(Shader::Find(Shader::UIDefaultETC1)->UsesAlphaTexture());
    EXPECT_TRUE(Shader::Find(Shader::UIDefaultGrayETC1)->IsGrayscale());
}

TEST_F(SceneRenderTest, FramePixelsReadIntoATextureAndSavedAsJpeg)
{
    Color32 red[4] = {{255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}};
    AddQuad("quad", Rect(0, 0, 16, 48), red, nullptr, 0);
    Texture* frame = FrameRenderer::RenderScreen();
    // RGB24 stores no alpha, so pixels read back from it report 255.
    Texture* shot = RenderTest::Own(Object::Create<Texture>(64, 48, TextureFormat::RGB24));
    shot->ReadPixels(*frame, Rect(0, 0, 64, 48), 0, 0);
    EXPECT_EQ(shot->GetPixel32(3, 3), Color32(255, 0, 0, 255));
    EXPECT_EQ(shot->GetPixel32(40, 3), Color32(Color(0.1f, 0.2f, 0.3f, 1)));
    // Outside the source: skipped, not a crash.
    shot->ReadPixels(*frame, Rect(60, 40, 20, 20), 0, 0);
    // The last read started at (60, 40), so only 4 by 8 of its pixels lay inside the frame, and
    // they landed in the bottom-left corner. The red check below therefore looks at y 30, well
    // above them.
    std::vector<uint8_t> jpg = shot->EncodeToJPG(75);
    Texture* back = RenderTest::Own(Object::Create<Texture>(2, 2));
    // Loading replaces the 2 by 2 size with that of the decoded image.
    ASSERT_TRUE(back->LoadImage(jpg));
    EXPECT_EQ(back->GetWidth(), 64);
    EXPECT_EQ(back->GetHeight(), 48);
    EXPECT_GT(back->GetPixel32(3, 30).r, 230);
}
