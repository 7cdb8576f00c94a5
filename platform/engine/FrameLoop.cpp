/*
 * Drives the program frame by frame: each frame passes through fixed stages, calling components,
 * routines and registered hooks in order, and ends by destroying queued objects. Components sit in
 * a pending list until their Start has run, then in an updating list that the per-frame calls
 * walk. All state lives in one LoopState and, apart from the message queue, is used without a
 * lock. While a frame runs, list entries are emptied instead of erased, so positions stay valid
 * until a later compaction. Shutdown and Reset tear down the scenes and the state around those
 * frames.
 */
#include "platform/engine/FrameLoop.h"

#include "platform/engine/Application.h"
#include "platform/engine/Component.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/ScriptError.h"
#include "platform/engine/SettingsStore.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace Engine
{

namespace
{
// Relies on Destroy being the last stage; a stage added behind it would index past the hook array.
constexpr size_t s_StageCount = static_cast<size_t>(FrameStage::Destroy) + 1;
// Longest step a frame takes in real-time mode, so a stall does not jump timers far ahead.
constexpr double s_MaximumDelta = 1.0 / 3.0;

// An empty `run` marks a removed hook that still occupies its slot until SweepHooks erases it.
struct Hook
{
    int id;
    int order;
    std::string name;
    std::function<void()> run;
};

// The component lists hold plain pointers, so a component has to leave them before it is freed.
// Its m_PendingIndex and m_FrameIndex hold its position in the respective list, or -1 when it is
// not there.
struct LoopState
{
    std::vector<Component*> updating; // started, enabled, active, wants frame calls
    std::vector<Component*> pending;  // enabled, active, not started yet
    // True when the list contains null slots, so Compact can return at once when there is nothing
    // to close up.
    bool updatingHoles = false;
    bool pendingHoles = false;
    // Held as Ref, so an object destroyed before its turn resolves to null instead of a dangling
    // pointer.
    std::vector<Ref<Object>> destroyQueue;
    std::array<std::vector<Hook>, s_StageCount> hooks;
    bool hooksRemoved = false;
    int nextHookId = 1;
    FrameStage stage = FrameStage::Input;
    bool inFrame = false;
    bool renderEveryFrame = false;
    bool renderRequested = false;
    bool renderingThisFrame = false;
    // Zero means real time; a positive value is the length of every frame.
    double fixedStep = 0.0;
    // Negative until the first frame has run, when there is no earlier time to measure from.
    double lastFrameTime = -1.0;
    bool shutDown = false;
    std::thread::id mainThread = std::this_thread::get_id();
    struct Message
    {
        std::string object, method, argument;
    };
    // Guards `messages` only. `delivering` belongs to the thread that runs the frames.
    std::mutex messageMutex;
    std::vector<Message> messages;
    std::vector<Message> delivering;
};

LoopState& State()
{
    static LoopState s_State;
    return s_State;
}

const char* StageName(FrameStage stage)
{
    static const char* names[] = {"input",    "start",        "fixed update",  "update",
                                  "routines", "late update",  "canvas layout", "canvas graphics",
                                  "render",   "end of frame", "destroy"};
    // Catches a stage added without a name; the order of the names still has to follow the enum by
    // hand.
    static_assert(std::size(names) == s_StageCount);
    return names[static_cast<size_t>(stage)];
}

std::string Describe(Component* c)
{
    if (!c)
        return "a destroyed component";
    return c->GetType().GetName() + " on '" + c->GetName() + "'";
}

// Moves the remaining components down in place, keeping their order, and rewrites their indices:
// {A, null, B} becomes {A, B} and B's index goes from 2 to 1. It must not run while a loop walks
// the same list, or that loop would skip components.
void Compact(std::vector<Component*>& list, int32_t Component::*index, bool& holes)
{
    if (!holes)
        return;
    size_t out = 0;
    for (Component* c : list)
    {
        if (!c)
            continue;
        c->*index = static_cast<int32_t>(out);
        list[out++] = c;
    }
    list.resize(out);
    holes = false;
}

// An index of 0 or more means the component is already listed, so inserting twice has no effect.
void Insert(std::vector<Component*>& list, int32_t Component::*index, Component* c)
{
    if (c->*index >= 0)
        return;
    c->*index = static_cast<int32_t>(list.size());
    list.push_back(c);
}

// Empties the slot instead of shifting the list, since a stage may be walking it. A component that
// is not listed is left alone.
void Erase(std::vector<Component*>& list, int32_t Component::*index, Component* c, bool& holes)
{
    int32_t i = c->*index;
    if (i < 0)
        return;
    // The slot is cleared only if it really holds this component; a stale index must not remove
    // another one.
    if (static_cast<size_t>(i) < list.size() && list[i] == c)
    {
        list[i] = nullptr;
        holes = true;
    }
    c->*index = -1;
}

void RunHooks(FrameStage stage)
{
    LoopState& s = State();
    auto& hooks = s.hooks[static_cast<size_t>(stage)];
    for (size_t i = 0; i < hooks.size(); ++i)
    {
        if (!hooks[i].run)
            continue;
        // Hooks reach scripts too (tweens, sockets, the scheduler): the same rule as for components.
        Object::FreeLaterScope keep;
        // Caught per hook, so one that throws does not keep the rest of the stage from running.
        try
        {
            hooks[i].run();
        }
        catch (const ScriptError& e)
        {
            Log::Error(e.Report());
        }
        catch (const std::exception& e)
        {
            Log::Error("Exception in the " + std::string(StageName(stage)) + " hook '" + hooks[i].name +
                       "': " + e.what());
        }
        catch (...)
        {
            Log::Error("Unknown exception in the " + std::string(StageName(stage)) + " hook '" + hooks[i].name + "'");
        }
    }
}

// Erasing shifts the hook lists, so inside a frame this does nothing and RunFrame calls it again
// once the frame is over.
void SweepHooks()
{
    LoopState& s = State();
    if (!s.hooksRemoved || s.inFrame)
        return;
    for (auto& list : s.hooks)
        std::erase_if(list, [](const Hook& h) { return !h.run; });
    s.hooksRemoved = false;
}

void EnterStage(FrameStage stage) { State().stage = stage; }

void DeliverMessages()
{
    LoopState& s = State();
    {
        std::lock_guard lock(s.messageMutex);
        if (s.messages.empty())
            return;
        // The swap keeps the lock short and lets a receiver post again without deadlock; such a
        // message waits for the next frame. `delivering` is empty beforehand, so `messages` starts
        // empty again.
        s.delivering.swap(s.messages);
    }
    for (auto& m : s.delivering)
    {
        SceneObject* target = SceneObject::Find(m.object);
        if (!target)
            Log::Warning("SendMessage: no active object '" + m.object + "' for '" + m.method + "'");
        else if (!target->SendMessage(m.method, m.argument))
            Log::Warning("SendMessage: '" + m.object + "' has no receiver for '" + m.method + "'");
    }
    s.delivering.clear();
}

// Every awake, enabled component of every scene, for the rare application-wide moments.
std::vector<Ref<Component>> EnabledComponents()
{
    // The result holds Refs because the callers run callbacks that may destroy components further
    // down the list.
    std::vector<Ref<Component>> out;
    std::vector<Transform*> stack;
    std::vector<Scene> scenes;
    for (int i = 0; i < Scene::GetCount(); ++i)
        scenes.push_back(Scene::GetAt(i));
    scenes.push_back(Scene::GetSurvivors());
    for (Scene scene : scenes)
    {
        for (SceneObject* root : scene.GetRootObjects())
        {
            stack.push_back(root->GetTransform());
            while (!stack.empty())
            {
                Transform* t = stack.back();
                stack.pop_back();
                SceneObject* o = t->GetSceneObject();
                // An inactive object also ends the descent, as nothing below it can be active in
                // the hierarchy.
                if (!o->IsActiveInHierarchy())
                    continue;
                for (Component* c : o->GetComponents())
                    if (c->IsActiveAndEnabled() && c != t)
                        out.emplace_back(c);
                const auto& children = t->GetChildren();
                // Pushed in reverse so that the first child is popped first: parents come before
                // children, and siblings keep their order.
                for (auto it = children.rbegin(); it != children.rend(); ++it)
                    stack.push_back(*it);
            }
        }
    }
    return out;
}
} // namespace

// Call it only from inside a catch block: it rethrows the current exception to sort it by type,
// and a bare throw with none active ends the program. It takes an id because the component may
// have been destroyed by the call that threw.
void FrameLoop::LogComponentException(ObjectId id, const char* what)
{
    Component* c = Ref<Component>::FromId(id).Get();
    try
    {
        throw;
    }
    catch (const ScriptError& e)
    {
        Log::Error(e.Report());
    }
    catch (const std::exception& e)
    {
        Log::Error(std::string("Exception in ") + what + " of " + Describe(c) + ": " + e.what());
    }
    catch (...)
    {
        Log::Error(std::string("Unknown exception in ") + what + " of " + Describe(c));
    }
}

void FrameLoop::Guard(Component* component, const char* what, void (Component::*callback)())
{
    GuardCall(component, what, [&] { (component->*callback)(); });
}

// A component that has not started waits in pending whether or not it wants frame calls. One that
// has started returns directly to updating, so Start does not run again.
void FrameLoop::ComponentEnabled(Component* c)
{
    LoopState& s = State();
    if (!c->m_Started)
        Insert(s.pending, &Component::m_PendingIndex, c);
    else if (c->m_ReceivesFrameCalls)
        Insert(s.updating, &Component::m_FrameIndex, c);
}

void FrameLoop::ComponentDisabled(Component* c)
{
    // Both lists are tried without asking which one holds the component, as Erase ignores an index
    // of -1.
    LoopState& s = State();
    Erase(s.pending, &Component::m_PendingIndex, c, s.pendingHoles);
    Erase(s.updating, &Component::m_FrameIndex, c, s.updatingHoles);
}

void FrameLoop::ComponentRemoved(Component* c) { ComponentDisabled(c); }

// Queuing an object twice is harmless: the second Ref resolves to null once the first has been
// served.
void FrameLoop::QueueDestroy(Object* object) { State().destroyQueue.emplace_back(object); }

size_t FrameLoop::UpdatingCount() { return State().updating.size(); }

// Returns false once quitting was requested. A nested call is refused but returns true, so it does
// not look like a request to quit.
bool FrameLoop::RunFrame()
{
    LoopState& s = State();
    if (s.inFrame)
    {
        Log::Error("RunFrame called from inside a frame; ignored");
        return true;
    }
    s.inFrame = true;
    Application::SetPlaying(true);

    // Input: time, then the input and device state this frame sees.
    EnterStage(FrameStage::Input);
    double now = Time::GetRealtimeSinceStartup();
    double delta;
    // A fixed step ignores the clock. Otherwise the first frame takes one target interval, 1/60 s
    // at 60 frames per second or 0 without a target, and later frames the time passed, with a
    // stall of 2 s cut to 1/3 s.
    if (s.fixedStep > 0.0)
        delta = s.fixedStep;
    else if (s.lastFrameTime < 0.0)
        delta = Application::GetTargetFrameRate() > 0 ? 1.0 / Application::GetTargetFrameRate() : 0.0;
    else
        delta = std::min(now - s.lastFrameTime, s_MaximumDelta);
    // Recorded in fixed-step mode too, so a switch back to real time measures from the last frame
    // and not from before the fixed stretch.
    s.lastFrameTime = now;
    Time::AdvanceFrame(delta);
    Input::ApplyQueuedEvents();
    DeliverMessages();
    // Decided once per frame, after the messages. A request made by a message receiver is drawn in
    // this frame; one made from an Input hook or later counts for the next.
    s.renderingThisFrame = s.renderEveryFrame || s.renderRequested;
    s.renderRequested = false;
    RunHooks(FrameStage::Input);

    // Start: only those that were waiting when the stage began; later ones wait a frame.
    EnterStage(FrameStage::Start);
    size_t pendingCount = s.pending.size();
    for (size_t i = 0; i < pendingCount; ++i)
    {
        Component* c = s.pending[i];
        if (!c)
            continue;
        // The slot is emptied and m_Started set before the call, so a component that disables and
        // re-enables itself in Start lands in updating and is not started twice.
        s.pending[i] = nullptr;
        s.pendingHoles = true;
        c->m_PendingIndex = -1;
        c->m_Started = true;
        // Start may destroy its own component, so the pointer is used afterwards only if this Ref
        // still resolves.
        Ref<Component> alive(c);
        Guard(c, "Start", &Component::Start);
        // Inserted before the update stages, so a component gets its first Update in the same
        // frame as its Start. If ComponentEnabled has already added it, Insert does nothing.
        if (alive && c->m_Enabled && c->m_ReceivesFrameCalls)
            Insert(s.updating, &Component::m_FrameIndex, c);
    }
    Compact(s.pending, &Component::m_PendingIndex, s.pendingHoles);
    RunHooks(FrameStage::Start);

    // The hot loops: a direct virtual call per component, guarded without a copy or a lookup.
    auto runAll = [&](const char* what, auto call) {
        // The count is fixed at the start, so components added during the pass wait for the next
        // one. Slots are read fresh each turn, so one disabled meanwhile is null and skipped.
        size_t count = s.updating.size();
        for (size_t i = 0; i < count; ++i)
            if (Component* c = s.updating[i])
                GuardCall(c, what, [&] { call(c); });
    };

    // A frame may run no fixed step or several. The number is asked for once, before the first
    // step advances the time.
    for (int steps = Time::DueFixedSteps(); steps > 0; --steps)
    {
        EnterStage(FrameStage::FixedUpdate);
        Time::AdvanceFixedStep();
        runAll("FixedUpdate", [](Component* c) { c->FixedUpdate(); });
        RunHooks(FrameStage::FixedUpdate);
    }

    EnterStage(FrameStage::Update);
    runAll("Update", [](Component* c) { c->Update(); });
    RunHooks(FrameStage::Update);

    EnterStage(FrameStage::Routines);
    RoutineScheduler::RunRoutineStage();
    RunHooks(FrameStage::Routines);

    EnterStage(FrameStage::LateUpdate);
    runAll("LateUpdate", [](Component* c) { c->LateUpdate(); });
    RunHooks(FrameStage::LateUpdate);

    EnterStage(FrameStage::CanvasLayout);
    RunHooks(FrameStage::CanvasLayout);
    EnterStage(FrameStage::CanvasGraphics);
    RunHooks(FrameStage::CanvasGraphics);

    EnterStage(FrameStage::Render);
    // A frame that does not render still enters the stage, but its hooks do not run.
    if (s.renderingThisFrame)
        RunHooks(FrameStage::Render);

    EnterStage(FrameStage::EndOfFrame);
    runAll("OnEndOfFrame", [](Component* c) { c->OnEndOfFrame(); });
    RoutineScheduler::RunEndOfFrameStage();
    RunHooks(FrameStage::EndOfFrame);

    // Destroy: requests made by the destroyed objects' callbacks are served in the same pass.
    EnterStage(FrameStage::Destroy);
    for (size_t i = 0; i < s.destroyQueue.size(); ++i)
    {
        // Copied out of the queue, because a callback that queues another object may reallocate
        // the vector. The size is read again each turn for the same reason.
        Ref<Object> ref = s.destroyQueue[i];
        if (Object* o = ref.Get())
            Object::DestroyImmediate(o);
    }
    s.destroyQueue.clear();
    RunHooks(FrameStage::Destroy);

    // The updating list is compacted only here, after the last stage that walks it.
    Compact(s.updating, &Component::m_FrameIndex, s.updatingHoles);
    Compact(s.pending, &Component::m_PendingIndex, s.pendingHoles);
    // Has to be cleared before SweepHooks, which returns early inside a frame.
    s.inFrame = false;
    EnterStage(FrameStage::Input);
    SweepHooks();
    return !Application::IsQuitRequested();
}

// A limit of 0 or less means no limit. The returned count includes the frame in which quitting was
// requested.
int64_t FrameLoop::Run(int64_t maxFrames)
{
    LoopState& s = State();
    int64_t frames = 0;
    auto next = std::chrono::steady_clock::now();
    while (maxFrames <= 0 || frames < maxFrames)
    {
        bool goOn = RunFrame();
        ++frames;
        if (!goOn)
            break;
        int fps = Application::GetTargetFrameRate();
        // Frames with a fixed step are not paced and run as fast as they can.
        if (s.fixedStep <= 0.0 && fps > 0)
        {
            // Deadlines build on each other instead of on the wake-up time, so late wake-ups do
            // not add up. At 60 frames per second each lies 16666666 ns after the last.
            next += std::chrono::nanoseconds(1000000000LL / fps);
            auto now = std::chrono::steady_clock::now();
            if (next > now)
                std::this_thread::sleep_until(next);
            else
                next = now; // behind: do not try to catch up with a burst of frames
        }
    }
    return frames;
}

// Zero and negative values both select real time.
void FrameLoop::SetFixedStep(double seconds) { State().fixedStep = seconds > 0.0 ? seconds : 0.0; }
double FrameLoop::GetFixedStep() { return State().fixedStep; }
void FrameLoop::SetRenderEveryFrame(bool render) { State().renderEveryFrame = render; }
void FrameLoop::RequestRender() { State().renderRequested = true; }
bool FrameLoop::IsRenderingThisFrame() { return State().renderingThisFrame; }
FrameStage FrameLoop::GetCurrentStage() { return State().stage; }
bool FrameLoop::IsInFrame() { return State().inFrame; }

int FrameLoop::AddHook(FrameStage stage, std::string name, std::function<void()> hook, int order)
{
    LoopState& s = State();
    auto& list = s.hooks[static_cast<size_t>(stage)];
    // Counts up from 1 across all stages and is never set back, so an id is not reused and 0 names
    // no hook.
    int id = s.nextHookId++;
    // Finds the place behind hooks of equal order, so they run in the order they were added:
    // adding order 0 to {0, 0, 5} inserts at position 2.
    auto at = std::upper_bound(list.begin(), list.end(), order, [](int o, const Hook& h) { return o < h.order; });
    if (s.inFrame)
        at = list.end(); // never shift the list a running stage walks; ordering resumes next add
    list.insert(at, Hook{id, order, std::move(name), std::move(hook)});
    return id;
}

// Emptying the function takes effect at once, while the slot goes away in SweepHooks, right here
// or at the end of the running frame. An unknown id changes nothing.
void FrameLoop::RemoveHook(int id)
{
    LoopState& s = State();
    for (auto& list : s.hooks)
        for (auto& h : list)
            if (h.id == id)
            {
                h.run = nullptr;
                s.hooksRemoved = true;
            }
    SweepHooks();
}

bool FrameLoop::HasHook(int id)
{
    for (const auto& list : State().hooks)
        for (const Hook& h : list)
            if (h.id == id && h.run)
                return true;
    return false;
}

void FrameLoop::RemoveAllHooks()
{
    for (auto& list : State().hooks)
        list.clear();
}

void FrameLoop::RaisePause(bool paused)
{
    // The list is fixed before the first callback. Components destroyed by an earlier callback are
    // skipped, but one that was merely disabled is still called.
    for (auto& ref : EnabledComponents())
        if (Component* c = ref.Get())
            GuardCall(c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
}

void FrameLoop::RaiseFocus(bool focused)
{
    for (auto& ref : EnabledComponents())
        if (Component* c = ref.Get())
            GuardCall(c, "OnApplicationFocus", [&] { c->OnApplicationFocus(focused); });
}

namespace
{
void DestroyEverything()
{
    RoutineScheduler::Clear();
    // Repeated because destroying objects can leave or create new roots; the fixed number of
    // passes makes it end even if that goes on.
    for (int pass = 0; pass < 4; ++pass)
    {
        Scene::GetSurvivors().DestroyRootObjects();
        for (int i = 0; i < Scene::GetCount(); ++i)
            Scene::GetAt(i).DestroyRootObjects();
    }
    Resources::Reset();
    // Pending destroy requests are dropped unserved. The routines are cleared a second time for
    // those started during the teardown.
    State().destroyQueue.clear();
    RoutineScheduler::Clear();
}
} // namespace

void FrameLoop::Shutdown()
{
    LoopState& s = State();
    if (s.shutDown)
        return;
    // Set before any callback runs, so a quit callback that calls Shutdown again returns at once.
    s.shutDown = true;
    for (auto& ref : EnabledComponents())
        if (Component* c = ref.Get())
            Guard(c, "OnApplicationQuit", &Component::OnApplicationQuit);
    try
    {
        Application::quitting.Invoke();
    }
    catch (const std::exception& e)
    {
        Log::Error(std::string("Exception in an application quit listener: ") + e.what());
    }
    catch (...)
    {
        Log::Error("Unknown exception in an application quit listener");
    }
    // Saved after the quit callbacks and listeners, so the settings they change are included. A
    // failure is logged and the teardown continues.
    if (std::string error; !SettingsStore::Save(&error))
        Log::Error(error);
    DestroyEverything();
    Application::SetPlaying(false);
}

// Brings the loop back to its state before the first frame, so it can run again after Shutdown.
// Registered hooks, the hook counter and the main thread id are kept.
void FrameLoop::Reset()
{
    LoopState& s = State();
    DestroyEverything();
    Scene::Reset();
    s.updating.clear();
    s.pending.clear();
    s.updatingHoles = s.pendingHoles = false;
    s.stage = FrameStage::Input;
    s.inFrame = false;
    s.renderEveryFrame = s.renderRequested = s.renderingThisFrame = false;
    s.fixedStep = 0.0;
    s.lastFrameTime = -1.0;
    s.shutDown = false;
    {
        std::lock_guard lock(s.messageMutex);
        s.messages.clear();
    }
    Time::Reset();
    Input::Reset();
    Screen::Reset();
    Application::Reset();
}

// The lock allows posting from other threads. Delivery takes place in the Input stage of a later
// RunFrame, in the order of posting.
void FrameLoop::PostMessage(std::string objectName, std::string method, std::string argument)
{
    LoopState& s = State();
    std::lock_guard lock(s.messageMutex);
    s.messages.push_back({std::move(objectName), std::move(method), std::move(argument)});
}

// Compares with the thread that first used the loop state, unless SetMainThread has named another.
bool FrameLoop::IsMainThread() { return std::this_thread::get_id() == State().mainThread; }

void FrameLoop::SetMainThread() { State().mainThread = std::this_thread::get_id(); }

} // namespace Engine
