// A full 1080x1920 frame of 200 overlapping images and 50 labels, against a plain alpha-blend
// loop over the same number of pixels (the bound for any blending rasteriser).

#include "platform/engine/FrameLoop.h"
#include "platform/engine/RectangleTransform.h"
#include "platform/engine/Screen.h"
#include "platform/engine/render/FrameRenderer.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UISystem.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>

using namespace Engine;

namespace
{
// Builds one fixed scene of images and labels, then times the engine's drawing of it next to a
// hand-written blend over the same image rectangles. BuildScene lays out the scene, renders it
// once and returns the rectangles with their summed area. RenderFrame runs both sides in each
// iteration and keeps a separate clock total for either one. The benchmark's own reported time
// covers both, so the engine's cost has to be read from the counters.
struct Scene
{
    double blendedPixels = 0; // pixels of all image rectangles (each blended once per frame)
    std::vector<Rect> rects;
};

Scene BuildScene(FilterMode filter)
{
    FrameLoop::Reset();
    UISystem::Install(true);
    Screen::SetNative(1080, 1920);
    SceneObject* so = SceneObject::CreateWithRectangle("Canvas");
    so->AddComponent<Canvas>();
    Texture* tex = Object::Create<Texture>(128, 128);
    tex->SetFilterMode(filter);
    // x ^ y stays within 0 to 127 here, so alpha runs from 128 (where x equals y) to 255 (x = 127,
    // y = 0).
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            tex->SetPixel32(x, y, Color32(uint8_t(x * 2), uint8_t(y * 2), 160, uint8_t(128 + (x ^ y) % 128)));
    Sprite* sprite = Sprite::Create(tex, Rect(0, 0, 128, 128));
    // The fixed seed gives both filter modes the same rectangles, so their timings can be
    // compared.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> px(0, 900), py(0, 1700), size(100, 300);
    Scene scene;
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
        Rect r(px(rng), py(rng), size(rng), size(rng));
        Image* img = place("image", r)->GetSceneObject()->AddComponent<Image>();
        img->SetSprite(sprite);
        img->SetColor(Color(1, 1, 1, 0.9f));
        scene.rects.push_back(r);
        // Sides average 200, so 200 images come to about 8 million pixels, nearly four times the
        // screen's 2,073,600. Labels are not counted.
        scene.blendedPixels += double(r.width) * double(r.height);
    }
    for (int i = 0; i < 50; ++i)
    {
        Text* t = place("label", Rect(px(rng), py(rng), 400, 80))->GetSceneObject()->AddComponent<Text>();
        t->SetFontSize(28);
        t->SetText("Label " + std::to_string(i) + ": the quick brown fox");
    }
    Canvas::ForceUpdateCanvases();
    // One render ahead of the timed loop keeps first-frame work out of the measurement.
    FrameRenderer::RenderScreen();
    return scene;
}

// The baseline: a constant colour blended over each image rectangle.
void PlainBlend(std::vector<uint8_t>& frame, const std::vector<Rect>& rects)
{
    // 230 is close to the images' 0.9 alpha (0.9 * 255 = 229.5).
    const uint32_t a = 230, ia = 255 - a, c[3] = {200, 150, 100};
    for (const Rect& r : rects)
    {
        // Rectangles can reach past the frame: x 900 plus width 300 gives 1200. Without the clamp,
        // writes would run into the next row or past the buffer.
        int x0 = std::max(0, int(r.x)), x1 = std::min(1080, int(r.XMax()));
        int y0 = std::max(0, int(r.y)), y1 = std::min(1920, int(r.YMax()));
        for (int y = y0; y < y1; ++y)
        {
            uint8_t* p = frame.data() + (size_t(y) * 1080 + size_t(x0)) * 4;
            for (int x = x0; x < x1; ++x, p += 4)
            {
                // Adding 127 rounds to nearest: over 0, the first channel becomes (46000 + 127) /
                // 255 = 180.
                p[0] = uint8_t((c[0] * a + p[0] * ia + 127) / 255);
                p[1] = uint8_t((c[1] * a + p[1] * ia + 127) / 255);
                p[2] = uint8_t((c[2] * a + p[2] * ia + 127) / 255);
                // At most 230 + 25 = 255, so the byte cannot wrap; starting from 0, two blends
                // give 230 and then 252.
                p[3] = uint8_t(a + p[3] * ia / 255);
            }
        }
    }
}

void RenderFrame(benchmark::State& state, FilterMode filter)
{
    Scene scene = BuildScene(filter);
    std::vector<uint8_t> baseline(1080 * 1920 * 4, 0);
    double renderSeconds = 0, baselineSeconds = 0;
    for (auto _ : state)
    {
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(FrameRenderer::RenderScreen());
        auto t1 = std::chrono::steady_clock::now();
        PlainBlend(baseline, scene.rects);
        benchmark::DoNotOptimize(baseline.data());
        auto t2 = std::chrono::steady_clock::now();
        renderSeconds += std::chrono::duration<double>(t1 - t0).count();
        baselineSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    double frames = double(state.iterations());
    state.counters["ms_per_frame"] = renderSeconds / frames * 1e3;
    state.counters["render_Mpix_s"] = scene.blendedPixels * frames / renderSeconds / 1e6;
    state.counters["plain_blend_Mpix_s"] = scene.blendedPixels * frames / baselineSeconds / 1e6;
    // Above 1 the engine is slower than the plain loop. Its time includes the labels, which
    // PlainBlend does not draw.
    state.counters["ratio_vs_plain_blend"] = renderSeconds / baselineSeconds;
    FrameLoop::Reset();
}

void BM_Frame200Images50Labels_Point(benchmark::State& state) { RenderFrame(state, FilterMode::Point); }
void BM_Frame200Images50Labels_Bilinear(benchmark::State& state) { RenderFrame(state, FilterMode::Bilinear); }
BENCHMARK(BM_Frame200Images50Labels_Point)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Frame200Images50Labels_Bilinear)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
