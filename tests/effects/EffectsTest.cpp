/*
 * Runs the effect components in a simulated frame loop and checks what they do to transforms,
 * materials, cameras and playback. Each test sets a screen size or builds objects, steps a fixed
 * number of frames, and reads the engine state back. Screen, frame loop and framework settings are
 * shared by the whole process, so the fixture resets them around each test. Several checks depend
 * on how many frames have run since a call, so the calls to Frames are part of what is tested.
 */
#include "orvia/core/OrviaHelper.h"
#include "orvia/effects/EffectController.h"
#include "orvia/effects/Optimized.h"
#include "orvia/effects/OptimizedGraphic.h"
#include "orvia/effects/UIParticleScale.h"
#include "orvia/reset/FrameworkReset.h"

#include "platform/engine/Application.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/ui/Canvas.h"

#include <gtest/gtest.h>

namespace
{

using Engine::SceneObject;
using Engine::Vector3;

class EffectsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Engine::FrameLoop::Reset();
        // Each frame lasts 0.1 s whatever the machine's speed, so Frames(3) is 0.3 s of effect
        // time.
        Engine::FrameLoop::SetFixedStep(0.1);
        Orvia::FrameworkReset::Run();
        Engine::Application::SetPlaying(true);
    }
    void TearDown() override
    {
        Orvia::FrameworkReset::Run();
        // Undoes the SetNative calls of the test, which would otherwise set the screen shape for
        // the next one.
        Engine::Screen::Reset();
        Engine::FrameLoop::Reset();
    }
    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            Engine::FrameLoop::RunFrame();
    }
    // An object whose components wake with their fields set, as a template's do.
    template <class T, class F> static T* Make(SceneObject* go, F&& configure)
    {
        // On an active object the component would wake inside AddComponent, before configure has
        // run, and would see m_FullScreen at its default. Switching the object on again at the end
        // wakes it with the fields in place.
        go->SetActive(false);
        T* t = go->AddComponent<T>();
        configure(*t);
        go->SetActive(true);
        return t;
    }
};

TEST_F(EffectsTest, AFullScreenEffectStretchesToTheScreenShape)
{
    // The reference shape is 0.5625, which is 1080 / 1920. A narrower screen stretches z, as 1125
    // / 2436 = 0.4618 gives 0.5625 / 0.4618 = 1.218; a wider one stretches x, as 0.75 / 0.5625 =
    // 1.333. Only one axis changes at a time and y stays 1.
    struct Case
    {
        int w, h;
        Vector3 scale;
    } cases[] = {
        {1080, 1920, {1, 1, 1}},
        {1125, 2436, {1, 1, 0.5625f / (1125.0f / 2436.0f)}}, // about 1.218
        {1536, 2048, {0.75f / 0.5625f, 1, 1}},               // about 1.333
    };
    for (const Case& c : cases)
    {
        Engine::Screen::SetNative(c.w, c.h);
        auto* go = SceneObject::Create("Fx");
        Make<Orvia::EffectController>(go, [](auto& e) { e.m_FullScreen = true; });
        Vector3 s = go->GetTransform()->GetLocalScale();
        EXPECT_NEAR(s.x, c.scale.x, 1e-4) << c.w;
        EXPECT_EQ(s.y, 1.0f);
        EXPECT_NEAR(s.z, c.scale.z, 1e-4) << c.w;
    }
    // The screen is still 1536 x 2048 from the last case, so an effect that did stretch here would
    // show x = 1.333 and fail the check.
    Engine::Application::SetPlaying(false);
    auto* go = SceneObject::Create("Editing");
    Make<Orvia::EffectController>(go, [](auto& e) { e.m_FullScreen = true; });
    EXPECT_EQ(go->GetTransform()->GetLocalScale(), Vector3(1, 1, 1)) << "only while playing";
}

TEST_F(EffectsTest, PlayRestartsEveryPartAndAPlayAfterStopUnfreezes)
{
    auto* go = SceneObject::Create("Fx");
    auto* animator = go->AddComponent<Engine::Animator>();
    auto* animation = go->AddComponent<Engine::Animation>();
    animation->SetClipName("Flash");
    // With automatic play off, the later IsPlaying check can only be met by the controller's own
    // Play.
    animation->SetPlayAutomatically(false);
    auto* trail = go->AddComponent<Engine::TrailRenderer>();
    auto* particles = go->AddComponent<Engine::ParticleSystem>();
    auto* fx = go->AddComponent<Orvia::EffectController>();
    // The null entry stands for an empty slot in the list; Play and Stop both have to step over
    // it.
    fx->m_Animators = {animator, nullptr};
    fx->m_AnimatorStateNameHashList = {Engine::Animator::StringToHash("Burst")};
    fx->m_Animations = {animation};
    fx->m_TrailRenderers = {trail};
    fx->m_ParticleSystems = {particles};
    Frames(3);
    // The trail needs movement to gain points. Without this jump, the check that Play empties it
    // could pass on a trail that was empty all along.
    go->GetTransform()->SetPosition({5, 0, 0});
    Frames(2);
    EXPECT_GT(trail->GetPositionCount(), 1);

    fx->Play();
    EXPECT_EQ(animator->GetCurrentStateHash(), Engine::Animator::StringToHash("Burst"));
    EXPECT_EQ(animator->GetNormalizedTime(), 0.0f);
    EXPECT_TRUE(animation->IsPlaying());
    EXPECT_EQ(trail->GetPositionCount(), 0);
    EXPECT_TRUE(particles->IsPlaying());
    EXPECT_EQ(particles->GetTime(), 0.0f);
    Frames(3);
    EXPECT_GT(animator->GetNormalizedTime(), 0.0f);

    fx->Stop();
    // The time is read after Stop and compared after three more frames: the animator keeps its
    // pose, whereas the particles are removed altogether.
    float frozenAt = animator->GetNormalizedTime();
    Frames(3);
    EXPECT_EQ(animator->GetNormalizedTime(), frozenAt) << "frozen where it was";
    EXPECT_FALSE(animation->IsPlaying());
    EXPECT_FALSE(particles->IsPlaying());
    EXPECT_EQ(particles->GetParticleCount(), 0);

    fx->Play();
    Frames(3);
    EXPECT_GT(animator->GetNormalizedTime(), 0.0f) << "a Play after Stop runs again";
    // Time moving on is not enough: the speed must be back at exactly 1, or the effect would run
    // on at a wrong rate after a Stop.
    EXPECT_EQ(animator->GetSpeed(), 1.0f);
}

TEST_F(EffectsTest, ParticleScaleFollowsNarrowScreensFromTheFirstSeenScale)
{
    Engine::Screen::SetNative(720, 1800); // 0.4, below 570 / 1334
    auto* root = SceneObject::Create("Effects");
    auto* a = SceneObject::Create("A");
    a->AddComponent<Engine::ParticleSystem>();
    a->GetTransform()->SetParent(root->GetTransform(), false);
    a->GetTransform()->SetLocalScale({2, 2, 2});
    // Added once A already has its parent and its scale of 2, so 2 is the scale it records as A's
    // original.
    auto* scaler = root->AddComponent<Orvia::UIParticleScale>();
    Frames(1);
    // The factor is the screen's shape over the limit shape: 0.4 / 0.4273 = 0.936, so A goes from
    // 2 to about 1.872.
    const float k = 0.4f / (570.0f / 1334.0f); // about 0.936
    EXPECT_NEAR(a->GetTransform()->GetLocalScale().x, 2 * k, 1e-4);
    // Added later: recorded with its scale at that time; a refresh never compounds.
    auto* b = SceneObject::Create("B");
    b->AddComponent<Engine::ParticleSystem>();
    b->GetTransform()->SetLocalScale({3, 3, 3});
    // No frame and no Refresh comes between this call and the checks, so gaining a child must
    // itself bring the scales up to date. A is computed again from its recorded 2; scaling its
    // current 1.872 would give about 1.75.
    b->GetTransform()->SetParent(root->GetTransform(), false);
    EXPECT_NEAR(b->GetTransform()->GetLocalScale().x, 3 * k, 1e-4);
    EXPECT_NEAR(a->GetTransform()->GetLocalScale().x, 2 * k, 1e-4);
    EXPECT_EQ(scaler->GetRecordedCount(), 2u);
    // A destroyed system is forgotten at the next refresh.
    Engine::Object::DestroyImmediate(b);
    scaler->Refresh();
    EXPECT_EQ(scaler->GetRecordedCount(), 1u);

    // The shape is now above the limit of 0.4273, so the factor is 1 and A gets back its recorded
    // scale exactly, not the result of dividing the factor out again.
    Engine::Screen::SetNative(1125, 2436); // 0.4618: wide enough
    scaler->Refresh();
    EXPECT_EQ(a->GetTransform()->GetLocalScale(), Vector3(2, 2, 2));
}

TEST_F(EffectsTest, EffectGraphicsFollowTheBloomSwitchAndWriteTheirValue)
{
    auto* canvas = SceneObject::CreateWithRectangle("Canvas");
    canvas->AddComponent<Engine::Canvas>();
    // The argument is a null pointer whose type alone matters: it tells the generic lambda which
    // component to add and is never dereferenced.
    auto make = [&](auto* tag) {
        using T = std::remove_pointer_t<decltype(tag)>;
        auto* go = SceneObject::CreateWithRectangle("Fx");
        go->GetTransform()->SetParent(canvas->GetTransform(), false);
        return go->AddComponent<T>();
    };
    auto* sepia = make(static_cast<Orvia::SepiaOptimized*>(nullptr));
    EXPECT_TRUE(sepia->IsEnabled());
    EXPECT_EQ(sepia->value(), 1.0f);
    Frames(1);
    // Asserted rather than expected, since the lines below read the material that comes with
    // initialisation.
    ASSERT_TRUE(sepia->IsInited());
    Engine::Material* m = sepia->GetMaterialSet();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetFloat("_Weight"), 1.0f);
    EXPECT_EQ(sepia->GetColor(), Engine::Color(0, 0, 0, 0));
    // No frame runs before the next check, so SetValue has to write to the material at once.
    sepia->SetValue(0.25f);
    EXPECT_EQ(m->GetFloat("_Weight"), 0.25f);

    // Switched off before the blur is made, because the new graphic is checked for its state right
    // after creation.
    Orvia::Optimized::supportBloom() = false;
    auto* blur = make(static_cast<Orvia::BlurOptimized*>(nullptr));
    EXPECT_FALSE(blur->IsEnabled());
    blur->SetValue(4);
    EXPECT_EQ(blur->value(), 4.0f) << "stored while off";
    Frames(1);
    EXPECT_FALSE(blur->IsInited());
    // The reference is taken while the material is alive; afterwards the raw pointer m could not
    // be tested.
    Engine::Ref<Engine::Material> own(m);
    Engine::Object::DestroyImmediate(sepia->GetSceneObject());
    EXPECT_FALSE(own) << "the graphic's material goes with it";
}

TEST_F(EffectsTest, LoweringTheResolutionSwitchesTheCamerasOffForAFrame)
{
    Engine::Screen::SetNative(1080, 1920);
    auto* camera = SceneObject::Create("Main Camera")->AddComponent<Engine::Camera>();
    Frames(1);
    // The width follows from the native shape: 1080 x 1280 / 1920 = 720. The raw width keeps
    // reporting 1080.
    Orvia::Optimized::SetResolutionHeight(1280);
    EXPECT_EQ(Orvia::Optimized::rawResolutionWidth(), 1080);
    // The first frame applies the new size with the camera off, and the second switches it on
    // again. Running both at once would hide the step in between.
    Frames(1);
    EXPECT_EQ(Engine::Screen::GetWidth(), 720);
    EXPECT_EQ(Engine::Screen::GetHeight(), 1280);
    EXPECT_FALSE(camera->IsEnabled());
    Frames(1);
    EXPECT_TRUE(camera->IsEnabled());
    Orvia::Optimized::SetResolutionHeight(0); // ignored
    // Two frames, the same span a real change takes to finish, so a request that was wrongly
    // accepted would have shown by now.
    Frames(2);
    EXPECT_EQ(Engine::Screen::GetHeight(), 1280);
}

} // namespace
