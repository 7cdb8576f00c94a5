// The tween engine's frame against plain loops that apply the same ease functions to the same
// values, with every heap allocation of the timed frames counted: pooled tweens and sequences
// must allocate nothing per frame in steady state.

#include "bench/common/AllocationCounter.h"
#include "bench/common/BenchRatio.h"
#include "platform/tween/Easing.h"
#include "platform/tween/TweenManager.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
using namespace TweenEngine;

// Compares the tween engine with hand-written loops in three pairs: endless single tweens, endless
// sequences, and short tweens created every frame. Each benchmark builds its data, then hands one
// frame of work to MeasureFrames, which warms it up, times it and counts its allocations. Eases
// and durations are derived from an index, so that both halves of a pair work on the same mix.
// Time advances by this fixed step, not by the clock, so the work of a frame does not depend on
// the machine's speed.
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kTweens = 10000;
constexpr int kSequences = 1000;
constexpr int kPerSequence = 5;

// The remainder is taken before the offset is added: i = 0 gives kFirstEase, and the sequence
// repeats after kLastEase values.
Ease EaseOf(int i) { return static_cast<Ease>(i % kLastEase + kFirstEase); }
// Seven durations from 0.5 to 2 seconds in steps of 0.25: i = 0 gives 0.5, i = 6 gives 2, and i =
// 7 starts over.
float DurationOf(int i) { return 0.5f + float(i % 7) * 0.25f; }

// Runs `frame` after enough warm-up frames for the pools to reach their steady size, reporting
// time per tween and allocations per frame.
template <class F> void MeasureFrames(benchmark::State& state, int tweensPerFrame, F&& frame)
{
    // Twenty frames are well beyond the three-frame life of the spawned tweens, so by then as many
    // end as begin in each frame.
    for (int i = 0; i < 20; ++i)
        frame();
    size_t before = OrviaBench::AllocationCount();
    for (auto _ : state)
        frame();
    // Read before the counters are filled, because adding entries to that map can itself allocate.
    size_t allocations = OrviaBench::AllocationCount() - before;
    // Rate and invert together give seconds per tween. If 1,000 frames of 10,000 tweens take one
    // second, the rate is 10 million per second and the counter is 100 nanoseconds.
    state.counters["ns_per_tween"] = benchmark::Counter(double(tweensPerFrame) * double(state.iterations()),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = benchmark::Counter(double(allocations) / double(state.iterations()));
}

// --- 10,000 running float tweens ---

void FloatTweensEngine(benchmark::State& state)
{
    TweenManager manager;
    std::vector<float> values(kTweens, 0.0f);
    for (int i = 0; i < kTweens; ++i)
    {
        // The setters keep this pointer, so the vector has its full size from the start and must
        // not grow while the tweens run.
        float* v = &values[i];
        // Endless loops keep all the tweens alive, so the load is the same in every measured
        // frame.
        manager.To<float>([v] { return *v; }, [v](float x) { *v = x; }, 1.0f + float(i % 13), DurationOf(i))
            .SetEase(EaseOf(i))
            .SetLoops(-1, LoopType::Yoyo);
    }
    MeasureFrames(state, kTweens, [&] { manager.Update(UpdateType::Normal, kFrame, kFrame); });
    benchmark::DoNotOptimize(values.data());
}

void FloatTweensPlainLoop(benchmark::State& state)
{
    struct Item
    {
        float start, change, duration;
        double elapsed;
        Ease ease;
    };
    std::vector<Item> items;
    std::vector<float> values(kTweens, 0.0f);
    for (int i = 0; i < kTweens; ++i)
        items.push_back({0.0f, 1.0f + float(i % 13), DurationOf(i), 0.0, EaseOf(i)});
    MeasureFrames(state, kTweens, [&] {
        for (int i = 0; i < kTweens; ++i)
        {
            Item& it = items[i];
            it.elapsed += kFrame;
            // The elapsed time is never wrapped; the loop number and position are worked out anew
            // each frame. With a duration of 0.5 and 0.6 elapsed, loops is 1 and pos 0.1. Loop 1
            // is odd, so pos becomes 0.4 and the ease is evaluated at 0.8.
            double loops = std::floor(it.elapsed / it.duration);
            double pos = it.elapsed - loops * it.duration;
            if (std::fmod(loops, 2.0) != 0.0)
                pos = it.duration - pos; // yoyo: odd loops run back
            values[i] = it.start + it.change * Easing::Evaluate(it.ease, float(pos / it.duration));
        }
    });
    benchmark::DoNotOptimize(values.data());
}

// --- 1,000 sequences of 5 tweens ---

void SequencesEngine(benchmark::State& state)
{
    TweenManager manager;
    std::vector<float> values(kSequences, 0.0f);
    for (int s = 0; s < kSequences; ++s)
    {
        // All five tweens of a sequence write to this one float, one after the other, with end
        // values 1 to 5.
        float* v = &values[s];
        Sequence seq = manager.CreateSequence();
        for (int k = 0; k < kPerSequence; ++k)
        {
            // A running number over all sequences, also used by the plain loop, so both give
            // segment k of sequence s the same ease and duration.
            int i = s * kPerSequence + k;
            seq.Append(
                manager.To<float>([v] { return *v; }, [v](float x) { *v = x; }, float(k + 1), DurationOf(i) * 0.2f)
                    .SetEase(EaseOf(i)));
        }
        seq.SetLoops(-1, LoopType::Restart);
    }
    MeasureFrames(state, kSequences * kPerSequence, [&] { manager.Update(UpdateType::Normal, kFrame, kFrame); });
    benchmark::DoNotOptimize(values.data());
}

void SequencesPlainLoop(benchmark::State& state)
{
    // The same timelines evaluated directly: find the segment the time is in and ease it.
    struct Segment
    {
        float start, end, begin, duration;
        Ease ease;
    };
    std::vector<Segment> segments;
    std::vector<float> lengths(kSequences, 0.0f);
    std::vector<double> elapsed(kSequences, 0.0);
    std::vector<float> values(kSequences, 0.0f);
    for (int s = 0; s < kSequences; ++s)
    {
        // Each segment starts at the value and time where the one before ended. For s = 0 the
        // durations are 0.1, 0.15, 0.2, 0.25 and 0.3, so the segments begin at 0, 0.1, 0.25, 0.45
        // and 0.7, and the length is 1.
        float at = 0.0f, from = 0.0f;
        for (int k = 0; k < kPerSequence; ++k)
        {
            int i = s * kPerSequence + k;
            float d = DurationOf(i) * 0.2f;
            segments.push_back({from, float(k + 1), at, d, EaseOf(i)});
            from = float(k + 1);
            at += d;
        }
        lengths[s] = at;
    }
    MeasureFrames(state, kSequences * kPerSequence, [&] {
        for (int s = 0; s < kSequences; ++s)
        {
            elapsed[s] += kFrame;
            // The remainder restarts the timeline at 0 after each full length, matching the
            // Restart loops of the engine's sequences.
            double t = std::fmod(elapsed[s], double(lengths[s]));
            const Segment* seg = &segments[size_t(s) * kPerSequence];
            for (int k = 0; k < kPerSequence; ++k)
            {
                const Segment& g = seg[k];
                float local = std::fmin(std::fmax(float(t) - g.begin, 0.0f), g.duration);
                // Every segment already begun writes its value and the latest one wins. In the
                // sequence of length 1, t = 0.3 lets segments 0, 1 and 2 write; the last has local
                // 0.05 of 0.2 and leaves 2 plus the ease at 0.25.
                if (t >= g.begin)
                    values[s] = g.start + (g.end - g.start) * Easing::Evaluate(g.ease, local / g.duration);
            }
        }
    });
    benchmark::DoNotOptimize(values.data());
}

// --- short tweens made and dying every frame (pooled storage) ---

constexpr int kSpawnPerFrame = 200;

void SpawnEngine(benchmark::State& state)
{
    TweenManager manager;
    std::vector<float> values(kSpawnPerFrame, 0.0f);
    MeasureFrames(state, kSpawnPerFrame, [&] {
        for (int i = 0; i < kSpawnPerFrame; ++i)
        {
            float* v = &values[i];
            // A tween lasts three frames and a new batch comes every frame, so tweens of several
            // batches write to the same float at once.
            manager.To<float>([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 3.0f * kFrame).SetEase(EaseOf(i));
        }
        manager.Update(UpdateType::Normal, kFrame, kFrame);
    });
}

void SpawnNewDelete(benchmark::State& state)
{
    // The same life on the heap: each short tween a new object with its setter, freed when done.
    struct Short
    {
        std::function<void(float)> setter;
        float elapsed = 0.0f;
        Ease ease;
    };
    std::vector<std::unique_ptr<Short>> live;
    std::vector<float> values(kSpawnPerFrame, 0.0f);
    MeasureFrames(state, kSpawnPerFrame, [&] {
        for (int i = 0; i < kSpawnPerFrame; ++i)
        {
            float* v = &values[i];
            // Each frame peaks at 600 live objects once settled: 200 new ones and 400 from the two
            // frames before, of which the oldest 200 then finish.
            live.push_back(std::make_unique<Short>(Short{[v](float x) { *v = x; }, 0.0f, EaseOf(i)}));
        }
        // Compacts the list in place and in order: r visits each object and w marks the next slot
        // to keep. Since w never passes r, no unvisited entry is overwritten, and moving an entry
        // onto itself keeps its object.
        size_t w = 0;
        for (size_t r = 0; r < live.size(); ++r)
        {
            Short& s = *live[r];
            s.elapsed += kFrame;
            s.setter(Easing::Evaluate(s.ease, s.elapsed / (3.0f * kFrame)));
            // The tolerance absorbs rounding in the three additions, which could otherwise leave
            // elapsed just below the limit and give the object a fourth frame.
            if (s.elapsed < 3.0f * kFrame - 1e-6f)
                live[w++] = std::move(live[r]);
        }
        // Cuts off the slots behind the kept ones, freeing finished objects still held there.
        live.resize(w);
    });
}

BENCHMARK(FloatTweensEngine)->Name("FloatTweens10k/Orvia");
BENCHMARK(FloatTweensPlainLoop)->Name("FloatTweens10k/PlainLoop");
BENCHMARK(SequencesEngine)->Name("Sequences1kOf5/Orvia");
BENCHMARK(SequencesPlainLoop)->Name("Sequences1kOf5/PlainLoop");
BENCHMARK(SpawnEngine)->Name("Spawn200PerFrame/Orvia");
BENCHMARK(SpawnNewDelete)->Name("Spawn200PerFrame/NewDelete");
} // namespace

ORVIA_BENCH_RATIO_MAIN();
