// The pooled handles: one kill action per death, return to the pool, reuse, free handles.

#include "TweenFacadeFixture.h"

#include <functional>
#include <string>
#include <vector>

using Orvia::OrviaTween;
using namespace Orvia::Tweening;

namespace
{

// Adds a count of the free Tweener handles. The pool is asked by type, so sequences are counted
// separately.
class HandleTest : public TweenFacadeFixture
{
protected:
    size_t PooledTweeners() const { return Tween::PooledCount(typeid(Tweener)); }
};

// Follows one handle through two lives. The test still holds the first pointer when the handle is
// reused, so both pointers name the same object and only the generation tells the bindings apart.
TEST_F(HandleTest, CompletedTweenRunsOnKillOnceAndItsHandleGoesToTheNextDOMove)
{
    Engine::Transform* t = Engine::SceneObject::Create("Mover")->GetTransform();
    int kills = 0;
    TweenerPtr first = OrviaTween::DOMove(*t, {1, 2, 3}, 0.5f);
    first->OnKill([&] { ++kills; });
    uint32_t firstGeneration = first->Generation();
    Step(0.1f, 10);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(first->IsBound());
    EXPECT_EQ(t->GetPosition(), Engine::Vector3(1, 2, 3));

    TweenerPtr second = OrviaTween::DOMove(*t, {0, 0, 0}, 0.5f);
    EXPECT_EQ(second.get(), first.get());
    EXPECT_NE(second->Generation(), firstGeneration);
    // Lets the second tween die too. It has no kill action of its own, so a count of 2 would mean
    // that the first action survived the reuse.
    Step(0.1f, 10);
    EXPECT_EQ(kills, 1) << "the first binding's action ran again";
}

TEST_F(HandleTest, EveryKindOfDeathRunsOnKillOnceAndFreesTheHandle)
{
    struct Case
    {
        const char* name;
        std::function<void(TweenerPtr&, Engine::RectangleTransform*)> kill;
    };
    // Each entry ends the same half-begun tween in a different way, and the checks in the loop are
    // shared. The lambdas capture by reference, which also gives them the fixture's Step.
    const std::vector<Case> cases = {
        {"completion with auto-kill", [&](TweenerPtr&, Engine::RectangleTransform*) { Step(0.5f, 3); }},
        {"handle Kill", [&](TweenerPtr& h, Engine::RectangleTransform*) { h->Kill(); }},
        {"handle Kill(complete)", [&](TweenerPtr& h, Engine::RectangleTransform*) { h->Kill(true); }},
        {"handle Complete", [&](TweenerPtr& h, Engine::RectangleTransform*) { h->Complete(); }},
        {"Kill by target",
         [&](TweenerPtr&, Engine::RectangleTransform* r) {
             // The result is the number of tweens killed. It is 1 because every case has its own
             // rectangle and earlier tweens are already dead, which also holds for the shared id
             // "move".
             EXPECT_EQ(OrviaTween::Kill(static_cast<const Engine::Object*>(r)), 1);
         }},
        {"Kill by id", [&](TweenerPtr&, Engine::RectangleTransform*) { EXPECT_EQ(OrviaTween::Kill("move"), 1); }},
        {"KillAll", [&](TweenerPtr&, Engine::RectangleTransform*) { OrviaTween::KillAll(); }},
        {"Clear", [&](TweenerPtr&, Engine::RectangleTransform*) { OrviaTween::Clear(); }},
        {"target destroyed",
         [&](TweenerPtr&, Engine::RectangleTransform* r) {
             // Destroying the target does not go through the tween functions; the step after it
             // lets the engine notice.
             Engine::Object::DestroyImmediate(r->GetSceneObject());
             Step(0.1f);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Engine::RectangleTransform* rect = MakeRect();
        int kills = 0;
        TweenerPtr h = OrviaTween::DOAnchorPos(*rect, {10, 10}, 1.0f);
        h->SetId("move").OnKill([&] { ++kills; });
        Step(0.1f);
        // Taken while the tween is still alive, 0.1 s into its one second, so exactly one more
        // handle must be free afterwards. Two more would mean it had been returned twice.
        size_t pooled = PooledTweeners();
        c.kill(h, rect);
        Step(0.1f, 3);
        EXPECT_EQ(kills, 1);
        EXPECT_FALSE(h->IsBound());
        EXPECT_EQ(PooledTweeners(), pooled + 1);
        EXPECT_THROW(h->Play(), NullReferenceException);
    }
}

TEST_F(HandleTest, TweensKilledWithTheirSequenceEachReturnOnce)
{
    Engine::RectangleTransform* rect = MakeRect();
    std::vector<std::string> kills;
    SequencePtr s = OrviaTween::Sequence();
    TweenerPtr a = OrviaTween::DOAnchorPosX(*rect, 10, 0.5f);
    TweenerPtr b = OrviaTween::DOSizeDelta(*rect, {4, 4}, 0.5f);
    a->OnKill([&] { kills.push_back("a"); });
    b->OnKill([&] { kills.push_back("b"); });
    s->OnKill([&] { kills.push_back("s"); });
    // a and b run side by side, followed by a gap of 0.25 s. At 0.2 s, when the counts are taken,
    // the sequence and both tweens are still running.
    s->Append(*a).Join(*b).AppendInterval(0.25f);
    Step(0.1f, 2);
    size_t tweeners = PooledTweeners();
    size_t sequences = Tween::PooledCount(typeid(Sequence));
    s->Kill();
    Step(0.1f, 2);
    // Sorted because the order of the kill actions is not part of what is checked, only that each
    // ran once.
    std::sort(kills.begin(), kills.end());
    EXPECT_EQ(kills, (std::vector<std::string>{"a", "b", "s"}));
    EXPECT_EQ(PooledTweeners(), tweeners + 2);
    EXPECT_EQ(Tween::PooledCount(typeid(Sequence)), sequences + 1);
}

// The kill action runs when the old handle has lost its tween but is not yet free for reuse. A
// tween started inside it must therefore get a different handle, or the dying one would be rebound
// in the middle of its own cleanup.
TEST_F(HandleTest, OnKillMayStartATweenWhichGetsAnotherHandle)
{
    Engine::RectangleTransform* rect = MakeRect();
    TweenerPtr next;
    TweenerPtr h = OrviaTween::DOAnchorPosX(*rect, 10, 0.2f);
    Tweener* dying = h.get();
    h->OnKill([&] {
        EXPECT_THROW(dying->Play(), NullReferenceException) << "the handle still controls its dead tween";
        next = OrviaTween::DOAnchorPosY(*rect, 5, 0.2f);
    });
    Step(0.1f, 3);
    ASSERT_TRUE(next);
    EXPECT_NE(next.get(), dying);
    EXPECT_TRUE(next->IsBound());
    Step(0.1f, 3);
    EXPECT_TRUE(Near(rect->GetAnchoredPosition().y, 5));
}

TEST_F(HandleTest, ShortTweensInSteadyStateMakeNoNewHandles)
{
    Engine::RectangleTransform* rect = MakeRect();
    size_t afterFirstRound = 0;
    for (int round = 0; round < 4; ++round)
    {
        // Each round needs 50 tweeners and one sequence. The two frames of 0.1 s outlast their
        // 0.05 s, so all of them can be reused in the next round.
        for (int i = 0; i < 50; ++i)
            OrviaTween::DOAnchorPosX(*rect, float(i), 0.05f);
        OrviaTween::Sequence()->AppendInterval(0.05f);
        Step(0.1f, 2);
        // The first round may create handles; the three after it must manage with those, so the
        // total may not grow.
        if (round == 0)
            afterFirstRound = Tween::HandleCount();
    }
    EXPECT_EQ(Tween::HandleCount(), afterFirstRound);
}

TEST_F(HandleTest, ClearWithDestroyForgetsTheFreeHandles)
{
    Engine::RectangleTransform* rect = MakeRect();
    // The returned pointers are dropped at once, so the test itself keeps none of these handles
    // alive.
    for (int i = 0; i < 3; ++i)
        OrviaTween::DOAnchorPosX(*rect, float(i), 1.0f);
    OrviaTween::Clear();
    EXPECT_GE(PooledTweeners(), 3u);
    size_t handles = Tween::HandleCount();
    // The plain Clear above left the handles free for reuse; with true the pool is emptied as
    // well, and the total must fall by at least the three made here.
    OrviaTween::Clear(true);
    EXPECT_EQ(PooledTweeners(), 0u);
    EXPECT_LE(Tween::HandleCount() + 3, handles);
}

} // namespace
