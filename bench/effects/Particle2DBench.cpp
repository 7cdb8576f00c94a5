// A full emitter stepped at 60 frames per second, births, deaths and the mesh write included,
// against a plain loop that only integrates the positions of as many points. Allocations made
// during the timed steps are counted through the global operator new.

#include "bench/common/AllocationCounter.h"
#include "orvia/effects/Particle2D.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{

constexpr float kStep = 1.0f / 60.0f;

std::shared_ptr<Orvia::Particle2DConfig> FullEmitterConfig(int32_t capacity)
{
    auto c = std::make_shared<Orvia::Particle2DConfig>();
    c->maxParticles = capacity; // rate = capacity / life
    c->lifespan = 2.0f;
    c->lifespanVariance = 1.0f;
    c->gravityX = 0.0f;
    c->gravityY = -90.0f;
    c->speed = 180.0f;
    c->speedVariance = 50.0f;
    c->emitAngle = 1.5707964f; // 90 degrees
    c->emitAngleVariance = 0.0f;
    c->texture = {nullptr, 32.0f, 32.0f};
    return c;
}

void SetCounters(benchmark::State& state, double particleSteps, uint64_t allocations)
{
    state.counters["per_particle"] =
        benchmark::Counter(particleSteps, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_step"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void Particle2DStep(benchmark::State& state)
{
    const int32_t capacity = static_cast<int32_t>(state.range(0));
    Orvia::Particle2D emitter;
    emitter.SetRandomSeed(1);
    emitter.Init(Orvia::Particle2D::HostTransform::At({100.0f, 50.0f, 0.0f}), true);
    emitter.SetParticle2DConfigVO(FullEmitterConfig(capacity), true);
    for (int i = 0; i < 240; ++i) // settle into the steady state of births and deaths
        emitter.AdvanceTime(kStep);

    double particleSteps = 0.0;
    uint64_t before = OrviaBench::AllocationCount();
    for (auto _ : state)
    {
        emitter.AdvanceTime(kStep);
        particleSteps += emitter.GetNumParticles();
        benchmark::DoNotOptimize(emitter.GetVertices().data());
    }
    SetCounters(state, particleSteps, OrviaBench::AllocationCount() - before);
    state.counters["live"] = benchmark::Counter(particleSteps, benchmark::Counter::kAvgIterations);
}

// The baseline: positions and velocities of the same number of points under gravity, nothing
// else (no births, deaths, colours, sizes or mesh).
void PlainIntegration(benchmark::State& state)
{
    const size_t count = static_cast<size_t>(state.range(0));
    std::vector<float> x(count, 0.0f), y(count, 0.0f), vx(count, 0.0f), vy(count, 180.0f);
    double particleSteps = 0.0;
    uint64_t before = OrviaBench::AllocationCount();
    for (auto _ : state)
    {
        for (size_t i = 0; i < count; ++i)
        {
            vy[i] += -90.0f * kStep;
            x[i] += vx[i] * kStep;
            y[i] += vy[i] * kStep;
        }
        benchmark::DoNotOptimize(x.data());
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
        particleSteps += static_cast<double>(count);
    }
    SetCounters(state, particleSteps, OrviaBench::AllocationCount() - before);
}

} // namespace

BENCHMARK(Particle2DStep)->Arg(1000)->Arg(3000)->Arg(16383);
BENCHMARK(PlainIntegration)->Arg(1000)->Arg(3000)->Arg(16383);
