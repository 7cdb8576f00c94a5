// Laying out 10,000 characters of Latin, Japanese and Arabic text (tags, bidi levels, font
// fallback, shaping, line breaking at 1000 pixels, placement and atlas look-ups) against
// HarfBuzz shaping the same runs directly (same fonts, sizes, direction, script and context, one
// buffer reused); and a
// frame with an unchanged 10,000-character label against an empty frame.

#include "bench/common/BenchRatio.h"

#include "platform/engine/FrameLoop.h"
#include "platform/engine/RectangleTransform.h"
#include "platform/engine/Screen.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/TextGenerator.h"
#include "platform/engine/ui/UISystem.h"

#include <hb.h>

#include <string>
#include <vector>

using namespace Engine;

namespace
{

// Times text layout against HarfBuzz alone, and an idle frame holding a long label against one
// without it. Both layout benchmarks take the same text and settings: one rebuilds the whole
// layout on each pass, the other first lets the generator split the text into runs and then times
// only the shaping of those runs. The script number passed as the benchmark argument picks the
// sample. Engine state is global, so each benchmark sets it up afresh before its work and resets
// it at the end.
const char* Sample(int script)
{
    switch (script)
    {
    case 0:
        return "The quick brown fox jumps over the lazy dog. AVATAR, Toy WAVE: an official, affluent "
               "office. ";
    case 1:
        return "今日は天気がいいので、公園へ散歩に行きました。「ちょっと待って」と友達が言いました。";
    default:
        return "مرحبا بالعالم، هذه قصة قصيرة عن رحلة طويلة في الصحراء مع 12 صديقا. ";
    }
}

// Appends whole copies of the sample until at least 10,000 characters are reached, so the text
// overshoots by less than one sample plus a newline.
std::string Text10000(int script)
{
    std::string text, piece = Sample(script);
    std::vector<uint32_t> cps;
    TextGenerator::DecodeUtf8(piece, cps);
    size_t count = 0;
    for (int k = 0; count < 10000; ++k)
    {
        text += piece;
        // Counts code points, not bytes: a Japanese character takes three bytes in UTF-8, so a
        // byte count would stop at about a third of the text.
        count += cps.size();
        // A paragraph every few sentences.
        if (k % 6 == 5)
        {
            // Reached at k = 5, 11, 17 and so on, which makes paragraphs of six samples. The
            // newline counts as a character too.
            text += '\n';
            ++count;
        }
    }
    return text;
}

TextGenerationSettings Settings()
{
    TextGenerationSettings s;
    s.font = Font::GetDefault();
    s.fontSize = 24;
    // Only the width limits the text. The height of 0 goes with the Overflow mode set next, which
    // lets lines run past the bottom.
    s.generationExtents = {1000, 0};
    s.verticalOverflow = VerticalWrapMode::Overflow;
    return s;
}

void FreshEngine()
{
    FrameLoop::Reset();
    UISystem::Install(true);
    Screen::SetNative(1080, 1920);
}

void Layout_Orvia(benchmark::State& state)
{
    FreshEngine();
    std::string text = Text10000(int(state.range(0)));
    TextGenerationSettings s = Settings();
    TextGenerator g;
    g.Populate(text, s); // glyphs rasterised once
    for (auto _ : state)
    {
        // Text and settings are the same on every pass, so the previous result has to be dropped
        // for Populate to do the layout again.
        g.Invalidate();
        g.Populate(text, s);
        benchmark::DoNotOptimize(g.GetVertices().data());
    }
    state.counters["lines"] = double(g.GetLineCount());
    FrameLoop::Reset();
}

// The Populate call here is outside the timed loop and only supplies the runs, with their fonts
// and directions. The loop then measures shaping alone, without tags, line breaking or placement.
void Layout_HarfBuzz(benchmark::State& state)
{
    FreshEngine();
    std::string text = Text10000(int(state.range(0)));
    TextGenerationSettings s = Settings();
    TextGenerator g;
    g.Populate(text, s);
    std::vector<uint32_t> cps;
    TextGenerator::DecodeUtf8(text, cps);
    // Each run as the layout gives it to the shaper: its paragraph around it as context, its
    // direction and script, and whether it starts or ends the paragraph.
    struct Run
    {
        hb_font_t* font;
        // The paragraph field is an index into cps, while first is relative to the start of that
        // paragraph.
        int paragraph, paragraphLength, first, length;
        hb_direction_t direction;
        hb_script_t script;
        hb_buffer_flags_t flags;
    };
    std::vector<Run> runs;
    for (const ShapedRun& r : g.GetShapedRuns())
    {
        int begin = r.firstChar, end = r.endChar;
        // Widens the run to its paragraph, stopping at a newline or at either end of the text. For
        // a run of 120 to 130 in a paragraph of 100 to 150, begin becomes 100 and end 150, so the
        // run is stored with first 20 and length 10.
        while (begin > 0 && cps[size_t(begin - 1)] != '\n')
            --begin;
        while (end < int(cps.size()) && cps[size_t(end)] != '\n')
            ++end;
        // The flags mark text edges for the shaper. A run inside the paragraph gets neither, and
        // one that fills it gets both.
        const unsigned flags =
            (r.firstChar == begin ? HB_BUFFER_FLAG_BOT : 0) | (r.endChar == end ? HB_BUFFER_FLAG_EOT : 0);
        runs.push_back({r.font->GetShapingFont(r.pixelSize), begin, end - begin, r.firstChar - begin,
                        r.endChar - r.firstChar, r.rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR,
                        hb_script_t(r.script), hb_buffer_flags_t(flags)});
    }
    hb_buffer_t* buffer = hb_buffer_create();
    for (auto _ : state)
    {
        unsigned glyphs = 0;
        for (const Run& r : runs)
        {
            // Clearing also forgets the direction and script, so they are set again for every run.
            hb_buffer_clear_contents(buffer);
            // Passes the whole paragraph but shapes only the given part. The characters around it
            // serve as context, which Arabic letters need to take their joined forms at a run's
            // edge.
            hb_buffer_add_codepoints(buffer, cps.data() + r.paragraph, r.paragraphLength, unsigned(r.first), r.length);
            hb_buffer_set_direction(buffer, r.direction);
            hb_buffer_set_script(buffer, r.script);
            hb_buffer_set_flags(buffer, r.flags);
            hb_shape(r.font, buffer, nullptr, 0);
            glyphs += hb_buffer_get_length(buffer);
        }
        benchmark::DoNotOptimize(glyphs);
    }
    hb_buffer_destroy(buffer);
    state.counters["runs"] = double(runs.size());
    FrameLoop::Reset();
}

void Frame_Orvia(benchmark::State& state)
{
    FreshEngine();
    SceneObject* so = SceneObject::CreateWithRectangle("Canvas");
    so->AddComponent<Canvas>();
    RectangleTransform* rt = SceneObject::CreateWithRectangle("label", so->GetTransform())->GetRectangleTransform();
    rt->SetSizeDelta({1000, 1900});
    Text* label = rt->GetSceneObject()->AddComponent<Text>();
    label->SetText(Text10000(int(state.range(0))));
    label->SetVerticalOverflow(VerticalWrapMode::Overflow);
    // The label's first build and one full frame happen before the rebuild count is read, so the
    // counter shows only rebuilds made by the timed frames.
    Canvas::ForceUpdateCanvases();
    FrameLoop::RunFrame();
    int builds = label->GetRebuildCount();
    for (auto _ : state)
        FrameLoop::RunFrame();
    state.counters["rebuilds"] = double(label->GetRebuildCount() - builds);
    FrameLoop::Reset();
}

// The same canvas without the label, so the gap between the two results is what the unchanged
// label costs.
void Frame_Empty(benchmark::State& state)
{
    FreshEngine();
    SceneObject* so = SceneObject::CreateWithRectangle("Canvas");
    so->AddComponent<Canvas>();
    FrameLoop::RunFrame();
    for (auto _ : state)
        FrameLoop::RunFrame();
    FrameLoop::Reset();
}

} // namespace

// 0 Latin, 1 Japanese, 2 Arabic.
BENCHMARK(Layout_Orvia)->Name("Layout/Orvia")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(Layout_HarfBuzz)->Name("Layout/HarfBuzz")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(Frame_Orvia)->Name("UnchangedLabelFrame/Orvia")->Arg(1)->Unit(benchmark::kMicrosecond);
// The function does not read its argument. Arg(1) gives its name the same suffix as the label
// benchmark, where 1 selects the Japanese text.
BENCHMARK(Frame_Empty)->Name("UnchangedLabelFrame/EmptyFrame")->Arg(1)->Unit(benchmark::kMicrosecond);

ORVIA_BENCH_RATIO_MAIN();
