// The frame loop's per-component cost against the plain baseline it stands for: a vector of
// objects whose three per-frame virtuals are called in three passes. Reports ns per component,
// the ratio to the baseline measured in the same run, and heap allocations per frame.

#include "bench/common/AllocationCounter.h"
#include "platform/engine/Component.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace
{
constexpr int s_Count = 10000;

// The same work in both: each of the three per-frame calls bumps a counter of its object.
class Counter : public Engine::Component
{
    ENGINE_TYPE(Counter, Engine::Component, "Bench.Counter")

public:
    int64_t m_Count = 0;

protected:
    void Update() override { ++m_Count; }
    void LateUpdate() override { ++m_Count; }
    void OnEndOfFrame() override { ++m_Count; }
};

struct PlainBase
{
    virtual ~PlainBase() = default;
    virtual void Update() = 0;
    virtual void LateUpdate() = 0;
    virtual void OnEndOfFrame() = 0;
};

// Two implementations so that the calls stay virtual, as components' do.
struct Plain : PlainBase
{
    int64_t m_Count = 0;
    void Update() override { ++m_Count; }
    void LateUpdate() override { ++m_Count; }
    void OnEndOfFrame() override { ++m_Count; }
};

struct OtherPlain : Plain
{
    void Update() override { m_Count += 2; }
};

std::vector<std::unique_ptr<PlainBase>> MakePlain()
{
    std::vector<std::unique_ptr<PlainBase>> objects;
    for (int i = 0; i < s_Count; ++i)
    {
        if (i % 7 == 0)
            objects.push_back(std::make_unique<OtherPlain>());
        else
            objects.push_back(std::make_unique<Plain>());
    }
    return objects;
}

void PlainFrame(std::vector<std::unique_ptr<PlainBase>>& objects)
{
    benchmark::DoNotOptimize(objects.data());
    for (auto& o : objects)
        o->Update();
    benchmark::ClobberMemory();
    for (auto& o : objects)
        o->LateUpdate();
    benchmark::ClobberMemory();
    for (auto& o : objects)
        o->OnEndOfFrame();
    benchmark::ClobberMemory();
}

// Seconds per frame of the baseline, measured the same way as the engine's frames.
double BaselineFrameSeconds()
{
    auto objects = MakePlain();
    for (int i = 0; i < 50; ++i)
        PlainFrame(objects);
    const int frames = 500;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        PlainFrame(objects);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
}

void BM_EngineFrame(benchmark::State& state)
{
    Engine::FrameLoop::Reset();
    Engine::FrameLoop::SetFixedStep(1.0 / 60.0);
    for (int i = 0; i < s_Count; ++i)
        Engine::SceneObject::Create("c")->AddComponent<Counter>();
    Engine::FrameLoop::RunFrame(); // start stage
    Engine::FrameLoop::RunFrame();
    size_t allocations = OrviaBench::AllocationCount();
    int64_t frames = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        Engine::FrameLoop::RunFrame();
        ++frames;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double perFrame = seconds / static_cast<double>(frames);
    state.counters["allocs/frame"] =
        static_cast<double>(OrviaBench::AllocationCount() - allocations) / static_cast<double>(frames);
    state.counters["ns/component"] = perFrame * 1e9 / s_Count;
    state.counters["x_baseline"] = perFrame / BaselineFrameSeconds();
    Engine::FrameLoop::Reset();
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

void BM_PlainVirtualCalls(benchmark::State& state)
{
    auto objects = MakePlain();
    size_t allocations = OrviaBench::AllocationCount();
    int64_t frames = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        PlainFrame(objects);
        ++frames;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["allocs/frame"] =
        static_cast<double>(OrviaBench::AllocationCount() - allocations) / static_cast<double>(frames);
    state.counters["ns/component"] = seconds / static_cast<double>(frames) * 1e9 / s_Count;
}
BENCHMARK(BM_PlainVirtualCalls)->Unit(benchmark::kMicrosecond);
} // namespace
