/*
 * Runs coroutines on a probe and checks in which frame each of their steps happens and when their
 * frames are destroyed. StartRoutine runs a routine at once up to its first wait, and
 * FrameLoop::RunFrame resumes it from then on. Steps are marked as "what@frame" in the same
 * journal that probes write to, so the tests keep only entries containing '@'. Pointers handed to
 * a routine must stay valid for as long as it can run.
 */
#include "EngineFixture.h"

#include "platform/engine/Application.h"
#include "platform/engine/Time.h"

using namespace Engine;
using namespace EngineTest;
using Strings = std::vector<std::string>;

namespace
{
// Frame numbers at which each step of a routine ran.
std::vector<std::string>& Steps() { return Journal(); }
// A step that runs before the first RunFrame of a test is stamped 0.
void Mark(const std::string& what) { Steps().push_back(what + "@" + std::to_string(Time::GetFrameCount())); }

// Lives inside a coroutine's frame, so its destructor runs when that frame is destroyed, whether
// the routine ended or was stopped. The flag it points to must outlive the routine.
struct Guard
{
    bool* destroyed;
    ~Guard() { *destroyed = true; }
};

// Parameters are copied into the coroutine frame. The shared pointer therefore keeps the operation
// alive, while the raw flag is the caller's to keep.
Routine Waits(bool* flag, std::shared_ptr<AsyncOperation> op)
{
    Mark("begin");
    co_await NextFrame();
    Mark("next");
    co_await EndOfFrame();
    Mark("end");
    co_await WaitForSeconds(0.25f); // 0.1 s frames: resumes in the third frame after
    Mark("seconds");
    co_await WaitUntil([flag] { return *flag; });
    Mark("until");
    co_await op;
    Mark("operation");
    co_await WaitWhile([flag] { return *flag; });
    Mark("while");
}

Routine Child(int depth)
{
    Mark("child" + std::to_string(depth));
    co_await NextFrame();
    if (depth > 0)
        co_await Child(depth - 1);
    Mark("child" + std::to_string(depth) + " done");
}

Routine Parent()
{
    co_await Child(1);
    Mark("parent done");
}

// Has no end of its own, so destroyed can only become true when something outside stops it.
Routine Forever(bool* destroyed)
{
    Guard guard{destroyed};
    for (;;)
        co_await NextFrame();
}

Routine Throws(bool early)
{
    // This throws before the first wait, hence inside StartRoutine. The other case throws while a
    // frame is resuming routines.
    if (early)
        throw std::runtime_error("at once");
    co_await NextFrame();
    throw std::runtime_error("later");
}

Routine CallsThrower()
{
    // An exception in the awaited routine is logged and ends that routine alone. The caller is
    // resumed as if it had finished normally.
    co_await Throws(false);
    Mark("caller goes on");
}
} // namespace

class RoutineTest : public EngineFixture
{
};

TEST_F(RoutineTest, EveryAwaitableResumesAtItsStage)
{
    Probe* p = AddProbe("p");
    Take();
    bool flag = false;
    auto op = std::make_shared<AsyncOperation>();
    // Runs before the routine starts, so its first step is stamped 1 instead of 0.
    FrameLoop::RunFrame(); // frame 1
    p->StartRoutine(Waits(&flag, op));
    for (int i = 0; i < 5; ++i)
        FrameLoop::RunFrame(); // frames 2..6
    flag = true;
    FrameLoop::RunFrame(); // 7: until; then waits for the operation
    FrameLoop::RunFrame(); // 8
    op->Complete();
    FrameLoop::RunFrame(); // 9: operation, then while waits for flag to drop
    flag = false;
    FrameLoop::RunFrame(); // 10
    Strings steps;
    for (auto& s : Take())
        if (s.find('@') != std::string::npos)
            steps.push_back(s);
    // The 0.25 s wait begins in frame 2 and has gathered 0.1, 0.2 and 0.3 s by frames 3, 4 and 5.
    // The later steps each come in the first frame after the test changes what they wait for: flag
    // set before 7, operation completed before 9, flag cleared before 10.
    EXPECT_EQ(steps, (Strings{"begin@1", "next@2", "end@2", "seconds@5", "until@7", "operation@9", "while@10"}));
}

TEST_F(RoutineTest, ScaledAndRealtimeWaitsDiffer)
{
    Probe* p = AddProbe("p");
    Time::SetTimeScale(0.0f);
    bool scaledDone = false, realDone = false;
    // Captures would live in the lambda object and not in the coroutine frame, so the flag is
    // passed as a parameter, which the frame copies.
    auto scaled = [](bool* done) -> Routine {
        co_await WaitForSeconds(0.15f);
        *done = true;
    };
    auto real = [](bool* done) -> Routine {
        co_await WaitForSecondsRealtime(0.15f);
        *done = true;
    };
    p->StartRoutine(scaled(&scaledDone));
    p->StartRoutine(real(&realDone));
    // At 0.1 s a frame, 0.3 s of real time covers the 0.15 s wait. Scaled time stands still at
    // scale 0, and only the two frames after it is restored add 0.2 s.
    for (int i = 0; i < 3; ++i)
        FrameLoop::RunFrame();
    EXPECT_TRUE(realDone);
    EXPECT_FALSE(scaledDone);
    Time::SetTimeScale(1.0f);
    FrameLoop::RunFrame();
    FrameLoop::RunFrame();
    EXPECT_TRUE(scaledDone);
}

TEST_F(RoutineTest, NestedRoutinesAndHandles)
{
    Probe* p = AddProbe("p");
    Take();
    RoutineHandle h = p->StartRoutine(Parent());
    EXPECT_TRUE(h.IsRunning());
    bool sawEnd = false;
    auto waiter = [](RoutineHandle other, bool* saw) -> Routine {
        // A routine can also wait on the handle of one that was started separately.
        co_await other;
        *saw = true;
    };
    p->StartRoutine(waiter(h, &sawEnd));
    for (int i = 0; i < 4; ++i)
        FrameLoop::RunFrame();
    Strings steps;
    for (auto& s : Take())
        if (s.find('@') != std::string::npos)
            steps.push_back(s);
    // The first child runs at once, in frame 0. In frame 1 it starts the inner one, which also
    // runs at once. When that ends in frame 2, both callers finish in the same frame, so nesting
    // costs no extra frames.
    EXPECT_EQ(steps, (Strings{"child1@0", "child0@1", "child0 done@2", "child1 done@2", "parent done@2"}));
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(sawEnd);
    EXPECT_EQ(RoutineScheduler::RunningCount(), 0u);
}

TEST_F(RoutineTest, StoppingDestroysTheFrame)
{
    struct Case
    {
        const char* how;
        std::function<void(Probe*, RoutineHandle&)> stop;
    } cases[] = {
        {"StopRoutine", [](Probe* p, RoutineHandle& h) { p->StopRoutine(h); }},
        {"StopAllRoutines", [](Probe* p, RoutineHandle&) { p->StopAllRoutines(); }},
        {"deactivate", [](Probe* p, RoutineHandle&) { p->GetSceneObject()->SetActive(false); }},
        {"deactivate parent",
         [](Probe* p, RoutineHandle&) { p->GetTransform()->GetParent()->GetSceneObject()->SetActive(false); }},
        {"destroy component", [](Probe* p, RoutineHandle&) { Object::DestroyImmediate(p); }},
        {"destroy object", [](Probe* p, RoutineHandle&) { Object::DestroyImmediate(p->GetSceneObject()); }},
    };
    for (auto& c : cases)
    {
        // Every case gets fresh objects, because some of them destroy or deactivate theirs.
        Transform* parent = SceneObject::Create("parent")->GetTransform();
        Probe* p = AddProbe("p", parent);
        bool destroyed = false;
        RoutineHandle h = p->StartRoutine(Forever(&destroyed));
        FrameLoop::RunFrame();
        EXPECT_FALSE(destroyed) << c.how;
        c.stop(p, h);
        // No frame runs between the stop and this check, so the coroutine frame has to be
        // destroyed within the stopping call.
        EXPECT_TRUE(destroyed) << c.how;
        EXPECT_FALSE(h.IsRunning()) << c.how;
        // Shows that the loop copes with a routine that was removed since the last frame.
        FrameLoop::RunFrame();
    }
    // Merely disabling the component keeps its routines, as game code expects.
    Probe* p = AddProbe("keep");
    bool destroyed = false;
    RoutineHandle h = p->StartRoutine(Forever(&destroyed));
    p->SetEnabled(false);
    FrameLoop::RunFrame();
    EXPECT_TRUE(h.IsRunning());
    // An inactive object cannot start one.
    p->GetSceneObject()->SetActive(false);
    // The refused routine is dropped, and the caller gets a handle that is not running plus a
    // warning, not an exception.
    EXPECT_FALSE(p->StartRoutine(Forever(&destroyed)).IsRunning());
    EXPECT_EQ(CountLog(LogLevel::Warning, "cannot start"), 1);
}

TEST_F(RoutineTest, StoppingItselfWhileRunningIsSafe)
{
    Probe* p = AddProbe("p");
    bool destroyed = false;
    auto selfStop = [](Probe* owner, bool* d) -> Routine {
        Guard guard{d};
        co_await NextFrame();
        // The coroutine frame is in use at this point, so it cannot be destroyed inside the call.
        // The routine is only marked to go and disappears at its next wait.
        owner->StopAllRoutines();
        Mark("after stop");
        co_await NextFrame();
        Mark("never");
    };
    p->StartRoutine(selfStop(p, &destroyed));
    Take();
    FrameLoop::RunFrame();
    FrameLoop::RunFrame();
    EXPECT_TRUE(destroyed);
    Strings steps;
    for (auto& s : Take())
        if (s.find('@') != std::string::npos)
            steps.push_back(s);
    // It runs on to its next wait, then goes.
    EXPECT_EQ(steps, (Strings{"after stop@1"}));
}

TEST_F(RoutineTest, ExceptionsEndOnlyTheirRoutine)
{
    Probe* p = AddProbe("p");
    Take();
    // The exception does not leave StartRoutine, so the test goes on and the probe can start more
    // routines.
    p->StartRoutine(Throws(true));
    p->StartRoutine(CallsThrower());
    bool destroyed = false;
    RoutineHandle survivor = p->StartRoutine(Forever(&destroyed));
    FrameLoop::RunFrame();
    FrameLoop::RunFrame();
    EXPECT_EQ(CountLog(LogLevel::Error, "Exception in a routine of Test.Probe on 'p': at once"), 1);
    EXPECT_EQ(CountLog(LogLevel::Error, "Exception in a routine of Test.Probe on 'p': later"), 1);
    Strings steps;
    for (auto& s : Take())
        if (s.find('@') != std::string::npos)
            steps.push_back(s);
    // "later" is thrown in frame 1, and the caller continues in that same frame.
    EXPECT_EQ(steps, (Strings{"caller goes on@1"}));
    EXPECT_TRUE(survivor.IsRunning());
    // A throwing condition ends its routine too.
    auto badCondition = []() -> Routine {
        co_await NextFrame();
        // The condition is called by the scheduler while the routine is suspended. Its exception
        // has to end this routine without breaking the frame.
        co_await WaitUntil([]() -> bool { throw std::runtime_error("bad condition"); });
    };
    RoutineHandle h = p->StartRoutine(badCondition());
    FrameLoop::RunFrame();
    FrameLoop::RunFrame();
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(CountLog(LogLevel::Error, "bad condition"), 1);
}

TEST_F(RoutineTest, RoutineDestroyingItsOwnObject)
{
    Probe* p = AddProbe("p");
    bool destroyed = false;
    auto suicide = [](Probe* owner, bool* d) -> Routine {
        Guard guard{d};
        co_await NextFrame();
        // From here on owner dangles, so the rest of the routine must not use it. As with stopping
        // itself, the routine runs on to its next wait.
        Object::DestroyImmediate(owner->GetSceneObject());
        Mark("still running");
        co_await NextFrame();
        Mark("never");
    };
    Ref<Probe> ref(p);
    p->StartRoutine(suicide(p, &destroyed));
    FrameLoop::RunFrame();
    FrameLoop::RunFrame();
    EXPECT_FALSE(ref);
    EXPECT_TRUE(destroyed);
    // Nothing may stay behind in the scheduler once the owner is gone.
    EXPECT_EQ(RoutineScheduler::RunningCount(), 0u);
    Strings steps;
    for (auto& s : Take())
        if (s.find('@') != std::string::npos)
            steps.push_back(s);
    EXPECT_EQ(steps, (Strings{"still running@1"}));
}
