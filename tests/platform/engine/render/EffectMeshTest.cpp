// Particle systems and trails drawn through the meshes the rendering side puts beside them
// (golden frames), and their geometry.

#include "platform/engine/render/EffectMesh.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Screen.h"
#include "platform/engine/TrailRenderer.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/FrameRenderer.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/MeshSlot.h"
#include "tests/platform/engine/EngineFixture.h"
#include "tests/platform/engine/render/GoldenImage.h"
#include "tests/platform/engine/render/OwnedAssets.h"

#include <cmath>

using namespace Engine;

namespace
{

class EffectMeshTest : public EngineTest::EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        FrameRenderer::EnsureInstalled(true);
        EffectMesh::Install();
        Screen::SetNative(64, 64);
        // World units are pixels, the origin in the middle of the frame.
        SceneObject* cam = SceneObject::Create("Main Camera");
        Camera* camera = cam->AddComponent<Camera>();
        camera->SetOrthographicSize(32);
        camera->SetBackgroundColor(Color(0.08f, 0.08f, 0.12f, 1));
        cam->GetTransform()->SetPosition({0, 0, -10});
        FrameLoop::SetFixedStep(1.0 / 30);
    }
    void TearDown() override
    {
        EngineFixture::TearDown();
        RenderTest::DestroyOwned();
        FrameRenderer::ReleaseSharedAssets();
    }
    static Texture* Render()
    {
        FrameLoop::RequestRender();
        FrameLoop::RunFrame();
        return FrameRenderer::GetLastFrame();
    }
};

TEST_F(EffectMeshTest, ParticleSystemsEmitMoveAndDrawTheirParticles)
{
    auto make = [](const char* name, int seed) {
        SceneObject* fire = SceneObject::Create(name);
        fire->GetTransform()->SetPosition({0, -24, 0});
        ParticleSystem* ps = fire->AddComponent<ParticleSystem>();
        ps->SetEmissionRate(24);
        ps->SetStartLifetime(1.5f);
        ps->SetStartSpeed(30);
        ps->SetStartSize(7);
        ps->SetEndSize(2);
        ps->SetStartColor(Color(1, 0.85f, 0.2f, 1));
        ps->SetEndColor(Color(0.9f, 0.1f, 0.05f, 0.2f));
        ps->SetGravity({0, -12, 0});
        ps->SetShapeRadius(4);
        ps->SetShapeAngle(30);
        ps->SetRandomSeed(seed);
        return ps;
    };
    ParticleSystem* ps = make("Fire", 7);
    SceneObject* fire = ps->GetSceneObject();
    // Twins: the same seed gives the same particles, another seed others.
    ParticleSystem* same = make("Same", 7);
    ParticleSystem* other = make("Other", 8);
    // Out of the camera's view: particles live in their object's space.
    same->GetTransform()->SetPosition({1000, 0, 0});
    other->GetTransform()->SetPosition({1000, 0, 0});
    // The drawing side came with the system.
    ASSERT_NE(fire->GetComponent<EffectMesh>(), nullptr);
    ASSERT_NE(fire->GetComponent<MeshRenderer>(), nullptr);
    for (int i = 0; i < 35; ++i)
        FrameLoop::RunFrame();
    Texture* frame = Render();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(RenderTest::MatchesGolden(*frame, "particles"));
    // 1.2 s at 24 a second, none dead yet; each is a quad.
    EXPECT_EQ(ps->GetParticleCount(), 28);
    EXPECT_EQ(fire->GetComponent<MeshSlot>()->GetMesh()->GetVertexCount(), 4 * 28);
    // The oldest has risen and been slowed by gravity; it is smaller than at birth.
    ParticleSystem::ParticleState oldest = ps->GetParticle(0);
    EXPECT_GT(oldest.position.y, 10);
    EXPECT_LT(oldest.size, 7);
    EXPECT_EQ(same->GetParticle(27).position, ps->GetParticle(27).position);
    EXPECT_NE(other->GetParticle(27).position, ps->GetParticle(27).position);
    ps->Stop();
    Render();
    EXPECT_EQ(fire->GetComponent<MeshSlot>()->GetMesh()->GetVertexCount(), 0);
}

TEST_F(EffectMeshTest, TrailsDrawAStripThatNarrowsAndFades)
{
    SceneObject* comet = SceneObject::Create("Comet");
    TrailRenderer* trail = comet->AddComponent<TrailRenderer>();
    trail->SetTime(0.6f);
    trail->SetStartWidth(8);
    trail->SetEndWidth(1);
    trail->SetStartColor(Color(0.3f, 0.9f, 1, 1));
    trail->SetEndColor(Color(0.3f, 0.3f, 1, 0));
    // Round an arc of radius 20 about the centre, a twelfth of a turn a frame.
    for (int i = 0; i <= 20; ++i)
    {
        float a = float(i) * 3.14159265f / 12;
        comet->GetTransform()->SetPosition({20 * std::cos(a), 20 * std::sin(a), 0});
        FrameLoop::RunFrame();
    }
    float a = 21 * 3.14159265f / 12;
    comet->GetTransform()->SetPosition({20 * std::cos(a), 20 * std::sin(a), 0});
    Texture* frame = Render();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(RenderTest::MatchesGolden(*frame, "trail"));
    // 0.6 s of frames at 1/30 s: the points of the last 19 frames.
    EXPECT_EQ(trail->GetPositionCount(), 19);
    Mesh* mesh = comet->GetComponent<MeshSlot>()->GetMesh();
    EXPECT_EQ(mesh->GetVertexCount(), 2 * 19);
    EXPECT_EQ(mesh->GetTriangles().size(), size_t(6 * 18));
    trail->Clear();
    Render();
    EXPECT_EQ(mesh->GetVertexCount(), 0) << "one point is not a strip";
}

} // namespace
