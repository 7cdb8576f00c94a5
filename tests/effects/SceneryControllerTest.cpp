/*
 * Checks how a scenery pans its far, middle and near layers, each at its own rate, and how it
 * collects and switches particle systems. Make builds the hierarchy and wakes the component with
 * its fields set; Step then advances the tweens by a chosen time, without running the frame loop.
 * Tests compare layer positions and callback counts before, at and after the end of a pan. The
 * last test builds the same kind of object from template text, where references must be resolved
 * before the component wakes.
 */
#include "orvia/effects/SceneryController.h"
#include "orvia/effects/EffectController.h"
#include "orvia/runtime/OrviaTween.h"
#include "orvia/runtime/TweenModule.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Log.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using Engine::RectangleTransform;
using Engine::SceneObject;
using Orvia::SceneryController;

class SceneryTest : public ::testing::Test
{
protected:
    void SetUp() override { Engine::FrameLoop::Reset(); }
    // Callbacks given to MoveTo capture a test's local counters by reference, so tweens still
    // pending must be cleared before another test can advance them.
    void TearDown() override
    {
        Orvia::OrviaTween::Clear();
        Engine::FrameLoop::Reset();
    }

    // The scenery object with its three layers (each with a child unless told otherwise); the
    // component is added last, as a template would wake it with its fields set.
    SceneryController* Make(float viewSize, float far, float middle, float near, bool children = true)
    {
        m_Root = SceneObject::CreateWithRectangle("Scenery");
        RectangleTransform* layers[3];
        const char* names[] = {"Far", "Middle", "Near"};
        for (int i = 0; i < 3; ++i)
        {
            auto* o = SceneObject::CreateWithRectangle(names[i]);
            o->GetTransform()->SetParent(m_Root->GetTransform(), false);
            layers[i] = static_cast<RectangleTransform*>(o->GetTransform());
            layers[i]->SetAnchoredPosition({33, 44}); // moved back to 0 when the scenery wakes
            if (children)
                SceneObject::CreateWithRectangle("Art")->GetTransform()->SetParent(layers[i], false);
        }
        m_Far = layers[0];
        m_Middle = layers[1];
        m_Near = layers[2];
        // While the root is inactive the added component does not wake. Waking caches the pan
        // limit and moves the layers to 0, so the fields have to be filled in before
        // SetActive(true).
        m_Root->SetActive(false);
        auto* s = m_Root->AddComponent<SceneryController>();
        s->m_ViewSize = viewSize;
        s->m_FarView = {m_Far, far};
        s->m_MiddleView = {m_Middle, middle};
        s->m_NearView = {m_Near, near};
        m_Root->SetActive(true);
        return s;
    }

    void Step(float dt, int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            Orvia::TweenModule::RunUpdate(dt, dt, m_Fixed);
            Orvia::TweenModule::RunLateUpdate(dt, dt);
        }
    }

    double m_Fixed = 0.0;
    // These pointers show the hierarchy of the latest Make call. A test that calls Make again
    // destroys the old root first or loses its way to it.
    SceneObject* m_Root = nullptr;
    RectangleTransform *m_Far = nullptr, *m_Middle = nullptr, *m_Near = nullptr;
};

TEST_F(SceneryTest, ThePanLimitFollowsTheReferenceLayer)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float viewSize, far, middle, near;
        bool children;
        float limit;
    };
    // The expected limits are half the width beyond 1024 divided by the middle layer's rate: (1536
    // - 1024) / 2 = 256, and 256 / 0.5 = 512. A width of 900 or 1024 leaves nothing to pan over,
    // hence 0.
    const Case cases[] = {
        {1024, 1, 0.5f, 2, true, 0},                                   // no wider than the design
        {900, 1, 0.5f, 2, true, 0},     {1536, 1, 0.5f, 2, true, 512}, // the middle layer's rate
        {1536, 1, 0, 2, true, inf},                                    // a rate of 0: no limit
        {1536, 1, -1, 2, true, inf},                                   // a negative middle rate counts as 0
        {1536, 1, 0.5f, 2, false, inf},                                // no layer has children
    };
    for (const Case& c : cases)
    {
        SceneryController* s = Make(c.viewSize, c.far, c.middle, c.near, c.children);
        EXPECT_EQ(s->GetCachedMaxMove(), c.limit) << c.viewSize << " " << c.middle;
        EXPECT_EQ(m_Middle->GetAnchoredPosition(), Engine::Vector2(0, 0)) << "layers start at 0";
        Engine::Object::DestroyImmediate(m_Root);
    }
    // Without a middle layer with children, the near one decides, sign included.
    SceneryController* s = Make(1536, 1, 0.5f, -2);
    // The reference is cleared after waking, so the limit is asked for through scenetyMaxMove()
    // instead of the cached value. With the near rate of -2 it becomes 256 / -2 = -128.
    s->m_MiddleView.m_Root.Reset();
    EXPECT_EQ(s->scenetyMaxMove(), -128.0f);
}

TEST_F(SceneryTest, APanMovesEachLayerAtItsRateAndCallsBackOnce)
{
    SceneryController* s = Make(1536, 1, 0.5f, 1.5f);
    int calls = 0;
    // The limit is 256 / 0.5 = 512, so x = 600 is cut to 512 before the rates apply: 512 * 1, 512
    // * 0.5 = 256 and 512 * 1.5 = 768. The y of 10 is not scaled and reaches the three layers
    // unchanged.
    s->MoveTo(600, 10, 1, [&] { ++calls; });
    EXPECT_TRUE(s->isMoving());
    Step(0.25f, 2);
    EXPECT_EQ(calls, 0);
    // Together with the two steps above this makes 1.25 s, one step past the end of the one-second
    // pan, so the check does not hang on rounding at exactly 1 s.
    Step(0.25f, 3);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(s->isMoving());
    EXPECT_EQ(m_Far->GetAnchoredPosition(), Engine::Vector2(512, 10)) << "x clamped to the limit";
    EXPECT_EQ(m_Middle->GetAnchoredPosition(), Engine::Vector2(256, 10));
    EXPECT_EQ(m_Near->GetAnchoredPosition(), Engine::Vector2(768, 10));
    // Another second of steps shows that a finished pan does not call back again.
    Step(0.25f, 4);
    EXPECT_EQ(calls, 1);
}

TEST_F(SceneryTest, ANarrowScenerySnapsAtOnceAndKeepsY)
{
    SceneryController* s = Make(1024, 1, 0.5f, 2);
    int calls = 0;
    // At a width of 1024 the limit is 0, so x = 300 becomes 0 while y = -7 is kept. No Step
    // follows: the callback has to run inside MoveTo itself, despite the time of 2.
    s->MoveTo(300, -7, 2, [&] { ++calls; });
    EXPECT_EQ(calls, 1) << "time is ignored";
    EXPECT_FALSE(s->isMoving());
    EXPECT_EQ(m_Near->GetAnchoredPosition(), Engine::Vector2(0, -7));
    // Without a callback the scenery stays "moving" until reset.
    s->MoveTo(0, 0, 0);
    EXPECT_TRUE(s->isMoving());
    s->ResetPos();
    EXPECT_FALSE(s->isMoving());
}

TEST_F(SceneryTest, ResetOrANewPanStopsTheOldOneWithoutItsCallback)
{
    // With rates of 1 the limit is 256, so the targets of 200 and -200 below are reached without
    // clamping and the far layer's x equals the pan's x.
    SceneryController* s = Make(1536, 1, 1, 1);
    int first = 0, second = 0;
    s->MoveTo(200, 0, 1, [&] { ++first; });
    Step(0.25f, 2);
    float halfway = m_Far->GetAnchoredPosition().x;
    EXPECT_GT(halfway, 0);
    s->ResetPos();
    // With the half second already run, these 1.5 s go well past the old pan's end, so a tween
    // left alive would have moved the layer and called back.
    Step(0.25f, 6);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(m_Far->GetAnchoredPosition(), Engine::Vector2(0, 0)) << "the old tween no longer writes";

    // A pan started during another: the old tweens stop and never run the new callback early.
    s->MoveTo(200, 0, 1, [&] { ++first; });
    Step(0.25f, 2);
    s->MoveTo(-200, 0, 2, [&] { ++second; });
    // 1.25 s after the switch the first pan, already 0.5 s old, would have ended, but the second
    // still has 0.75 s to go. Neither callback may have run; the next four steps bring the second
    // to 2.25 s.
    Step(0.25f, 5);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0) << "not before its own two seconds";
    Step(0.25f, 4);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(m_Far->GetAnchoredPosition(), Engine::Vector2(-200, 0));
}

TEST_F(SceneryTest, TopLevelParticleSystemsAreSwitched)
{
    auto* outer = SceneObject::Create("Rain");
    outer->AddComponent<Engine::ParticleSystem>();
    auto* inner = SceneObject::Create("Drops");
    inner->AddComponent<Engine::ParticleSystem>();
    inner->GetTransform()->SetParent(outer->GetTransform(), false);
    SceneryController* s = Make(1536, 1, 1, 1);
    // Systems below the scenery at creation are collected; a nested one is left to its parent.
    m_Root->SetActive(false);
    // The scenery from Make woke before Rain was put below it. It is replaced while the root is
    // inactive, so the new one wakes with Rain and Drops in its hierarchy; no layers are assigned
    // to it, as collecting does not need them.
    Engine::Object::DestroyImmediate(s);
    outer->GetTransform()->SetParent(m_Near, false);
    s = m_Root->AddComponent<SceneryController>();
    m_Root->SetActive(true);
    ASSERT_EQ(s->GetParticleSystems().size(), 1u);
    EXPECT_EQ(s->GetParticleSystems()[0]->GetSceneObject(), outer);
    // Switching acts on the outer object only. The inner one keeps its own active flag, and so
    // comes back with its parent.
    s->SetParticleSystemsActive(false);
    EXPECT_FALSE(outer->IsActiveSelf());
    EXPECT_TRUE(inner->IsActiveSelf());
    s->SetParticleSystemsActive(true);
    EXPECT_TRUE(outer->IsActiveSelf());
}

} // namespace

namespace
{

// Sceneries and effects are authored in templates: layers, rates and parts by reference.
TEST_F(SceneryTest, TemplatesAuthorTheSceneryAndTheEffectParts)
{
    // The references name children written further down, so they can be resolved only when the
    // whole hierarchy exists. Near/Rain is listed before Middle/Rain, against the order of the
    // objects, and only Near/Rain has its loop off, which lets the test tell the written order
    // from the hierarchy's order.
    const char* text =
        "object Scenery {\n"
        "  RectangleTransform { }\n"
        "  Orvia.SceneryController {\n"
        "    m_ViewSize 1536\n"
        "    m_MiddleView.m_Root @Middle\n"
        "    m_MiddleView.m_MoveRate 0.5\n"
        "    m_NearView.m_Root @Near\n"
        "  }\n"
        "  Orvia.EffectController {\n"
        "    m_Loop true\n"
        "    m_ParticleSystems @Near/Rain @Middle/Rain\n"
        "  }\n"
        "  object Middle {\n    RectangleTransform { }\n    object Rain {\n      ParticleSystem { }\n    }\n  }\n"
        "  object Near {\n    RectangleTransform {\n      anchoredPosition 5 5\n    }\n"
        "    object Rain {\n      ParticleSystem {\n        loop false\n      }\n    }\n  }\n"
        "}\n";
    std::string error;
    auto* t = Engine::ObjectTemplate::FromText(text, "scenery.tmpl", error);
    ASSERT_NE(t, nullptr) << error;
    SceneObject* go = t->Instantiate();
    ASSERT_NE(go, nullptr);
    auto* s = go->GetComponent<SceneryController>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetCachedMaxMove(), 512.0f) << "fields and references were set before it woke";
    EXPECT_EQ(s->m_NearView.m_Root->GetAnchoredPosition(), Engine::Vector2(0, 0));
    EXPECT_EQ(s->GetParticleSystems().size(), 2u);
    auto* fx = go->GetComponent<Orvia::EffectController>();
    ASSERT_EQ(fx->m_ParticleSystems.size(), 2u);
    EXPECT_FALSE(fx->m_ParticleSystems[0]->GetLoop()) << "in the order written";
    EXPECT_TRUE(fx->loop());
    Engine::Object::DestroyImmediate(go);
    Engine::Object::DestroyImmediate(t);

    // A reference to an object without the component is an error naming the file and field.
    std::vector<std::string> logged;
    // The hook captures a local vector by reference, so it must be taken out again before the test
    // returns.
    Engine::Log::SetHook([&](Engine::LogLevel, std::string_view m) {
        logged.emplace_back(m);
        return true;
    });
    auto* bad = Engine::ObjectTemplate::FromText(
        "object S {\n  Orvia.SceneryController {\n    m_NearView.m_Root @.\n  }\n}\n", "bad.tmpl", error);
    ASSERT_NE(bad, nullptr) << error;
    Engine::Object::DestroyImmediate(bad->Instantiate());
    Engine::Log::SetHook(nullptr);
    bool named = false;
    // Both parts must occur in one and the same message; two separate messages holding one part
    // each do not count.
    for (auto& m : logged)
        named = named ||
                (m.find("bad.tmpl:3") != std::string::npos && m.find("has no RectangleTransform") != std::string::npos);
    EXPECT_TRUE(named);
    Engine::Object::DestroyImmediate(bad);
}

} // namespace
