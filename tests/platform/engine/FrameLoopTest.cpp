/*
 * Drives the frame loop one frame at a time and checks the order and number of things that happen
 * in it. Probes, hooks and a coroutine write to a shared journal, which Take hands over and
 * empties, so a test calls it before the part it wants to compare. Other tests cover time, fixed
 * steps, pause and focus, events, and messages posted from another thread. The global operator new
 * is replaced for the whole program and counts allocations while a flag is set, which the frame
 * and event tests use to show that steady work allocates nothing.
 */
#include "EngineFixture.h"

#include "platform/engine/Application.h"
#include "platform/engine/Time.h"

#include <thread>

using namespace Engine;
using namespace EngineTest;
using Strings = std::vector<std::string>;

class FrameLoopTest : public EngineFixture
{
};

TEST_F(FrameLoopTest, StagesRunInOrderWithHooks)
{
    Probe* p = AddProbe("p");
    auto stageHook = [](const char* name) { return [name] { Journal().push_back(name); }; };
    FrameLoop::AddHook(FrameStage::CanvasGraphics, "graphics", stageHook("graphics"));
    // The order value 10 places this hook after the next one, which uses the default order,
    // although it is added first.
    FrameLoop::AddHook(FrameStage::CanvasLayout, "layout late", stageHook("layout 2"), 10);
    FrameLoop::AddHook(FrameStage::CanvasLayout, "layout", stageHook("layout 1"));
    FrameLoop::AddHook(FrameStage::Render, "render", stageHook("render"));
    FrameLoop::AddHook(FrameStage::Destroy, "destroyed", stageHook("after destroys"));
    // This hook throws whenever it runs. The loop has to log the exception under the hook's name
    // and carry on with the later stages of the same frame.
    int throwing = FrameLoop::AddHook(FrameStage::Update, "bad", [] { throw std::runtime_error("hook"); });
    auto routine = []() -> Routine {
        for (;;)
        {
            co_await NextFrame();
            Journal().push_back("routine");
            co_await EndOfFrame();
            Journal().push_back("routine end");
        }
    };
    p->StartRoutine(routine());
    // Drops what setting up the probe wrote, so the next comparison holds one frame only.
    Take();

    FrameLoop::RunFrame();
    // "render" is absent although its hook is in place, because nothing has asked for a render
    // yet. The coroutine resumes between Update and LateUpdate, and its end-of-frame part runs
    // after the component's own.
    EXPECT_EQ(Take(), (Strings{"p.Start", "p.Update", "routine", "p.LateUpdate", "layout 1", "layout 2", "graphics",
                               "p.OnEndOfFrame", "routine end", "after destroys"}));
    EXPECT_EQ(CountLog(LogLevel::Error, "Exception in the update hook 'bad': hook"), 1);

    FrameLoop::RequestRender();
    FrameLoop::RemoveHook(throwing);
    FrameLoop::RunFrame();
    Strings j = Take();
    EXPECT_NE(std::find(j.begin(), j.end(), "render"), j.end());
    FrameLoop::RunFrame(); // a request renders one frame only
    j = Take();
    EXPECT_EQ(std::find(j.begin(), j.end(), "render"), j.end());
    // The one entry dates from the first frame. A second would mean that the removed hook still
    // ran.
    EXPECT_EQ(CountLog(LogLevel::Error, "hook"), 1);
}

TEST_F(FrameLoopTest, RunStopsOnQuitAndShutdownRaisesQuit)
{
    Probe* p = AddProbe("p");
    // Turns false once the probe is destroyed, where the plain pointer p could not be tested any
    // more.
    Ref<Probe> ref(p);
    int quitting = 0;
    Application::quitting.Add([&] { ++quitting; });
    p->onUpdate = [](Probe&) {
        if (Time::GetFrameCount() == 3)
            Application::Quit();
    };
    // Run returns the number of frames it ran: the quit in frame 3 ends it well before the limit
    // of 100. Quitting alone does not tear anything down, so the application still counts as
    // playing until Shutdown.
    EXPECT_EQ(FrameLoop::Run(100), 3);
    EXPECT_TRUE(Application::IsPlaying());
    Take();
    FrameLoop::Shutdown();
    // A second shutdown must do nothing, or the journal and the quit count below would show the
    // callbacks twice.
    FrameLoop::Shutdown();
    EXPECT_EQ(Take(), (Strings{"p.Quit", "p.OnDisable", "p.OnDestroy"}));
    EXPECT_EQ(quitting, 1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(Application::IsPlaying());
    // The event is static and the listener refers to a local variable, so it has to go before the
    // test returns.
    Application::quitting.Clear();
}

TEST_F(FrameLoopTest, FixedStepTimeAndMainThread)
{
    FrameLoop::SetFixedStep(0.25);
    Time::SetTimeScale(2.0f);
    EXPECT_EQ(FrameLoop::Run(4), 4); // maxFrames bounds a run without quit
    // Four frames of 0.25 s make 1 s of unscaled time and, at a scale of 2, 2 s of scaled time.
    EXPECT_DOUBLE_EQ(Time::GetUnscaledTime(), 1.0);
    EXPECT_DOUBLE_EQ(Time::GetTime(), 2.0);
    EXPECT_EQ(Time::GetFrameCount(), 4);
    EXPECT_TRUE(FrameLoop::IsMainThread());
    bool other = true;
    std::thread([&] { other = FrameLoop::IsMainThread(); }).join();
    EXPECT_FALSE(other);
}

namespace
{
// Counts its fixed steps and the fixed time each one saw.
class FixedCounter : public Component
{
    ENGINE_TYPE(FixedCounter, Component, "Test.FixedCounter")

public:
    std::vector<double> times;

protected:
    void FixedUpdate() override { times.push_back(Time::GetFixedTime()); }
};
ENGINE_REGISTER_TYPE(FixedCounter)
} // namespace

TEST_F(FrameLoopTest, FixedStepsRunAsOftenAsTheScaledTimeHolds)
{
    struct Case
    {
        double frame; // seconds per frame
        float timeScale;
        int frames;
        size_t steps; // fixed steps of 0.02 s over those frames
    };
    const Case cases[] = {
        {0.02, 1, 10, 10},     // one a frame
        {1.0 / 60, 1, 60, 50}, // five in six frames, without drift
        {0.1, 1, 2, 10},       // five a frame
        {0.01, 2, 4, 4},       // scaled time counts
        {0.1, 0, 5, 0},        // none while paused
        {1.0, 1, 2, 34},       // a long frame covers at most 1/3 s: 16 or 17 steps
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.frame);
        // Each case needs a fresh loop, because time left over from one case would shift the step
        // count of the next.
        FrameLoop::Reset();
        FrameLoop::SetFixedStep(c.frame);
        Time::SetTimeScale(c.timeScale);
        auto* counter = SceneObject::Create("fixed")->AddComponent<FixedCounter>();
        int hooks = 0;
        int hook = FrameLoop::AddHook(FrameStage::FixedUpdate, "count", [&] { ++hooks; });
        // This frame is left out of the counts, but its unused time carries over. With frames of 1
        // s it covers 1/3 s, which is 16 steps with about 0.013 s left. After two more frames the
        // total is 1 s or 50 steps, so 34 of them fall into the counted frames.
        FrameLoop::RunFrame(); // starts the component
        counter->times.clear();
        hooks = 0;
        for (int i = 0; i < c.frames; ++i)
            FrameLoop::RunFrame();
        FrameLoop::RemoveHook(hook);
        EXPECT_EQ(counter->times.size(), c.steps);
        EXPECT_EQ(size_t(hooks), c.steps);
        // The spacing has to stay at one step across frame borders too, whatever the frame length.
        for (size_t i = 1; i < counter->times.size(); ++i)
            EXPECT_NEAR(counter->times[i] - counter->times[i - 1], 0.02, 1e-6);
    }
}

TEST_F(FrameLoopTest, PauseAndFocusReachComponentsAndListeners)
{
    AddProbe("a");
    Probe* off = AddProbe("off");
    // A disabled component hears of neither pause nor focus, so only entries of "a" may appear in
    // the journal.
    off->SetEnabled(false);
    std::vector<bool> paused;
    Application::paused.Add([&](bool v) { paused.push_back(v); });
    Take();
    Application::SimulatePause(true);
    Application::SimulatePause(true); // no change, no event
    Application::SimulateFocus(false);
    Application::SimulatePause(false);
    EXPECT_EQ(Take(), (Strings{"a.Pause(true)", "a.Focus(false)", "a.Pause(false)"}));
    EXPECT_EQ(paused, (std::vector<bool>{true, false}));
    Application::paused.Clear();
}

namespace
{
// Counts heap allocations made on this thread while armed.
thread_local bool s_Counting = false;
thread_local size_t s_Allocations = 0;
} // namespace

// The replacement pair works on malloc and free throughout; the compiler cannot see that.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size)
{
    // The standard array and nothrow forms call this one by default, so they are counted as well.
    if (s_Counting)
        ++s_Allocations;
    // malloc(0) may return null, which would look like a failure here, so a request for no bytes
    // asks for one.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
// The compiler may call this sized form in place of the plain one, so it has to release malloc
// memory in the same way.
void operator delete(void* p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

// Moves its object in every frame, so the allocation test measures frames with changing transforms
// and not idle ones.
class Spinner : public Component
{
    ENGINE_TYPE(Spinner, Component, "Test.Spinner")

protected:
    void Update() override { GetTransform()->SetLocalPosition(GetTransform()->GetLocalPosition() + Vector3(1, 0, 0)); }
};

TEST_F(FrameLoopTest, SteadyStateFramesDoNotAllocate)
{
    for (int i = 0; i < 200; ++i)
        SceneObject::Create("s" + std::to_string(i))->AddComponent<Spinner>();
    // Starting the components and growing buffers may allocate, so two frames run before the
    // counting begins.
    FrameLoop::RunFrame();
    FrameLoop::RunFrame();
    s_Allocations = 0;
    s_Counting = true;
    for (int i = 0; i < 10; ++i)
        FrameLoop::RunFrame();
    // Counting stops before the check, whose own work might allocate.
    s_Counting = false;
    EXPECT_EQ(s_Allocations, 0u);
}

// An event's running invocation sees its listeners as they were when it started, whether the
// snapshot is small (kept on the stack) or not; firing a small event allocates nothing.
TEST(EventTest, ListenersChangedWhileFiringAndSmallEventsDoNotAllocate)
{
    // With a total of 1 the only listener is also the last one and removes itself while it runs.
    // Removing it again later must then do nothing, and the second firing reaches "late" alone.
    for (int total : {1, 4, 5, 9})
    {
        SCOPED_TRACE(total);
        Engine::Event<int> event;
        std::vector<std::string> calls;
        std::vector<Engine::Event<int>::Listener> listeners;
        Engine::Event<int>::Listener late = [&](int) { calls.push_back("late"); };
        for (int i = 0; i < total; ++i)
            listeners.emplace_back([&, i](int v) {
                calls.push_back(std::to_string(i) + ":" + std::to_string(v));
                if (i == 0)
                {
                    // back() is looked up when the listener runs, after the list is complete, so
                    // it names the last listener and not this one.
                    event.Remove(listeners.back()); // still runs in this firing
                    event.Add(late);                // runs from the next one
                }
            });
        for (auto& l : listeners)
            event.Add(l);
        event.Invoke(7);
        std::vector<std::string> expected;
        for (int i = 0; i < total; ++i)
            expected.push_back(std::to_string(i) + ":7");
        EXPECT_EQ(calls, expected);
        calls.clear();
        // Without listener 0 the second firing changes nothing more. For a total of 5, listener 4
        // went during the first firing, so 1:8, 2:8 and 3:8 are left, followed by "late".
        event.Remove(listeners[0]);
        event.Invoke(8);
        expected.clear();
        for (int i = 1; i < total - 1; ++i)
            expected.push_back(std::to_string(i) + ":8");
        expected.push_back("late");
        EXPECT_EQ(calls, expected);
    }

    Engine::Event<int> small;
    int sum = 0;
    for (int i = 0; i < 4; ++i)
        small.Add([&sum](int v) { sum += v; });
    // Adding listeners may allocate, so the count starts once all four are in. A hundred firings
    // of four listeners then bring the sum to 400.
    s_Allocations = 0;
    s_Counting = true;
    for (int i = 0; i < 100; ++i)
        small.Invoke(1);
    s_Counting = false;
    EXPECT_EQ(sum, 400);
    EXPECT_EQ(s_Allocations, 0u);
}

namespace
{
// Takes one method name and declines the rest by returning false, which lets the loop report a
// message that nobody took. The argument "throw" raises an exception from inside the handler.
class Receiver : public Component
{
    ENGINE_TYPE(Receiver, Component, "Test.Receiver")

public:
    std::vector<std::string> received;

protected:
    bool ReceiveMessage(std::string_view method, std::string_view argument) override
    {
        if (method != "OnMessageReceived")
            return false;
        if (argument == "throw")
            throw std::runtime_error("bad message");
        received.emplace_back(argument);
        return true;
    }
};
} // namespace

TEST_F(FrameLoopTest, PostedMessagesArriveInOrderInTheNextFrame)
{
    SceneObject* sdk = SceneObject::Create("SdkReceiver");
    Receiver* r = sdk->AddComponent<Receiver>();
    sdk->AddComponent<Probe>(); // offered the message too, declines it
    // The thread is joined before the frame runs, so all five messages are waiting by then, in the
    // order they were posted.
    std::thread([] {
        FrameLoop::PostMessage("SdkReceiver", "OnMessageReceived", "{\"op\":1}");
        FrameLoop::PostMessage("SdkReceiver", "OnMessageReceived", "throw");
        FrameLoop::PostMessage("SdkReceiver", "OnMessageReceived", "{\"op\":2,\"token\":\"secret\"}");
        FrameLoop::PostMessage("Nobody", "OnMessageReceived", "secret");
        FrameLoop::PostMessage("SdkReceiver", "OnOther", "secret");
    }).join();
    // Posting only queues a message. Delivery waits for the frame.
    EXPECT_TRUE(r->received.empty());
    FrameLoop::RunFrame();
    // The message whose handler threw is lost, but the one queued after it still arrives.
    EXPECT_EQ(r->received, (Strings{"{\"op\":1}", "{\"op\":2,\"token\":\"secret\"}"}));
    EXPECT_EQ(CountLog(LogLevel::Error, "Exception in ReceiveMessage of Test.Receiver on 'SdkReceiver': bad message"),
              1);
    EXPECT_EQ(CountLog(LogLevel::Warning, "no active object 'Nobody'"), 1);
    EXPECT_EQ(CountLog(LogLevel::Warning, "'SdkReceiver' has no receiver for 'OnOther'"), 1);
    // One taker on the object is enough: the probe that declines causes no warning, and neither
    // does the message whose handler threw.
    EXPECT_EQ(CountLog(LogLevel::Warning, "has no receiver for 'OnMessageReceived'"), 0);
    // Arguments can carry tokens, so log lines may name the object and the method but never repeat
    // the argument. The undelivered messages are included in this.
    for (auto& [level, message] : m_Log)
        EXPECT_EQ(message.find("secret"), std::string::npos) << message;
}
