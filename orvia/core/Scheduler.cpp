#include "orvia/core/Scheduler.h"

#include "orvia/reset/FrameworkReset.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>
#include <limits>
#include <memory_resource>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "orvia/core/BinaryHeap.h"
#include "orvia/core/ClassPool.h"
#include "orvia/core/RingQueue.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace Orvia
{

namespace
{

// A heap slot carries its task's due time and id, so that ordering the heap reads the slots
// alone and not the tasks scattered in memory. Both stay fixed while the task is in the heap.
struct HeapEntry
{
    double time = 0.0;
    int id = 0;
    std::shared_ptr<Scheduler::Task> task;

    bool operator==(const HeapEntry& other) const { return task == other.task; }
};

struct HeapOrder
{
    int operator()(const HeapEntry& l, const HeapEntry& r) const
    {
        return Scheduler::Task::Compare(l.time, l.id, r.time, r.id);
    }
};

using TaskHeap = BinaryHeap<HeapEntry, HeapOrder>;

} // namespace

// Every task sits in exactly one list (or is held by the pass while its action runs) until it
// goes back to the pool, so the maps can point at tasks without owning them.
struct Scheduler::State
{
    int m_UniqueId = 0;
    ClassPool<Task> m_TaskPool{[](const TaskPtr& task) { Scheduler::OnTaskTaken(*task); },
                               [](const TaskPtr& task) {
                                   task->m_Action.Reset();
                                   task->m_Destroyed = true;
                               }};
    RingQueue<TaskPtr> m_TaskUpdateList;
    TaskHeap m_TaskHeap;
    TaskHeap m_TaskUnscaledHeap;
    // Map nodes are recycled through this resource, so scheduling in steady state allocates nothing.
    std::pmr::unsynchronized_pool_resource m_MapMemory;
    std::pmr::unordered_map<int, Task*> m_TaskIdMap{&m_MapMemory};
    std::pmr::unordered_map<Engine::Action, Task*> m_TaskActionMap{&m_MapMemory};

    bool m_InUse = false;
    std::function<void()> m_SetUpHook;
    Engine::Event<> m_OnRemoveAll;
};

Scheduler::State& Scheduler::GetState()
{
    static State state;
    return state;
}

Scheduler::State& Scheduler::Use()
{
    State& state = GetState();
    if (!state.m_InUse)
    {
        state.m_InUse = true;
        if (state.m_SetUpHook)
            state.m_SetUpHook();
    }
    return state;
}

void Scheduler::SetSetUpHook(std::function<void()> hook)
{
    State& state = GetState();
    state.m_SetUpHook = std::move(hook);
    if (state.m_InUse && state.m_SetUpHook)
        state.m_SetUpHook();
}

void Scheduler::OnTaskTaken(Task& task)
{
    task.m_Id = NextId(GetState());
    task.m_Destroyed = false;
}

// Ids are never 0 and never those of a live task, also after the counter wraps around.
int Scheduler::NextId(State& state)
{
    do
    {
        state.m_UniqueId = state.m_UniqueId == INT_MAX ? 1 : state.m_UniqueId + 1;
    } while (state.m_TaskIdMap.contains(state.m_UniqueId));
    return state.m_UniqueId;
}

int Scheduler::Schedule(const Engine::Action& action, float interval, int repeat, float delay, bool ignoreTimeScale)
{
    if (!action)
        throw std::invalid_argument("Scheduler: the action to schedule is empty");
    State& state = Use();
    if (auto it = state.m_TaskActionMap.find(action); it != state.m_TaskActionMap.end())
        return it->second->m_Id;

    // A negative interval would make the task due again at once without end; it counts as 0.
    if (!(interval > 0.0f))
        interval = 0.0f;
    if (std::isnan(delay) || delay == -std::numeric_limits<float>::infinity())
        delay = 0.0f;

    TaskPtr task = state.m_TaskPool.Get();
    Task& t = *task;
    t.m_Action = action;
    t.m_Interval = interval;
    t.m_Repeat = repeat < 0 ? 0 : repeat;
    t.m_IgnoreTimeScale = ignoreTimeScale;
    t.m_Time = 0.0;
    if (interval != 0.0f || delay != 0.0f)
    {
        double now = ignoreTimeScale ? Engine::Time::GetUnscaledTime() : Engine::Time::GetTime();
        t.m_Time = now + static_cast<double>(interval) + static_cast<double>(delay);
        (ignoreTimeScale ? state.m_TaskUnscaledHeap : state.m_TaskHeap).Insert({t.m_Time, t.m_Id, task});
    }
    else
    {
        state.m_TaskUpdateList.PushBack(task);
    }
    state.m_TaskIdMap.emplace(t.m_Id, &t);
    state.m_TaskActionMap.emplace(t.m_Action, &t);
    return t.m_Id;
}

Scheduler::Task* Scheduler::FindTask(const Engine::Action& action)
{
    State& state = GetState();
    auto it = state.m_TaskActionMap.find(action);
    return it == state.m_TaskActionMap.end() ? nullptr : it->second;
}

void Scheduler::Unmap(State& state, Task& task)
{
    state.m_TaskIdMap.erase(task.m_Id);
    state.m_TaskActionMap.erase(task.m_Action);
}

// A removed task stays in its list and is discarded when the list reaches it.
void Scheduler::Discard(State& state, Task& task)
{
    Unmap(state, task);
    task.m_Destroyed = true;
    if (task.running())
        s_RemovedRunningAction = std::move(task.m_Action);
    else
        task.m_Action.Reset();
}

bool Scheduler::Remove(int& taskId)
{
    State& state = Use();
    auto it = state.m_TaskIdMap.find(taskId);
    if (it == state.m_TaskIdMap.end())
        return false;
    Discard(state, *it->second);
    taskId = 0;
    return true;
}

bool Scheduler::Remove(const Engine::Action& action)
{
    State& state = Use();
    Task* task = FindTask(action);
    if (!task)
        return false;
    Discard(state, *task);
    return true;
}

void Scheduler::RemoveAll()
{
    State& state = Use();
    // The running task is held by the pass, not by a list: it is only marked, and the pass
    // returns it to the pool once its action has returned.
    if (Task::m_Current)
        Task::m_Current->m_Destroyed = true;
    // Every task still in a list goes back to the pool, live or already finished; a task
    // released twice is kept once by the pool.
    auto release = [&state](const TaskPtr& task) { state.m_TaskPool.Release(task); };
    auto releaseEntry = [&state](const HeapEntry& entry) { state.m_TaskPool.Release(entry.task); };
    state.m_TaskUpdateList.ForEach(release);
    state.m_TaskHeap.ForEach(releaseEntry);
    state.m_TaskUnscaledHeap.ForEach(releaseEntry);
    state.m_TaskUpdateList.Clear();
    state.m_TaskHeap.Clear();
    state.m_TaskUnscaledHeap.Clear();
    state.m_TaskIdMap.clear();
    state.m_TaskActionMap.clear();
    if (state.m_OnRemoveAll.HasListeners())
        state.m_OnRemoveAll.Invoke();
}

Engine::Event<>& Scheduler::onRemoveAll() { return GetState().m_OnRemoveAll; }

size_t Scheduler::GetTaskCount() { return GetState().m_TaskIdMap.size(); }

void Scheduler::Task::Run()
{
    if (m_Repeat >= 1 && --m_Repeat == 0)
    {
        // Out of the maps before the action runs, so that it may schedule itself again.
        Unmap(GetState(), *this);
        m_Destroyed = true;
    }
    // A pass run from inside an action (not expected, but possible) must not drop the action
    // kept for the outer task.
    Engine::Action outerRemoved = std::move(s_RemovedRunningAction);
    Task* outer = m_Current;
    m_Current = this;
    try
    {
        // Called through the task's own slot: removing this task while it runs moves the
        // action to s_RemovedRunningAction instead of destroying it under the call.
        m_Action();
    }
    catch (const std::exception& e)
    {
        Engine::Log::Error("Scheduler: task " + std::to_string(m_Id) + " failed: " + e.what());
    }
    catch (...)
    {
        Engine::Log::Error("Scheduler: task " + std::to_string(m_Id) + " failed with an unknown exception");
    }
    m_Current = outer;
    Engine::Action removed = std::move(s_RemovedRunningAction);
    s_RemovedRunningAction = std::move(outerRemoved);
}

template <class Heap> void Scheduler::RunHeap(State& state, Heap& heap, double now)
{
    while (heap.count() > 0)
    {
        const HeapEntry& first = heap.Peek();
        if (first.task->m_Destroyed)
        {
            state.m_TaskPool.Release(heap.Pop().task);
            continue;
        }
        if (first.time > now)
            return;
        // Taken out before it runs: whatever the action schedules or removes, the heap stays
        // consistent and the task is handled below by its own pointer.
        TaskPtr task = std::move(heap.Pop().task);
        task->Run();
        if (task->m_Destroyed)
        {
            state.m_TaskPool.Release(task);
        }
        else if (task->m_Interval != 0.0f)
        {
            // Missed periods are caught up in this same pass. An interval too small to move the
            // clock any more waits for the next frame instead of running without end.
            double next = task->m_Time + static_cast<double>(task->m_Interval);
            task->m_Time = next > task->m_Time ? next : std::nextafter(now, std::numeric_limits<double>::infinity());
            heap.Insert({task->m_Time, task->m_Id, std::move(task)});
        }
        else
        {
            // A delayed per-frame task: from now on it runs every frame.
            state.m_TaskUpdateList.PushBack(std::move(task));
        }
    }
}

void Scheduler::OnFrame()
{
    State& state = GetState();

    // Tasks added during this step wait for the next frame, unless the queue was emptied
    // meanwhile: then the step goes on with what is in it now, up to n tasks in all.
    size_t n = state.m_TaskUpdateList.Count();
    for (size_t i = 0; i < n && !state.m_TaskUpdateList.Empty(); ++i)
    {
        TaskPtr task = state.m_TaskUpdateList.PopFront();
        if (!task->m_Destroyed)
            task->Run();
        if (task->m_Destroyed)
            state.m_TaskPool.Release(task);
        else
            state.m_TaskUpdateList.PushBack(std::move(task));
    }

    RunHeap(state, state.m_TaskHeap, Engine::Time::GetTime());
    RunHeap(state, state.m_TaskUnscaledHeap, Engine::Time::GetUnscaledTime());
}

void SchedulerTestAccess::SetUniqueId(int id) { Scheduler::GetState().m_UniqueId = id; }

size_t SchedulerTestAccess::GetPooledTaskCount() { return Scheduler::GetState().m_TaskPool.Count(); }

// Proxy ------------------------------------------------------------------------------------

namespace
{

ClassPool<Scheduler::Proxy>& ProxyPool()
{
    static ClassPool<Scheduler::Proxy> pool({},
                                            [](const std::shared_ptr<Scheduler::Proxy>& proxy) { proxy->RemoveAll(); });
    return pool;
}

} // namespace

std::shared_ptr<Scheduler::Proxy> Scheduler::Proxy::Get() { return ProxyPool().Get(); }

void Scheduler::Proxy::Release(const std::shared_ptr<Proxy>& proxy) { ProxyPool().Release(proxy); }

int Scheduler::Proxy::Track(int taskId)
{
    auto it = std::lower_bound(m_TaskIds.begin(), m_TaskIds.end(), taskId);
    if (it != m_TaskIds.end() && *it == taskId)
        return taskId;
    if (m_TaskIds.size() == m_TaskIds.capacity())
    {
        // Forget tasks that have ended before growing: an owner that keeps scheduling one-shot
        // tasks would otherwise collect their ids without bound.
        const auto& live = GetState().m_TaskIdMap;
        std::erase_if(m_TaskIds, [&live](int id) { return !live.contains(id); });
        it = std::lower_bound(m_TaskIds.begin(), m_TaskIds.end(), taskId);
    }
    m_TaskIds.insert(it, taskId);
    return taskId;
}

std::vector<int>::iterator Scheduler::Proxy::FindId(int taskId)
{
    auto it = std::lower_bound(m_TaskIds.begin(), m_TaskIds.end(), taskId);
    return it != m_TaskIds.end() && *it == taskId ? it : m_TaskIds.end();
}

bool Scheduler::Proxy::Remove(int& taskId)
{
    auto it = FindId(taskId);
    if (it == m_TaskIds.end())
        return false;
    m_TaskIds.erase(it);
    return Scheduler::Remove(taskId);
}

bool Scheduler::Proxy::Remove(const Engine::Action& action)
{
    Task* task = FindTask(action);
    if (!task)
        return false;
    if (auto it = FindId(task->m_Id); it != m_TaskIds.end())
    {
        m_TaskIds.erase(it);
        Discard(GetState(), *task);
    }
    return true;
}

void Scheduler::Proxy::RemoveAll()
{
    for (int id : m_TaskIds)
    {
        int taskId = id;
        Scheduler::Remove(taskId);
    }
    m_TaskIds.clear();
}

ORVIA_RESET_STEP(Scheduler, &Scheduler::RemoveAll)

} // namespace Orvia
