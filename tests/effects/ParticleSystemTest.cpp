/*
 * Checks a ParticleSystem in two ways: run by the frame loop at a fixed step of 0.1 s, and moved
 * on by hand with Simulate. Emission is judged by particle counts worked out from rate and
 * lifetime. The frame loop is shared state, so the fixture resets it before and after each test.
 */
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using Engine::ParticleSystem;

class ParticleSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Engine::FrameLoop::Reset();
        Engine::FrameLoop::SetFixedStep(0.1);
    }
    void TearDown() override { Engine::FrameLoop::Reset(); }
    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            Engine::FrameLoop::RunFrame();
    }
};

TEST_F(ParticleSystemTest, PlaysEmitsAndStopsWithItsChildren)
{
    auto* go = Engine::SceneObject::Create("Fx");
    auto* p = go->AddComponent<ParticleSystem>();
    auto* child = Engine::SceneObject::Create("Sparks");
    child->GetTransform()->SetParent(go->GetTransform(), false);
    auto* c = child->AddComponent<ParticleSystem>();
    EXPECT_TRUE(p->IsPlaying()) << "plays on awake";
    p->SetEmissionRate(10);
    p->SetStartLifetime(1);
    Frames(6); // 0.5 s
    // At 10 particles a second, 0.5 s gives 5; one frame emits 10 * 0.1 = 1, which is the
    // tolerance.
    EXPECT_NEAR(p->GetParticleCount(), 5, 1);
    Frames(20);
    EXPECT_NEAR(p->GetParticleCount(), 10, 1) << "a lifetime's worth lives at once";
    p->Stop();
    EXPECT_TRUE(p->IsStopped());
    EXPECT_TRUE(c->IsStopped()) << "children follow";
    EXPECT_EQ(p->GetParticleCount(), 0);
    EXPECT_EQ(p->GetTime(), 0);
    // Passing false starts the parent alone, whereas the plain Stop() above reached the child too.
    p->Play(false);
    EXPECT_TRUE(p->IsPlaying());
    EXPECT_TRUE(c->IsStopped());
}

TEST_F(ParticleSystemTest, AOneShotSystemEndsAndLongOrBadStepsStayBounded)
{
    auto* p = Engine::SceneObject::Create("Burst")->AddComponent<ParticleSystem>();
    p->SetLoop(false);
    p->SetDuration(1);
    p->SetStartLifetime(0.5f);
    p->Simulate(0.5f);
    EXPECT_TRUE(p->IsPaused());
    EXPECT_NEAR(p->GetTime(), 0.5f, 1e-4);
    p->Play();
    // Playing goes on from 0.5 s: the last 0.5 s of emission plus a lifetime of 0.5 s fit into 12
    // frames.
    Frames(12);
    EXPECT_TRUE(p->IsStopped()) << "emission ended and every particle died";

    p->SetLoop(true);
    p->SetMaxParticles(50);
    p->SetEmissionRate(1e30f);
    p->Simulate(1e9f); // whole cycles are skipped, the count is capped
    EXPECT_EQ(p->GetParticleCount(), 50);
    p->SetEmissionRate(std::nanf(""));
    p->SetDuration(-3);
    EXPECT_EQ(p->GetEmissionRate(), 0);
    EXPECT_GT(p->GetDuration(), 0);
}

} // namespace
