// The paged scroll view on a 200 x 200 viewport at (100, 100) of a 400 x 400 overlay canvas,
// its page template inside it: pages and their cells, flicks and snaps, loops, jumps, clicks.
#include "orvia/ui/lists/UIScrollView.h"
#include "orvia/ui/lists/UIScrollViewRecycledContainer.h"
#include "tests/ui/lists/TableFixture.h"

#include <cmath>
#include <map>

namespace ListsTest
{
namespace
{

ENGINE_REGISTER_TYPE(FrameServices)

using Orvia::UIScrollView;
using Orvia::UIScrollViewCell;
using V = LuaBind::LuaValue;

std::string ViewText(const std::string& fields, const char* direction = "Horizontal")
{
    return R"(
object View {
  RectangleTransform {
    anchorMin 0 0
    anchorMax 0 0
    pivot 0 0
    sizeDelta 200 200
    anchoredPosition 100 100
  }
  Image { }
  Orvia.UIScrollView {
    direction )" +
           std::string(direction) + R"(
    m_CellList @Page
)" + fields +
           R"(
  }
  object Page {
    RectangleTransform {
      sizeDelta 150 150
    }
    Image { }
    Orvia.UIScrollViewCell {
      identifier Page
    }
  }
}
)";
}

class UIScrollViewTest : public TableFixture
{
protected:
    UIScrollView* MakeView(const std::string& fields, int items, const char* direction = "Horizontal")
    {
        Engine::ObjectTemplate* t = Template(ViewText(fields, direction), "view.tmpl");
        if (!t)
            return nullptr;
        UIScrollView* view = t->Instantiate(m_Canvas)->GetComponent<UIScrollView>();
        for (int i = 0; i < items; ++i)
            view->AddData(V(i));
        Frames(2);
        return view;
    }
    static std::map<int, UIScrollViewCell*> Shown(UIScrollView* view)
    {
        std::map<int, UIScrollViewCell*> out;
        for (const auto& ref : view->GetActiveCells())
            if (ref)
                out[ref->cellIndex] = ref.Get();
        return out;
    }
    // A horizontal swipe from x0 to x1 at y 200 over `frames` frames after the drag begins,
    // then released.
    void Swipe(float x0, float x1, int frames)
    {
        float step = (x1 - x0) / float(frames + 1);
        std::vector<Vector2> points;
        for (int i = 0; i <= frames + 1; ++i)
            points.push_back({x0 + step * float(i), 200});
        bool first = true;
        for (Vector2 p : points)
        {
            if (first)
                m_Events->PointerDown(p);
            else
                m_Events->PointerMove(p);
            first = false;
            Frames(1);
        }
        Release(points.back());
    }
};

TEST_F(UIScrollViewTest, PagesFillTheViewportAndAtMostThreeCellsExist)
{
    UIScrollView* view = MakeView("m_Padding 10 20 30 40", 5);
    ASSERT_TRUE(view);
    EXPECT_FLOAT_EQ(view->GetContent()->GetRect().width, 1000);
    auto shown = Shown(view);
    ASSERT_EQ(shown.size(), 2u);
    for (auto& [page, cell] : shown)
    {
        auto* rect = cell->GetSceneObject()->GetRectangleTransform();
        EXPECT_EQ(rect->GetSizeDelta(), Vector2(170, 130));
        EXPECT_EQ(rect->GetAnchoredPosition(), Vector2(200.f * float(page) + 10, 0));
        EXPECT_EQ(cell->dataIndex, page);
        EXPECT_EQ(view->GetData(cell), V(page));
    }
    // The template itself was put away and came back as the first page.
    Engine::SceneObject* pageTemplate = shown[0]->GetSceneObject();
    EXPECT_EQ(pageTemplate->GetName(), "Page");
    for (float position : {400.f, 590.f, 800.f, 5000.f, 0.f})
    {
        SCOPED_TRACE(position);
        view->SetScrollPosition(position);
        Frames(1);
        EXPECT_LE(view->GetActiveCells().size(), 3u);
        // The page nearest the position and its neighbours (a range inside the shown one keeps
        // the cells as they are).
        int r = int(std::nearbyint(std::min(position, 800.f) / 200));
        auto now = Shown(view);
        for (int p = std::max(0, r - 1); p <= std::min(4, r + 1); ++p)
            EXPECT_TRUE(now.count(p)) << p;
    }
    EXPECT_LE(view->GetActiveCells().size() + view->GetRecycledContainer()->GetRecycledCount(), 4u);

    // An exportable view leaves its template where it is.
    UIScrollView* exported = MakeView("exportable true", 2);
    Engine::SceneObject* kept = exported->GetSceneObject()->GetTransform()->GetChild(0)->GetSceneObject();
    EXPECT_EQ(kept->GetName(), "Page");
    EXPECT_TRUE(kept->IsActiveSelf());
    for (auto& [page, cell] : Shown(exported))
        EXPECT_NE(cell->GetSceneObject(), kept);
}

TEST_F(UIScrollViewTest, QuickFlicksTurnThePageSlowDragsSnapBack)
{
    struct Case
    {
        const char* name;
        float from, to; // finger x
        int frames;     // length of the drag in frames (60 a second)
        int startPage;
        int page; // where it comes to rest
    } cases[] = {
        {"quick quarter page to the left", 250, 200, 12, 0, 1},
        {"slow quarter page to the left", 250, 200, 30, 0, 0},
        {"quick quarter page to the right", 200, 250, 12, 1, 0},
        {"slow two thirds of a page", 280, 150, 30, 0, 1},
        // A flick on the last page has no page behind it.
        {"quick flick past the last page", 250, 200, 12, 2, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UIScrollView* view = MakeView("", 3);
        ASSERT_TRUE(view);
        std::vector<int> snaps;
        view->onSnapCompleted = [&](UIScrollView*, int index) { snaps.push_back(index); };
        view->JumpTo(c.startPage);
        Frames(1);
        snaps.clear();
        Swipe(c.from, c.to, c.frames);
        EXPECT_TRUE(view->IsInAction());
        ASSERT_EQ(snaps.size(), 1u);
        EXPECT_EQ(snaps[0], c.page) << "raised as the snap starts";
        Frames(30);
        EXPECT_FALSE(view->IsInAction());
        EXPECT_NEAR(view->GetScrollPosition(), 200.f * float(c.page), 0.05);
        EXPECT_EQ(view->GetScrollIndex(), c.page);
        Engine::Object::Destroy(view->GetSceneObject());
        Frames(1);
    }
}

TEST_F(UIScrollViewTest, VerticalViewsStackPagesDownAndFlickWithAnUpwardFinger)
{
    UIScrollView* view = MakeView("m_Padding 0 0 10 0", 3, "Vertical");
    ASSERT_TRUE(view);
    EXPECT_FLOAT_EQ(view->GetContent()->GetRect().height, 600);
    auto shown = Shown(view);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1]->GetSceneObject()->GetRectangleTransform()->GetAnchoredPosition(), Vector2(0, -210));
    // A quarter page upwards in 0.2 s: the next page.
    m_Events->PointerDown({200, 150});
    for (int i = 1; i <= 13; ++i)
    {
        m_Events->PointerMove({200, 150 + 50.f * float(i) / 13}, 0);
        Frames(1);
    }
    Release({200, 200});
    Frames(30);
    EXPECT_EQ(view->GetScrollIndex(), 1);
    EXPECT_NEAR(view->GetScrollPosition(), 200, 0.05);
}

TEST_F(UIScrollViewTest, PullingBeforeTheFirstPageSnapsBackToIt)
{
    UIScrollView* view = MakeView("", 3);
    ASSERT_TRUE(view);
    // Slowly and far to the right: the rubber band lets the content more than half a page past
    // the start, which is still no progress.
    m_Events->PointerDown({105, 200});
    for (int i = 1; i <= 30; ++i)
    {
        m_Events->PointerMove({105 + 14.f * float(i), 200});
        Frames(1);
    }
    ASSERT_GT(view->GetContent()->GetAnchoredPosition().x, 100);
    Release({525, 200});
    Frames(40);
    EXPECT_EQ(view->GetScrollIndex(), 0);
    EXPECT_NEAR(view->GetScrollPosition(), 0, 0.05);
}

TEST_F(UIScrollViewTest, LoopingViewFramesItsItemsWithCopiesAndJumpsBackUnseen)
{
    UIScrollView* view = MakeView("m_Loop true", 3);
    ASSERT_TRUE(view);
    EXPECT_FLOAT_EQ(view->GetContent()->GetRect().width, 5 * 200);
    EXPECT_FLOAT_EQ(view->GetScrollPosition(), 200) << "starts on the first real item";
    EXPECT_EQ(view->GetScrollIndex(), 0);
    auto shown = Shown(view);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0]->dataIndex, 2) << "page 0 copies the last item";
    EXPECT_EQ(shown[1]->dataIndex, 0);
    EXPECT_EQ(shown[2]->dataIndex, 1);

    // Backwards: the snap goes to the copy of the last item and reads as it at once.
    std::vector<int> snaps;
    view->onSnapCompleted = [&](UIScrollView*, int index) { snaps.push_back(index); };
    Swipe(200, 250, 12);
    ASSERT_EQ(snaps.size(), 1u);
    EXPECT_EQ(snaps[0], 2);
    EXPECT_EQ(view->GetScrollIndex(), 2);
    EXPECT_EQ(view->GetScrollPage(), 0);
    Frames(30);
    EXPECT_NEAR(view->GetScrollPosition(), 600, 0.05) << "then the real last item";
    EXPECT_EQ(view->GetScrollIndex(), 2);
    auto after = Shown(view);
    ASSERT_TRUE(after.count(3));
    EXPECT_EQ(after[3]->dataIndex, 2);

    // Forwards from the last item to the copy of the first, and back to the real first.
    Swipe(250, 200, 12);
    Frames(30);
    EXPECT_EQ(view->GetScrollIndex(), 0);
    EXPECT_NEAR(view->GetScrollPosition(), 200, 0.05);
}

TEST_F(UIScrollViewTest, JumpsClampAndReportBeforeTheyMove)
{
    UIScrollView* view = MakeView("", 3);
    ASSERT_TRUE(view);
    std::vector<std::pair<int, float>> snaps; // index, position when raised
    view->onSnapCompleted = [&](UIScrollView* v, int index) { snaps.emplace_back(index, v->GetScrollPosition()); };
    view->JumpTo(5, 0.5f);
    Frames(1);
    ASSERT_EQ(snaps.size(), 1u);
    EXPECT_EQ(snaps[0].first, 2);
    EXPECT_LT(snaps[0].second, 1) << "raised when the jump starts";
    EXPECT_TRUE(view->IsInAction() == false);
    Frames(40);
    EXPECT_NEAR(view->GetScrollPosition(), 400, 0.05);
    view->JumpTo(-1);
    Frames(1);
    EXPECT_EQ(snaps.size(), 1u);
    view->JumpTo(1);
    Frames(1);
    EXPECT_FLOAT_EQ(view->GetScrollPosition(), 200);
    EXPECT_EQ(view->GetScrollIndex(), 1);

    // Looping: one past the end from the first half takes the copy in front.
    UIScrollView* loop = MakeView("m_Loop true", 3);
    loop->JumpTo(3);
    Frames(1);
    EXPECT_EQ(loop->GetScrollPage(), 0);
    EXPECT_EQ(loop->GetScrollIndex(), 2);
    loop->JumpTo(100);
    Frames(1);
    EXPECT_LE(loop->GetScrollPage(), 4) << "never beyond the loop's pages";
}

TEST_F(UIScrollViewTest, ClicksAreIgnoredWhileMovingAndComeBackAfterAClear)
{
    UIScrollView* view = MakeView("", 3);
    ASSERT_TRUE(view);
    int clicks = 0;
    view->onCellClick = [&](UIScrollView*, UIScrollViewCell* cell, Engine::SceneObject* target, V value) {
        ++clicks;
        EXPECT_EQ(target, cell->GetSceneObject());
        EXPECT_EQ(value, V(cell->dataIndex));
    };
    Tap({200, 200});
    EXPECT_EQ(clicks, 1);
    // During the snap after a swipe: ignored.
    Swipe(250, 200, 12);
    ASSERT_TRUE(view->IsInAction());
    m_Events->PointerUp({200, 200});
    Engine::PointerEventData e(m_Events);
    Shown(view).begin()->second->OnPointerClick(e);
    EXPECT_EQ(clicks, 1);
    // New data mid-snap cuts the snap short; clicks work again.
    view->Clear(true);
    for (int i = 0; i < 3; ++i)
        view->AddData(V(i));
    Frames(2);
    EXPECT_FALSE(view->IsInAction());
    Tap({200, 200});
    EXPECT_EQ(clicks, 2);
}

} // namespace
} // namespace ListsTest
