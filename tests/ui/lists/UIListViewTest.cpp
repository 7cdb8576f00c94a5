#include "tests/ui/lists/GridListFixture.h"

#include <gmock/gmock.h>

#include <stdexcept>

namespace GridListTest
{
namespace
{

using ::testing::ElementsAre;

// Two changeless templates, A (80) and B (120), in that order, and a measured one, M.
std::string ListText(const std::string& extra = "", const std::string& sizeA = "80", const std::string& sizeB = "120")
{
    return ViewHead("Orvia.UIListView", "cellTemplates @A @B @M\n" + extra) +
           CellObject("A", "m_Identifier A\n m_ItemSize " + sizeA) +
           CellObject("B", "m_Identifier B\n m_ItemSize " + sizeB) +
           "  object M {\n    active false\n    RectangleTransform { }\n"
           "    Orvia.UIRecyclableCell {\n m_Identifier M\n m_Changeless false\n }\n"
           "    LayoutElement {\n preferredHeight 90\n }\n  }\n}\n";
}

std::string SingleText(const std::string& extra = "")
{
    return ViewHead("Orvia.UIListView", "cellTemplates @Cell\n defaultItemSize 50\n" + extra) + CellObject("Cell", "") +
           "}\n";
}

class UIListViewTest : public GridListFixture
{
};

TEST_F(UIListViewTest, MutationsCountFromTheNextFrameAndBadRangesAreRefused)
{
    UIListView* list = Build<UIListView>(SingleText());
    Frames(1);
    EXPECT_FALSE(list->IsDirty()); // a new list waits for its first mutation
    list->AddRange(5);
    list->InsertOne(99); // without identifiers the index does not matter
    EXPECT_EQ(list->GetDataCount(), 0);
    Frames(1);
    EXPECT_EQ(list->GetDataCount(), 6);

    // Nothing changes when a range is refused.
    EXPECT_THROW(list->RemoveRange(4, 3), std::out_of_range);
    // RemoveRange takes a start and a count: 4 + 3 passes the end of the six items and is refused,
    // while 1 + 5 further down ends exactly there and is accepted.
    EXPECT_THROW(list->RemoveOne(-1), std::out_of_range);
    EXPECT_THROW(list->AddRange(-2), std::out_of_range);
    // Identifiers start at the end of an identifier list that is still empty.
    EXPECT_THROW(list->InsertOne(3, "A"), std::out_of_range);
    // The refused calls left nothing waiting for the next rebuild.
    EXPECT_EQ(list->GetPendingItemCount(), 6);
    list->RemoveRange(1, 5);
    Frames(1);
    EXPECT_EQ(list->GetDataCount(), 1);

    // Clear on an empty list still goes back to the start in the next frame.
    list->Clear(false);
    Frames(1);
    list->AddRange(100);
    Frames(1);
    // The list is clean here, so the jump takes effect at once and gives Clear a position to go
    // back from. The 100 items added later are long enough to hold that offset, so clamping could
    // not produce the zero.
    list->JumpTo(50);
    list->Clear(false);
    EXPECT_TRUE(list->IsDirty());
    Frames(1);
    list->Clear(false);
    list->AddRange(100);
    Frames(1);
    EXPECT_DOUBLE_EQ(list->GetContentStartInset(), 0);
}

TEST_F(UIListViewTest, TemplatesAreChosenAndSizedByIdentifierAndRecycledOnlyAmongTheirOwn)
{
    UIListView* list = Build<UIListView>(ListText());
    std::vector<std::string> created;
    list->onCellCreate = [&](IScrollView*, UIRecyclableCell* c, int cat, int i) {
        created.push_back(c->GetIdentifier() + std::to_string(i) + (cat == 0 ? "" : " wrong category"));
    };
    Frames(1);
    EXPECT_FLOAT_EQ(list->GetParams().defaultItemSize, 80); // the first changeless template
    // The pattern is A, A, B, giving 20 of A and 10 of B. The third item starts at 160, inside the
    // 200 viewport, and ends at 280, so three cells are created.
    for (int i = 0; i < 30; ++i)
        list->AddOne(i % 3 == 2 ? "B" : "A");
    list->AddOne("Z"); // no such template
    Frames(1);
    EXPECT_THAT(created, ElementsAre("A0", "A1", "B2"));
    EXPECT_FLOAT_EQ(list->GetItemSize(1), 80);
    EXPECT_FLOAT_EQ(list->GetItemSize(2), 120);
    EXPECT_FLOAT_EQ(list->GetItemSize(30), 80); // unknown identifier: the default size
    // 1600 + 1200 + 80 = 2880, with the item of unknown identifier counted at the default size.
    EXPECT_DOUBLE_EQ(list->GetContentSize(), 20 * 80 + 10 * 120 + 80);
    for (double p = 0; p <= 1.0; p += 0.05)
    {
        list->SetScrollPosition(p);
        // Scrolling makes cells change items, and a cell reused across templates would show an
        // identifier different from its item's.
        for (Recycler::ItemHolder* h : list->GetVisibleHolders())
        {
            const std::string* ident = &(*list->GetDataIdents())[size_t(h->GetItemIndex())];
            EXPECT_EQ(list->GetCellByIndex(h->GetItemIndex())->GetIdentifier(), *ident) << h->GetItemIndex();
        }
    }
    // Item 30 has no template: its cell is not made, and the log says why.
    list->SetScrollPosition(1);
    EXPECT_EQ(list->GetCellByIndex(30), nullptr);
    EXPECT_TRUE(Logged(Engine::LogLevel::Error, "no cell template for item 30 (identifier 'Z')"));
}

TEST_F(UIListViewTest, ACellCallbackThatDestroysTheListEndsThePassQuietly)
{
    // The first create, update or recycle callback destroys the whole list at once; the list's
    // pass over its cells stops there, and the frames after it go on.
    using Event = Orvia::OnScrollViewCellEvent UIListView::*;
    for (Event event : {&UIListView::onCellCreate, &UIListView::onCellUpdate, &UIListView::onCellRecycle})
    {
        UIListView* list = Build<UIListView>(SingleText());
        Engine::Ref<UIListView> ref(list);
        int calls = 0;
        list->*event = [&](IScrollView*, UIRecyclableCell*, int, int) {
            ++calls;
            Engine::Object::DestroyImmediate(ref->GetSceneObject());
        };
        list->AddRange(40);
        Frames(1);
        if (ref)
        {
            // Recycling happens only when cells leave the view; a script asks from a frame.
            Engine::FrameLoop::GuardCall(list, "JumpTo", [&] { list->JumpTo(30); });
            Frames(2);
        }
        EXPECT_FALSE(ref);
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(UIListViewTest, WithoutAPositiveTemplateSizeTheDefaultIsSixty)
{
    // A offers 0 and B offers -5, and M is not changeless, so no template supplies the default.
    UIListView* list = Build<UIListView>(ListText("", "0", "-5"));
    Frames(1);
    EXPECT_FLOAT_EQ(list->GetParams().defaultItemSize, 60);
}

TEST_F(UIListViewTest, MeasuredCellsTakeTheSizeOfTheirContentWhenFilled)
{
    UIListView* list = Build<UIListView>(ListText());
    for (int i = 0; i < 4; ++i)
        list->AddOne("M");
    Frames(1);
    // Without an update listener nothing is measured.
    EXPECT_FLOAT_EQ(list->GetItemSize(0), 80);
    int updates = 0;
    list->onCellUpdate = [&](IScrollView*, UIRecyclableCell*, int, int) { ++updates; };
    // The visible cells were filled before the listener existed; the refresh fills them again, and
    // this time they are measured, going from the default 80 to 90.
    list->Refresh(false);
    Frames(1);
    EXPECT_GT(updates, 0);
    EXPECT_FLOAT_EQ(list->GetItemSize(0), 90);
    EXPECT_FLOAT_EQ(list->GetCellByIndex(0)->GetItemSize(), 90);
}

TEST_F(UIListViewTest, ScrollPositionReadsFromTheStartWhileTheEventGivesTheAdapterValue)
{
    UIListView* list = Build<UIListView>(SingleText());
    std::vector<double> reported;
    list->onScrollPositionChanged = [&](IScrollView*, double v) { reported.push_back(v); };
    list->AddRange(20);
    list->JumpTo(10); // waits for the rebuild
    Frames(1);
    EXPECT_DOUBLE_EQ(list->GetContentStartInset(), -500);
    list->JumpTo(0);
    EXPECT_DOUBLE_EQ(list->GetScrollPosition(), 0);
    ASSERT_FALSE(reported.empty());
    // The getter counts from the start and the event from the end: 0 is reported as 1, and
    // position 1 below as 0.
    EXPECT_DOUBLE_EQ(reported.back(), 1);
    list->SetScrollPosition(1);
    // 20 items of 50 less the 200 viewport leave 800 to scroll.
    EXPECT_DOUBLE_EQ(list->GetContentStartInset(), -800);
    EXPECT_DOUBLE_EQ(reported.back(), 0);

    // A scroll with a duration glides; an immediate one still completes.
    int done = 0;
    // With a duration of 0 the callback has run by the time the call returns, with no frame in
    // between; item 3 starts at 3 * 50 = 150.
    list->ScrollTo(3, 0, [&] { ++done; });
    EXPECT_EQ(done, 1);
    EXPECT_DOUBLE_EQ(list->GetContentStartInset(), -150);
}

TEST_F(UIListViewTest, HoldingAButtonGivesLongAndRepeatedClicksAndATapGivesAClick)
{
    UIListView* list = Build<UIListView>(SingleText());
    std::vector<std::string> got;
    list->onCellClick = [&](IScrollView*, UIRecyclableCell*, Engine::SceneObject*, int c, int i) {
        got.push_back("click " + std::to_string(c) + "," + std::to_string(i));
    };
    list->onCellLongClick = [&](IScrollView*, UIRecyclableCell*, Engine::SceneObject*, int c, int i) {
        got.push_back("long " + std::to_string(c) + "," + std::to_string(i));
    };
    list->onCellRepeatClick = [&](IScrollView*, UIRecyclableCell*, Engine::SceneObject*, int, int i, int n) {
        got.push_back("repeat " + std::to_string(i) + " x" + std::to_string(n));
    };
    list->AddRange(10);
    Frames(2);
    Tap({200, 225});                                                           // item 1
    m_Events->PointerDown({200, 175}, 0, PointerEventData::InputButton::Left); // item 2
    Frames(int(0.95f / kDt));
    m_Events->PointerUp({200, 175}, 0);
    Frames(1);
    EXPECT_THAT(got, ElementsAre("click 0,1", "long 0,2", "repeat 2 x1", "repeat 2 x2", "repeat 2 x3"));
}

} // namespace
} // namespace GridListTest
