/*
 * Pulls a list past its ends with a simulated finger and checks how the refresh control answers:
 * its events, its indicators and the gap it keeps open in the list's padding. Make builds list and
 * control on one object and records the events in m_Got. Pull moves the finger a step per frame
 * and leaves it down, so a test can look at the state before it releases at m_Finger. The list
 * moves less than the finger beyond its end, so the thresholds are compared with the content's
 * start inset and not with the finger's travel.
 */
#include "tests/ui/lists/GridListFixture.h"

#include <gmock/gmock.h>

namespace GridListTest
{
namespace
{

using ::testing::ElementsAre;
using Direction = Orvia::UIRefreshControl::Direction;

// The control is on the list's own object, where Make looks for it. `controlFields` goes into the
// control's block, so a test can set its options there.
std::string RefreshText(const std::string& controlFields)
{
    return ViewHead("Orvia.UIListView", "cellTemplates @Cell\n defaultItemSize 50") +
           "  Orvia.UIRefreshControl {\n refreshIndicator @Spinner\n loadingIndicator @More\n" + controlFields +
           "\n  }\n" + CellObject("Cell", "") +
           "  object Spinner {\n RectangleTransform { }\n }\n  object More {\n RectangleTransform { }\n }\n}\n";
}

class UIRefreshControlTest : public GridListFixture
{
protected:
    void Make(int items, const std::string& controlFields = "")
    {
        m_List = Build<UIListView>(RefreshText(controlFields));
        m_Control = m_List->GetSceneObject()->GetComponent<Orvia::UIRefreshControl>();
        // The number is that of the direction: 1 for a pull down, 2 for a pull up.
        m_Control->onPullStart = [this](Direction d) { m_Got.push_back("start " + std::to_string(int(d))); };
        m_Control->onPullEnd = [this](Direction d) { m_Got.push_back("end " + std::to_string(int(d))); };
        m_Control->onPullRefresh = [this](Direction d) {
            m_Got.push_back("refresh " + std::to_string(int(d)));
            // Read inside the callback, because the inset can change in the frames that follow.
            m_InsetAtRefresh = m_List->GetContentStartInset();
        };
        m_List->AddRange(items);
        Frames(2);
    }
    // Drags the content by `fingerTravel` (positive: down), in steps of 10, and holds.
    void Pull(float fingerTravel, float fromY = 200)
    {
        m_Events->PointerDown({200, fromY}, 0, PointerEventData::InputButton::Left);
        Frames(1);
        // Screen y grows upwards, so a drag down has to lower y.
        float sign = fingerTravel < 0 ? 1.0f : -1.0f;
        // A frame per step lets the list and the control react while the finger moves. Callers
        // pass multiples of 10: a remainder would not be sent as a move, although m_Finger would
        // include it.
        for (float moved = 10; moved <= std::abs(fingerTravel); moved += 10)
        {
            m_Events->PointerMove({200, fromY + sign * moved}, 0);
            Frames(1);
        }
        // The finger is still down here; a test that goes on passes this point to Release.
        m_Finger = {200, fromY + sign * std::abs(fingerTravel)};
    }
    float IndicatorHeight(const char* name)
    {
        return Engine::SceneObject::Find(std::string("Canvas/View/Viewport/") + name)
            ->GetRectangleTransform()
            ->GetRect()
            .height;
    }
    bool IndicatorShown(const char* name)
    {
        // Reads the object's own active flag. A name that is not among the viewport's children
        // also gives false, so false does not tell a hidden indicator from an absent one.
        auto* rt = m_List->GetViewport()->GetTransform();
        for (int i = 0; i < rt->GetChildCount(); ++i)
            if (rt->GetChild(i)->GetName() == name)
                return rt->GetChild(i)->GetSceneObject()->IsActiveSelf();
        return false;
    }

    UIListView* m_List = nullptr;
    Orvia::UIRefreshControl* m_Control = nullptr;
    std::vector<std::string> m_Got;
    Vector2 m_Finger;
    double m_InsetAtRefresh = 0;
};

TEST_F(UIRefreshControlTest, ReleasingPastTheStayDistanceRefreshesAndKeepsAGapUntilTheEnd)
{
    Make(20);
    ASSERT_TRUE(m_Control->IsEnabled());
    Pull(220); // the content follows about 75
    // Read before the release, while the finger holds the content still.
    double pulled = m_List->GetContentStartInset();
    ASSERT_GT(pulled, 50);
    EXPECT_TRUE(IndicatorShown("Spinner"));
    EXPECT_NEAR(IndicatorHeight("Spinner"), pulled, 1e-3);
    Release(m_Finger);
    Frames(1);
    EXPECT_THAT(m_Got, ElementsAre("start 1", "refresh 1"));
    EXPECT_EQ(m_List->GetParams().padding.top, 50);
    EXPECT_TRUE(m_Control->IsRefreshing());
    // Long enough for the spring to settle. The inset returns to 0 because the 50 of the gap now
    // belongs to the content as top padding.
    Frames(60);
    // The gap stays open and the indicator fills it; no drag while refreshing.
    EXPECT_DOUBLE_EQ(m_List->GetContentStartInset(), 0);
    EXPECT_NEAR(IndicatorHeight("Spinner"), 50, 1e-3);
    Pull(100);
    EXPECT_DOUBLE_EQ(m_List->GetContentStartInset(), 0);
    Release(m_Finger);
    Frames(1);
    EXPECT_THAT(m_Got, ElementsAre("start 1", "refresh 1"));

    m_Control->EndRefreshing();
    // Padding 50 with inset 0 and padding 0 with inset 50 put the first item at the same place,
    // which is why the inset takes over what the padding loses.
    EXPECT_EQ(m_List->GetParams().padding.top, 0);
    EXPECT_FALSE(m_Control->IsRefreshing());
    // The content does not jump: it starts 50 down and springs back; the indicator goes.
    EXPECT_DOUBLE_EQ(m_List->GetContentStartInset(), 50);
    Frames(60);
    EXPECT_DOUBLE_EQ(m_List->GetContentStartInset(), 0);
    EXPECT_FALSE(IndicatorShown("Spinner"));
    EXPECT_THAT(m_Got, ElementsAre("start 1", "refresh 1", "end 1"));

    // Ending again does nothing.
    m_Control->EndRefreshing();
    // Taking the gap off a second time would leave -50 here.
    EXPECT_EQ(m_List->GetParams().padding.top, 0);
}

TEST_F(UIRefreshControlTest, ReleasingShortOfTheStayDistanceOnlyShowsAndHides)
{
    Make(20);
    Pull(100); // about 40
    double pulled = m_List->GetContentStartInset();
    ASSERT_GT(pulled, 10);
    // Below 50 the release must not refresh, and above 10 the pull is long enough to count as
    // started. A pull that was started still gets its end event.
    ASSERT_LT(pulled, 50);
    Release(m_Finger);
    Frames(60);
    EXPECT_THAT(m_Got, ElementsAre("start 1", "end 1"));
    EXPECT_FALSE(m_Control->IsRefreshing());
    EXPECT_EQ(m_List->GetParams().padding.top, 0);
}

TEST_F(UIRefreshControlTest, AutoTriggerLoadsMoreWhileTheFingerIsDownOnAShortList)
{
    Make(2, "loadingAutoTrigger true"); // 100 long in a 200 viewport
    // The refresh comes during this call, with no release. It also ends the drag, so the remaining
    // steps do not raise a second refresh.
    Pull(-220);
    // Pulled up from its start: the distance is the negative of the start inset.
    EXPECT_THAT(m_Got, ElementsAre("start 2", "refresh 2"));
    EXPECT_LE(m_InsetAtRefresh, -50);
    EXPECT_EQ(m_List->GetParams().padding.bottom, 50);
    EXPECT_FALSE(m_List->IsDragging());
    Release(m_Finger);
    Frames(60);
    // The indicator keeps at least the stay distance while refreshing.
    EXPECT_GE(IndicatorHeight("More"), 50);
    m_Control->EndRefreshing();
    EXPECT_EQ(m_List->GetParams().padding.bottom, 0);
}

TEST_F(UIRefreshControlTest, MaxDistanceCapsTheIndicatorWithoutArmingEveryDrag)
{
    // The cap of 60 is above the stay distance of 50, so a pull can still reach the point where a
    // release refreshes.
    Make(20, "refreshMaxDistance 60");
    Pull(40); // about 17: shown, not armed
    EXPECT_TRUE(IndicatorShown("Spinner"));
    EXPECT_LT(IndicatorHeight("Spinner"), 50);
    Release(m_Finger);
    Frames(60);
    EXPECT_THAT(m_Got, ElementsAre("start 1", "end 1"));
    Pull(400);
    // The content follows further than 60 here, as a travel of 220 already moves it about 75, but
    // the indicator stops at the cap.
    EXPECT_NEAR(IndicatorHeight("Spinner"), 60, 1e-3);
}

TEST_F(UIRefreshControlTest, TheGapOpensOnTheSideOfThePullAndClosesAsItWas)
{
    struct Case
    {
        const char* orientation;
        Direction dir;
        // A pointer to the padding member that should grow, so one loop body can check four
        // different sides.
        int Recycler::ListAdapter::Padding::*side;
    };
    using P = Recycler::ListAdapter::Padding;
    const Case cases[] = {{"Vertical", Direction::PullDown, &P::top},
                          {"Vertical", Direction::PullUp, &P::bottom},
                          {"Horizontal", Direction::PullDown, &P::left},
                          {"Horizontal", Direction::PullUp, &P::right}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.orientation) + " " + std::to_string(int(c.dir)));
        UIListView* list = Build<UIListView>(
            ViewHead("Orvia.UIListView",
                     std::string("cellTemplates @Cell\n padding 1 2 3 4\n orientation ") + c.orientation) +
            CellObject("Cell", "") + "}\n");
        list->AddRange(20);
        Frames(1);
        list->OnEndRefreshing(); // none began: nothing changes
        EXPECT_EQ(list->GetParams().padding.*c.side, (P{1, 2, 3, 4}).*c.side);
        double content = list->GetContentSize();
        // Calls the list directly, with no control. Padding is whole numbers, so 50.7 adds 50: a
        // side of 2 becomes 52 and later returns to 2. No frame runs before the checks, so padding
        // and content size must change within the call.
        list->OnBeginRefreshing(c.dir, 50.7f);
        EXPECT_EQ(list->GetParams().padding.*c.side, (P{1, 2, 3, 4}).*c.side + 50);
        EXPECT_DOUBLE_EQ(list->GetContentSize(), content + 50);
        EXPECT_FALSE(list->GetParams().dragEnabled);
        list->OnEndRefreshing();
        EXPECT_EQ(list->GetParams().padding.*c.side, (P{1, 2, 3, 4}).*c.side);
        EXPECT_DOUBLE_EQ(list->GetContentSize(), content);
        EXPECT_TRUE(list->GetParams().dragEnabled);
        Engine::Object::DestroyImmediate(list->GetSceneObject());
    }
}

TEST_F(UIRefreshControlTest, WithoutAListOnItsObjectItLogsAndDisablesItself)
{
    Engine::SceneObject* so = Engine::SceneObject::CreateWithRectangle("Lonely", m_Canvas);
    auto* control = so->AddComponent<Orvia::UIRefreshControl>();
    Frames(1);
    EXPECT_FALSE(control->IsEnabled());
    EXPECT_TRUE(Logged(Engine::LogLevel::Info, "UIRefreshControl: no scrollRect provided and found no IScrollView "
                                               "component among ancestors. Disabling..."));
    // With no list behind the control there is no gap to close, and the call must still return
    // normally.
    control->EndRefreshing();
}

} // namespace
} // namespace GridListTest
