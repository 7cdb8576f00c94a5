// The scroller as scripts see it, through a real Lua state with every registration: a script
// listens to position changes, reads and sets the normalized position, and hands drags caught
// by an event trigger on to the list.
#include "tests/ui/lists/ScrollerFixture.h"

#include "platform/engine/ui/EventTrigger.h"
#include "tests/common/WithScripts.h"

namespace ListsTest
{
namespace
{

ENGINE_REGISTER_TYPE(TestList)

class UIScrollerLuaTest : public TestCommon::WithScripts<ScrollerFixture>
{
};

TEST_F(UIScrollerLuaTest, ScriptsFollowAndSetThePositionAndHandDragsOn)
{
    TestList* list = MakeList(UIScroller::Direction::Vertical, 600);
    // A shield over the list catches the pointer; its script passes the drags on.
    Engine::Image* shield = MakeImage("Shield", m_Canvas, {100, 100, 200, 200}, Engine::Color(0, 0, 0, 0));
    Engine::EventTrigger* trigger = shield->GetSceneObject()->AddComponent<Engine::EventTrigger>();
    UIScroller* scroller = list;
    SetGlobal("scroller", scroller);
    SetGlobal("content", list->GetContent());
    SetGlobal("trigger", trigger);
    Frames(1);

    ASSERT_EQ(Run(R"(
        assert(scroller.content == content, "content")
        seen = {}
        scroller.onValueChanged = function(v) seen[#seen + 1] = v end
        scroller.normalizedPosition = 0
        assert(math.abs(scroller.normalizedPosition) < 1e-5, "at the end")
        local T = Engine.EventTriggerType
        trigger:AddListener(T.BeginDrag, function(e) scroller:OnBeginDrag(e) end)
        trigger:AddListener(T.Drag, function(e) scroller:OnDrag(e) end)
        trigger:AddListener(T.EndDrag, function(e) scroller:OnEndDrag(e) end)
    )"),
              "");
    EXPECT_FLOAT_EQ(list->Position().y, 400);
    Frames(1);
    // Pulled back towards the start by 100 units after the drag began.
    Drag({{200, 200}, {200, 180}, {200, 80}});
    EXPECT_TRUE(list->IsDragging());
    Release({200, 80});
    EXPECT_FALSE(list->IsDragging());
    EXPECT_FLOAT_EQ(list->Position().y, 300);
    EXPECT_EQ(Run(R"(
        assert(#seen >= 1, "no change seen")
        assert(math.abs(seen[#seen] - 0.25) < 1e-5, "last change " .. tostring(seen[#seen]))
        assert(scroller.normalizedPosition > 0.2, "position")
    )"),
              "");
    // An event of the wrong kind is refused as a script error, not a crash.
    EXPECT_NE(Run("scroller:OnDrag(42)"), "");
}

} // namespace
} // namespace ListsTest
