/*
 * Checks the scheduler that runs actions every frame, after a delay or at intervals, on scaled
 * game time or unscaled real time. Each test schedules actions, moves the clock with Frame, which
 * advances time and then runs one scheduler pass, and compares what ran and when. A pass goes
 * through the per-frame queue, then the heap of scaled tasks, then the heap of unscaled ones. The
 * tests also cover ids and their reuse, removal from inside a running action, exceptions, long run
 * times and the return of task objects to their pool.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "orvia/core/Scheduler.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "tests/core/SchedulerFixture.h"

namespace
{

using Orvia::Scheduler;
using Orvia::SchedulerTestAccess;
using Orvia::Testing::SchedulerFixture;

class SchedulerTest : public SchedulerFixture
{
};

TEST_F(SchedulerTest, OverloadsRunOnTheFramesTheirParametersGive)
{
    // Frames of 0.25 s real time at time scale 0.5: scaled time moves 0.125 per frame.
    struct Case
    {
        const char* name;
        std::function<int(const Engine::Action&)> schedule;
        std::vector<int> frames;
    };
    const std::vector<int> everyFrame = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A time divided by the step gives the frame: a 1 s timeout runs on frame 8 scaled (1 / 0.125)
    // and on frame 4 unscaled (1 / 0.25). A delay comes before the first period, so 0.25 + 0.5 =
    // 0.75 s is frame 6, and the next run is 0.5 s later on frame 10. A repeat count of 0 or less
    // means no limit. The argument types pick the overload: true after the interval selects real
    // time, an int there is a repeat count.
    const Case cases[] = {
        {"Update(f)", [](auto& f) { return Scheduler::Update(f); }, everyFrame},
        {"Update(f, 3)", [](auto& f) { return Scheduler::Update(f, 3); }, {1, 2, 3}},
        {"Update(f, -2)", [](auto& f) { return Scheduler::Update(f, -2); }, everyFrame},
        {"Timeout(f)", [](auto& f) { return Scheduler::Timeout(f); }, {1}},
        {"Timeout(f, 1)", [](auto& f) { return Scheduler::Timeout(f, 1); }, {8}},
        {"Timeout(f, 1, true)", [](auto& f) { return Scheduler::Timeout(f, 1, true); }, {4}},
        {"Timeout(f, -1)", [](auto& f) { return Scheduler::Timeout(f, -1); }, {1}},
        {"Timeout(f, NaN)", [nan](auto& f) { return Scheduler::Timeout(f, nan); }, {1}},
        {"Interval(f, 0.5)", [](auto& f) { return Scheduler::Interval(f, 0.5f); }, {4, 8, 12, 16, 20}},
        {"Interval(f, 0.5, true)",
         [](auto& f) { return Scheduler::Interval(f, 0.5f, true); },
         {2, 4, 6, 8, 10, 12, 14, 16, 18, 20}},
        {"Interval(f, 0.5, 2)", [](auto& f) { return Scheduler::Interval(f, 0.5f, 2); }, {4, 8}},
        {"Interval(f, 0.5, 2, true)", [](auto& f) { return Scheduler::Interval(f, 0.5f, 2, true); }, {2, 4}},
        {"Interval(f, 0.5, 2, 0.25)", [](auto& f) { return Scheduler::Interval(f, 0.5f, 2, 0.25f); }, {6, 10}},
        {"Interval(f, 0.5, 2, 0.25, true)",
         [](auto& f) { return Scheduler::Interval(f, 0.5f, 2, 0.25f, true); },
         {3, 5}},
        // Waits 2 s of game time, then runs on three successive frames.
        {"Interval(f, 0, 3, 2)", [](auto& f) { return Scheduler::Interval(f, 0, 3, 2); }, {16, 17, 18}},
        {"Interval(f, 0, 0, 2, true)",
         [](auto& f) { return Scheduler::Interval(f, 0, 0, 2, true); },
         {8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
        // A negative or undefined interval counts as 0: a per-frame task.
        {"Interval(f, -1)", [](auto& f) { return Scheduler::Interval(f, -1); }, everyFrame},
        {"Interval(f, NaN, 2)", [nan](auto& f) { return Scheduler::Interval(f, nan, 2); }, {1, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Tasks of the previous case hold references to that iteration's locals, so they must go
        // before another frame runs.
        Scheduler::RemoveAll();
        Engine::Time::Reset();
        Engine::Time::SetTimeScale(0.5f);
        std::vector<int> frames;
        // Declared outside the loop below because the action captures it by reference and records
        // its current value.
        int frame = 0;
        Engine::Action f = [&] { frames.push_back(frame); };
        EXPECT_NE(c.schedule(f), 0);
        for (frame = 1; frame <= 20; ++frame)
            Frame(0.25);
        EXPECT_EQ(frames, c.frames);
    }
}

TEST_F(SchedulerTest, SchedulingAnActionThatIsScheduledReturnsItsTaskUnchanged)
{
    int runs = 0;
    Engine::Action f = [&runs] { ++runs; };
    int id = Scheduler::Timeout(f);
    EXPECT_EQ(Scheduler::Timeout(f), id);
    EXPECT_EQ(Scheduler::Interval(f, 0.01f), id); // new parameters are ignored
    EXPECT_EQ(Scheduler::GetTaskCount(), 1u);
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(Scheduler::GetTaskCount(), 0u);

    // A member function on one object is one action, however often it is bound.
    struct Counter
    {
        int runs = 0;
        void Tick() { ++runs; }
    } counter;
    // Each call builds a separate Action from the same object and member function; these compare
    // equal, so the second Update finds the first one's task.
    int memberId = Scheduler::Update(Engine::Action::Member(&counter, &Counter::Tick));
    EXPECT_EQ(Scheduler::Update(Engine::Action::Member(&counter, &Counter::Tick)), memberId);
    EXPECT_TRUE(Scheduler::Remove(Engine::Action::Member(&counter, &Counter::Tick)));
}

TEST_F(SchedulerTest, EmptyActionIsRefused)
{
    // Scheduling an empty action throws, whereas removing one just reports false.
    EXPECT_THROW(Scheduler::Timeout(Engine::Action()), std::invalid_argument);
    EXPECT_FALSE(Scheduler::Remove(Engine::Action()));
    EXPECT_EQ(Scheduler::GetTaskCount(), 0u);
}

TEST_F(SchedulerTest, IdsAreNeverZeroNorThoseOfLiveTasks)
{
    SchedulerTestAccess::SetUniqueId(0);
    Engine::Action a = [] {}, b = [] {}, c = [] {}, d = [] {};
    EXPECT_EQ(Scheduler::Update(a), 1); // the first id
    // The value set is the last id used, so the next task gets the one after it, here INT_MAX.
    SchedulerTestAccess::SetUniqueId(INT_MAX - 1);
    EXPECT_EQ(Scheduler::Timeout(b, 5), INT_MAX);
    EXPECT_EQ(Scheduler::Timeout(c, 5), 2); // wraps past 0 and past the live task 1
    // Remove takes the id by reference to zero it, so it needs a variable and not the literal 2.
    int removed = 2;
    EXPECT_TRUE(Scheduler::Remove(removed));
    // The next candidate is 2, whose task was removed just above. The id is free at once, without
    // a frame in between.
    SchedulerTestAccess::SetUniqueId(1);
    EXPECT_EQ(Scheduler::Timeout(d), 2); // the id of a task that is gone may come back
}

TEST_F(SchedulerTest, IntervalCatchesUpThePeriodsMissedInALongFrame)
{
    std::vector<double> runTimes;
    int id = Scheduler::Interval([&] { runTimes.push_back(Engine::Time::GetTime()); }, 0.1f);
    Frame(0.12); // runs once, at T = 0.1
    ASSERT_EQ(runTimes.size(), 1u);
    Frame(0.53); // game time T + 0.55: due at T + 0.1 ... T + 0.5
    // The clock stands at 0.65, so the runs due at 0.2, 0.3, 0.4, 0.5 and 0.6 all happen in this
    // one pass, on top of the first.
    EXPECT_EQ(runTimes.size(), 6u);
    Frame(0.03); // 0.68: nothing due before 0.7
    EXPECT_EQ(runTimes.size(), 6u);
    // The clock reaches 0.71 and passes the run due at 0.7.
    Frame(0.03);
    EXPECT_EQ(runTimes.size(), 7u);
    EXPECT_TRUE(Scheduler::Remove(id));
}

TEST_F(SchedulerTest, PassRunsQueueThenScaledThenUnscaledTasksInDueOrder)
{
    std::vector<std::string> order;
    auto mark = [&order](std::string name) { return Engine::Action([&order, name] { order.push_back(name); }); };
    // Scheduled first and due early, yet expected last: the unscaled heap is run only after the
    // scaled one, whatever the due times.
    Scheduler::Timeout(mark("unscaled 0.5"), 0.5f, true);
    Scheduler::Timeout(mark("scaled 1 first"), 1);
    Scheduler::Timeout(mark("scaled 1 second"), 1);
    Scheduler::Timeout(mark("scaled 0.5"), 0.5f);
    Scheduler::Timeout(mark("next frame"));
    Scheduler::Timeout(mark("scaled 1 third"), 1);
    Frame(1.0);
    // The three tasks due at 1 s keep the order they were scheduled in, although 0.5 s was
    // scheduled between them.
    EXPECT_EQ(order, (std::vector<std::string>{"next frame", "scaled 0.5", "scaled 1 first", "scaled 1 second",
                                               "scaled 1 third", "unscaled 0.5"}));
}

TEST_F(SchedulerTest, OneShotThatSchedulesItselfAgainGetsANewId)
{
    std::vector<int> ids;
    Engine::Action self;
    int runs = 0;
    self = [&] {
        ++runs;
        // While this action runs, its finished one-shot no longer counts as scheduled. If it did,
        // Timeout would return the old id and add no task. The first call and two from inside make
        // three ids.
        if (runs < 3)
            ids.push_back(Scheduler::Timeout(self));
    };
    ids.push_back(Scheduler::Timeout(self));
    Frame();
    EXPECT_EQ(runs, 1); // the new task waits for the next frame
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(runs, 3);
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_LT(ids[0], ids[1]);
    EXPECT_LT(ids[1], ids[2]);
    EXPECT_EQ(Scheduler::GetTaskCount(), 0u);
    self = nullptr; // drop the self-reference
}

TEST_F(SchedulerTest, RemovedTasksNeverRunAgain)
{
    struct Case
    {
        const char* name;
        std::function<int(const Engine::Action&)> schedule;
    };
    const Case cases[] = {
        {"per-frame", [](auto& f) { return Scheduler::Update(f); }},
        {"scaled", [](auto& f) { return Scheduler::Interval(f, 0.01f); }},
        {"unscaled", [](auto& f) { return Scheduler::Interval(f, 0.01f, true); }},
        {"delayed per-frame", [](auto& f) { return Scheduler::Interval(f, 0, 0, 0.01f); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both ways of removal are tried on a fresh task, after it has shown that it runs.
        for (bool byId : {true, false})
        {
            int runs = 0;
            Engine::Action f = [&runs] { ++runs; };
            int id = c.schedule(f);
            Frame(0.02);
            Frame(0.02);
            // Only a lower bound, because the number differs by kind: a 0.01 s interval runs more
            // than once in a 0.02 s frame, a per-frame task once.
            ASSERT_GE(runs, 1);
            int before = runs;
            if (byId)
            {
                EXPECT_TRUE(Scheduler::Remove(id));
                EXPECT_EQ(id, 0);
                EXPECT_FALSE(Scheduler::Remove(id));
                int stale = before; // any id without a live task
                EXPECT_FALSE(Scheduler::Remove(stale));
                // A failed removal leaves the caller's id as it was; only a successful one sets it
                // to 0.
                EXPECT_EQ(stale, before);
            }
            else
            {
                EXPECT_TRUE(Scheduler::Remove(f));
                EXPECT_FALSE(Scheduler::Remove(f));
            }
            for (int i = 0; i < 5; ++i)
                Frame(0.02);
            EXPECT_EQ(runs, before);
            EXPECT_EQ(Scheduler::GetTaskCount(), 0u);
        }
    }
}

TEST_F(SchedulerTest, RemoveAllFromInsideATaskLetsLaterSchedulingSurvive)
{
    struct Case
    {
        const char* name;
        std::function<void(const Engine::Action&)> schedule;
    };
    const Case cases[] = {
        {"from the per-frame queue", [](auto& f) { Scheduler::Update(f); }},
        {"from the scaled heap", [](auto& f) { Scheduler::Interval(f, 0.5f); }},
        {"from the unscaled heap", [](auto& f) { Scheduler::Interval(f, 0.5f, true); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scheduler::RemoveAll();
        std::vector<std::string> order;
        auto mark = [&order](std::string name) { return Engine::Action([&order, name] { order.push_back(name); }); };
        Engine::Action before = mark("before");
        Engine::Action after = mark("after");
        Engine::Action later = mark("later");
        // Clears everything, then schedules two new tasks from inside the running one. Those two
        // must survive, while the tasks that were waiting must not.
        Engine::Action resetter = [&] {
            order.push_back("reset");
            Scheduler::RemoveAll();
            Scheduler::Timeout(after);
            Scheduler::Timeout(later, 0.25f);
        };
        // Tasks that are due with the resetter, before and after it, all lose out.
        Scheduler::Update(mark("early per-frame"));
        // Its place matters: it comes after the early per-frame task but before the other tasks of
        // its own kind, which would run after it in the same pass.
        c.schedule(resetter);
        Scheduler::Update(before);
        Scheduler::Interval(mark("heap, same time"), 0.5f);
        Scheduler::Interval(mark("unscaled, same time"), 0.5f, true);
        // With steps of 0.25 s, the 0.5 s intervals come due in the second frame. The per-frame
        // tasks therefore run twice before a resetter in a heap, and the remaining frames would
        // show any task that wrongly survived.
        Frame(0.25);
        Frame(0.25);
        Frame(0.25);
        Frame(0.25);
        std::vector<std::string> expected;
        // In the scaled case the reset comes before "heap, same time", scheduled later for the
        // same moment, so that one does not run. In the unscaled case the scaled heap has already
        // been run, so it does, and only "unscaled, same time" is lost.
        if (std::string(c.name) == "from the per-frame queue")
            // The queue was emptied under the step, which goes on with what it holds now.
            expected = {"early per-frame", "reset", "after", "later"};
        else if (std::string(c.name) == "from the scaled heap")
            expected = {"early per-frame", "before", "early per-frame", "before", "reset", "after", "later"};
        else
            expected = {"early per-frame", "before", "early per-frame", "before",
                        "heap, same time", "reset",  "after",           "later"};
        EXPECT_EQ(order, expected);
        EXPECT_EQ(Scheduler::GetTaskCount(), 0u);
    }
}

TEST_F(SchedulerTest, TimeScaleZeroHoldsScaledTimedTasksOnly)
{
    int scaled = 0, unscaled = 0, perFrame = 0;
    Scheduler::Interval([&scaled] { ++scaled; }, 0.5f);
    Scheduler::Interval([&unscaled] { ++unscaled; }, 0.5f, true);
    Scheduler::Update([&perFrame] { ++perFrame; });
    // The scaled clock stands still from here on, while real time and the per-frame queue go on.
    Engine::Time::SetTimeScale(0.0f);
    for (int i = 0; i < 100; ++i)
        Frame(1.0 / 60);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(unscaled, 3); // due at 0.5, 1.0, 1.5; real time reaches 1.67
    EXPECT_EQ(perFrame, 100);
    Engine::Time::SetTimeScale(1.0f);
    Frame(0.5);
    // One run and no catching up: the scaled clock did not move during the 100 frames and only now
    // reaches 0.5.
    EXPECT_EQ(scaled, 1);
}

TEST_F(SchedulerTest, RemovingTheRunningTaskKeepsItsActionAliveUntilItReturns)
{
    // The action reads its own captured state after removing itself; were it destroyed under the
    // call, the sanitizers would report a use after free.
    struct Case
    {
        const char* name;
        std::function<int(const Engine::Action&)> schedule;
        std::function<void(int& id, const Engine::Action& self)> remove;
    };
    const Case cases[] = {
        {"queue, by id", [](auto& f) { return Scheduler::Update(f); }, [](int& id, auto&) { Scheduler::Remove(id); }},
        {"queue, by action", [](auto& f) { return Scheduler::Update(f); },
         [](int&, auto& self) { Scheduler::Remove(self); }},
        {"queue, remove all", [](auto& f) { return Scheduler::Update(f); },
         [](int&, auto&) { Scheduler::RemoveAll(); }},
        {"heap, by id", [](auto& f) { return Scheduler::Interval(f, 0.01f); },
         [](int& id, auto&) { Scheduler::Remove(id); }},
        {"heap, by action", [](auto& f) { return Scheduler::Interval(f, 0.01f, true); },
         [](int&, auto& self) { Scheduler::Remove(self); }},
        {"heap, remove all", [](auto& f) { return Scheduler::Interval(f, 0.01f); },
         [](int&, auto&) { Scheduler::RemoveAll(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        int id = 0;
        std::vector<std::string> seen;
        bool wasRunning = false;
        Engine::Action self;
        {
            // The block ends the test's own hold on the string, so the captured copy in the action
            // is the only owner. If the action were destroyed, the string would go with it.
            auto payload = std::make_shared<std::string>("still here after removal");
            const Case* which = &c;
            // Captures id by reference because it is assigned only after scheduling, and payload
            // by value so that its lifetime is the action's.
            self = [&id, &seen, &wasRunning, &self, payload, which] {
                wasRunning = Scheduler::Task::m_Current && Scheduler::Task::m_Current->id() == id &&
                             Scheduler::Task::m_Current->running();
                // Remove by id sets its argument to 0, so it gets a copy and the test's id stays
                // intact.
                int copy = id;
                Engine::Action me = self; // a second handle to the same action, for Remove(action)
                self = nullptr;           // the test's own handle goes: only the task holds it now
                which->remove(copy, me);
                // From here on only the scheduler can be keeping the running action alive, which
                // is what the next line depends on.
                me = nullptr;
                seen.push_back(*payload);
            };
        }
        id = c.schedule(self);
        Frame(0.02);
        Frame(0.02);
        // One entry also shows that removal ends the catching up: a 0.01 s interval would
        // otherwise run twice in the first 0.02 s frame.
        EXPECT_EQ(seen, (std::vector<std::string>{"still here after removal"}));
        EXPECT_TRUE(wasRunning);
        EXPECT_EQ(Scheduler::Task::m_Current, nullptr);
        EXPECT_EQ(Scheduler::GetTaskCount(), 0u);
    }
}

TEST_F(SchedulerTest, ThrowingActionIsLoggedAndLosesNoTask)
{
    int repeating = 0, oneShot = 0, others = 0, timed = 0;
    Scheduler::Update([&repeating] {
        ++repeating;
        throw std::runtime_error("tick failed");
    });
    Scheduler::Timeout([&oneShot] {
        ++oneShot;
        // Not derived from std::exception, so there is no message to log and the scheduler must
        // report it as unknown.
        throw 42;
    });
    Scheduler::Update([&others] { ++others; });
    Scheduler::Interval(
        [&timed] {
            ++timed;
            throw std::logic_error("timer failed");
        },
        0.5f);
    Scheduler::Timeout([&others] { ++others; }, 0.5f);
    Frame(0.5);
    Frame(0.5);
    EXPECT_EQ(repeating, 2);
    EXPECT_EQ(oneShot, 1);
    EXPECT_EQ(timed, 2);
    EXPECT_EQ(others, 3); // two frames of the per-frame task, one of the timed one
    // The running-task pointer must be cleared after a throw as well, or it would still name a
    // task that has finished running.
    EXPECT_EQ(Scheduler::Task::m_Current, nullptr);
    EXPECT_EQ(Scheduler::GetTaskCount(), 3u); // the one-shots are done, the repeating ones stay
    // The first frame logs three errors (repeating, one-shot, timed) and the second logs two, as
    // the one-shot is gone. The queue runs before the heap, which fixes the order checked below.
    ASSERT_EQ(Errors().size(), 5u);
    EXPECT_NE(Errors()[0].find("tick failed"), std::string::npos);
    EXPECT_NE(Errors()[1].find("unknown exception"), std::string::npos);
    EXPECT_NE(Errors()[2].find("timer failed"), std::string::npos);
}

TEST_F(SchedulerTest, TimersKeepTheirPeriodAfterDaysOfRunning)
{
    // In 32-bit float a clock at 10 days moves in steps of 1/16 s: 0.016 s would no longer
    // advance a due time, and the catch-up loop would never end.
    for (bool unscaled : {false, true})
    {
        SCOPED_TRACE(unscaled ? "unscaled" : "scaled");
        Scheduler::RemoveAll();
        Engine::Time::Reset();
        // Moves the clock ahead before the timer exists, so the timer counts from day 10 and has
        // no earlier periods to catch up.
        Engine::Time::AdvanceFrame(10 * 24 * 3600.0);
        int runs = 0;
        Scheduler::Interval([&runs] { ++runs; }, 0.016f, unscaled);
        for (int i = 0; i < 60; ++i)
            Frame(1.0 / 60);
        // 1 / 0.016 is 62.5, so 62 whole periods fit. A frame of 1/60 s is slightly longer than a
        // period, so now and then one frame has to run the timer twice.
        EXPECT_EQ(runs, 62); // 1 s / 0.016 s
    }
}

TEST_F(SchedulerTest, TaskObjectsReturnToThePoolWhateverEndsThem)
{
    // The pool may already hold objects, so the checks use differences from this count instead of
    // fixed numbers.
    const size_t pooled = SchedulerTestAccess::GetPooledTaskCount();
    Scheduler::Timeout([] {});
    int removed = Scheduler::Timeout([] {}, 100);
    Scheduler::Interval([] {}, 1, 2);
    Scheduler::Update([] {});
    Scheduler::Timeout([] {}, 100, true);
    // Five tasks take five objects from the pool; if it held fewer, the missing ones are made new
    // and the pool is left empty.
    EXPECT_EQ(SchedulerTestAccess::GetPooledTaskCount(), pooled >= 5 ? pooled - 5 : 0);
    const size_t inUse = SchedulerTestAccess::GetPooledTaskCount();
    Scheduler::Remove(removed); // marked only: it leaves its heap when it comes first
    Frame(1.0);
    // The second frame is needed: the interval due at 1 s and 2 s stays ahead of the removed task,
    // due at 100 s, until its second run ends it. Only then does the removed task come first and
    // leave the heap.
    Frame(1.0);
    // The one-shot, the removed task and the interval once its two runs are done.
    EXPECT_EQ(SchedulerTestAccess::GetPooledTaskCount(), inUse + 3);
    Scheduler::RemoveAll();
    // RemoveAll returns the last two, the per-frame task and the unscaled timeout.
    EXPECT_EQ(SchedulerTestAccess::GetPooledTaskCount(), inUse + 5);
}

TEST_F(SchedulerTest, SetUpHookRunsOnceWhenTheSchedulerIsInUse)
{
    int runs = 0;
    Scheduler::Timeout([] {});
    Scheduler::SetSetUpHook([&runs] { ++runs; });
    // The scheduler was already in use, so the hook ran as soon as it was set. Neither further
    // scheduling nor RemoveAll runs it again.
    EXPECT_EQ(runs, 1);
    Scheduler::Timeout([] {});
    Scheduler::RemoveAll();
    EXPECT_EQ(runs, 1);
    // The hook refers to a local variable, so it must be taken out before the test returns.
    Scheduler::SetSetUpHook(nullptr);
}

} // namespace
