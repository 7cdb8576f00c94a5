// Steady-state scrolling of the table, list and grid views: a 200 x 200 viewport over 200 items
// moves a few units every frame, back and forth over the whole range. A first round trip makes
// every cell the view will ever need; after it a scrolled frame should allocate nothing. Each
// case is compared with an empty frame on the same canvas, in time and in allocations.

#include "bench/common/AllocationCounter.h"
#include "bench/common/BenchRatio.h"
#include "orvia/ui/lists/UIGridView.h"
#include "orvia/ui/lists/UIListView.h"
#include "orvia/ui/lists/UITableView.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/Screen.h"
#include "platform/engine/render/FrameRenderer.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasUpdateRegistry.h"
#include "platform/engine/ui/UISystem.h"

#include <cstdio>
#include <functional>
#include <string>

using namespace Engine;

namespace
{
constexpr int kItems = 200;
constexpr float kStep = 7; // canvas units per frame

const std::string kViewHead = "object View {\n"
                              "  RectangleTransform {\n anchorMin 0 0\n anchorMax 0 0\n pivot 0 0\n"
                              "    sizeDelta 200 200\n anchoredPosition 100 100\n  }\n"
                              "  Image { }\n";

// A recyclable cell of 50 x 50 with a face that takes the pointer.
std::string RecyclableCell(const std::string& name, const std::string& fields)
{
    return "  object " + name +
           " {\n    active false\n    RectangleTransform { }\n"
           "    Orvia.UIRecyclableCell {\n" +
           fields +
           "\n    }\n"
           "    object Face {\n      RectangleTransform {\n sizeDelta 50 50\n }\n      Image { }\n"
           "      Orvia.UILongClickButton { }\n    }\n  }\n";
}

const std::string kTableText = kViewHead +
                               "  Orvia.UITableView {\n    m_CellList @Templates/Row\n  }\n"
                               "  object Templates {\n    active false\n    RectangleTransform { }\n"
                               "    object Row {\n      RectangleTransform {\n sizeDelta 200 50\n }\n"
                               "      Image { }\n      Orvia.UITableViewCell {\n identifier Row\n }\n    }\n  }\n}\n";
const std::string kListText = kViewHead + "  Orvia.UIListView {\n cellTemplates @Cell\n defaultItemSize 50\n  }\n" +
                              RecyclableCell("Cell", "") + "}\n";
const std::string kGridText = kViewHead +
                              "  Orvia.UIGridView {\n defaultItemSize 50\n cellsPerRow 4\n cellSize 50\n"
                              " cellTemplate @Cell\n  }\n" +
                              RecyclableCell("Cell", "") + "}\n";

// A fresh engine with a 400 x 400 canvas; frames at a fixed 1/60 s.
Transform* FreshCanvas()
{
    FrameLoop::Reset();
    FrameLoop::SetFixedStep(1.0 / 60);
    FrameRenderer::EnsureInstalled(true);
    CanvasUpdateRegistry::EnsureInstalled(true);
    UISystem::Install(true);
    Screen::SetNative(400, 400);
    SceneObject* so = SceneObject::CreateWithRectangle("Canvas");
    so->AddComponent<Canvas>();
    return so->GetTransform();
}

SceneObject* Build(const std::string& text, Transform* canvas, ObjectTemplate*& made)
{
    std::string error;
    made = ObjectTemplate::FromText(text, "Lists.tmpl", error);
    if (!made)
    {
        std::fprintf(stderr, "template: %s\n", error.c_str());
        return nullptr;
    }
    return made->Instantiate(canvas);
}

// A position that goes from 0 to `range` and back, `kStep` a frame.
struct Sweep
{
    float range = 0, at = 0, direction = 1;
    float Next()
    {
        at += direction * kStep;
        if (at >= range || at <= 0)
        {
            at = at >= range ? range : 0;
            direction = -direction;
        }
        return at;
    }
};

// Scrolls by `scrollTo(units)` each frame over a view that scrolls `range` units, after a warm-up
// round trip, and reports the allocations of the timed frames.
void RunScrolling(benchmark::State& state, float range, const std::function<void(float)>& scrollTo,
                  ObjectTemplate* made)
{
    Sweep sweep{range};
    int warmUp = int(2 * range / kStep) + 4;
    for (int i = 0; i < warmUp; ++i)
    {
        scrollTo(sweep.Next());
        FrameLoop::RunFrame();
    }
    uint64_t before = OrviaBench::AllocationCount();
    for (auto _ : state)
    {
        scrollTo(sweep.Next());
        FrameLoop::RunFrame();
    }
    state.counters["allocations_per_frame"] =
        double(OrviaBench::AllocationCount() - before) / double(state.iterations());
    FrameLoop::Reset();
    Object::DestroyImmediate(made);
}

void BM_ScrollTable(benchmark::State& state)
{
    ObjectTemplate* made = nullptr;
    SceneObject* so = Build(kTableText, FreshCanvas(), made);
    Orvia::UITableView* table = so ? so->GetComponent<Orvia::UITableView>() : nullptr;
    if (!table)
        return state.SkipWithError("no table");
    for (int i = 0; i < kItems; ++i)
        table->AddData(LuaBind::LuaValue(i));
    FrameLoop::RunFrame();
    FrameLoop::RunFrame();
    float range = table->GetMaxScrollPosition();
    RunScrolling(
        state, range, [table](float at) { table->SetScrollPosition(at); }, made);
}
BENCHMARK(BM_ScrollTable)->Name("ScrollTable/Orvia")->Unit(benchmark::kMicrosecond);

void BM_ScrollList(benchmark::State& state)
{
    ObjectTemplate* made = nullptr;
    SceneObject* so = Build(kListText, FreshCanvas(), made);
    Orvia::UIListView* list = so ? so->GetComponent<Orvia::UIListView>() : nullptr;
    if (!list)
        return state.SkipWithError("no list");
    list->AddRange(kItems);
    FrameLoop::RunFrame();
    FrameLoop::RunFrame();
    float range = kItems * 50 - 200;
    RunScrolling(
        state, range, [list, range](float at) { list->SetScrollPosition(at / range); }, made);
}
BENCHMARK(BM_ScrollList)->Name("ScrollList/Orvia")->Unit(benchmark::kMicrosecond);

void BM_ScrollGrid(benchmark::State& state)
{
    ObjectTemplate* made = nullptr;
    SceneObject* so = Build(kGridText, FreshCanvas(), made);
    Orvia::UIGridView* grid = so ? so->GetComponent<Orvia::UIGridView>() : nullptr;
    if (!grid)
        return state.SkipWithError("no grid");
    grid->AddCategory(kItems * 4);
    FrameLoop::RunFrame();
    FrameLoop::RunFrame();
    float range = kItems * 50 - 200;
    RunScrolling(
        state, range, [grid, range](float at) { grid->SetScrollPosition(at / range); }, made);
}
BENCHMARK(BM_ScrollGrid)->Name("ScrollGrid/Orvia")->Unit(benchmark::kMicrosecond);

// The baseline of each: a frame of the same canvas with nothing on it.
void BM_EmptyFrame(benchmark::State& state)
{
    FreshCanvas();
    FrameLoop::RunFrame();
    uint64_t before = OrviaBench::AllocationCount();
    for (auto _ : state)
        FrameLoop::RunFrame();
    state.counters["allocations_per_frame"] =
        double(OrviaBench::AllocationCount() - before) / double(state.iterations());
    FrameLoop::Reset();
}
BENCHMARK(BM_EmptyFrame)->Name("ScrollTable/EmptyFrame")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EmptyFrame)->Name("ScrollList/EmptyFrame")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EmptyFrame)->Name("ScrollGrid/EmptyFrame")->Unit(benchmark::kMicrosecond);
} // namespace

ORVIA_BENCH_RATIO_MAIN()
