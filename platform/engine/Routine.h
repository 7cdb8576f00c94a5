#pragma once
// Routines: C++20 coroutines that the frame loop resumes once per frame. A routine is a
// function returning Routine that awaits one of:
//
//     co_await NextFrame();                 // the routine stage of the next frame
//     co_await EndOfFrame();                // the end-of-frame stage of this frame
//     co_await WaitUntil([&] { return ready; });   // checked now, then once per frame
//     co_await WaitWhile([&] { return busy; });
//     co_await WaitForSeconds(0.5f);        // scaled time; 0 or less waits one frame
//     co_await WaitForSecondsRealtime(0.5f); // unscaled frame time (the fixed step if set)
//     co_await operation;                   // AsyncOperation& or std::shared_ptr<AsyncOperation>
//     co_await OtherRoutine(args);          // runs it nested, resumes when it returns
//     co_await handle;                      // a RoutineHandle started elsewhere
//
// Start one with component->StartRoutine(Fn()); it runs at once up to its first wait. It stops
// when its component is destroyed or its object is deactivated, or by StopRoutine /
// StopAllRoutines; stopping destroys its frame (locals' destructors run). An exception that
// leaves a routine is logged at error level and ends that routine only (a nested routine's
// exception ends the nested one; its caller resumes).

#include "platform/engine/AsyncOperation.h"

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace Engine
{

class Component;
class RoutineHandle;

namespace Detail
{
struct RoutineState;
enum class RoutineWait
{
    NextFrame,
    EndOfFrame,
    Seconds,
    SecondsRealtime,
};
void RoutineSuspend(RoutineState* state, std::coroutine_handle<> leaf, RoutineWait wait, double seconds);
void RoutineSuspendUntil(RoutineState* state, std::coroutine_handle<> leaf, std::function<bool()> condition,
                         bool whileTrue);
void RoutineSuspendOnOperation(RoutineState* state, std::coroutine_handle<> leaf, std::shared_ptr<AsyncOperation> owned,
                               AsyncOperation* operation);
void RoutineSuspendOnRoutine(RoutineState* state, std::coroutine_handle<> leaf, std::weak_ptr<RoutineState> other);
void RoutineSetLeaf(RoutineState* state, std::coroutine_handle<> leaf);
void RoutineLogException(RoutineState* state, std::exception_ptr exception);
} // namespace Detail

class Routine
{
public:
    struct promise_type
    {
        Detail::RoutineState* m_State = nullptr;
        std::coroutine_handle<> m_Continuation;
        std::exception_ptr m_Exception;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter
        {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept
            {
                auto next = h.promise().m_Continuation;
                return next ? next : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { m_Exception = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : m_Handle(handle) {}
    Routine(Routine&& other) noexcept : m_Handle(std::exchange(other.m_Handle, {})) {}
    Routine& operator=(Routine&& other) noexcept
    {
        if (this != &other)
        {
            if (m_Handle)
                m_Handle.destroy();
            m_Handle = std::exchange(other.m_Handle, {});
        }
        return *this;
    }
    ~Routine()
    {
        if (m_Handle)
            m_Handle.destroy();
    }

    bool IsValid() const { return static_cast<bool>(m_Handle); }
    bool IsDone() const { return !m_Handle || m_Handle.done(); }
    Handle Release() { return std::exchange(m_Handle, {}); }

    // Awaiting a routine runs it nested, inside the awaiting routine's life.
    struct Awaiter
    {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        template <class P> std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent)
        {
            child.promise().m_State = parent.promise().m_State;
            child.promise().m_Continuation = parent;
            Detail::RoutineSetLeaf(parent.promise().m_State, child);
            return child;
        }
        void await_resume()
        {
            if (child && child.promise().m_Exception)
                Detail::RoutineLogException(child.promise().m_State, std::exchange(child.promise().m_Exception, {}));
        }
    };
    Awaiter operator co_await() && { return Awaiter{m_Handle}; }

private:
    Handle m_Handle;
};

// A weak handle of a started routine: reads as not running once it ended or was stopped.
class RoutineHandle
{
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<Detail::RoutineState> state) : m_State(std::move(state)) {}
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    friend bool operator==(const RoutineHandle& a, const RoutineHandle& b)
    {
        return !a.m_State.owner_before(b.m_State) && !b.m_State.owner_before(a.m_State);
    }
    const std::weak_ptr<Detail::RoutineState>& GetState() const { return m_State; }

    struct Awaiter
    {
        std::weak_ptr<Detail::RoutineState> other;
        bool running;
        bool await_ready() const noexcept { return !running; }
        template <class P> void await_suspend(std::coroutine_handle<P> h)
        {
            Detail::RoutineSuspendOnRoutine(h.promise().m_State, h, other);
        }
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const { return Awaiter{m_State, IsRunning()}; }

private:
    std::weak_ptr<Detail::RoutineState> m_State;
};

struct NextFrame
{
    bool await_ready() const noexcept { return false; }
    template <class P> void await_suspend(std::coroutine_handle<P> h)
    {
        Detail::RoutineSuspend(h.promise().m_State, h, Detail::RoutineWait::NextFrame, 0.0);
    }
    void await_resume() const noexcept {}
};

struct EndOfFrame
{
    bool await_ready() const noexcept { return false; }
    template <class P> void await_suspend(std::coroutine_handle<P> h)
    {
        Detail::RoutineSuspend(h.promise().m_State, h, Detail::RoutineWait::EndOfFrame, 0.0);
    }
    void await_resume() const noexcept {}
};

struct WaitForSeconds
{
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    template <class P> void await_suspend(std::coroutine_handle<P> h)
    {
        Detail::RoutineSuspend(h.promise().m_State, h, Detail::RoutineWait::Seconds, seconds);
    }
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime
{
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    template <class P> void await_suspend(std::coroutine_handle<P> h)
    {
        Detail::RoutineSuspend(h.promise().m_State, h, Detail::RoutineWait::SecondsRealtime, seconds);
    }
    void await_resume() const noexcept {}
};

// Resumes once the condition holds; checked when awaited, then in each frame's routine stage.
// A condition that throws ends the routine (logged).
struct WaitUntil
{
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const { return !condition || condition(); }
    template <class P> void await_suspend(std::coroutine_handle<P> h)
    {
        Detail::RoutineSuspendUntil(h.promise().m_State, h, std::move(condition), false);
    }
    void await_resume() const noexcept {}
};

// Resumes once the condition no longer holds.
struct WaitWhile
{
    std::function<bool()> condition;
    explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const { return !condition || !condition(); }
    template <class P> void await_suspend(std::coroutine_handle<P> h)
    {
        Detail::RoutineSuspendUntil(h.promise().m_State, h, std::move(condition), true);
    }
    void await_resume() const noexcept {}
};

struct AsyncOperation::Awaiter
{
    std::shared_ptr<AsyncOperation> owned;
    AsyncOperation* operation;
    bool await_ready() const noexcept { return !operation || operation->IsDone(); }
    template <class P> void await_suspend(std::coroutine_handle<P> h)
    {
        Detail::RoutineSuspendOnOperation(h.promise().m_State, h, std::move(owned), operation);
    }
    void await_resume() const noexcept {}
};

inline AsyncOperation::Awaiter AsyncOperation::operator co_await() { return Awaiter{nullptr, this}; }

// `co_await request` for a shared_ptr of any operation type keeps it alive while waiting.
template <class T>
requires std::is_base_of_v<AsyncOperation, T> AsyncOperation::Awaiter
operator co_await(const std::shared_ptr<T>& operation)
{
    return AsyncOperation::Awaiter{operation, operation.get()};
}

// Runs the routines; the frame loop and Component call it, other code uses Component.
class RoutineScheduler
{
public:
    // Runs the routine up to its first wait; an empty handle when the routine is invalid or
    // the owner cannot run routines (inactive, disabled object or destroyed).
    static RoutineHandle Start(Component* owner, Routine routine);
    static void Stop(const RoutineHandle& handle);
    static void StopAll(Component* owner);
    // Routines waiting for a frame, a time, a condition, an operation or another routine.
    static void RunRoutineStage();
    // Routines waiting for the end of this frame.
    static void RunEndOfFrameStage();
    static size_t RunningCount();
    // Stops every routine (fresh engine).
    static void Clear();

private:
    static void Resume(Detail::RoutineState* state);
    static void Stop(Detail::RoutineState* state);
    static void Finish(Detail::RoutineState* state);
};

} // namespace Engine
