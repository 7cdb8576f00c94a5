/*
 * Runs a Particle2DWidget on a canvas for whole engine frames of a fixed 0.1 s and checks the mesh
 * it caches, how fast its particles age, its removal and its delayed start. The fixture builds a
 * new scene for each test, and the tests count frames to know how much simulated time has passed.
 */
#include "orvia/effects/Particle2DWidget.h"

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Canvas.h"

#include <gtest/gtest.h>

#include <algorithm>

using Orvia::Particle2DWidget;

namespace
{

class Particle2DWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Engine::FrameLoop::Reset();
        Engine::FrameLoop::SetFixedStep(0.1);
        Engine::Log::SetHook([](Engine::LogLevel, std::string_view) { return true; });
        Engine::SceneObject* root = Engine::SceneObject::CreateWithRectangle("Canvas");
        root->AddComponent<Engine::Canvas>();
        m_Material = Engine::Object::Create<Engine::Material>();
        m_Texture = Engine::Object::Create<Engine::Texture>(8, 8);
        m_Material->SetMainTexture(m_Texture.Get());
        m_Widget =
            Engine::SceneObject::CreateWithRectangle("Sparks", root->GetTransform())->AddComponent<Particle2DWidget>();
        m_Widget->SetMaterial(m_Material.Get());
        m_Widget->configValues->maxParticles = 30;
        m_Widget->configValues->lifespan = 3.0f; // rate 10
        m_Widget->configValues->lifespanVariance = 0.0f;
    }
    void TearDown() override
    {
        Engine::FrameLoop::Reset();
        // A hook may capture the fixture, as the canvas-forcing one does, and would call into a
        // dead object if it outlived the test.
        Engine::FrameLoop::RemoveAllHooks();
        Engine::Object::DestroyImmediate(m_Material.Get());
        Engine::Object::DestroyImmediate(m_Texture.Get());
        Engine::Log::SetHook(nullptr);
    }

    // Gives 0 when there are no particles, so a caller must first assert that some exist.
    float OldestAge() const
    {
        float oldest = 0.0f;
        for (const Orvia::PDParticle& p : m_Widget->GetEmitter()->GetParticles())
            oldest = std::max(oldest, p.currentTime);
        return oldest;
    }

    Engine::Ref<Engine::Material> m_Material;
    Engine::Ref<Engine::Texture> m_Texture;
    // Not owned here. The autoRemove case destroys its scene object, after which this pointer must
    // not be used.
    Particle2DWidget* m_Widget = nullptr;
};

TEST_F(Particle2DWidgetTest, DrawsNothingUntilStartedThenItsLiveQuads)
{
    m_Widget->delayPlay = 0.25f;
    // Two frames reach 0.2 s, short of the 0.25 s delay.
    for (int i = 0; i < 2; ++i)
        Engine::FrameLoop::RunFrame();
    ASSERT_NE(m_Widget->GetEmitter(), nullptr);
    EXPECT_FALSE(m_Widget->GetEmitter()->IsPlaying());
    EXPECT_EQ(m_Widget->GetCachedMesh().GetCurrentVertCount(), 0);

    for (int i = 0; i < 5; ++i)
        Engine::FrameLoop::RunFrame();
    ASSERT_TRUE(m_Widget->GetEmitter()->IsPlaying());
    int live = m_Widget->GetEmitter()->GetNumParticles();
    EXPECT_GT(live, 0);
    // Each live particle is one quad: 4 vertices, and 6 indices for its two triangles.
    EXPECT_EQ(m_Widget->GetCachedMesh().GetCurrentVertCount(), 4 * live);
    EXPECT_EQ(m_Widget->GetCachedMesh().GetCurrentIndexCount(), 6 * live);
    EXPECT_EQ(m_Widget->GetMainTexture(), m_Texture.Get());
}

TEST_F(Particle2DWidgetTest, ExtraCanvasRebuildsInAFrameDoNotAdvanceTimeAgain)
{
    // Something marks the widget and forces the canvas update in the middle of every frame.
    Engine::FrameLoop::AddHook(Engine::FrameStage::LateUpdate, "force canvas", [this] {
        m_Widget->SetVerticesDirty();
        Engine::Canvas::ForceUpdateCanvases();
    });
    for (int i = 0; i < 3; ++i)
        Engine::FrameLoop::RunFrame();
    ASSERT_GT(m_Widget->GetEmitter()->GetNumParticles(), 0);
    EXPECT_NEAR(OldestAge(), 0.3f, 1e-4f); // three frames of 0.1 s, once each
    // At least one rebuild per frame must have happened, or the age check would say nothing about
    // rebuilds.
    EXPECT_GE(m_Widget->GetRebuildCount(), 3);
}

TEST_F(Particle2DWidgetTest, TheLastDeathEmptiesTheGraphic)
{
    m_Widget->configValues->isLooop = false;
    m_Widget->configValues->defaultDuration = 0.2f;
    m_Widget->configValues->lifespan = 0.5f;
    int frames = 0;
    // Emission lasts 0.2 s and a particle 0.5 s, so the end is due near frame 7; the limit of 40
    // stops an endless loop. At least two frames run even if IsOver is true at once.
    do
    {
        Engine::FrameLoop::RunFrame();
        ASSERT_LT(++frames, 40);
    } while (!m_Widget->GetEmitter()->IsOver() || frames < 2);
    Engine::FrameLoop::RunFrame();
    EXPECT_EQ(m_Widget->GetCachedMesh().GetCurrentVertCount(), 0);

    m_Widget->autoRemove = true;
    // The Ref tests false once its object is destroyed, so the check does not touch m_Widget after
    // the removal.
    Engine::Ref<Engine::SceneObject> object = m_Widget->GetSceneObject();
    Engine::FrameLoop::RunFrame();
    EXPECT_FALSE(object);
}

TEST_F(Particle2DWidgetTest, AScheduledPlayCanBeCancelledAndRescheduled)
{
    m_Widget->delayPlay = 0.2f;
    Engine::FrameLoop::RunFrame(); // start: schedules the play
    m_Widget->CancelScheduledPlay();
    for (int i = 0; i < 5; ++i)
        Engine::FrameLoop::RunFrame();
    EXPECT_FALSE(m_Widget->GetEmitter()->IsPlaying());

    m_Widget->SchedulePlay(0.15f);
    m_Widget->SchedulePlay(0.45f); // replaces the pending one
    // At 0.3 s the replaced 0.15 s play would already have started, while the 0.45 s one is still
    // pending.
    for (int i = 0; i < 3; ++i)
        Engine::FrameLoop::RunFrame();
    EXPECT_FALSE(m_Widget->GetEmitter()->IsPlaying());
    for (int i = 0; i < 3; ++i)
        Engine::FrameLoop::RunFrame();
    EXPECT_TRUE(m_Widget->GetEmitter()->IsPlaying());
}

} // namespace
