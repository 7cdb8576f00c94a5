// The scheduler's per-frame pass against a plain loop over std::function doing the same calls,
// with every heap allocation of the timed loop counted: in steady state there must be none.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <queue>
#include <vector>

#include "bench/common/AllocationCounter.h"
#include "orvia/core/Scheduler.h"
#include "platform/engine/Time.h"

namespace
{

using Orvia::Scheduler;

// A frame step that is exact in binary, so that a task with this interval is due once a frame.
constexpr double kFrame = 1.0 / 64;

struct Sink
{
    long long calls = 0;
};

void ReportPerTask(benchmark::State& state, long long tasksPerFrame, size_t allocations)
{
    state.counters["time_per_task"] = benchmark::Counter(static_cast<double>(tasksPerFrame) * state.iterations(),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocations) / state.iterations());
}

// Measures `frame` after two warm-up frames, counting the allocations made while measuring.
template <class F> void MeasureFrames(benchmark::State& state, long long tasksPerFrame, F&& frame)
{
    frame();
    frame();
    size_t before = OrviaBench::AllocationCount();
    for (auto _ : state)
        frame();
    ReportPerTask(state, tasksPerFrame, OrviaBench::AllocationCount() - before);
}

void SchedulerFrame()
{
    Engine::Time::AdvanceFrame(kFrame);
    Scheduler::OnFrame();
}

void BM_PlainFunctionLoop(benchmark::State& state)
{
    Sink sink;
    std::vector<std::function<void()>> functions;
    for (long long i = 0; i < state.range(0); ++i)
        functions.emplace_back([&sink] { ++sink.calls; });
    MeasureFrames(state, state.range(0), [&functions] {
        for (auto& f : functions)
            f();
    });
    benchmark::DoNotOptimize(sink.calls);
}

void BM_SchedulerPerFrameTasks(benchmark::State& state)
{
    Engine::Time::Reset();
    Sink sink;
    for (long long i = 0; i < state.range(0); ++i)
        Scheduler::Update([&sink] { ++sink.calls; });
    MeasureFrames(state, state.range(0), SchedulerFrame);
    benchmark::DoNotOptimize(sink.calls);
    Scheduler::RemoveAll();
}

void BM_SchedulerTimedTasks(benchmark::State& state)
{
    Engine::Time::Reset();
    Sink sink;
    // Due times spread over the frame; each task runs once a frame and goes back into the heap.
    for (long long i = 0; i < state.range(0); ++i)
        Scheduler::Interval([&sink] { ++sink.calls; }, static_cast<float>(kFrame), 0,
                            static_cast<float>((i % 64) * kFrame / 64));
    long long before = sink.calls;
    MeasureFrames(state, state.range(0), SchedulerFrame);
    state.counters["runs_per_frame"] =
        benchmark::Counter(static_cast<double>(sink.calls - before) / (state.iterations() + 2));
    Scheduler::RemoveAll();
}

// The timed pass written directly on a binary heap of the standard library: the same calls, each
// due once a frame. Entries stay in place while they run and are re-sifted, never copied, so the
// baseline pays no reference counting the scheduler does not pay either.
void BM_PriorityQueueTimedLoop(benchmark::State& state)
{
    struct Timer
    {
        double time;
        int id;
        std::shared_ptr<std::function<void()>> f;
        bool operator>(const Timer& o) const { return time > o.time || (time == o.time && id > o.id); }
    };
    Sink sink;
    std::vector<Timer> heap;
    heap.reserve(static_cast<size_t>(state.range(0)) + 1);
    std::greater<Timer> later;
    double now = 0.0;
    for (long long i = 0; i < state.range(0); ++i)
    {
        heap.push_back({kFrame + (i % 64) * kFrame / 64, static_cast<int>(i) + 1,
                        std::make_shared<std::function<void()>>([&sink] { ++sink.calls; })});
        std::push_heap(heap.begin(), heap.end(), later);
    }
    MeasureFrames(state, state.range(0), [&] {
        now += kFrame;
        while (!heap.empty() && heap.front().time <= now)
        {
            std::pop_heap(heap.begin(), heap.end(), later);
            Timer& t = heap.back();
            (*t.f)();
            t.time += kFrame;
            std::push_heap(heap.begin(), heap.end(), later);
        }
    });
    benchmark::DoNotOptimize(sink.calls);
}

// Steady scheduling: each frame schedules one-shots that run in the next frame, half on the
// per-frame queue and half on the timed heap, so task objects and map entries cycle every frame.
void BM_SchedulerScheduleAndRun(benchmark::State& state)
{
    Engine::Time::Reset();
    Sink sink;
    std::vector<Engine::Action> actions;
    for (long long i = 0; i < state.range(0); ++i)
        actions.emplace_back([&sink] { ++sink.calls; });
    MeasureFrames(state, state.range(0), [&actions] {
        for (size_t i = 0; i < actions.size(); ++i)
        {
            if (i % 2 == 0)
                Scheduler::Timeout(actions[i]);
            else
                Scheduler::Timeout(actions[i], static_cast<float>(kFrame / 2));
        }
        SchedulerFrame();
    });
    benchmark::DoNotOptimize(sink.calls);
    Scheduler::RemoveAll();
}

// A view's life: a proxy taken, a few tasks scheduled, the proxy released.
void BM_ProxyGetScheduleRelease(benchmark::State& state)
{
    Engine::Time::Reset();
    Sink sink;
    Engine::Action a = [&sink] { ++sink.calls; }, b = [&sink] { ++sink.calls; };
    MeasureFrames(state, 1, [&] {
        auto proxy = Scheduler::Proxy::Get();
        proxy->Update(a);
        proxy->Timeout(b, 0.5f);
        SchedulerFrame();
        Scheduler::Proxy::Release(proxy);
    });
    Scheduler::RemoveAll();
}

} // namespace

BENCHMARK(BM_PlainFunctionLoop)->Arg(10000);
BENCHMARK(BM_SchedulerPerFrameTasks)->Arg(10000);
BENCHMARK(BM_SchedulerTimedTasks)->Arg(10000);
BENCHMARK(BM_PriorityQueueTimedLoop)->Arg(10000);
BENCHMARK(BM_SchedulerScheduleAndRun)->Arg(10000);
BENCHMARK(BM_ProxyGetScheduleRelease);
