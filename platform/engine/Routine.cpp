/*
 * Keeps a list of started coroutines and resumes each one once the thing it waits for has come.
 * Start wraps a coroutine in a shared state and runs it to its first wait; the awaiters call the
 * suspend functions here, which record the innermost coroutine and the wait; the two stage
 * functions scan the list and hand ready entries to Resume. Ending a routine goes through Finish,
 * which destroys the frame but leaves the entry in the list. Compact drops such entries later, so
 * routines may start or stop others during a scan.
 */
#include "platform/engine/Routine.h"

#include "platform/engine/Component.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ScriptError.h"
#include "platform/engine/Time.h"

#include <vector>

namespace Engine
{

namespace Detail
{
// One started routine. The state owns the outermost coroutine, top, while leaf is the innermost
// one and the one to resume: if A awaits B and B awaits NextFrame, top is A and leaf is B.
struct RoutineState
{
    enum class Wait
    {
        Running,
        NextFrame,
        EndOfFrame,
        Seconds,
        SecondsRealtime,
        Until,
        While,
        Operation,
        Routine,
    };

    Routine::Handle top;
    std::coroutine_handle<> leaf;
    Ref<Component> owner;
    Wait wait = Wait::Running;
    int64_t frame = 0;
    double until = 0.0;
    std::function<bool()> condition;
    // Stays null when the operation was awaited by reference; the operation must then outlive the
    // wait by other means.
    std::shared_ptr<AsyncOperation> ownedOperation;
    AsyncOperation* operation = nullptr;
    std::weak_ptr<RoutineState> other;
    bool running = false;
    bool stopRequested = false;
    bool finished = false;
};
} // namespace Detail

using Detail::RoutineState;
using Wait = RoutineState::Wait;

namespace
{
std::vector<std::shared_ptr<RoutineState>> s_Routines;
size_t s_Running = 0;
// A depth rather than a flag, because Clear can be called by a routine that a stage is running.
int s_Iterating = 0;

std::string OwnerText(const RoutineState* state)
{
    Component* c = state ? state->owner.Get() : nullptr;
    if (!c)
        return "a destroyed component";
    return c->GetType().GetName() + " on '" + c->GetName() + "'";
}

void LogException(const RoutineState* state, std::exception_ptr exception)
{
    try
    {
        std::rethrow_exception(exception);
    }
    catch (const ScriptError& e)
    {
        Log::Error(e.Report());
    }
    catch (const std::exception& e)
    {
        Log::Error("Exception in a routine of " + OwnerText(state) + ": " + e.what());
    }
    catch (...)
    {
        Log::Error("Unknown exception in a routine of " + OwnerText(state));
    }
}

} // namespace

void RoutineScheduler::Finish(RoutineState* state)
{
    if (state->finished)
        return;
    // Set first, so that a Stop on this same routine from a destructor run below does nothing.
    state->finished = true;
    --s_Running;
    if (Component* c = state->owner.Get())
        --c->m_RoutineCount;
    // Destroying the frame runs the locals' destructors, nested routines' frames included.
    auto top = std::exchange(state->top, {});
    state->condition = nullptr;
    state->ownedOperation.reset();
    state->operation = nullptr;
    if (top)
        top.destroy();
}

void RoutineScheduler::Resume(RoutineState* state)
{
    // Reset before resuming, because the suspend functions set the next wait during the call. A
    // coroutine that suspends on some other kind of awaiter stays at Running, which both stages
    // pass over.
    state->wait = Wait::Running;
    state->running = true;
    // The routine may destroy its own component; the memory stays until the step is over.
    Object::FreeLaterScope keep;
    try
    {
        state->leaf.resume();
    }
    catch (...)
    {
        // Only an awaiter itself can throw past the coroutine (its body's exceptions are caught
        // by the promise); the routine cannot go on either way.
        state->running = false;
        LogException(state, std::current_exception());
        Finish(state);
        return;
    }
    state->running = false;
    // Tests top, not leaf: when a nested coroutine returns, its final awaiter continues the parent
    // within the same resume call.
    if (state->top.done())
    {
        if (state->top.promise().m_Exception)
            LogException(state, state->top.promise().m_Exception);
        Finish(state);
    }
    else if (state->stopRequested)
    {
        Finish(state);
    }
}

void RoutineScheduler::Stop(RoutineState* state)
{
    if (state->finished)
        return;
    // A frame cannot be destroyed while its code is executing, so a running routine goes on to its
    // next wait and Resume finishes it there.
    if (state->running)
        state->stopRequested = true; // destroyed as soon as it suspends
    else
        Finish(state);
}

namespace
{
// Erasing shifts the indices a scan is using, so nothing is removed until the outermost scan has
// ended.
void Compact()
{
    if (s_Iterating == 0)
        std::erase_if(s_Routines, [](const std::shared_ptr<RoutineState>& s) { return s->finished; });
}

bool Ready(RoutineState* state, int64_t frame)
{
    // Suspended in frame 10, NextFrame is false at 10 and true at 11. WaitForSeconds(0.5f) at time
    // 2.0 is due at 2.5, and the frame test makes a zero wait last one frame too. Conditions,
    // operations and other routines have no frame test, so they can be met in the frame in which
    // the wait began.
    switch (state->wait)
    {
    case Wait::NextFrame:
        return frame > state->frame;
    case Wait::Seconds:
        return frame > state->frame && Time::GetTime() >= state->until;
    case Wait::SecondsRealtime:
        return frame > state->frame && Time::GetUnscaledTime() >= state->until;
    case Wait::Until:
    case Wait::While:
    {
        bool value = state->condition();
        return state->wait == Wait::Until ? value : !value;
    }
    case Wait::Operation:
        return !state->operation || state->operation->IsDone();
    case Wait::Routine:
    {
        // The entry may already have been compacted away, which counts as ended.
        auto other = state->other.lock();
        return !other || other->finished;
    }
    default:
        return false;
    }
}
} // namespace

namespace Detail
{
void RoutineSetLeaf(RoutineState* state, std::coroutine_handle<> leaf)
{
    if (state)
        state->leaf = leaf;
}

void RoutineSuspend(RoutineState* state, std::coroutine_handle<> leaf, RoutineWait wait, double seconds)
{
    state->leaf = leaf;
    state->frame = Time::GetFrameCount();
    switch (wait)
    {
    case RoutineWait::NextFrame:
        state->wait = Wait::NextFrame;
        break;
    case RoutineWait::EndOfFrame:
        state->wait = Wait::EndOfFrame;
        break;
    case RoutineWait::Seconds:
        state->wait = Wait::Seconds;
        state->until = Time::GetTime() + seconds;
        break;
    case RoutineWait::SecondsRealtime:
        state->wait = Wait::SecondsRealtime;
        state->until = Time::GetUnscaledTime() + seconds;
        break;
    }
}

void RoutineSuspendUntil(RoutineState* state, std::coroutine_handle<> leaf, std::function<bool()> condition,
                         bool whileTrue)
{
    state->leaf = leaf;
    state->frame = Time::GetFrameCount();
    state->condition = std::move(condition);
    state->wait = whileTrue ? Wait::While : Wait::Until;
}

void RoutineSuspendOnOperation(RoutineState* state, std::coroutine_handle<> leaf, std::shared_ptr<AsyncOperation> owned,
                               AsyncOperation* operation)
{
    state->leaf = leaf;
    state->frame = Time::GetFrameCount();
    state->ownedOperation = std::move(owned);
    state->operation = operation;
    state->wait = Wait::Operation;
}

void RoutineSuspendOnRoutine(RoutineState* state, std::coroutine_handle<> leaf, std::weak_ptr<RoutineState> other)
{
    state->leaf = leaf;
    state->frame = Time::GetFrameCount();
    state->other = std::move(other);
    state->wait = Wait::Routine;
}

void RoutineLogException(RoutineState* state, std::exception_ptr exception) { LogException(state, exception); }
} // namespace Detail

bool RoutineHandle::IsRunning() const
{
    auto state = m_State.lock();
    return state && !state->finished;
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine)
{
    // On either refusal the Routine parameter still owns the coroutine and destroys it without
    // running any of its body.
    if (!routine.IsValid())
        return {};
    if (!owner || owner->IsBeingDestroyed() || !owner->GetSceneObject() ||
        !owner->GetSceneObject()->IsActiveInHierarchy())
    {
        Log::Warning("A routine cannot start on " +
                     (owner ? owner->GetType().GetName() + " on '" + owner->GetName() + "'" : std::string("nothing")) +
                     ": the object is inactive or destroyed");
        return {};
    }
    auto state = std::make_shared<RoutineState>();
    state->top = routine.Release();
    // Must be set before the first resume, since awaiters read the state from the promise.
    state->top.promise().m_State = state.get();
    state->leaf = state->top;
    state->owner = owner;
    ++owner->m_RoutineCount;
    ++s_Running;
    s_Routines.push_back(state);
    Resume(state.get());
    return RoutineHandle(state);
}

void RoutineScheduler::Stop(const RoutineHandle& handle)
{
    if (auto state = handle.GetState().lock())
        Stop(state.get());
}

void RoutineScheduler::StopAll(Component* owner)
{
    if (!owner || owner->m_RoutineCount == 0)
        return;
    Ref<Component> ref(owner);
    // The size is read again each time, since destructors run by Stop may start routines and grow
    // the list.
    for (size_t i = 0; i < s_Routines.size(); ++i)
    {
        RoutineState* s = s_Routines[i].get();
        if (!s->finished && s->owner == ref)
            Stop(s);
    }
}

void RoutineScheduler::RunRoutineStage()
{
    int64_t frame = Time::GetFrameCount();
    ++s_Iterating;
    // Fixed up front: routines started during the scan have already run to their first wait and
    // are left for the next stage.
    size_t count = s_Routines.size();
    for (size_t i = 0; i < count; ++i)
    {
        RoutineState* s = s_Routines[i].get();
        if (s->finished || s->running || s->wait == Wait::EndOfFrame || s->wait == Wait::Running)
            continue;
        bool ready;
        try
        {
            ready = Ready(s, frame);
        }
        catch (...)
        {
            LogException(s, std::current_exception());
            Finish(s);
            continue;
        }
        if (ready)
            Resume(s);
    }
    --s_Iterating;
    Compact();
}

void RoutineScheduler::RunEndOfFrameStage()
{
    ++s_Iterating;
    size_t count = s_Routines.size();
    for (size_t i = 0; i < count; ++i)
    {
        RoutineState* s = s_Routines[i].get();
        // A routine that waits for the end of the frame again from here is already behind the
        // scan, so it resumes at the next call.
        if (!s->finished && !s->running && s->wait == Wait::EndOfFrame)
            Resume(s);
    }
    --s_Iterating;
    Compact();
}

size_t RoutineScheduler::RunningCount() { return s_Running; }

void RoutineScheduler::Clear()
{
    ++s_Iterating;
    for (size_t i = 0; i < s_Routines.size(); ++i)
        Stop(s_Routines[i].get());
    --s_Iterating;
    Compact();
}

} // namespace Engine
