/*
 * Exercises the list adapter through the recording subclass: which items have holders, where the
 * content stands, and how jumps, glides, drags, looping and snapping move it. Nearly all numbers
 * follow from items of 50 in a viewport of 200. The content start inset is the distance from the
 * viewport's start to the content's start, so scrolling forward makes it negative. Time passes
 * only when a test calls Frames or Drag, at 60 frames to the second.
 */
#include "tests/platform/recycler/RecyclerFixture.h"

#include "platform/recycler/Snapper.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>

namespace RecyclerTest
{
namespace
{

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ListAdapterTest : public RecyclerFixture
{
};

TEST_F(ListAdapterTest, KeepsHoldersOnlyForVisibleItemsAndRecyclesThemForNewOnes)
{
    auto* list = Make<RecordingList>();
    list->Reset(100);
    // 200 / 50 fits four items exactly; item 4 starts right at the edge and does not count as
    // visible.
    EXPECT_THAT(VisibleItems(*list), ElementsAre(0, 1, 2, 3));
    EXPECT_EQ(list->GetContentSize(), 5000);
    EXPECT_THAT(list->calls, ElementsAre("create 0", "update 0", "create 1", "update 1", "create 2", "update 2",
                                         "create 3", "update 3"));
    // Item 1 sits 50 below the content's top, 50 high, across the whole width.
    Engine::RectangleTransform* rect = list->GetVisibleHolder(1)->GetRect();
    // Computes the top edge from the pivot position, with y growing upward.
    EXPECT_FLOAT_EQ(rect->GetAnchoredPosition().y + rect->GetRect().height * (1 - rect->GetPivot().y), -50);
    EXPECT_FLOAT_EQ(rect->GetRect().height, 50);
    EXPECT_FLOAT_EQ(rect->GetRect().width, 200);

    list->calls.clear();
    // The view now covers 60 to 260 of the content, which cuts items 1 and 5. Five items are
    // visible but only one holder came free, so one more must be made.
    list->SetContentStartInset(-60, false);
    EXPECT_THAT(VisibleItems(*list), ElementsAre(1, 2, 3, 4, 5));
    // Item 0 left the view and its holder went straight to item 4 or 5; the other new item got
    // a fresh holder.
    EXPECT_THAT(list->calls, ElementsAre("recycle 0>4", "update 4", "create 5", "update 5"));

    list->SetNormalizedPosition(0); // the end of a vertical list
    EXPECT_THAT(VisibleItems(*list), ElementsAre(96, 97, 98, 99));
    // Only four items show at the end, yet the fifth holder is kept for reuse.
    EXPECT_EQ(list->GetHolderCount(), 5u);
    for (int i = 0; i < 30; ++i)
        list->SetNormalizedPosition(i / 30.0);
    // A view of 200 can touch at most five items of 50, so six leaves room for one spare however
    // often the list jumps.
    EXPECT_LE(list->GetHolderCount(), 6u);
}

TEST_F(ListAdapterTest, NormalizedPositionRunsFromTheStartEdgeByOrientation)
{
    struct Case
    {
        bool horizontal;
        double atStart, atEnd;
    };
    for (Case c : {Case{false, 1, 0}, Case{true, 0, 1}})
    {
        SCOPED_TRACE(c.horizontal ? "horizontal" : "vertical");
        auto* list = Make<RecordingList>(c.horizontal);
        list->Reset(10); // 500 long in a 200 viewport
        EXPECT_DOUBLE_EQ(list->GetNormalizedPosition(), c.atStart);
        EXPECT_DOUBLE_EQ(list->GetContentStartInset(), 0);
        // Viewport minus inset minus content: 200 - 0 - 500.
        EXPECT_DOUBLE_EQ(list->GetContentEndInset(), -300);
        list->SetNormalizedPosition(c.atEnd);
        EXPECT_DOUBLE_EQ(list->GetContentStartInset(), -300);
        EXPECT_DOUBLE_EQ(list->GetContentEndInset(), 0);
        list->SetNormalizedPosition(0.5);
        // Half of the 300 that can be scrolled.
        EXPECT_DOUBLE_EQ(list->GetContentStartInset(), -150);
        // A short list: its end is pulled away from the viewport's end.
        list->Reset(2);
        EXPECT_DOUBLE_EQ(list->GetContentStartInset(), 0);
        EXPECT_DOUBLE_EQ(list->GetContentEndInset(), 100);
        EXPECT_DOUBLE_EQ(list->GetNormalizedPosition(), c.atStart);
        // Both passes place their list on the same spot of the canvas, so this one is destroyed at
        // once.
        Engine::Object::DestroyImmediate(list->GetSceneObject());
    }
}

TEST_F(ListAdapterTest, ResetKeepsThePositionInsideTheNewRange)
{
    auto* list = Make<RecordingList>();
    list->Reset(100);
    list->SetContentStartInset(-1000, false);
    // Resetting to the same count keeps the scroll position.
    list->Reset(100);
    EXPECT_DOUBLE_EQ(list->GetContentStartInset(), -1000);
    list->Reset(10); // 500 long: the farthest is -300
    EXPECT_DOUBLE_EQ(list->GetContentStartInset(), -300);
    EXPECT_THAT(VisibleItems(*list), ElementsAre(6, 7, 8, 9));
    // A negative count acts as zero.
    list->Reset(-3);
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_THAT(VisibleItems(*list), IsEmpty());
}

TEST_F(ListAdapterTest, JumpsAndGlidesPlaceTheItemPivotOnTheViewportPoint)
{
    auto* list = Make<RecordingList>();
    list->Reset(100);
    // 100 - 525 = -425.
    list->JumpToItem(10, 0.5f, 0.5f); // item 10's centre (525) on the viewport's centre (100)
    EXPECT_DOUBLE_EQ(list->GetContentStartInset(), -425);
    list->JumpToItem(99); // clamped to the end
    // Item 99 starts at 4950, but the content may move no further than 5000 - 200.
    EXPECT_DOUBLE_EQ(list->GetContentStartInset(), -4800);

    // Each callback adds a different power of ten, so the total tells which of them ran.
    int done = 0;
    ASSERT_TRUE(list->GlideToItem(20, 0.5f, 0, 0, [&] { ++done; }));
    // While a glide runs, another without the override flag is refused and its callback is never
    // called.
    EXPECT_FALSE(list->GlideToItem(30, 0.5f, 0, 0, [&] { done += 100; }));
    // Half a second is 30 frames: 15 stops midway, and the 20 below go past the end.
    Frames(15);
    EXPECT_EQ(done, 0);
    double midway = list->GetContentStartInset();
    EXPECT_GT(midway, -4800);
    EXPECT_LT(midway, -1000);
    Frames(20);
    EXPECT_EQ(done, 1);
    EXPECT_DOUBLE_EQ(list->GetContentStartInset(), -1000);
    EXPECT_FALSE(list->IsGliding());

    // Overriding drops the first glide's completion.
    ASSERT_TRUE(list->GlideToItem(0, 1, 0, 0, [&] { done += 10; }));
    ASSERT_TRUE(list->GlideToItem(
        5, 0.1f, 0, 0, [&] { done += 1000; }, nullptr, true));
    // 1.5 seconds outlasts even the dropped one-second glide, so its 10 would show up in done had
    // it survived.
    Frames(90);
    EXPECT_EQ(done, 1001);
    EXPECT_DOUBLE_EQ(list->GetContentStartInset(), -250);
}

TEST_F(ListAdapterTest, DragsPullAgainstARubberBandSpringBackAndFling)
{
    auto* list = Make<RecordingList>();
    list->Reset(100);
    Frames(1);
    // Pulled down 100 at the start: the content follows less than the finger.
    Drag({{200, 250}, {200, 240}, {200, 200}, {200, 150}});
    double pulled = list->GetContentStartInset();
    EXPECT_GT(pulled, 20);
    EXPECT_LT(pulled, 100);
    Release({200, 150});
    // One second is enough for the spring to settle at exactly 0.
    Frames(60);
    EXPECT_DOUBLE_EQ(list->GetContentStartInset(), 0);

    // A quick upward flick keeps going after release and slows down.
    Drag({{200, 120}, {200, 130}, {200, 170}, {200, 210}, {200, 250}});
    Release({200, 250});
    double atRelease = list->GetContentStartInset();
    Frames(1);
    double after = list->GetContentStartInset();
    EXPECT_LT(after, atRelease);
    float v1 = std::fabs(list->GetVelocity());
    Frames(10);
    // Compared without sign, since upward movement has a direction of its own.
    EXPECT_LT(std::fabs(list->GetVelocity()), v1);

    // With dragging switched off, a drag moves nothing.
    list->StopMovement();
    list->SetDragEnabled(false);
    double before = list->GetContentStartInset();
    Drag({{200, 120}, {200, 130}, {200, 250}});
    Release({200, 250});
    EXPECT_DOUBLE_EQ(list->GetContentStartInset(), before);
}

TEST_F(ListAdapterTest, SecondPassTakesTheSizesAgainAndMovesTheItemsAfter)
{
    auto* list = Make<RecordingList>();
    // Only item 1 grows; the others return their current size. Setting this function also makes
    // the recorder request the second pass.
    list->secondPassSize = [](ItemHolder& h) { return h.GetItemIndex() == 1 ? 80.0f : h.GetSize(); };
    list->Reset(10);
    EXPECT_FLOAT_EQ(list->GetItemSize(1), 80);
    // Nine items of 50 plus one of 80. Item 2 then starts at 50 + 80 = 130.
    EXPECT_DOUBLE_EQ(list->GetContentSize(), 530);
    Engine::RectangleTransform* rect = list->GetVisibleHolder(2)->GetRect();
    EXPECT_FLOAT_EQ(rect->GetAnchoredPosition().y + rect->GetRect().height * (1 - rect->GetPivot().y), -130);
}

TEST_F(ListAdapterTest, LoopingShowsTheItemsOverAndOverAndNeverSpringsBack)
{
    auto* list = Make<RecordingList>();
    list->GetParams().loopItems = true;
    list->Reset(5);                        // 250 per turn
    list->SetContentStartInset(30, false); // the last item shows before the first
    // Item 4 fills -20 to 30 and item 3 starts at 180, so all five show.
    EXPECT_THAT(VisibleItems(*list), ElementsAre(4, 0, 1, 2, 3));
    double norm = list->GetNormalizedPosition();
    EXPECT_GE(norm, 0);
    EXPECT_LT(norm, 1);
    Frames(30);
    // Without looping, a positive inset would spring back to 0.
    EXPECT_DOUBLE_EQ(list->GetContentStartInset(), 30);
    list->SetContentStartInset(-1260, false); // five turns and 10 on
    EXPECT_THAT(VisibleItems(*list), ElementsAre(0, 1, 2, 3, 4));
    // A jump goes to the nearest turn.
    list->JumpToItem(2);
    // Item 2 lies at 100 in each turn, so -1100 and -1350 both fit; from -1260 the second is
    // nearer, 90 against 160.
    EXPECT_DOUBLE_EQ(list->GetContentStartInset(), -1350);
}

TEST_F(ListAdapterTest, SnapperGlidesToTheNearestItemAfterRelease)
{
    auto* list = Make<RecordingList>();
    Recycler::Snapper* snapper = list->GetSceneObject()->AddComponent<Recycler::Snapper>();
    std::vector<int> snapped;
    snapper->onSnappingCompleted.Add([&](int32_t item) { snapped.push_back(item); });
    list->Reset(100);
    Frames(1);
    // A slow drag up by 70 (no fling), then release: item 1 (at 50) is nearest the top.
    Drag({{200, 150}, {200, 160}, {200, 170}, {200, 180}, {200, 190}, {200, 200}, {200, 210}, {200, 220}});
    // The finger rests for half a second before lifting, so the release carries no speed.
    Frames(30);
    Release({200, 220});
    Frames(60);
    // At 70, item 1 (at 50) is 20 away and item 2 (at 100) is 30 away.
    EXPECT_DOUBLE_EQ(list->GetContentStartInset(), -50);
    // Also shows that completion is reported once, not on each frame after settling.
    EXPECT_THAT(snapped, ElementsAre(1));
}

TEST_F(ListAdapterTest, AnItemWithoutHolderIsLoggedAndSkipped)
{
    auto* list = Make<RecordingList>();
    // Set before Reset, because that is when holders are first requested.
    list->refuseHolders = true;
    list->Reset(3);
    EXPECT_THAT(VisibleItems(*list), IsEmpty());
    EXPECT_TRUE(std::any_of(m_Log.begin(), m_Log.end(), [](auto& e) {
        return e.first == Engine::LogLevel::Error &&
               e.second.find("no holder could be made for item 0") != std::string::npos;
    }));
}

} // namespace
} // namespace RecyclerTest
