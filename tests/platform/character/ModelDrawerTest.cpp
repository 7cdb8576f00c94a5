#include "platform/engine/Screen.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/FrameRenderer.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/Screenshot.h"
#include "platform/engine/render/Texture.h"
#include "tests/platform/character/CharacterFixture.h"
#include "tests/platform/engine/render/OwnedAssets.h"

#include <filesystem>

using CharacterTest::CharacterFixture;
using namespace Engine;

namespace
{
// The test character filling a 100 x 100 frame: a camera of half-height 1 looks at the model,
// whose canvas maps onto -1..1 (y down).
class ModelDrawerTest : public CharacterFixture
{
protected:
    void SetUp() override
    {
        CharacterFixture::SetUp();
        FrameRenderer::EnsureInstalled(true);
        Screen::SetNative(100, 100);
        SceneObject* cam = SceneObject::Create("Main Camera");
        m_Camera = cam->AddComponent<Camera>();
        m_Camera->SetOrthographicSize(1);
        m_Camera->SetBackgroundColor(Color(0, 0, 0, 1));
        cam->GetTransform()->SetPosition({0, 0, -10});
        m_Hero = LoadHero();
        m_Texture = RenderTest::Own(Texture::FromFile(CharacterTest::HeroPath("hero.png")));
        ASSERT_TRUE(m_Texture);
        m_Texture->SetFilterMode(FilterMode::Point);
        m_Hero->SetTexture(0, m_Texture);
        m_Hero->SetMatrix(Matrix4x4::Ortho(0, 1000, 1000, 0, -50, 50));
    }
    void TearDown() override
    {
        m_Hero.reset();
        CharacterFixture::TearDown();
        RenderTest::DestroyOwned();
        FrameRenderer::ReleaseSharedAssets();
    }
    // The frame pixel at a point of the model's canvas.
    static Color32 At(const Texture& frame, float cx, float cy)
    {
        return frame.GetPixel32(int(cx / 10.0f), int(100.0f - cy / 10.0f));
    }

    Camera* m_Camera = nullptr;
    std::unique_ptr<CharSdk::Model> m_Hero;
    Texture* m_Texture = nullptr;
};
} // namespace

TEST_F(ModelDrawerTest, TheCharacterDrawsItsTexturedPartsInOrder)
{
    m_Hero->SetParamFloat("PARAM_MOUTH_OPEN_Y", 1.0f);
    m_Hero->Update();
    m_Hero->Draw();
    Texture* frame = FrameRenderer::RenderScreen();
    ASSERT_TRUE(frame);
    std::filesystem::create_directories("character-frames");
    Screenshot::Save(*frame, "character-frames/hero.png");
    const Color32 skin(255, 220, 190, 255), hair(110, 60, 30, 255), eye(40, 40, 60, 255), mouth(200, 40, 60, 255),
        body(60, 90, 200, 255), background(0, 0, 0, 255);
    EXPECT_EQ(At(*frame, 500, 440), skin);       // the face, over the back hair
    EXPECT_EQ(At(*frame, 430, 400), eye);        // an eye, over the face
    EXPECT_EQ(At(*frame, 500, 525), mouth);      // the open mouth
    EXPECT_EQ(At(*frame, 500, 250), hair);       // the front hair, over the face
    EXPECT_EQ(At(*frame, 500, 900), body);       // the body
    EXPECT_EQ(At(*frame, 680, 710), background); // the waving arm is hidden (part opacity 0)
    EXPECT_EQ(At(*frame, 50, 50), background);
    EXPECT_EQ(m_Hero->GetDrawCount(), 1);

    // Half transparent: each drawable blends over what is behind it; the body has only the
    // black background behind it, the face has the back hair.
    m_Hero->GetDrawParam().SetBaseColor(0.5f, 1, 1, 1);
    m_Hero->SetPartOpacity("PARTS_ARM_WAVE", 1.0f);
    m_Hero->Update();
    m_Hero->Draw();
    frame = FrameRenderer::RenderScreen();
    Color32 faded = At(*frame, 500, 900);
    EXPECT_NEAR(faded.r, 30, 2);
    EXPECT_NEAR(faded.b, 100, 2);
    faded = At(*frame, 500, 440);
    EXPECT_NEAR(faded.r, 255 / 2 + 110 / 4, 2);
    EXPECT_NEAR(faded.g, 220 / 2 + 60 / 4, 2);
    EXPECT_NE(At(*frame, 680, 710), background);
}

TEST_F(ModelDrawerTest, AModelNotDrawnInAFrameIsNotSeenInIt)
{
    SceneObject* holder = SceneObject::Create("Holder");
    m_Hero->SetDrawParent(holder->GetTransform());
    m_Hero->SetLayer(3);
    auto* probe = holder->AddComponent<EngineTest::Probe>();
    int frames = 0;
    probe->onUpdate = [&](EngineTest::Probe&) {
        if (++frames == 2)
            m_Hero->Draw();
    };
    for (int i = 0; i < 3; ++i)
    {
        FrameLoop::RequestRender();
        FrameLoop::RunFrame();
        Texture* frame = FrameRenderer::GetLastFrame();
        ASSERT_TRUE(frame);
        EXPECT_EQ(At(*frame, 500, 900) == Color32(60, 90, 200, 255), frames == 2) << "frame " << frames;
    }
    // The meshes live under the draw parent, on the model's layer.
    std::vector<MeshRenderer*> renderers;
    holder->GetComponentsInChildren(renderers, true);
    ASSERT_FALSE(renderers.empty());
    EXPECT_EQ(renderers[0]->GetSceneObject()->GetLayer(), 3);
    EXPECT_FALSE(renderers[0]->IsEnabled());

    // A camera that does not see the layer does not draw it.
    m_Camera->SetCullingMask(~(1 << 3));
    m_Hero->Draw();
    EXPECT_EQ(At(*FrameRenderer::RenderScreen(), 500, 900), Color32(0, 0, 0, 255));
}

TEST_F(ModelDrawerTest, AnEmptyTextureSlotDrawsNothingAndIsReportedOnce)
{
    m_Hero->SetTexture(0, nullptr);
    m_Hero->Draw();
    m_Hero->Draw();
    EXPECT_EQ(At(*FrameRenderer::RenderScreen(), 500, 440), Color32(0, 0, 0, 255));
    EXPECT_EQ(CountLog(LogLevel::Warning, "texture slot 0 is empty"), 1);
}
