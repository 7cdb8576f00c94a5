// The per-frame module on the framework object, and tweens configured on a component.

#include "TweenFacadeFixture.h"

#include "orvia/runtime/OrviaTweenAnimation.h"
#include "platform/engine/Object.h"

using Orvia::OrviaTween;
using Orvia::TweenModule;
using namespace Orvia::Tweening;

namespace
{

class ModuleTest : public TweenFacadeFixture
{
protected:
    // Creates the object by the name the module is looked up under and marks it to survive scene
    // changes. The caller must do this before the first tween, since that first use attaches the
    // module.
    Engine::SceneObject* MakeFrameworkObject()
    {
        Engine::SceneObject* object = Engine::SceneObject::Create("__ORVIA__");
        Engine::Object::MarkSurviveSceneChange(object);
        return object;
    }
};

TEST_F(ModuleTest, FirstUsePutsTheModuleOnTheFrameworkObjectWhichDrivesEveryUpdateType)
{
    Engine::FrameLoop::SetFixedStep(0.1);
    Engine::SceneObject* framework = MakeFrameworkObject();
    Engine::RectangleTransform* rect = MakeRect();
    // The three tweens use three different update types on one rect, so each end value is reached
    // only if the module drives that type: X normally, Y late, size in fixed steps.
    OrviaTween::DOAnchorPosX(*rect, 10, 0.5f)->SetEase(Ease::Linear);
    OrviaTween::DOAnchorPosY(*rect, 20, 0.5f)->SetEase(Ease::Linear).SetUpdate(UpdateType::Late);
    OrviaTween::DOSizeDelta(*rect, {30, 30}, 0.5f)->SetEase(Ease::Linear).SetUpdate(UpdateType::Fixed);
    ASSERT_NE(TweenModule::Get(), nullptr);
    EXPECT_EQ(TweenModule::Get()->GetSceneObject(), framework);
    // Killing this duplicate leaves the first X tween running, so the rect still arrives at 10.
    OrviaTween::DOAnchorPosX(*rect, 10, 0.5f)->Kill(); // a second use adds no second module
    for (int i = 0; i < 10; ++i)
        Engine::FrameLoop::RunFrame();
    EXPECT_EQ(rect->GetAnchoredPosition(), Engine::Vector2(10, 20));
    EXPECT_EQ(rect->GetSizeDelta(), Engine::Vector2(30, 30));
    EXPECT_EQ(framework->GetComponent<TweenModule>(), TweenModule::Get());
}

TEST_F(ModuleTest, FixedStepsFollowGameTimeAndStopWithIt)
{
    Engine::RectangleTransform* rect = MakeRect();
    int steps = 0;
    // The 100 second duration keeps the tween alive throughout, so every fixed step that runs is
    // counted.
    OrviaTween::DOAnchorPosX(*rect, 10, 100)->SetUpdate(UpdateType::Fixed).OnUpdate([&] { ++steps; });
    Step(0.1f);    // five fixed steps
    Step(0.0f, 3); // time scale 0: none
    Step(5.0f);    // a long frame runs at most a third of a second of steps
    // At 0.02 s a step, 0.1 s gives 5. The 5 s frame is cut to 0.333 s, which holds 16 whole steps
    // (16.67 rounded down).
    EXPECT_EQ(steps, 5 + 16);
}

TEST_F(ModuleTest, AnimationHandsOutOneHandleWhileItsTweenLives)
{
    Engine::RectangleTransform* rect = MakeRect();
    auto* animation = rect->GetSceneObject()->AddComponent<Orvia::OrviaTweenAnimation>();
    EXPECT_EQ(animation->GetTween(), nullptr) << "nothing to animate yet";
    animation->Animation().m_Settings.duration = 0.5f;
    Engine::Ref<Engine::RectangleTransform> ref(rect);
    animation->Animation().SetMaker([ref](TweenEngine::TweenManager& m, float d) {
        return m.To<float>([ref] { return ref->GetAnchoredPosition().x; },
                           [ref](float x) {
                               ref->SetAnchoredPosition({x, 0});
                           },
                           8.0f, d);
    });
    TweenerPtr h = animation->GetTween();
    ASSERT_TRUE(h);
    EXPECT_EQ(animation->GetTween(), h);
    bool scriptKill = false;
    h->OnKill([&] { scriptKill = true; }); // replaces the animation's own action
    // Three frames of 0.25 s make 0.75 s, past the 0.5 s duration, so the tween ends and is
    // killed.
    Step(0.25f, 3);
    EXPECT_TRUE(scriptKill);
    EXPECT_FLOAT_EQ(rect->GetAnchoredPosition().x, 8);
    // The first tween is over, so GetTween must build another from the maker, even though the
    // script replaced the animation's kill action.
    TweenerPtr again = animation->GetTween();
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->IsBound());

    int kills = 0;
    again->OnKill([&] { ++kills; });
    Engine::Object::DestroyImmediate(animation);
    EXPECT_EQ(kills, 1) << "destroying the component kills its tween";
}

} // namespace
