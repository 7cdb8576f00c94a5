// Hit tests through 2,000 graphics against a plain loop over their screen rectangles, and text
// layout of 10,000 mixed characters against decoding plus summing cached advances; an
// unchanged label must rebuild nothing and allocate nothing per frame.

#include "bench/common/AllocationCounter.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/RectangleTransform.h"
#include "platform/engine/Screen.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasDrawList.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UISystem.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace Engine;

namespace
{
// Measures hit testing, text layout and idle frames. Hit testing and layout each have a plain
// baseline that works on the same generated input, while the idle frame with a label is read
// against one without. Benchmarks that use the engine begin with FreshCanvas, put their objects
// below the transform it returns if they need any, and reset the frame loop at the end. Setup and
// first builds come before the timed loop, so that it sees only repeated work.
RectangleTransform* Place(Transform* parent, Rect r)
{
    RectangleTransform* rt = SceneObject::CreateWithRectangle("r", parent)->GetRectangleTransform();
    // With both anchors and the pivot at (0, 0), the size delta is the size itself and the
    // anchored position is the rectangle's own corner, so r can be used without conversion.
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    rt->SetPivot({0, 0});
    rt->SetSizeDelta(r.Size());
    rt->SetAnchoredPosition(r.Position());
    return rt;
}

// Replaces whatever the previous benchmark left, so transforms from an earlier call must not be
// used after this one.
Transform* FreshCanvas()
{
    FrameLoop::Reset();
    UISystem::Install(true);
    Screen::SetNative(1080, 1920);
    SceneObject* so = SceneObject::CreateWithRectangle("Canvas");
    so->AddComponent<Canvas>();
    return so->GetTransform();
}

void BM_Raycast2000Graphics(benchmark::State& state)
{
    Transform* canvas = FreshCanvas();
    // The baseline uses the same seed and the same order of draws, 2,000 rectangles and then 256
    // points, so both test the same data. A draw added to one must be added to the other.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> px(0, 1000), py(0, 1800), size(20, 200);
    std::vector<Rect> rects;
    for (int i = 0; i < 2000; ++i)
    {
        Rect r(px(rng), py(rng), size(rng), size(rng));
        Place(canvas, r)->GetSceneObject()->AddComponent<Image>();
        rects.push_back(r);
    }
    // Canvas work caused by adding 2,000 images is done here and not in the first timed hit test.
    Canvas::ForceUpdateCanvases();
    std::vector<Vector2> points;
    for (int i = 0; i < 256; ++i)
        points.push_back({px(rng), py(rng)});
    std::vector<GraphicHit> hits;
    size_t i = 0, found = 0;
    for (auto _ : state)
    {
        // The mask cycles through the points without a division, which works because 256 is a
        // power of two: i = 256 gives point 0 again.
        CanvasDrawList::Raycast(points[i++ & 255], hits);
        found += hits.size();
    }
    benchmark::DoNotOptimize(found);
    // The baseline reports the same figure, so a clear difference between the two means they do
    // not accept the same rectangles.
    state.counters["hits_per_point"] = double(found) / double(state.iterations());
    FrameLoop::Reset();
}
BENCHMARK(BM_Raycast2000Graphics);

// The baseline: the same rectangles in a flat array, tested back to front.
void BM_Raycast2000Baseline(benchmark::State& state)
{
    // Needs no engine setup, as only the rectangles' numbers are used. The generator and its
    // ranges must stay equal to those of the engine's benchmark.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> px(0, 1000), py(0, 1800), size(20, 200);
    std::vector<Rect> rects;
    for (int i = 0; i < 2000; ++i)
    {
        Rect r(px(rng), py(rng), size(rng), size(rng));
        rects.push_back(r);
    }
    std::vector<Vector2> points;
    for (int i = 0; i < 256; ++i)
        points.push_back({px(rng), py(rng)});
    std::vector<int> hits;
    size_t i = 0, found = 0;
    for (auto _ : state)
    {
        hits.clear();
        Vector2 p = points[i++ & 255];
        // Goes from the last rectangle to the first, so hits are listed with the latest placed in
        // front. The index is signed because the loop ends at -1.
        for (int k = int(rects.size()) - 1; k >= 0; --k)
            if (p.x >= rects[size_t(k)].XMin() && p.x <= rects[size_t(k)].XMax() && p.y >= rects[size_t(k)].YMin() &&
                p.y <= rects[size_t(k)].YMax())
                hits.push_back(k);
        found += hits.size();
    }
    benchmark::DoNotOptimize(found);
    state.counters["hits_per_point"] = double(found) / double(state.iterations());
}
BENCHMARK(BM_Raycast2000Baseline);

// Repeats eight pieces that mix scripts, tags, an emoji and a line break until the wanted count is
// reached. Only whole pieces are added, so the text may be slightly longer than asked.
std::string MixedText(size_t characters)
{
    const char* pieces[] = {"The story begins ", "<color=#ffcc00>here</color>, ",
                            "你好世界。",        "😀 ",
                            "<b>bold</b> ",      "and then\n",
                            "漢字かなカナ",      "ok! "};
    std::string text;
    std::vector<uint32_t> cps;
    size_t count = 0, k = 0;
    while (count < characters)
    {
        // The 8 must match the number of pieces in the array above.
        std::string piece = pieces[k++ % 8];
        TextGenerator::DecodeUtf8(piece, cps);
        text += piece;
        // Counts code points of the source text, so the characters of the tags are included.
        count += cps.size();
    }
    return text;
}

TextGenerationSettings Settings()
{
    TextGenerationSettings s;
    s.font = Font::GetDefault();
    s.fontSize = 24;
    s.generationExtents = {1000, 0};
    s.verticalOverflow = VerticalWrapMode::Overflow;
    return s;
}

void BM_TextLayout10000Characters(benchmark::State& state)
{
    FreshCanvas();
    std::string text = MixedText(10000);
    TextGenerationSettings s = Settings();
    TextGenerator g;
    g.Populate(text, s); // glyphs rasterised once
    for (auto _ : state)
    {
        // Drops the finished layout, since the text and settings given to Populate never change
        // between passes.
        g.Invalidate();
        g.Populate(text, s);
        benchmark::DoNotOptimize(g.GetVertices().data());
    }
    state.counters["chars_per_s"] =
        benchmark::Counter(double(g.GetCharacterCount() - 1) * double(state.iterations()), benchmark::Counter::kIsRate);
    FrameLoop::Reset();
}
BENCHMARK(BM_TextLayout10000Characters)->Unit(benchmark::kMicrosecond);

// The baseline: decoding the same text and summing advances looked up in a flat table.
void BM_TextLayoutBaseline(benchmark::State& state)
{
    FreshCanvas();
    std::string text = MixedText(10000);
    Font* font = Font::GetDefault();
    std::vector<uint32_t> cps;
    TextGenerator::DecodeUtf8(text, cps);
    // The table covers code points up to 0x1FFFF, which includes the emoji at 0x1F600. Indexing by
    // code point makes each look-up a single array read.
    std::vector<float> advance(0x20000, 0);
    // Filled before timing, so the measured loop makes no font calls. Repeated characters just
    // store the same advance again.
    for (uint32_t c : cps)
        if (c < advance.size())
            advance[c] = font->GetCharacterInfo(c, 24, FontStyle::Normal).advance;
    for (auto _ : state)
    {
        TextGenerator::DecodeUtf8(text, cps);
        float x = 0;
        // Sums every code point, tags and newlines included, since nothing is parsed or wrapped
        // here. Code points beyond the table add 0.
        for (uint32_t c : cps)
            x += c < advance.size() ? advance[c] : 0;
        benchmark::DoNotOptimize(x);
    }
    state.counters["chars_per_s"] =
        benchmark::Counter(double(cps.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
    FrameLoop::Reset();
}
BENCHMARK(BM_TextLayoutBaseline)->Unit(benchmark::kMicrosecond);

// What a frame of the engine allocates with no canvas at all: the baseline of the next one.
void BM_EmptyFrame(benchmark::State& state)
{
    // The scene holds a single canvas with nothing on it, and one frame runs before the allocation
    // count is read.
    FreshCanvas();
    FrameLoop::RunFrame();
    size_t before = OrviaBench::AllocationCount();
    for (auto _ : state)
        FrameLoop::RunFrame();
    state.counters["allocations_per_frame"] =
        double(OrviaBench::AllocationCount() - before) / double(state.iterations());
    FrameLoop::Reset();
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

// Frames with an unchanged 10,000-character label: no rebuild, no allocation.
void BM_UnchangedLabelFrame(benchmark::State& state)
{
    Transform* canvas = FreshCanvas();
    Text* label = Place(canvas, Rect(0, 0, 1000, 1900))->GetSceneObject()->AddComponent<Text>();
    label->SetText(MixedText(10000));
    label->SetVerticalOverflow(VerticalWrapMode::Overflow);
    // The order matters: the label is built and a whole frame run before both starting counts are
    // read, so the text's first layout appears in neither counter.
    Canvas::ForceUpdateCanvases();
    FrameLoop::RunFrame();
    int builds = label->GetRebuildCount();
    size_t before = OrviaBench::AllocationCount();
    for (auto _ : state)
        FrameLoop::RunFrame();
    // Taken before the counters are written, as adding their map entries may allocate.
    size_t allocations = OrviaBench::AllocationCount() - before;
    state.counters["allocations_per_frame"] = double(allocations) / double(state.iterations());
    // A total over all timed frames, not an average, so even a single rebuild shows up as 1.
    state.counters["rebuilds"] = double(label->GetRebuildCount() - builds);
    // The same label with its text changed every frame, for comparison.
    FrameLoop::Reset();
}
BENCHMARK(BM_UnchangedLabelFrame)->Unit(benchmark::kMicrosecond);
} // namespace
