/*
 * Checks the core of the tween engine: start and end values, easing, loops, delays, callbacks,
 * handles, targets and ids, time scales and global operations. The tests create tweens through the
 * manager, or through Float on the fixture's value, advance them with Step and compare the value,
 * the log and the counter of setter calls. Values are worked out from linear easing unless a test
 * is about the ease itself. Many tests hold that a tween dies exactly once, whoever kills it and
 * from whichever callback, and that a handle to it is harmless afterwards.
 */
#include "tests/platform/tween/TweenTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

using namespace TweenEngine;
using Strings = std::vector<std::string>;

namespace
{
// Adds nothing to the fixture; it ties it to gtest, which builds a new object for each test.
class TweenTest : public ::testing::Test, public TweenTesting::Fixture
{
};
} // namespace

TEST_F(TweenTest, RunsFromTheCurrentValueToTheEndAndDiesOnce)
{
    value = 2.0f;
    // Creation does not read the value yet; the tween is uninitialized until its first update.
    // From 2 to 6, a quarter of the time gives 2 + 4 x 0.25 = 3.
    Tweener t = Float(6.0f, 1.0f).SetEase(Ease::Linear).OnKill(Note("kill")).OnComplete(Note("complete"));
    EXPECT_TRUE(t.IsValid());
    EXPECT_FALSE(t.IsInitialized());
    Step(0.25f);
    EXPECT_FLOAT_EQ(value, 3.0f);
    EXPECT_TRUE(t.IsInitialized());
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 5.0f);
    // The total is now 1.25 s. The value stops at the end and does not overshoot to 7.
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 6.0f);
    EXPECT_EQ(log, (Strings{"complete", "kill"}));
    EXPECT_FALSE(t.IsValid());
    EXPECT_FALSE(t.Kill());
    Step(1.0f);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(manager.TotalActiveTweens(), 0);
}

TEST_F(TweenTest, DefaultEaseIsQuadOut)
{
    Tweener t = Float(1.0f, 1.0f);
    EXPECT_EQ(t.GetEase(), Ease::QuadOut);
    // QuadOut at one half is 1 - 0.5 x 0.5 = 0.75.
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 0.75f);
}

TEST_F(TweenTest, IntegerTweenPassesStartFirstAndEndLast)
{
    std::vector<int> seen;
    manager.To<int>([] { return 10; }, [&](int v) { seen.push_back(v); }, 0, 1.0f);
    Step(1.0f / 60.0f, 61);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 10);
    EXPECT_EQ(seen.back(), 0);
    // Reading backwards in ascending order means the values never rise on the way down. Repeats
    // are allowed, as 61 steps share 11 whole numbers.
    EXPECT_TRUE(std::is_sorted(seen.rbegin(), seen.rend()));
    // Halves round away from zero.
    seen.clear();
    // Half way from 0 to 3 is 1.5, which must arrive as 2.
    manager.To<int>([] { return 0; }, [&](int v) { seen.push_back(v); }, 3, 1.0f).SetEase(Ease::Linear);
    Step(0.5f);
    EXPECT_EQ(seen.back(), 2);
}

TEST_F(TweenTest, LoopTypes)
{
    struct Case
    {
        LoopType type;
        float at;
        float expected;
    };
    // Linear 0 -> 10 over 1 s, three loops.
    const Case cases[] = {
        {LoopType::Restart, 0.5f, 5.0f},      {LoopType::Restart, 1.25f, 2.5f},
        {LoopType::Restart, 2.75f, 7.5f},     {LoopType::Restart, 5.0f, 10.0f},
        {LoopType::Yoyo, 0.5f, 5.0f},         {LoopType::Yoyo, 1.25f, 7.5f},
        {LoopType::Yoyo, 2.25f, 2.5f},        {LoopType::Yoyo, 5.0f, 10.0f},
        {LoopType::Incremental, 0.5f, 5.0f},  {LoopType::Incremental, 1.25f, 12.5f},
        {LoopType::Incremental, 2.5f, 25.0f}, {LoopType::Incremental, 5.0f, 30.0f},
    };
    for (const Case& c : cases)
    {
        value = 0.0f;
        int steps = 0;
        // At 1.25 the second loop is a quarter through: Restart gives 2.5, Yoyo 10 - 2.5 = 7.5,
        // Incremental 10 + 2.5 = 12.5. At 5.0 all three loops are over; Yoyo ends at 10 because
        // the loop count is odd.
        Float(10.0f, 1.0f).SetEase(Ease::Linear).SetLoops(3, c.type).OnStepComplete([&] { ++steps; });
        Step(c.at);
        EXPECT_NEAR(value, c.expected, 1e-4) << int(c.type) << " at " << c.at;
        // One update that passes one or more loop ends reports the step once.
        EXPECT_EQ(steps, c.at >= 1.0f ? 1 : 0) << int(c.type) << " at " << c.at;
        // Early samples leave the tween alive, with a reference to steps, which ends with this
        // pass, and with a setter that would disturb the next case.
        manager.KillAll();
    }
}

TEST_F(TweenTest, YoyoTwoLoopsEndsWhereItStarted)
{
    value = 1.0f;
    Float(3.0f, 1.0f).SetEase(Ease::QuadIn).SetLoops(2, LoopType::Yoyo).OnComplete(Note("complete"));
    Step(1.5f);
    EXPECT_FLOAT_EQ(value, 1.0f + 2.0f * 0.25f); // the ease mirrored: QuadIn(0.5) on the way back
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_EQ(log, Strings{"complete"});
}

TEST_F(TweenTest, EndlessLoopsNeverComplete)
{
    Tweener t = Float(1.0f, 0.5f).SetEase(Ease::Linear).SetLoops(-1).OnComplete(Note("complete"));
    // 30 s over loops of 0.5 s make the 60 completed loops checked below.
    Step(0.3f, 100);
    EXPECT_TRUE(t.IsValid());
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(t.Complete()); // no end to jump to
    // With loops included, -1 stands for a length that has no end.
    EXPECT_EQ(t.Duration(true), -1.0f);
    EXPECT_EQ(t.CompletedLoops(), 60);
}

TEST_F(TweenTest, DelayHoldsTheValueAndStartRunsAfterIt)
{
    value = 5.0f;
    Float(10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f).OnStart(Note("start")).OnPlay(Note("play"));
    // During the delay the setter is not called even once, so the value can still be changed by
    // others.
    Step(0.4f);
    EXPECT_EQ(sets, 0);
    EXPECT_TRUE(log.empty());
    // 0.6 - 0.5 leaves 0.1 s of movement: 5 + 5 x 0.1 = 5.5.
    Step(0.2f); // 0.1 past the delay
    EXPECT_EQ(log, (Strings{"start", "play"}));
    EXPECT_NEAR(value, 5.5f, 1e-4);
}

TEST_F(TweenTest, CallbacksRunInOrder)
{
    Float(1.0f, 1.0f)
        .SetLoops(2)
        .OnStart(Note("start"))
        .OnPlay(Note("play"))
        .OnUpdate(Note("update"))
        .OnStepComplete(Note("step"))
        .OnComplete(Note("complete"))
        .OnKill(Note("kill"));
    Step(0.5f);
    // Time 1.5 crosses the first loop end. Within one step the update is reported first, then the
    // loop, and at the last loop also completion and kill.
    Step(1.0f);
    Step(1.0f);
    EXPECT_EQ(log, (Strings{"start", "play", "update", "update", "step", "update", "step", "complete", "kill"}));
}

TEST_F(TweenTest, RelativeAndFrom)
{
    value = 10.0f;
    // The 5 is an offset from the value at the start, so the end is 10 + 5.
    Float(5.0f, 1.0f).SetEase(Ease::Linear).SetRelative();
    Step(1.0f);
    EXPECT_FLOAT_EQ(value, 15.0f);

    value = 10.0f;
    // The given value becomes the start and the current one the end: from 2 to 10, half way is 6.
    Float(2.0f, 1.0f).SetEase(Ease::Linear).From();
    EXPECT_FLOAT_EQ(value, 2.0f); // at once, before any update
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 6.0f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 10.0f);

    value = 10.0f;
    // With true the argument is an offset from the current value, so the tween starts at 10 - 4 =
    // 6.
    Float(-4.0f, 1.0f).SetEase(Ease::Linear).From(true);
    EXPECT_FLOAT_EQ(value, 6.0f);
    Step(1.0f);
    EXPECT_FLOAT_EQ(value, 10.0f);
}

TEST_F(TweenTest, SpeedBasedTakesDistanceOverSpeed)
{
    value = 0.0f;
    // The distance is taken without its sign: 10 / 4 = 2.5 s. It depends on the start value, so
    // the duration is checked after the first update.
    Tweener t = Float(-10.0f, 4.0f).SetEase(Ease::Linear).SetSpeedBased(); // 4 units a second
    Step(1.0f);
    EXPECT_FLOAT_EQ(value, -4.0f);
    EXPECT_FLOAT_EQ(t.Duration(), 2.5f);
    Step(1.5f);
    EXPECT_FLOAT_EQ(value, -10.0f);
    EXPECT_FALSE(t.IsValid());
}

TEST_F(TweenTest, CallbacksMayKillOrCompleteTheirOwnTween)
{
    // Killed from its update: no completion, exactly one kill.
    Tweener a;
    a = Float(1.0f, 1.0f).OnUpdate([&] { a.Kill(); }).OnComplete(Note("a complete")).OnKill(Note("a kill"));
    Step(0.1f);
    Step(0.1f);
    EXPECT_EQ(log, Strings{"a kill"});
    // The setter ran once, ahead of the update callback that killed the tween; the second step no
    // longer reached it.
    EXPECT_EQ(sets, 1);

    // Completed from its update: completion and kill once each, value at the end.
    log.clear();
    Tweener b;
    // Complete is called at 0.1 s, inside the update, and must bring the value straight to 7.
    b = Float(7.0f, 1.0f).OnUpdate([&] { b.Complete(); }).OnComplete(Note("b complete")).OnKill(Note("b kill"));
    Step(0.1f);
    EXPECT_FLOAT_EQ(value, 7.0f);
    EXPECT_EQ(log, (Strings{"b complete", "b kill"}));

    // Killed with completion from its kill-causing completion callback: still one death.
    log.clear();
    Tweener c;
    // The tween is already completing when Kill(true) asks for completion again. A second run of
    // the callback would recurse without end.
    c = Float(1.0f, 0.2f).OnComplete([&] { c.Kill(true); }).OnKill(Note("c kill"));
    Step(0.5f);
    EXPECT_EQ(log, Strings{"c kill"});

    // Restarted from its completion: not killed, runs again.
    log.clear();
    int restarts = 0;
    Tweener d;
    // The first two completions restart the tween, the third does not, and only then may auto-kill
    // act.
    d = Float(1.0f, 0.5f).SetEase(Ease::Linear).OnComplete([&] {
        if (++restarts < 3)
            d.Restart();
    });
    d.OnKill(Note("d kill"));
    value = 0.0f;
    Step(0.5f);
    EXPECT_TRUE(d.IsValid());
    Step(0.25f);
    EXPECT_NEAR(value, 0.5f, 1e-5);
    // The first of these four steps ends the second run, the third ends the last one and kills the
    // tween, and the fourth finds nothing to do.
    Step(0.25f, 4);
    EXPECT_EQ(restarts, 3);
    EXPECT_EQ(log, Strings{"d kill"});
}

TEST_F(TweenTest, KillAnotherTweenFromACallbackDuringTheUpdate)
{
    float other = 0.0f;
    Tweener victim = manager.To<float>([&] { return other; }, [&](float v) { other = v; }, 1.0f, 1.0f);
    victim.OnKill(Note("victim kill"));
    // The callback runs in both updates and makes a new tween each time. By the end only the first
    // of those has had an update, so "new set" appears once.
    Float(1.0f, 1.0f).OnUpdate([&] {
        victim.Kill();
        // And make a new one, which starts at the next update.
        manager.To<float>([] { return 0.0f; }, [this](float) { log.push_back("new set"); }, 1.0f, 1.0f);
    });
    Step(0.1f);
    EXPECT_EQ(log, Strings{"victim kill"});
    Step(0.1f);
    EXPECT_EQ(log, (Strings{"victim kill", "new set"}));
}

TEST_F(TweenTest, StaleHandlesControlNothing)
{
    Tweener first = Float(1.0f, 1.0f);
    first.Kill();
    Step(0.0f); // the storage goes back to the pool
    size_t allocated = manager.AllocatedCount();
    float other = 0.0f;
    Tweener second = manager.To<float>([&] { return other; }, [&](float v) { other = v; }, 1.0f, 1.0f);
    EXPECT_EQ(manager.AllocatedCount(), allocated); // reused
    // Both handles name the same slot, so the slot number alone cannot decide whether a handle is
    // still valid.
    EXPECT_EQ(second.Slot(), first.Slot());
    EXPECT_FALSE(first.IsValid());
    EXPECT_TRUE(second.IsValid());
    // Setters on a stale handle do nothing but can still be chained. Were they to act on the slot,
    // the second tween would be paused and given five loops.
    first.Pause().SetLoops(5).OnComplete(Note("stale"));
    EXPECT_FALSE(first.Kill());
    EXPECT_FALSE(first.Complete());
    EXPECT_TRUE(second.IsPlaying());
    EXPECT_EQ(second.Loops(), 1);
    Step(2.0f);
    EXPECT_FLOAT_EQ(other, 1.0f);
    EXPECT_TRUE(log.empty());
}

TEST_F(TweenTest, TargetsAndIds)
{
    int targetA = 0, targetB = 0;
    Float(1.0f, 1.0f).SetTarget(&targetA).OnKill(Note("a1"));
    Float(1.0f, 1.0f).SetTarget(&targetA).SetId(5).OnKill(Note("a2"));
    Float(1.0f, 1.0f).SetTarget(&targetB).SetId("label").OnKill(Note("b"));
    EXPECT_TRUE(manager.IsTweening(&targetA));
    // The result counts tweens whose state changed, which is why the same call returns 0 a few
    // lines later.
    EXPECT_EQ(manager.Pause(&targetA), 2);
    EXPECT_TRUE(manager.IsTweening(&targetA));
    // With true the question is narrowed to tweens that are playing; paused ones no longer count.
    EXPECT_FALSE(manager.IsTweening(&targetA, true));
    EXPECT_EQ(manager.Pause(&targetA), 0); // already paused
    EXPECT_EQ(manager.TotalPlayingTweens(), 1);
    // Target and id must both match, so of the two paused tweens only the one with id 5 plays.
    EXPECT_EQ(manager.Play(&targetA, 5), 1);
    EXPECT_EQ(manager.Kill(5.0), 1); // the same number as 5
    EXPECT_EQ(log, Strings{"a2"});
    // A text id matches by its characters: a std::string finds the tween labelled with a literal.
    EXPECT_EQ(manager.Kill(std::string("label")), 1);
    EXPECT_EQ(manager.Kill(&targetB), 0);
    EXPECT_EQ(manager.Kill(&targetA), 1);
    EXPECT_FALSE(manager.IsTweening(&targetA));
    EXPECT_EQ(log, (Strings{"a2", "b", "a1"}));
}

TEST_F(TweenTest, CompleteAndKillByTarget)
{
    int target = 0;
    value = 0.0f;
    Float(9.0f, 1.0f).SetTarget(&target).OnComplete(Note("complete"));
    Float(3.0f, 1.0f).SetLoops(-1).SetTarget(&target);
    // Both tweens write the same value, but the endless one has not been updated, so the 9 comes
    // from the completed tween, which then dies.
    EXPECT_EQ(manager.Complete(&target), 1); // the endless one has no end
    EXPECT_FLOAT_EQ(value, 9.0f);
    EXPECT_EQ(log, Strings{"complete"});
    // The list names targets to spare. The endless tween is the last one left and has that target,
    // so nothing is killed.
    EXPECT_EQ(manager.KillAll(false, std::vector<TweenId>{TweenId(&target)}), 0);
    // Asking for completion does not protect an endless tween: it has no end to jump to, but is
    // killed all the same.
    EXPECT_EQ(manager.Kill(&target, true), 1);
}

TEST_F(TweenTest, DeadTargetKillsTheTweenWithoutTouchingIt)
{
    auto alive = std::make_shared<bool>(true);
    int target = 0;
    Float(1.0f, 1.0f).SetTarget(&target, [alive] { return *alive; }).OnKill(Note("kill")).OnUpdate(Note("update"));
    Step(0.1f);
    int setsBefore = sets;
    *alive = false;
    // The target is checked before the setter and the update callback, so neither runs again,
    // while the kill callback still does.
    Step(0.1f);
    EXPECT_EQ(sets, setsBefore);
    EXPECT_EQ(log, (Strings{"update", "kill"}));
    EXPECT_FALSE(manager.IsTweening(&target));
    Step(0.1f);
    EXPECT_EQ(log.size(), 2u);

    // A paused tween of a dead target dies too, and one that never started reads nothing.
    log.clear();
    *alive = true;
    int reads = 0;
    // The getter counts its calls. It must stay at 0, because reading the start value would touch
    // the dead target.
    Tweener paused = manager.To<float>([&] { return float(++reads); }, [](float) {}, 1.0f, 1.0f);
    paused.SetTarget(&target, [alive] { return *alive; }).OnKill(Note("paused kill")).Pause();
    *alive = false;
    Step(0.1f);
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(log, Strings{"paused kill"});
}

TEST_F(TweenTest, TimeScalesAndIndependentUpdates)
{
    float a = 0.0f, b = 0.0f, c = 0.0f;
    // These tweens move 1 unit a second, so the values read as seconds of each tween's own time.
    manager.To<float>([&] { return a; }, [&](float v) { a = v; }, 10.0f, 10.0f).SetEase(Ease::Linear);
    manager.To<float>([&] { return b; }, [&](float v) { b = v; }, 10.0f, 10.0f).SetEase(Ease::Linear).SetUpdate(true);
    manager.To<float>([&] { return c; }, [&](float v) { c = v; }, 10.0f, 10.0f)
        .SetEase(Ease::Linear)
        .SetTimeScale(2.0f);
    // The game is paused (scaled delta 0) while real time runs.
    manager.Update(UpdateType::Normal, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(a, 0.0f);
    EXPECT_FLOAT_EQ(b, 1.0f);
    EXPECT_FLOAT_EQ(c, 0.0f);
    // The manager's scale also applies to the independent tween: b gains 1 x 0.5. For c the two
    // scales multiply: 1 x 0.5 x 2 = 1.
    manager.SetTimeScale(0.5f);
    manager.Update(UpdateType::Normal, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_FLOAT_EQ(b, 1.5f);
    EXPECT_FLOAT_EQ(c, 1.0f);
    EXPECT_THROW(manager.SetTimeScale(std::nanf("")), std::invalid_argument);
}

TEST_F(TweenTest, UpdateTypesAdvanceOnlyInTheirOwnUpdate)
{
    float late = 0.0f, fixed = 0.0f, manual = 0.0f;
    manager.To<float>([&] { return late; }, [&](float v) { late = v; }, 1.0f, 1.0f).SetUpdate(UpdateType::Late);
    manager.To<float>([&] { return fixed; }, [&](float v) { fixed = v; }, 1.0f, 1.0f).SetUpdate(UpdateType::Fixed);
    manager.To<float>([&] { return manual; }, [&](float v) { manual = v; }, 1.0f, 1.0f).SetUpdate(UpdateType::Manual);
    // Step drives the Normal update, so the three tweens registered for other updates must not
    // move.
    Step(2.0f);
    EXPECT_EQ(late + fixed + manual, 0.0f);
    manager.Update(UpdateType::Late, 2.0f, 2.0f);
    EXPECT_EQ(late, 1.0f);
    manager.Update(UpdateType::Fixed, 2.0f, 2.0f);
    EXPECT_EQ(fixed, 1.0f);
    EXPECT_EQ(manual, 0.0f);
    manager.ManualUpdate(2.0f, 2.0f);
    EXPECT_EQ(manual, 1.0f);
}

TEST_F(TweenTest, AVeryLongFrame)
{
    value = 0.0f;
    int steps = 0;
    Float(4.0f, 1.0f)
        .SetDelay(2.0f)
        .SetLoops(3, LoopType::Yoyo)
        .OnStart(Note("start"))
        .OnStepComplete([&] { ++steps; })
        .OnComplete(Note("complete"))
        .OnKill(Note("kill"));
    // Delay and loops take 2 + 3 = 5 s, all passed at once. Three Yoyo loops end at the far side,
    // so the value is 4.
    Step(1e6f);
    EXPECT_FLOAT_EQ(value, 4.0f);
    EXPECT_EQ(log, (Strings{"start", "complete", "kill"}));
    EXPECT_EQ(steps, 1); // several loop ends passed in one update report once

    // An endless tween stays in range however long the frame.
    float endless = 0.0f;
    Tweener e = manager.To<float>([&] { return endless; }, [&](float v) { endless = v; }, 1.0f, 0.3f);
    e.SetLoops(-1, LoopType::Yoyo);
    // About a hundred million loops pass in this step, and the next delta is infinite. Either
    // could turn the position into NaN or push it out of range; the short step after them shows
    // that the tween still works.
    Step(3e7f);
    Step(std::numeric_limits<float>::infinity());
    Step(0.01f);
    EXPECT_TRUE(std::isfinite(endless));
    EXPECT_GE(endless, 0.0f);
    EXPECT_LE(endless, 1.0f);
    EXPECT_TRUE(e.IsPlaying());
}

TEST_F(TweenTest, PlayControls)
{
    value = 0.0f;
    Tweener t =
        Float(10.0f, 1.0f).SetEase(Ease::Linear).SetAutoKill(false).OnRewind(Note("rewind")).OnPause(Note("pause"));
    Step(0.5f);
    t.Pause();
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 5.0f);
    EXPECT_FALSE(t.IsPlaying());
    t.TogglePause();
    Step(0.25f);
    EXPECT_FLOAT_EQ(value, 7.5f);
    t.PlayBackwards();
    EXPECT_TRUE(t.IsBackwards());
    // Backwards, half a second takes the linear value from 7.5 to 2.5.
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 2.5f);
    Step(1.0f); // reaches the start playing backwards: stops there
    EXPECT_FLOAT_EQ(value, 0.0f);
    EXPECT_FALSE(t.IsPlaying());
    // Stopping at the start while playing backwards reports a rewind, not a pause; the single
    // "pause" comes from the explicit call.
    EXPECT_EQ(log, (Strings{"pause", "rewind"}));
    t.PlayForward();
    Step(2.0f);
    EXPECT_TRUE(t.IsComplete());
    EXPECT_TRUE(t.IsValid()); // no auto-kill
    // Goto pauses at the new position unless its second argument is true. The later jump to 0.6
    // therefore goes on to 0.7 and the value 7.
    EXPECT_TRUE(t.Goto(0.3f));
    EXPECT_FLOAT_EQ(value, 3.0f);
    EXPECT_FALSE(t.IsPlaying());
    t.Goto(0.6f, true);
    Step(0.1f);
    EXPECT_FLOAT_EQ(value, 7.0f);
    t.Rewind();
    EXPECT_FLOAT_EQ(value, 0.0f);
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_EQ(log.back(), "rewind");
    t.Restart();
    Step(0.2f);
    EXPECT_FLOAT_EQ(value, 2.0f);
    // Flip reverses the direction from where the tween stands: 2 - 1 = 1.
    t.Flip();
    Step(0.1f);
    EXPECT_FLOAT_EQ(value, 1.0f);
}

TEST_F(TweenTest, SmoothRewindPlaysBackOneLoop)
{
    value = 0.0f;
    Tweener t = Float(10.0f, 1.0f).SetEase(Ease::Linear).SetLoops(4, LoopType::Yoyo).SetAutoKill(false);
    Step(1.25f); // second loop, coming back: 7.5
    EXPECT_FLOAT_EQ(value, 7.5f);
    // Only the current loop is played back: from 7.5 to 0 takes 0.75 s, not the 1.25 s that have
    // passed. The second step overshoots and the value stays at 0.
    t.SmoothRewind();
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 2.5f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 0.0f);
    EXPECT_FALSE(t.IsPlaying());
}

TEST_F(TweenTest, RestartKeepsOrChangesTheDelay)
{
    value = 0.0f;
    Tweener t = Float(1.0f, 1.0f).SetEase(Ease::Linear).SetDelay(1.0f).SetAutoKill(false);
    Step(1.5f);
    EXPECT_FLOAT_EQ(value, 0.5f);
    // An id that was never set must match nothing; if it matched other unset ids, this call would
    // restart unrelated tweens.
    EXPECT_EQ(manager.Restart(t.Id()), 0); // no id set: matches nothing
    int target = 0;
    t.SetTarget(&target);
    EXPECT_EQ(manager.Restart(&target), 1); // delay included and unchanged
    EXPECT_FLOAT_EQ(value, 0.0f);
    Step(0.9f);
    EXPECT_FLOAT_EQ(value, 0.0f);
    EXPECT_FLOAT_EQ(t.Delay(), 1.0f);
    // The second argument replaces the delay: 0.5 - 0.25 leaves 0.25 s of movement.
    t.Restart(true, 0.25f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 0.25f);
    // With false the delay is left out, so half a second is half the way.
    t.Restart(false);
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 0.5f);
}

TEST_F(TweenTest, NonsenseArguments)
{
    EXPECT_THROW(Float(1.0f, std::nanf("")), std::invalid_argument);
    EXPECT_THROW(Float(1.0f, std::numeric_limits<float>::infinity()), std::invalid_argument);
    EXPECT_THROW(manager.To<float>(
                     nullptr, [](float) {}, 1.0f, 1.0f),
                 std::invalid_argument);
    EXPECT_THROW(manager.To<float>([] { return 0.0f; }, nullptr, 1.0f, 1.0f), std::invalid_argument);
    Tweener t = Float(1.0f, -5.0f); // counts as 0: done at the first update
    // The rejected calls from here on leave the tween usable, since it still finishes normally at
    // the end of the test.
    EXPECT_THROW(t.SetEase(static_cast<Ease>(0)), std::invalid_argument);
    EXPECT_THROW(t.SetEase(static_cast<Ease>(99)), std::invalid_argument);
    EXPECT_THROW(t.SetDelay(std::nanf("")), std::invalid_argument);
    EXPECT_THROW(t.SetLoops(2, static_cast<LoopType>(7)), std::invalid_argument);
    EXPECT_THROW(t.SetUpdate(static_cast<UpdateType>(9)), std::invalid_argument);
    EXPECT_THROW(manager.Update(static_cast<UpdateType>(-1), 0.1f, 0.1f), std::invalid_argument);
    // Negative numbers are raised to 0, whereas NaN is refused with an exception.
    t.SetDelay(-3.0f).SetTimeScale(-2.0f);
    EXPECT_EQ(t.Delay(), 0.0f);
    EXPECT_EQ(t.TimeScale(), 0.0f);
    t.SetTimeScale(1.0f);
    // With a duration of 0, no elapsed time is needed to finish.
    Step(-1.0f); // a negative delta counts as 0
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_FALSE(t.IsValid());
}

TEST_F(TweenTest, ClearKillsEverythingOnceAndCanFreeThePool)
{
    for (int i = 0; i < 5; ++i)
        Float(1.0f, 1.0f).OnKill(Note("kill"));
    Step(0.1f);
    EXPECT_EQ(manager.Clear(), 5);
    EXPECT_EQ(log.size(), 5u);
    // The storage of killed tweens is in the pool once another update has run.
    Step(0.1f);
    EXPECT_EQ(manager.PooledCount(), 5u);
    Tweener t = Float(1.0f, 1.0f);
    // With true the storage is freed as well, without waiting for an update, so the allocated
    // count drops to 0 at once.
    EXPECT_EQ(manager.Clear(true), 1);
    EXPECT_EQ(manager.AllocatedCount(), 0u);
    EXPECT_FALSE(t.IsValid());
    // A handle to freed storage is still just invalid, also once the slot is used again.
    Tweener u = Float(1.0f, 1.0f);
    EXPECT_EQ(u.Slot(), t.Slot());
    EXPECT_FALSE(t.IsValid());
    EXPECT_TRUE(u.IsValid());
}

TEST_F(TweenTest, CallbackExceptionsAreLoggedAndTheEngineGoesOn)
{
    int kills = 0;
    Float(1.0f, 0.5f).OnUpdate([] { throw std::runtime_error("boom"); }).OnKill([&] { ++kills; });
    Step(0.25f);
    // The exception from the update callback did not stop the tween: at 0.75 s it is past its 0.5
    // s and has reached its end.
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_EQ(kills, 1);
    // A setter that throws ends its tween.
    Tweener bad = manager.To<float>([] { return 0.0f; }, [](float) { throw std::runtime_error("gone"); }, 1.0f, 1.0f);
    bad.OnKill([&] { ++kills; });
    // Unlike a failing callback, a failing setter is fatal to the tween, but its kill callback
    // still runs, which brings the count to 2.
    Step(0.1f);
    EXPECT_FALSE(bad.IsValid());
    EXPECT_EQ(kills, 2);
}

TEST_F(TweenTest, GlobalOperationsMayNestThroughCallbacks)
{
    // Each kill starts another global operation, which itself kills and recurses.
    int targets[6] = {};
    for (int i = 0; i < 6; ++i)
    {
        // Killing tween i kills i + 1 from within the callback, so one outer call descends through
        // six levels while the manager is still walking its tweens.
        Float(1.0f, 1.0f).SetTarget(&targets[i]).OnKill([this, &targets, i] {
            log.push_back("kill " + std::to_string(i));
            if (i + 1 < 6)
                manager.Kill(&targets[i + 1]);
        });
    }
    EXPECT_EQ(manager.KillAll(), 1); // the first; the others died inside its kill callback
    // Six entries for six tweens: none died twice, although the outer operation meets those
    // already killed inside the first callback.
    EXPECT_EQ(log.size(), 6u);
    EXPECT_EQ(manager.TotalActiveTweens(), 0);
}

TEST_F(TweenTest, GlobalOperationsOverAllTweensReportWhatChanged)
{
    float x = 0.0f, y = 0.0f;
    Tweener a = manager.To<float>([&] { return x; }, [&](float v) { x = v; }, 10.0f, 1.0f).SetEase(Ease::Linear);
    Tweener b = manager.To<float>([&] { return y; }, [&](float v) { y = v; }, 10.0f, 1.0f).SetEase(Ease::Linear);
    // With auto-kill off, both tweens survive being completed and can be rewound and restarted
    // below.
    a.SetAutoKill(false);
    b.SetAutoKill(false);
    Step(0.5f);
    EXPECT_EQ(manager.PauseAll(), 2);
    EXPECT_EQ(manager.PauseAll(), 0);
    EXPECT_EQ(manager.TotalPlayingTweens(), 0);
    EXPECT_EQ(manager.TogglePauseAll(), 2);
    EXPECT_EQ(manager.TotalPlayingTweens(), 2);
    EXPECT_EQ(manager.PlayAll(), 0); // already playing
    EXPECT_EQ(manager.PlayBackwardsAll(), 2);
    EXPECT_TRUE(a.IsBackwards() && b.IsBackwards());
    EXPECT_EQ(manager.PlayForwardAll(), 2);
    EXPECT_FALSE(a.IsBackwards());
    EXPECT_EQ(manager.FlipAll(), 2);
    EXPECT_TRUE(b.IsBackwards());
    // The jump also pauses both tweens: 0.25 of the way to 10 is 2.5.
    EXPECT_EQ(manager.GotoAll(0.25f), 2);
    EXPECT_FLOAT_EQ(x, 2.5f);
    EXPECT_FALSE(a.IsPlaying());
    EXPECT_EQ(manager.CompleteAll(), 2);
    EXPECT_FLOAT_EQ(y, 10.0f);
    // Tweens already at their end are not counted again.
    EXPECT_EQ(manager.CompleteAll(), 0);
    EXPECT_EQ(manager.SmoothRewindAll(), 2);
    // Going back from 10 takes one second, so after half of it the value is 5.
    Step(0.5f);
    EXPECT_FLOAT_EQ(x, 5.0f);
    EXPECT_EQ(manager.RewindAll(), 2);
    EXPECT_FLOAT_EQ(x, 0.0f);
    EXPECT_EQ(manager.RestartAll(), 2);
    Step(0.5f);
    EXPECT_FLOAT_EQ(y, 5.0f);
    EXPECT_EQ(manager.TweensOf(TweenId(a.Target())).size(), 0u); // no target set: nothing found
    // With true each tween jumps to its end before it dies, so x goes from 5 to 10.
    EXPECT_EQ(manager.KillAll(true), 2);
    EXPECT_FLOAT_EQ(x, 10.0f);
}
