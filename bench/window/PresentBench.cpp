// The window's present path (one upload of the rendered frame and its scaled draw into the
// window) against a plain copy of the same pixels. SDL's offscreen display with its software
// renderer stands in for a desktop, so it runs without one; a desktop's GPU renderer only does
// the scaling faster. Sizes: 1:1, whole-number doubling, and a phone-sized frame shrunk to fit.

#include "platform/engine/Object.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/window/WindowPresenter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

using namespace Engine;

namespace
{
struct Sizes
{
    int frameWidth, frameHeight, windowWidth, windowHeight;
};
const Sizes kSizes[] = {{360, 640, 360, 640}, {360, 640, 720, 1280}, {1080, 1920, 540, 960}};

Texture* MakeFrame(const Sizes& s)
{
    Texture* frame = Object::Create<Texture>(s.frameWidth, s.frameHeight);
    std::span<uint8_t> data = frame->GetRawDataMutable();
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 131 >> 3);
    return frame;
}

void Present(benchmark::State& state)
{
    const Sizes& s = kSizes[state.range(0)];
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1); // the same work on every machine
    WindowPresenter presenter;
    std::string error;
    if (!presenter.Open({"bench", s.windowWidth, s.windowHeight}, error))
    {
        state.SkipWithError(error.c_str());
        return;
    }
    Texture* frame = MakeFrame(s);
    for (auto _ : state)
        presenter.ShowFrame(*frame);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frame->GetRawData().size()));
    Object::DestroyImmediate(frame);
}

void PlainCopy(benchmark::State& state)
{
    const Sizes& s = kSizes[state.range(0)];
    Texture* frame = MakeFrame(s);
    std::vector<uint8_t> target(frame->GetRawData().size());
    for (auto _ : state)
    {
        std::memcpy(target.data(), frame->GetRawData().data(), target.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(target.size()));
    Object::DestroyImmediate(frame);
}
} // namespace

BENCHMARK(Present)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(PlainCopy)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond)->UseRealTime();
