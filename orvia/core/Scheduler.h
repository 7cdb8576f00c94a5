#pragma once
// Runs actions later, repeatedly or once per frame, on the main thread. There are three run
// lists: a per-frame queue, a heap of tasks due at a point of scaled game time and a heap of tasks
// due at a point of unscaled real time. A task is named by its id (never 0) and by its action:
// scheduling an action that already has a live task returns that task's id and changes nothing.
//
// Times are kept in double: in float, a clock past a few days no longer moves by one frame's
// interval, and a repeating task would stop advancing (and its catch-up would never end).
//
// Bad arguments: an interval that is negative or not a number counts as 0 (a per-frame task,
// or, after a delay, a task that runs every frame once the delay is over); a delay that is not a
// number or is minus infinity counts as 0. An empty action is refused with std::invalid_argument.
//
// An action that throws is logged at error level and treated as if it had returned: its task
// follows its normal course and the pass goes on with the other tasks.

#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/Delegate.h"

namespace Orvia
{

// Inspection of the scheduler's internals for its tests.
struct SchedulerTestAccess
{
    static void SetUniqueId(int id);
    static size_t GetPooledTaskCount();
};

class Scheduler
{
public:
    class Task
    {
    public:
        int id() const { return m_Id; }
        const Engine::Action& action() const { return m_Action; }
        int repeat() const { return m_Repeat; }
        float interval() const { return m_Interval; }
        // Due time on the task's clock, as the interface's 32-bit value.
        float time() const { return static_cast<float>(m_Time); }
        double preciseTime() const { return m_Time; }
        bool ignoreTimeScale() const { return m_IgnoreTimeScale; }
        bool destroyed() const { return m_Destroyed; }
        bool running() const { return m_Current == this; }

        // Heap order: earlier time first, then the lower id; never 0, so tasks due together run
        // in the order they were scheduled.
        static int Compare(const Task& l, const Task& r) { return Compare(l.m_Time, l.m_Id, r.m_Time, r.m_Id); }
        static int Compare(double lTime, int lId, double rTime, int rId)
        {
            return lTime < rTime || (lTime == rTime && lId < rId) ? -1 : 1;
        }

        void Run();

        // The task whose action is running, or null.
        static inline Task* m_Current = nullptr;

    private:
        friend class Scheduler;

        int m_Id = 0;
        Engine::Action m_Action;
        int m_Repeat = 0;
        float m_Interval = 0.0f;
        double m_Time = 0.0;
        bool m_IgnoreTimeScale = false;
        bool m_Destroyed = false;
    };

    class Proxy;

    static int Update(const Engine::Action& action) { return Schedule(action, 0.0f, 0, 0.0f, false); }
    static int Update(const Engine::Action& action, int repeat) { return Schedule(action, 0.0f, repeat, 0.0f, false); }

    static int Timeout(const Engine::Action& action) { return Schedule(action, 0.0f, 1, 0.0f, false); }
    static int Timeout(const Engine::Action& action, float delay) { return Schedule(action, 0.0f, 1, delay, false); }
    static int Timeout(const Engine::Action& action, float delay, bool ignoreTimeScale)
    {
        return Schedule(action, 0.0f, 1, delay, ignoreTimeScale);
    }

    static int Interval(const Engine::Action& action, float interval)
    {
        return Schedule(action, interval, 0, 0.0f, false);
    }
    static int Interval(const Engine::Action& action, float interval, bool ignoreTimeScale)
    {
        return Schedule(action, interval, 0, 0.0f, ignoreTimeScale);
    }
    static int Interval(const Engine::Action& action, float interval, int repeat)
    {
        return Schedule(action, interval, repeat, 0.0f, false);
    }
    // Only a real bool selects this form, so that Interval(f, 0, 3, 2) means a delay of 2.
    template <class B>
    requires std::same_as<B, bool>
    static int Interval(const Engine::Action& action, float interval, int repeat, B ignoreTimeScale)
    {
        return Schedule(action, interval, repeat, 0.0f, ignoreTimeScale);
    }
    static int Interval(const Engine::Action& action, float interval, int repeat, float delay)
    {
        return Schedule(action, interval, repeat, delay, false);
    }
    static int Interval(const Engine::Action& action, float interval, int repeat, float delay, bool ignoreTimeScale)
    {
        return Schedule(action, interval, repeat, delay, ignoreTimeScale);
    }

    // repeat: runs in all, 0 (or negative) for without end. The first run of a timed task comes
    // interval + delay seconds after this call; with both 0 the task runs in every per-frame pass.
    static int Schedule(const Engine::Action& action, float interval, int repeat, float delay, bool ignoreTimeScale);

    // True if the id named a live task, which is removed; taskId is then set to 0.
    static bool Remove(int& taskId);
    // True if the action had a live task, which is removed.
    static bool Remove(const Engine::Action& action);
    // Removes every task. Called from inside a task, that task finishes its run and is not run
    // again; tasks scheduled later in the same run survive.
    static void RemoveAll();
    // Raised at the end of each RemoveAll (as in a framework reload). Owners whose per-frame
    // task must not just stop (an open connection) end their work cleanly here; what listeners
    // schedule survives.
    static Engine::Event<>& onRemoveAll();

    // The per-frame pass: the per-frame queue, then the scaled heap against the scaled game time
    // of this frame, then the unscaled heap against the unscaled real time (Engine::Time).
    static void OnFrame();

    // Live tasks.
    static size_t GetTaskCount();

    // The one-time set-up that hooks the scheduler into the framework (its per-frame module and
    // the reload). Runs at the first use of the scheduler, or at once if it is already in use.
    static void SetSetUpHook(std::function<void()> hook);

private:
    friend struct SchedulerTestAccess;
    struct State;
    using TaskPtr = std::shared_ptr<Task>;

    static State& GetState();
    static State& Use();
    static void OnTaskTaken(Task& task);
    static int NextId(State& state);
    static Task* FindTask(const Engine::Action& action);
    static void Unmap(State& state, Task& task);
    static void Discard(State& state, Task& task);
    template <class Heap> static void RunHeap(State& state, Heap& heap, double now);

    // The action of a running task that was removed while it runs: kept alive until it returns.
    static inline Engine::Action s_RemovedRunningAction;
};

// Groups the tasks of one owner so that they can be removed together. Proxies come from a
// pool: Get() takes one, Release() removes its tasks and takes it back (a second release is
// ignored). A proxy must not be used after its release: the pool hands it to the next owner.
class Scheduler::Proxy
{
public:
    // The same overloads as the scheduler's; each id returned is remembered by this proxy,
    // also when the action was already scheduled by someone else.
    template <class... Args>
    requires requires(const Engine::Action& a, Args... args) { Scheduler::Update(a, args...); }
    int Update(const Engine::Action& action, Args... args) { return Track(Scheduler::Update(action, args...)); }
    template <class... Args>
    requires requires(const Engine::Action& a, Args... args) { Scheduler::Timeout(a, args...); }
    int Timeout(const Engine::Action& action, Args... args) { return Track(Scheduler::Timeout(action, args...)); }
    template <class... Args>
    requires requires(const Engine::Action& a, Args... args) { Scheduler::Interval(a, args...); }
    int Interval(const Engine::Action& action, Args... args) { return Track(Scheduler::Interval(action, args...)); }

    // Only for an id this proxy scheduled; the scheduler's Remove decides the result.
    bool Remove(int& taskId);
    // False if the action has no live task. Otherwise true, and the task is removed only if
    // this proxy scheduled it: a task of another owner stays.
    bool Remove(const Engine::Action& action);
    void RemoveAll();

    static std::shared_ptr<Proxy> Get();
    static void Release(const std::shared_ptr<Proxy>& proxy);

private:
    int Track(int taskId);
    std::vector<int>::iterator FindId(int taskId);

    // Sorted ids; ids of tasks that ended are dropped before the list would grow.
    std::vector<int> m_TaskIds;
};

} // namespace Orvia
