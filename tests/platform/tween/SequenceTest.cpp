/*
 * Checks how sequences place tweens, gaps, callbacks and other sequences on one timeline, and how
 * that timeline then plays, loops, jumps and dies. The tests build a sequence first, then move
 * time by hand with Step and compare the two floats a and b with values worked out from the
 * timeline. The order of events is read from a shared log that the Note callbacks append to.
 * Building has to come before the first step, because a started or nested sequence refuses further
 * parts.
 */
#include "platform/tween/TweenAnimation.h"
#include "tests/platform/tween/TweenTestUtil.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace TweenEngine;
using Strings = std::vector<std::string>;

namespace
{
class SequenceTest : public ::testing::Test, public TweenTesting::Fixture
{
protected:
    float a = 0.0f, b = 0.0f;
    // The start value is read through the getter when the tween begins to play, not here. Two of
    // these on one timeline therefore chain: the second picks up where the first left the value.
    // Linear replaces the default ease so that expected values are plain fractions.
    Tweener A(float end, float duration)
    {
        return manager.To<float>([this] { return a; }, [this](float v) { a = v; }, end, duration).SetEase(Ease::Linear);
    }
    Tweener B(float end, float duration)
    {
        return manager.To<float>([this] { return b; }, [this](float v) { b = v; }, end, duration).SetEase(Ease::Linear);
    }
};
} // namespace

TEST_F(SequenceTest, AppendJoinInsertAndIntervalsPlaceTweensOnTheTimeline)
{
    // A 0->10 over [0,1]; interval to 1.5; B 0->10 over [1.5,2.5] joined by A 10->20 over
    // [1.5,2]; B inserted at 3 for 1 s back to 0. Total 4 s.
    Sequence s = manager.CreateSequence();
    // Append goes to the current end, Join shares the start of the tween appended last (1.5, not
    // 2.5), and Insert takes an absolute time that may lie past the end.
    s.Append(A(10.0f, 1.0f))
        .AppendInterval(0.5f)
        .Append(B(10.0f, 1.0f))
        .Join(A(20.0f, 0.5f))
        .Insert(3.0f, B(0.0f, 1.0f));
    // The length is the latest end on the timeline: the inserted tween ends at 3 + 1 = 4, although
    // the appended part stops at 2.5.
    EXPECT_FLOAT_EQ(s.Duration(), 4.0f);
    struct Sample
    {
        float dt, a, b;
    };
    // The dt values add up to 0.5, 1.25, 1.75, 2.25, 2.75, 3.5 and 4.0. At 1.75, for example, the
    // joined A is 0.25 into its 0.5 s, so a = 15, while B is 0.25 into 1 s, so b = 2.5.
    const Sample samples[] = {
        {0.5f, 5.0f, 0.0f},   {0.75f, 10.0f, 0.0f}, {0.5f, 15.0f, 2.5f}, {0.5f, 20.0f, 7.5f},
        {0.5f, 20.0f, 10.0f}, {0.75f, 20.0f, 5.0f}, {0.5f, 20.0f, 0.0f},
    };
    for (const Sample& x : samples)
    {
        Step(x.dt);
        EXPECT_NEAR(a, x.a, 1e-4) << s.Elapsed();
        EXPECT_NEAR(b, x.b, 1e-4) << s.Elapsed();
    }
    EXPECT_FALSE(s.IsValid());
}

TEST_F(SequenceTest, PrependShiftsEverythingAndNestedDelaysCount)
{
    Sequence s = manager.CreateSequence();
    // Each prepend pushes what is already there to the right. B takes 0.5 + 1 = 1.5 s with its
    // delay, then the interval adds 1 s, so B moves over [1.5,2.5] and A over [2.5,3.5].
    s.Append(A(10.0f, 1.0f)).Prepend(B(4.0f, 1.0f).SetDelay(0.5f)).PrependInterval(1.0f);
    EXPECT_FLOAT_EQ(s.Duration(), 3.5f);
    Step(1.25f); // still in B's delay
    EXPECT_FLOAT_EQ(b, 0.0f);
    Step(0.75f); // B half way
    EXPECT_FLOAT_EQ(b, 2.0f);
    EXPECT_FLOAT_EQ(a, 0.0f);
    Step(1.0f); // A half way
    EXPECT_FLOAT_EQ(b, 4.0f);
    EXPECT_FLOAT_EQ(a, 5.0f);
}

TEST_F(SequenceTest, CallbacksFireOnceWhenPassed)
{
    Sequence s = manager.CreateSequence();
    // Order in the log follows timeline position, not the order of these calls. Two callbacks
    // share time 0, and there the prepended one comes ahead of the appended one.
    s.AppendCallback(Note("at 0"))
        .AppendInterval(1.0f)
        .AppendCallback(Note("at 1"))
        .InsertCallback(0.5f, Note("at 0.5"))
        .PrependCallback(Note("first"))
        .OnComplete(Note("complete"))
        .OnKill(Note("kill"));
    // A step of zero length still starts the sequence and runs what sits at time 0.
    Step(0.0f);
    EXPECT_EQ(log, (Strings{"first", "at 0"}));
    // The two quarter steps land exactly on 0.5, which counts as passed.
    Step(0.25f);
    Step(0.25f);
    EXPECT_EQ(log, (Strings{"first", "at 0", "at 0.5"}));
    Step(5.0f);
    EXPECT_EQ(log, (Strings{"first", "at 0", "at 0.5", "at 1", "complete", "kill"}));
}

TEST_F(SequenceTest, EmptySequenceCompletesAtItsFirstUpdate)
{
    Sequence s = manager.CreateSequence().OnComplete(Note("complete")).OnKill(Note("kill"));
    EXPECT_TRUE(log.empty());
    // The end of an empty timeline is already reached, yet completion waits for an update, so
    // callbacks attached after creation are still heard.
    Step(0.016f);
    EXPECT_EQ(log, (Strings{"complete", "kill"}));
    EXPECT_FALSE(s.IsValid());
}

TEST_F(SequenceTest, LoopsRestartAndYoyoTheWholeTimeline)
{
    Sequence r = manager.CreateSequence();
    r.Append(A(10.0f, 1.0f).OnStart(Note("a start"))).Append(B(10.0f, 1.0f).OnStart(Note("b start")));
    r.AppendCallback(Note("end")).SetLoops(2, LoopType::Restart);
    // One loop lasts 2 s with "end" at its close. The next step ends at 2.5, so it crosses that
    // callback and then replays the first 0.5 s.
    Step(1.5f);
    EXPECT_FLOAT_EQ(a, 10.0f);
    EXPECT_FLOAT_EQ(b, 5.0f);
    Step(1.0f); // 0.5 into the second loop: everything back at its start, then forward
    EXPECT_FLOAT_EQ(a, 5.0f);
    EXPECT_FLOAT_EQ(b, 0.0f);
    EXPECT_EQ(log, (Strings{"a start", "b start", "end", "a start"})); // each loop starts its tweens again
    Step(2.0f);
    EXPECT_EQ(log, (Strings{"a start", "b start", "end", "a start", "b start", "end"}));
    EXPECT_FALSE(r.IsValid());

    // The first sequence left both floats at 10. New tweens take their start from the getter, so
    // without this reset they would run from 10 to 10.
    a = b = 0.0f;
    Sequence y = manager.CreateSequence();
    y.Append(A(10.0f, 1.0f)).Append(B(10.0f, 1.0f)).SetLoops(2, LoopType::Yoyo);
    // The second loop is mirrored: 2.5 s stands for position 4 - 2.5 = 1.5, and the next step, 3.5
    // s, for position 0.5.
    Step(2.5f); // coming back: B half way down, A still at its end
    EXPECT_FLOAT_EQ(a, 10.0f);
    EXPECT_FLOAT_EQ(b, 5.0f);
    Step(1.0f);
    EXPECT_FLOAT_EQ(a, 5.0f);
    EXPECT_FLOAT_EQ(b, 0.0f);
    Step(1.0f);
    EXPECT_FLOAT_EQ(a, 0.0f);
}

TEST_F(SequenceTest, NestedSequencesAndNestedCallbacks)
{
    Sequence inner = manager.CreateSequence();
    inner.Append(B(10.0f, 1.0f).OnStart(Note("b start")).OnComplete(Note("b complete")))
        .AppendCallback(Note("inner end"));
    Sequence outer = manager.CreateSequence();
    outer.Append(A(10.0f, 1.0f)).Append(inner).OnComplete(Note("outer complete"));
    EXPECT_TRUE(inner.IsNested());
    // The inner timeline starts at 1 on the outer one, so 1.5 outside is 0.5 inside.
    Step(1.5f);
    EXPECT_FLOAT_EQ(a, 10.0f);
    EXPECT_FLOAT_EQ(b, 5.0f);
    EXPECT_EQ(log, Strings{"b start"});
    // Both timelines end in this step. The tween completes before the callback placed at its end,
    // and the outer sequence reports last.
    Step(1.0f);
    EXPECT_EQ(log, (Strings{"b start", "b complete", "inner end", "outer complete"}));
    EXPECT_FALSE(inner.IsValid());
}

TEST_F(SequenceTest, NestedTweensFollowTheirSequence)
{
    int target = 0;
    Tweener child = A(10.0f, 1.0f).SetTarget(&target).SetLoops(-1);
    // The returned handle is dropped on purpose of brevity; the manager keeps the sequence
    // running, as the later step shows.
    manager.CreateSequence().Append(child).Append(B(1.0f, 1.0f));
    EXPECT_EQ(child.Loops(), 1); // an endless tween plays one loop inside a sequence
    // Controls on the nested tween and global operations by its target leave it alone.
    EXPECT_FALSE(child.Kill());
    child.Pause();
    EXPECT_EQ(manager.Kill(&target), 0);
    EXPECT_FALSE(manager.IsTweening(&target));
    Step(0.5f);
    EXPECT_FLOAT_EQ(a, 5.0f);
    EXPECT_TRUE(child.IsValid());
}

TEST_F(SequenceTest, KillingASequenceKillsEachNestedTweenOnce)
{
    Sequence inner = manager.CreateSequence().Append(B(1.0f, 1.0f).OnKill(Note("b kill"))).OnKill(Note("inner kill"));
    Sequence s = manager.CreateSequence();
    s.Append(A(1.0f, 1.0f).OnKill(Note("a kill"))).Append(inner).OnKill(Note("seq kill"));
    // B would start at 1, so it has not begun here, yet its kill callback must still run.
    Step(0.5f);
    // The count covers the outermost sequence alone, not the tweens inside it. Children report
    // their death before the sequence that holds them.
    EXPECT_EQ(manager.Clear(), 1);
    EXPECT_EQ(log, (Strings{"a kill", "b kill", "inner kill", "seq kill"}));
    Step(0.5f);
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(SequenceTest, KillWithCompletionJumpsToTheEndAndRunsTheCompletion)
{
    Sequence s = manager.CreateSequence();
    s.Insert(0.0f, A(10.0f, 1.0f)).Insert(0.0f, B(5.0f, 2.0f)).InsertCallback(1.0f, Note("inner"));
    s.OnComplete(Note("complete"));
    Step(0.1f);
    // The jump goes from 0.1 to the end at 2, over the callback at 1, without running it.
    EXPECT_TRUE(s.Kill(true));
    EXPECT_FLOAT_EQ(a, 10.0f);
    EXPECT_FLOAT_EQ(b, 5.0f);
    EXPECT_EQ(log, Strings{"complete"}); // inner callbacks only with Complete(true)
}

TEST_F(SequenceTest, CompletionCallbackMayKillItsSequenceWithCompletion)
{
    // A view's animation: the completion step closes the sequence again from inside.
    Sequence s = manager.CreateSequence();
    s.Append(A(1.0f, 0.2f)).OnComplete([&] {
        log.push_back("complete");
        s.Kill(true);
    });
    // With auto-kill off, the only kill comes from inside the completion callback. Because the
    // sequence is already completing, Kill(true) must not run the completion a second time.
    s.SetAutoKill(false).OnKill(Note("kill"));
    Step(0.5f);
    EXPECT_EQ(log, (Strings{"complete", "kill"}));
}

TEST_F(SequenceTest, GotoAndRewindMoveEveryNestedTween)
{
    Sequence s = manager.CreateSequence().Append(A(10.0f, 1.0f)).Append(B(10.0f, 1.0f)).SetAutoKill(false);
    s.InsertCallback(1.0f, Note("cb"));
    s.Goto(1.5f);
    EXPECT_FLOAT_EQ(a, 10.0f);
    EXPECT_FLOAT_EQ(b, 5.0f);
    EXPECT_TRUE(log.empty()); // a jump runs no callbacks
    // Jumping back across the boundary at 1 has to return B to its start as well as put A half
    // way.
    s.Goto(0.5f);
    EXPECT_FLOAT_EQ(a, 5.0f);
    EXPECT_FLOAT_EQ(b, 0.0f);
    s.Complete();
    EXPECT_FLOAT_EQ(b, 10.0f);
    s.Rewind();
    EXPECT_FLOAT_EQ(a, 0.0f);
    EXPECT_FLOAT_EQ(b, 0.0f);
    // Rewind leaves the sequence paused, so it has to be set playing again before time has an
    // effect.
    s.PlayForward();
    Step(1.25f);
    EXPECT_EQ(log, Strings{"cb"});
    s.PlayBackwards();
    // Position 1.25 - 0.5 = 0.75. A callback fires in either direction, hence the second "cb".
    Step(0.5f); // back past the callback at 1
    EXPECT_FLOAT_EQ(a, 7.5f);
    EXPECT_EQ(log, (Strings{"cb", "cb"}));
}

TEST_F(SequenceTest, BuildingMistakesAreRefused)
{
    // Two kinds of refusal are told apart: invalid_argument for a bad part or time, logic_error
    // for a sequence that can no longer be built on.
    Sequence s = manager.CreateSequence();
    Tweener t = A(1.0f, 1.0f);
    EXPECT_THROW(s.Append(s), std::invalid_argument);
    s.Append(t);
    Sequence other = manager.CreateSequence();
    EXPECT_THROW(other.Append(t), std::invalid_argument); // already nested
    Tweener dead = B(1.0f, 1.0f);
    dead.Kill();
    EXPECT_THROW(other.Append(dead), std::invalid_argument);
    EXPECT_THROW(other.Insert(std::nanf(""), B(1.0f, 1.0f)), std::invalid_argument);
    other.Append(s);
    EXPECT_THROW(s.AppendInterval(1.0f), std::logic_error); // nested now
    Step(0.1f);
    EXPECT_THROW(other.Append(B(1.0f, 1.0f)), std::logic_error); // started
    TweenManager elsewhere;
    Tweener foreign = elsewhere.To<float>([] { return 0.0f; }, [](float) {}, 1.0f, 1.0f);
    EXPECT_THROW(manager.CreateSequence().Append(foreign), std::invalid_argument);
}

TEST_F(SequenceTest, AnimationsMakeTheirTweenOnDemandAndPlayInAViewSequence)
{
    // How a view plays its open animations: each animation's tween, rewound, side by side.
    TweenAnimation first(manager), second(manager), none(manager);
    first.SetMaker([this](TweenManager& m, float d) {
        return m.To<float>([this] { return a; }, [this](float v) { a = v; }, 10.0f, d);
    });
    second.SetMaker([this](TweenManager& m, float d) {
        return m.To<float>([this] { return b; }, [this](float v) { b = v; }, 4.0f, d);
    });
    first.m_Settings.ease = Ease::Linear;
    second.m_Settings.ease = Ease::Linear;
    second.m_Settings.delay = 0.5f;
    second.m_Settings.autoPlay = false;
    Sequence s = manager.CreateSequence();
    for (TweenAnimation* anim : {&first, &second, &none})
    {
        // An animation without a maker gives an invalid handle, which would be refused by Insert.
        Tweener t = anim->CreateTween();
        if (!t.IsValid())
            continue; // nothing to animate
        t.Rewind().SetAutoKill(true).Play();
        s.Insert(0.0f, t);
    }
    s.OnComplete(Note("opened"));
    EXPECT_FALSE(none.HasTween());
    // The second tween ends last: 0.5 delay + 1 s. At time 1 it is therefore half way to 4.
    EXPECT_FLOAT_EQ(s.Duration(), 1.5f);
    Step(1.0f);
    EXPECT_FLOAT_EQ(a, 10.0f);
    EXPECT_FLOAT_EQ(b, 2.0f);
    Step(0.5f);
    EXPECT_EQ(log, Strings{"opened"});
    // The sequence took the tweens with it; the next open makes new ones.
    EXPECT_FALSE(first.HasTween());
    Tweener again = first.CreateTween();
    EXPECT_TRUE(again.IsValid());
    EXPECT_EQ(first.CreateTween(), again); // made once while it lives
    {
        TweenAnimation scoped(manager);
        scoped.SetMaker(
            [](TweenManager& m, float d) { return m.To<float>([] { return 0.0f; }, [](float) {}, 1.0f, d); });
        Tweener t = scoped.CreateTween();
        t.OnKill(Note("scoped kill"));
    }
    EXPECT_EQ(log.back(), "scoped kill"); // destroying the animation kills its tween
}

TEST_F(SequenceTest, ANestedTweenWhoseTargetDiedIsSkippedAndDiesWithItsSequence)
{
    bool alive = true;
    int target = 0;
    int kills = 0;
    Tweener child = A(10.0f, 1.0f).SetTarget(&target, [&] { return alive; }).OnKill([&] { ++kills; });
    Sequence s = manager.CreateSequence().Append(child).Join(B(10.0f, 1.0f));
    Step(0.5f);
    EXPECT_FLOAT_EQ(a, 5.0f);
    alive = false;
    // The liveness check now returns false, so A stays at 5 while the timeline moves on to 0.75.
    Step(0.25f);
    EXPECT_FLOAT_EQ(a, 5.0f); // not touched any more
    EXPECT_FLOAT_EQ(b, 7.5f); // the rest of the sequence goes on
    EXPECT_EQ(kills, 0);
    // Time 1.25 is past the end at 1. Only when the sequence itself dies is the skipped tween
    // killed.
    Step(0.5f);
    EXPECT_FALSE(s.IsValid());
    EXPECT_EQ(kills, 1);
}
