// A 1080x1920 frame of 200 overlapping images against two baselines that composite the same
// 200 images at the same places with the same filter: a plain loop that samples the texture
// and blends it (the bound for any blending rasteriser written simply) and pixman. The full
// frame (the same images and 50 labels) is reported beside it; the baselines draw no labels. Then the same frame on
// several threads, a frame where nothing changed, a dialogue frame where one label grows by a letter, and allocations
// per frame. Single-threaded figures are the thread's processor time (fair on a shared machine); thread and capture
// figures are wall time.

#include "bench/common/AllocationCounter.h"

#include "apps/player/FrameCapture.h"

#include "platform/engine/FrameLoop.h"
#include "platform/engine/RectangleTransform.h"
#include "platform/engine/Screen.h"
#include "platform/engine/render/FrameRenderer.h"
#include "platform/engine/render/PngWriter.h"
#include "platform/engine/render/RasterWorkers.h"
#include "platform/engine/render/Rasterizer.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UISystem.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>
#include <thread>

using namespace Engine;

namespace
{
constexpr int kWidth = 1080, kHeight = 1920, kTexture = 128;

struct Scene
{
    double blendedPixels = 0; // pixels of all image rectangles (each blended once per frame)
    std::vector<Rect> rects;
    Texture* texture = nullptr;
    Text* dialogue = nullptr;
};

Scene BuildScene(FilterMode filter, bool labels = true)
{
    FrameLoop::Reset();
    UISystem::Install(true);
    Screen::SetNative(kWidth, kHeight);
    SceneObject* so = SceneObject::CreateWithRectangle("Canvas");
    so->AddComponent<Canvas>();
    Texture* tex = Object::Create<Texture>(kTexture, kTexture);
    tex->SetFilterMode(filter);
    tex->SetWrapMode(WrapMode::Clamp);
    for (int y = 0; y < kTexture; ++y)
        for (int x = 0; x < kTexture; ++x)
            tex->SetPixel32(x, y, Color32(uint8_t(x * 2), uint8_t(y * 2), 160, uint8_t(128 + (x ^ y) % 128)));
    tex->Apply();
    Sprite* sprite = Sprite::Create(tex, Rect(0, 0, kTexture, kTexture));
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> px(0, 900), py(0, 1700), size(100, 300);
    Scene scene;
    scene.texture = tex;
    auto place = [&](const std::string& name, Rect r) {
        RectangleTransform* rt = SceneObject::CreateWithRectangle(name, so->GetTransform())->GetRectangleTransform();
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({0, 0});
        rt->SetPivot({0, 0});
        rt->SetSizeDelta(r.Size());
        rt->SetAnchoredPosition(r.Position());
        return rt;
    };
    for (int i = 0; i < 200; ++i)
    {
        // Whole pixels, so that every baseline covers exactly the rectangle we do.
        Rect r(std::round(px(rng)), std::round(py(rng)), std::round(size(rng)), std::round(size(rng)));
        Image* img = place("image", r)->GetSceneObject()->AddComponent<Image>();
        img->SetSprite(sprite);
        img->SetColor(Color(1, 1, 1, 0.9f));
        scene.rects.push_back(r);
        scene.blendedPixels += double(r.width) * double(r.height);
    }
    for (int i = 0; i < (labels ? 50 : 0); ++i)
    {
        Text* t = place("label", Rect(px(rng), py(rng), 400, 80))->GetSceneObject()->AddComponent<Text>();
        t->SetFontSize(28);
        t->SetText("Label " + std::to_string(i) + ": the quick brown fox");
        if (i == 0)
            scene.dialogue = t;
    }
    Canvas::ForceUpdateCanvases();
    FrameRenderer::RenderScreen();
    return scene;
}

// Baseline 1: each rectangle samples the texture at its pixel centres (point or bilinear,
// clamped) and blends it at 90% over the frame, one pixel at a time.
void TexturedBlend(std::vector<uint32_t>& frame, const Scene& scene, bool bilinear)
{
    const uint32_t* tex = reinterpret_cast<const uint32_t*>(scene.texture->GetRawData().data());
    auto channel = [](uint32_t p, int c) { return (p >> (c * 8)) & 0xFF; };
    for (const Rect& r : scene.rects)
    {
        int x0 = std::max(0, int(r.x)), x1 = std::min(kWidth, int(r.XMax()));
        int y0 = std::max(0, int(r.y)), y1 = std::min(kHeight, int(r.YMax()));
        float sx = float(kTexture) / r.width, sy = float(kTexture) / r.height;
        for (int y = y0; y < y1; ++y)
        {
            float v = (float(y) + 0.5f - r.y) * sy - (bilinear ? 0.5f : 0.0f);
            int ty = std::clamp(int(std::floor(v)), 0, kTexture - 1), ty1 = std::min(ty + 1, kTexture - 1);
            uint32_t fy = uint32_t(std::clamp((v - std::floor(v)) * 256.0f, 0.0f, 255.0f));
            uint32_t* d = frame.data() + size_t(y) * kWidth;
            for (int x = x0; x < x1; ++x)
            {
                float u = (float(x) + 0.5f - r.x) * sx - (bilinear ? 0.5f : 0.0f);
                int tx = std::clamp(int(std::floor(u)), 0, kTexture - 1);
                uint32_t s[4];
                if (bilinear)
                {
                    int tx1 = std::min(tx + 1, kTexture - 1);
                    uint32_t fx = uint32_t(std::clamp((u - std::floor(u)) * 256.0f, 0.0f, 255.0f));
                    uint32_t a = tex[ty * kTexture + tx], b = tex[ty * kTexture + tx1];
                    uint32_t c = tex[ty1 * kTexture + tx], e = tex[ty1 * kTexture + tx1];
                    for (int k = 0; k < 4; ++k)
                    {
                        uint32_t top = channel(a, k) * (256 - fx) + channel(b, k) * fx;
                        uint32_t bottom = channel(c, k) * (256 - fx) + channel(e, k) * fx;
                        s[k] = (top * (256 - fy) + bottom * fy) >> 16;
                    }
                }
                else
                {
                    uint32_t t = tex[ty * kTexture + tx];
                    for (int k = 0; k < 4; ++k)
                        s[k] = channel(t, k);
                }
                uint32_t a = s[3] * 230 / 255, ia = 255 - a, out = 0xFF000000u;
                for (int k = 0; k < 3; ++k)
                    out |= ((s[k] * a + channel(d[x], k) * ia + 127) / 255) << (k * 8);
                d[x] = out;
            }
        }
    }
}

// Baseline 2: pixman, OVER with the image's 90% as a solid mask, scaled by a transform.
struct Pixman
{
    std::vector<uint32_t> frameBits, textureBits;
    pixman_image_t* frame = nullptr;
    pixman_image_t* texture = nullptr;
    pixman_image_t* mask = nullptr;

    Pixman(const Scene& scene, bool bilinear) : frameBits(size_t(kWidth) * kHeight, 0xFF000000u)
    {
        // Premultiplied BGRA as pixman wants it (made once; the frame loop never converts).
        const uint8_t* src = scene.texture->GetRawData().data();
        textureBits.resize(size_t(kTexture) * kTexture);
        for (size_t i = 0; i < textureBits.size(); ++i)
        {
            uint32_t r = src[i * 4], g = src[i * 4 + 1], b = src[i * 4 + 2], a = src[i * 4 + 3];
            textureBits[i] = a << 24 | (r * a / 255) << 16 | (g * a / 255) << 8 | (b * a / 255);
        }
        frame = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, frameBits.data(), kWidth * 4);
        texture = pixman_image_create_bits(PIXMAN_a8r8g8b8, kTexture, kTexture, textureBits.data(), kTexture * 4);
        pixman_image_set_filter(texture, bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
        pixman_image_set_repeat(texture, PIXMAN_REPEAT_PAD);
        pixman_color_t alpha{0, 0, 0, uint16_t(0.9 * 65535)};
        mask = pixman_image_create_solid_fill(&alpha);
    }
    ~Pixman()
    {
        pixman_image_unref(frame);
        pixman_image_unref(texture);
        pixman_image_unref(mask);
    }
    void Draw(const Scene& scene)
    {
        for (const Rect& r : scene.rects)
        {
            pixman_transform_t t;
            pixman_transform_init_scale(&t, pixman_double_to_fixed(kTexture / double(r.width)),
                                        pixman_double_to_fixed(kTexture / double(r.height)));
            pixman_image_set_transform(texture, &t);
            pixman_image_composite32(PIXMAN_OP_OVER, texture, mask, frame, 0, 0, 0, 0, int(r.x), int(r.y), int(r.width),
                                     int(r.height));
        }
    }
};

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

// The calling thread's own processor time: single-threaded ratios stay fair on a busy machine.
double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Single-threaded whole frames against both baselines (which draw the 200 images only).
void RenderFrame(benchmark::State& state, FilterMode filter, bool labels, bool wideUnit = true)
{
    Scene scene = BuildScene(filter, labels);
    Rasterizer::SetWideUnit(wideUnit);
    FrameRenderer::SetThreadCount(1);
    FrameRenderer::SetRedrawChangedOnly(false);
    std::vector<uint32_t> loopFrame(size_t(kWidth) * kHeight, 0xFF000000u);
    Pixman pixman(scene, filter == FilterMode::Bilinear);
    double ours = 0, loop = 0, pix = 0;
    for (auto _ : state)
    {
        double t0 = ThreadSeconds();
        benchmark::DoNotOptimize(FrameRenderer::RenderScreen());
        double t1 = ThreadSeconds();
        TexturedBlend(loopFrame, scene, filter == FilterMode::Bilinear);
        benchmark::DoNotOptimize(loopFrame.data());
        double t2 = ThreadSeconds();
        pixman.Draw(scene);
        benchmark::DoNotOptimize(pixman.frameBits.data());
        double t3 = ThreadSeconds();
        ours += t1 - t0, loop += t2 - t1, pix += t3 - t2;
    }
    double frames = double(state.iterations());
    state.counters["ms_per_frame"] = ours / frames * 1e3;
    // With labels our frame draws more than the baselines do: its ratios are named for that.
    const std::string suffix = labels ? "_images_only" : "";
    state.counters["ratio_vs_textured_loop" + suffix] = ours / loop;
    state.counters["ratio_vs_pixman" + suffix] = ours / pix;
    state.counters["loop_ms"] = loop / frames * 1e3;
    state.counters["pixman_ms"] = pix / frames * 1e3;
    Rasterizer::SetWideUnit(true);
    FrameRenderer::SetThreadCount(0);
    FrameRenderer::SetRedrawChangedOnly(true);
    FrameLoop::Reset();
}

// The same whole frame on N threads against one (same process, alternating).
void RenderThreads(benchmark::State& state)
{
    const int threads = int(state.range(0));
    Scene scene = BuildScene(FilterMode::Bilinear);
    FrameRenderer::SetRedrawChangedOnly(false);
    double one = 0, many = 0;
    for (auto _ : state)
    {
        FrameRenderer::SetThreadCount(1);
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(FrameRenderer::RenderScreen());
        auto t1 = std::chrono::steady_clock::now();
        FrameRenderer::SetThreadCount(threads);
        benchmark::DoNotOptimize(FrameRenderer::RenderScreen());
        auto t2 = std::chrono::steady_clock::now();
        one += Seconds(t0, t1), many += Seconds(t1, t2);
    }
    state.counters["cores"] = double(std::thread::hardware_concurrency());
    state.counters["speedup_vs_one_thread"] = one / many;
    state.counters["ms_per_frame"] = many / double(state.iterations()) * 1e3;
    FrameRenderer::SetThreadCount(0);
    FrameRenderer::SetRedrawChangedOnly(true);
    FrameLoop::Reset();
}

// Redraw of what changed against the whole frame, both single-threaded: nothing changed, or
// the dialogue label grew by one letter. Allocations per steady frame are counted.
void RenderChanged(benchmark::State& state, bool typing)
{
    Scene scene = BuildScene(FilterMode::Bilinear);
    FrameRenderer::SetThreadCount(1);
    const std::string line = "And so the traveller spoke, slowly, of the long road home.";
    size_t typed = 0;
    double whole = 0, changed = 0;
    uint64_t allocations = 0;
    auto step = [&] {
        if (!typing)
            return;
        typed = typed % line.size() + 1;
        scene.dialogue->SetText(line.substr(0, typed));
        Canvas::ForceUpdateCanvases();
    };
    for (int warm = 0; warm < 3; ++warm)
        step(), FrameRenderer::RenderScreen();
    for (auto _ : state)
    {
        FrameRenderer::SetRedrawChangedOnly(false);
        double t0 = ThreadSeconds();
        FrameRenderer::RenderScreen();
        double t1 = ThreadSeconds();
        FrameRenderer::SetRedrawChangedOnly(true);
        FrameRenderer::RenderScreen(); // the same frame: the whole one was just drawn
        step();
        uint64_t before = OrviaBench::AllocationCount();
        double t2 = ThreadSeconds();
        FrameRenderer::RenderScreen();
        double t3 = ThreadSeconds();
        allocations += OrviaBench::AllocationCount() - before;
        whole += t1 - t0, changed += t3 - t2;
    }
    state.counters["ratio_vs_whole_frame"] = changed / whole;
    state.counters["redrawn_pixel_share"] = double(FrameRenderer::GetLastRedrawnPixels()) / (kWidth * kHeight);
    state.counters["allocations_per_frame"] = double(allocations) / double(state.iterations());
    FrameRenderer::SetThreadCount(0);
    FrameLoop::Reset();
}

// Frames drawn whole on 4 threads, then the same with the player's capture writing each one
// (the encoders' waits included; the last frames' writing is waited for at the end).
void RenderCaptured(benchmark::State& state)
{
    Scene scene = BuildScene(FilterMode::Bilinear);
    FrameRenderer::SetThreadCount(4);
    FrameRenderer::SetRedrawChangedOnly(false);
    const int frames = 12;
    double plain = 0, captured = 0;
    uint64_t allocations = 0, measured = 0;
    auto dir = std::filesystem::temp_directory_path() / "orvia-render-bench-capture";
    Orvia::Player::FrameCapture capture;
    std::string error;
    // Frames are handed over here by number (no frame loop runs), never by its listener.
    capture.Start(dir.string(), int64_t(1) << 40, error, int(state.range(0)));
    int64_t number = 0;
    auto captureOne = [&] { capture.Submit(*FrameRenderer::RenderScreen(), ++number); };
    for (int i = 0; i < 24; ++i)
        captureOne(); // every encoder makes its buffers with its first frames
    capture.Flush();
    for (auto _ : state)
    {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i)
            benchmark::DoNotOptimize(FrameRenderer::RenderScreen());
        auto t1 = std::chrono::steady_clock::now();
        uint64_t before = OrviaBench::AllocationCount();
        for (int i = 0; i < frames; ++i)
            captureOne();
        capture.Flush();
        allocations += OrviaBench::AllocationCount() - before;
        measured += frames;
        auto t2 = std::chrono::steady_clock::now();
        plain += Seconds(t0, t1), captured += Seconds(t1, t2);
    }
    capture.Stop();
    std::filesystem::remove_all(dir);
    state.counters["ratio_captured_vs_rendered"] = captured / plain;
    state.counters["captured_ms_per_frame"] = captured / double(measured) * 1e3;
    state.counters["allocations_per_captured_frame"] = double(allocations) / double(measured);
    FrameRenderer::SetThreadCount(0);
    FrameRenderer::SetRedrawChangedOnly(true);
    FrameLoop::Reset();
}

// One bench frame encoded as PNG on one thread at the capture's level (what each frame costs
// the encoders).
void EncodeFrame(benchmark::State& state)
{
    Scene scene = BuildScene(FilterMode::Bilinear);
    Texture* frame = FrameRenderer::RenderScreen();
    PngWriter writer(int(state.range(0)));
    std::vector<uint8_t> bytes;
    std::string error;
    const uint8_t* top = frame->GetRawData().data() + size_t(kHeight - 1) * kWidth * 4;
    for (auto _ : state)
        writer.Encode(kWidth, kHeight, top, -std::ptrdiff_t(kWidth) * 4, bytes, error);
    state.counters["megabytes"] = double(bytes.size()) / 1e6;
    FrameLoop::Reset();
}

void BM_Frame200Images_Point(benchmark::State& state) { RenderFrame(state, FilterMode::Point, false); }
void BM_Frame200Images_Bilinear(benchmark::State& state) { RenderFrame(state, FilterMode::Bilinear, false); }
// The same on processors without 256-bit integer vectors (the row path in 128-bit ones).
void BM_Frame200Images_Point_128BitVectors(benchmark::State& state)
{
    RenderFrame(state, FilterMode::Point, false, false);
}
void BM_Frame200Images_Bilinear_128BitVectors(benchmark::State& state)
{
    RenderFrame(state, FilterMode::Bilinear, false, false);
}
void BM_Frame200Images50Labels_Point(benchmark::State& state) { RenderFrame(state, FilterMode::Point, true); }
void BM_Frame200Images50Labels_Bilinear(benchmark::State& state) { RenderFrame(state, FilterMode::Bilinear, true); }
void BM_FrameThreads(benchmark::State& state) { RenderThreads(state); }
void BM_UnchangedFrame(benchmark::State& state) { RenderChanged(state, false); }
void BM_DialogueFrame(benchmark::State& state) { RenderChanged(state, true); }
BENCHMARK(BM_Frame200Images_Point)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Frame200Images_Bilinear)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Frame200Images_Point_128BitVectors)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Frame200Images_Bilinear_128BitVectors)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Frame200Images50Labels_Point)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Frame200Images50Labels_Bilinear)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FrameThreads)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
// At the capture's default level (1) and stored (0, the cheapest the setting allows).
BENCHMARK(RenderCaptured)
    ->Name("BM_CapturedFrame")
    ->Arg(Orvia::Player::FrameCapture::kFastLevel)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(EncodeFrame)->Name("BM_EncodePng")->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UnchangedFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DialogueFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
