#include "tests/ui/lists/ScrollerFixture.h"

#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Scrollbar.h"

#include <cmath>

namespace ListsTest
{
namespace
{

ENGINE_REGISTER_TYPE(TestList)

using Dir = UIScroller::Direction;
using Button = PointerEventData::InputButton;

class UIScrollerTest : public ScrollerFixture
{
protected:
    // A quick upward flick on a long vertical list, released at once; returns the list.
    TestList* Fling(TestList* list, float x = 200)
    {
        Drag({{x, 120}, {x, 160}, {x, 200}, {x, 240}, {x, 280}});
        Release({x, 280});
        return list;
    }
};

TEST_F(UIScrollerTest, DragMovesContentByThePointerMovementInViewportSpace)
{
    struct Case
    {
        float scale;
        float expected; // the finger moves 60 screen pixels up after the drag began
    } cases[] = {{1, 60}, {2, 30}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scale);
        TestList* list = MakeList(Dir::Vertical, 600);
        list->GetTransform()->SetLocalScale({c.scale, c.scale, 1});
        bool raised = false;
        list->onValueChanged = [&](float) { raised = true; };
        // The drag begins where the finger crosses the drag threshold (y 215); sideways
        // movement never moves a vertical list.
        Drag({{200, 200}, {205, 215}, {230, 245}, {260, 275}});
        EXPECT_FLOAT_EQ(list->Position().y, c.expected);
        EXPECT_FLOAT_EQ(list->Position().x, 0);
        ASSERT_FALSE(list->changes.empty());
        // 600 long in a 200 view: the 400 hidden units, scrolled from the start.
        EXPECT_NEAR(list->changes.back(), 1 - c.expected / 400, 1e-5);
        EXPECT_TRUE(raised);
        Release({260, 275});
        Engine::Object::Destroy(list->GetSceneObject());
        Frames(1);
    }
}

TEST_F(UIScrollerTest, ElasticDragStretchesPastAnEdgeAndSpringsBack)
{
    struct Case
    {
        const char* edge;
        float normalized; // where the list starts
        float rest;       // the edge's position
        float pull;       // screen pixels past the edge
    } cases[] = {{"start", 1, 0, -100}, {"end", 0, 400, 100}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.edge);
        TestList* list = MakeList(Dir::Vertical, 600);
        Frames(1);
        list->SetNormalizedPosition(c.normalized);
        ASSERT_FLOAT_EQ(list->Position().y, c.rest);
        Drag({{200, 200}, {200, 200 + c.pull / 10}, {200, 200 + c.pull / 10 + c.pull}});
        float stretched = list->Position().y - c.rest;
        EXPECT_NEAR(stretched, c.pull > 0 ? 43.137253f : -43.137253f, 1e-3); // (1 - 1 / 1.275) * 200
        // However far the finger goes, the content stays less than a viewport past the edge.
        m_Events->PointerMove({200, 200 + c.pull * 100}, 0);
        Frames(1);
        EXPECT_LT(std::fabs(list->Position().y - c.rest), 200);
        EXPECT_GT(std::fabs(list->Position().y - c.rest), 190);
        // The stretch follows the finger, not its path; held still, the drag's speed fades.
        m_Events->PointerMove({200, 200 + c.pull / 10 + c.pull}, 0);
        Frames(60);
        EXPECT_NEAR(list->Position().y - c.rest, stretched, 1e-3);
        Release({200, 200 + c.pull / 10 + c.pull});
        // The spring closes in on the edge without passing it, and settles within a second.
        float previous = std::fabs(list->Position().y - c.rest);
        for (int i = 0; i < 60; ++i)
        {
            Frames(1);
            float gap = std::fabs(list->Position().y - c.rest);
            EXPECT_LE(gap, previous);
            EXPECT_EQ(list->Position().y > c.rest, c.pull > 0) << "passed the edge at frame " << i;
            previous = gap;
        }
        EXPECT_NEAR(list->Position().y, c.rest, 0.01);
        Engine::Object::Destroy(list->GetSceneObject());
        Frames(1);
    }
}

TEST_F(UIScrollerTest, FlingDecaysByTheDecelerationRateAndStopsExactly)
{
    TestList* list = Fling(MakeList(Dir::Vertical, 4000));
    // The content followed the finger at 40 units a frame (2400/s) for three frames; each
    // frame blends a sixth of the new speed in.
    ASSERT_NEAR(list->Velocity(), 2400 * (1 - std::pow(5.0f / 6.0f, 3.0f)), 0.5f);
    float rate = std::pow(0.135f, kDt);
    float previousVelocity = list->Velocity();
    float previousY = list->Position().y;
    int frames = 0;
    while (list->Velocity() != 0 && frames < 1200)
    {
        Frames(1);
        ++frames;
        if (list->Velocity() != 0)
        {
            EXPECT_NEAR(list->Velocity(), previousVelocity * rate, std::fabs(previousVelocity) * 1e-5);
        }
        EXPECT_NEAR(list->Position().y - previousY, list->Velocity() * kDt, 1e-2);
        previousVelocity = list->Velocity();
        previousY = list->Position().y;
    }
    // Below one unit per second the glide ends at once, and nothing moves afterwards.
    EXPECT_EQ(list->Velocity(), 0.0f);
    EXPECT_LT(previousVelocity, 1);
    EXPECT_GT(frames, 60);
    size_t reports = list->changes.size();
    Frames(30);
    EXPECT_EQ(list->Position().y, previousY);
    EXPECT_EQ(list->changes.size(), reports);
}

TEST(UIScrollerSpring, ClosesInWithoutPassingItsTarget)
{
    struct Case
    {
        float current, target, velocity;
        bool passes; // this step would carry it past the target
    } cases[] = {
        {0, 100, 0, false},      {0, -100, 0, false}, {0, 100, 50000, true},
        {0, -100, -50000, true}, {100, 0, 0, false},  {-43, 0, 900, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.current << " -> " << c.target << " at " << c.velocity);
        float v = c.velocity;
        float out = UIScroller::SmoothDamp(c.current, c.target, v, 0.1f, 1.0f / 60.0f);
        if (c.passes)
        {
            EXPECT_EQ(out, c.target);
            EXPECT_EQ(v, 0);
        }
        else
        {
            EXPECT_LT(std::fabs(out - c.target), std::fabs(c.current - c.target));
            EXPECT_EQ(out > c.target, c.current > c.target);
        }
    }
}

TEST_F(UIScrollerTest, FlingUsesUnscaledTime)
{
    // Two identical lists side by side; the second flings while the game is paused.
    TestList* running = MakeList("Running", m_Canvas, {0, 100, 200, 200}, Dir::Vertical, 4000);
    TestList* paused = MakeList("Paused", m_Canvas, {200, 100, 200, 200}, Dir::Vertical, 4000);
    Frames(1);
    std::vector<float> trajectory[2];
    TestList* lists[2] = {running, paused};
    for (int i = 0; i < 2; ++i)
    {
        Engine::Time::SetTimeScale(i == 0 ? 1.0f : 0.0f);
        Fling(lists[i], i == 0 ? 100.0f : 300.0f);
        for (int f = 0; f < 120; ++f)
        {
            Frames(1);
            trajectory[i].push_back(lists[i]->Position().y);
        }
    }
    ASSERT_GT(trajectory[0].back(), trajectory[0].front());
    for (size_t f = 0; f < trajectory[0].size(); ++f)
        ASSERT_NEAR(trajectory[1][f], trajectory[0][f], 1e-2) << "frame " << f;
}

TEST_F(UIScrollerTest, AFrameWithoutTimeLeavesTheFlingSpeedAlone)
{
    // A stopped clock (or a second step in one frame) gives no time to measure the finger's
    // speed by; the speed so far stays, and the release glides as usual.
    TestList* list = MakeList(Dir::Vertical, 4000);
    Drag({{200, 120}, {200, 160}, {200, 200}, {200, 240}});
    float v = list->Velocity();
    ASSERT_GT(v, 100);
    m_Events->PointerMove({200, 280}, 0);
    Engine::Time::AdvanceFrame(0);
    list->Step();
    EXPECT_EQ(list->Velocity(), v);
    Release({200, 280});
    Frames(30);
    EXPECT_TRUE(std::isfinite(list->Position().y));
    EXPECT_GT(list->Position().y, 160);
}

TEST_F(UIScrollerTest, WithoutInertiaReleaseStopsInRangeButStillSpringsBack)
{
    TestList* list = MakeList(Dir::Vertical, 600);
    list->SetInertia(false);
    Drag({{200, 120}, {200, 160}, {200, 200}, {200, 240}});
    Release({200, 240});
    float y = list->Position().y;
    EXPECT_GT(y, 0);
    Frames(30);
    EXPECT_EQ(list->Position().y, y);
    EXPECT_EQ(list->Velocity(), 0);

    Drag({{200, 240}, {200, 200}, {200, 40}});
    Release({200, 40});
    ASSERT_LT(list->Position().y, 0);
    Frames(60);
    EXPECT_NEAR(list->Position().y, 0, 0.01);
}

TEST_F(UIScrollerTest, ClampedContentNeverLeavesItsRange)
{
    TestList* list = MakeList(Dir::Vertical, 600);
    list->SetMovementType(UIScroller::MovementType::Clamped);
    auto inRange = [&] {
        float y = list->Position().y;
        return y >= -1e-4f && y <= 400 + 1e-4f;
    };
    // Pulled past the start.
    Drag({{200, 200}, {200, 180}, {200, 60}});
    EXPECT_TRUE(inRange());
    EXPECT_NEAR(list->Position().y, 0, 1e-4);
    Release({200, 60});
    // Wheel steps past the start.
    m_Events->Scroll({200, 200}, {0, 5});
    EXPECT_NEAR(list->Position().y, 0, 1e-4);
    // Flung hard towards the end, and wheeled past it.
    Drag({{200, 110}, {200, 130}, {200, 200}, {200, 270}, {200, 295}});
    Release({200, 295});
    for (int i = 0; i < 240; ++i)
    {
        Frames(1);
        ASSERT_TRUE(inRange()) << "frame " << i << ": " << list->Position().y;
    }
    EXPECT_NEAR(list->Position().y, 400, 1e-3);
    m_Events->Scroll({200, 200}, {0, -5});
    EXPECT_NEAR(list->Position().y, 400, 1e-3);
}

TEST_F(UIScrollerTest, ScrollWheelMovesAlongTheAxisBySensitivity)
{
    struct Case
    {
        Dir direction;
        Vector2 delta;
        float expected; // from the middle: 200 for the vertical list, -200 for the horizontal one
    } cases[] = {
        {Dir::Vertical, {0, -1}, 220},   {Dir::Vertical, {0, 1}, 180},     {Dir::Vertical, {3, 1}, 260},
        {Dir::Vertical, {-3, 1}, 140},   {Dir::Horizontal, {0, -1}, -180}, {Dir::Horizontal, {0, 1}, -220},
        {Dir::Horizontal, {2, 1}, -160}, {Dir::Horizontal, {-1, 0}, -220},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << int(c.direction) << " " << c.delta.x << "," << c.delta.y);
        TestList* list = MakeList(c.direction, 600);
        Frames(1);
        list->SetNormalizedPosition(0.5f);
        m_Events->Scroll({200, 200}, c.delta);
        int axis = int(c.direction);
        EXPECT_NEAR(list->Position()[axis], c.expected, 1e-3);
        EXPECT_EQ(list->Position()[1 - axis], 0);
        Engine::Object::Destroy(list->GetSceneObject());
        Frames(1);
    }

    // An elastic list may be wheeled past its start; it springs back.
    TestList* list = MakeList(Dir::Vertical, 600);
    m_Events->Scroll({200, 200}, {0, 1});
    EXPECT_NEAR(list->Position().y, -20, 1e-3);
    Frames(60);
    EXPECT_NEAR(list->Position().y, 0, 0.01);
}

TEST_F(UIScrollerTest, ContentShorterThanTheViewportRestsAtItsStart)
{
    TestList* list = MakeList(Dir::Vertical, 50);
    Frames(1);
    EXPECT_EQ(list->GetNormalizedPosition(), 0);
    struct Case
    {
        float pull;
        float normalized;
    } cases[] = {{-30, 1}, {30, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pull);
        Drag({{200, 200}, {200, 200 + c.pull / 2}, {200, 200 + c.pull / 2 + c.pull}});
        // Stretched either way against the rubber band: (1 - 1 / 1.0825) * 200.
        EXPECT_NEAR(list->Position().y, c.pull > 0 ? 15.24249f : -15.24249f, 1e-3);
        EXPECT_EQ(list->GetNormalizedPosition(), c.normalized);
        Release({200, 200 + c.pull / 2 + c.pull});
        Frames(60);
        // Back at the top, not at the bottom of the viewport.
        EXPECT_NEAR(list->Position().y, 0, 0.01);
    }
}

TEST_F(UIScrollerTest, OnlyThePrimaryButtonDragsAndTouchDownStopsAFling)
{
    TestList* list = MakeList(Dir::Vertical, 4000);
    Frames(1);
    Drag({{200, 120}, {200, 160}, {200, 240}}, 3, Button::Right);
    Release({200, 240}, 3);
    EXPECT_EQ(list->Position().y, 0);
    EXPECT_FALSE(list->IsDragging());

    Fling(list);
    Frames(5);
    float v = list->Velocity();
    ASSERT_GT(v, 100);
    // A middle-button press on the moving list does not stop it...
    m_Events->PointerDown({200, 200}, 4, Button::Middle);
    EXPECT_EQ(list->Velocity(), v);
    Frames(1);
    EXPECT_GT(list->Velocity(), 0.9f * v);
    m_Events->PointerUp({200, 200}, 4);
    // ...a finger does, at once.
    m_Events->PointerDown({200, 200}, 0);
    EXPECT_EQ(list->Velocity(), 0);
    float y = list->Position().y;
    Frames(5);
    EXPECT_EQ(list->Position().y, y);
    m_Events->PointerUp({200, 200}, 0);
}

TEST_F(UIScrollerTest, SettingNormalizedPositionMovesTheContentBeyondADeadZone)
{
    TestList* list = MakeList(Dir::Vertical, 600);
    Frames(1);
    struct Case
    {
        float value;
        float y;
    } cases[] = {{0, 400}, {1, 0}, {0.5f, 200}, {-0.25f, 500}, {1.5f, -200}};
    for (const Case& c : cases)
    {
        list->SetNormalizedPosition(c.value);
        EXPECT_NEAR(list->Position().y, c.y, 1e-3) << c.value;
        EXPECT_NEAR(list->GetNormalizedPosition(), c.value, 1e-5);
    }
    list->SetNormalizedPosition(0.5f);
    Frames(60);

    // A move of 0.01 units or less neither moves the content nor stops a fling.
    Fling(list);
    Frames(2);
    float v = list->Velocity();
    ASSERT_NE(v, 0);
    float y = list->Position().y;
    list->SetNormalizedPosition(list->GetNormalizedPosition() - 0.005f / 400);
    EXPECT_EQ(list->Position().y, y);
    EXPECT_EQ(list->Velocity(), v);
    list->SetNormalizedPosition(list->GetNormalizedPosition() - 0.05f / 400);
    EXPECT_NEAR(list->Position().y, y + 0.05f, 1e-3);
    EXPECT_EQ(list->Velocity(), 0);
}

TEST_F(UIScrollerTest, ChangesAreReportedOnlyWhenPositionOrBoundsChange)
{
    TestList* list = MakeList(Dir::Vertical, 600);
    Frames(2);
    list->changes.clear();
    Frames(10);
    EXPECT_TRUE(list->changes.empty());

    // Growing content changes the bounds but not the position.
    list->GetContent()->SetSizeDelta({0, 1000});
    Frames(1);
    ASSERT_EQ(list->changes.size(), 1u);
    EXPECT_FLOAT_EQ(list->changes[0], 1);
    // A move below the comparison tolerance is not one.
    list->GetContent()->SetAnchoredPosition({0, 0.000001f});
    Frames(1);
    EXPECT_EQ(list->changes.size(), 1u);
    list->GetContent()->SetAnchoredPosition({0, 200});
    Frames(1);
    ASSERT_EQ(list->changes.size(), 2u);
    EXPECT_NEAR(list->changes[1], 0.75f, 1e-5);
}

TEST_F(UIScrollerTest, AnOwnedScrollbarShowsThePositionAndScrollsTheContent)
{
    TestList* list = MakeList(Dir::Vertical, 600);
    Engine::Image* back =
        MakeImage("bar", list->GetTransform()->GetParent(), Engine::Rect(0, 0, 20, 200), Engine::Color::White());
    auto* bar = back->GetSceneObject()->AddComponent<Engine::Scrollbar>();
    RectangleTransform* area = MakeRect("area", back->GetTransform(), Engine::Rect(0, 0, 20, 200));
    bar->SetHandleRect(MakeRect("handle", area, Engine::Rect(0, 0, 0, 0)));
    bar->SetDirection(Engine::ControlDirection::BottomToTop);
    std::vector<float> barEvents;
    bar->onValueChanged.Add([&](float v) { barEvents.push_back(v); });
    list->SetScrollbar(bar);
    Frames(2);
    // 200 of 600 shown, at the start (the top).
    EXPECT_NEAR(bar->GetSize(), 1.0f / 3, 1e-5);
    EXPECT_NEAR(bar->GetValue(), 1, 1e-5);
    list->GetContent()->SetAnchoredPosition({0, 200});
    Frames(1);
    EXPECT_NEAR(bar->GetValue(), 0.5f, 1e-5);
    EXPECT_TRUE(barEvents.empty()) << "the list moves the bar without its event";
    // Moving the bar scrolls the list, which does not move the bar back.
    bar->SetValue(0);
    EXPECT_NEAR(list->Position().y, 400, 1e-3);
    Frames(1);
    EXPECT_EQ(bar->GetValue(), 0);
    EXPECT_EQ(barEvents, (std::vector<float>{0}));
    // A bar outliving its list does nothing when moved.
    Engine::Object::DestroyImmediate(list->GetSceneObject());
    bar->SetValue(0.5f);
    EXPECT_EQ(bar->GetValue(), 0.5f);
}

TEST_F(UIScrollerTest, DesignerValuesComeFromTemplates)
{
    std::string error;
    Engine::ObjectTemplate* tmpl = Engine::ObjectTemplate::FromText(R"(
object Strip {
  RectangleTransform {
    sizeDelta 200 100
  }
  Test.TestList {
    direction Horizontal
    movementType 1
    elasticity 0.25
    inertia false
    decelerationRate 0.5
    scrollSensitivity 3
    scrollbar @Bar
  }
  object Bar {
    RectangleTransform { }
    Scrollbar { }
  }
  object Other {
    RectangleTransform { }
    Test.TestList {
      direction Sideways
      elasticity fast
    }
  }
}
)",
                                                                    "strip.tmpl", error);
    ASSERT_TRUE(tmpl) << error;
    Engine::SceneObject* strip = tmpl->Instantiate(m_Canvas);
    auto* list = strip->GetComponent<TestList>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->GetDirection(), Dir::Horizontal);
    EXPECT_EQ(list->GetMovementType(), UIScroller::MovementType::Clamped);
    EXPECT_FLOAT_EQ(list->GetElasticity(), 0.25f);
    EXPECT_FALSE(list->GetInertia());
    EXPECT_FLOAT_EQ(list->GetDecelerationRate(), 0.5f);
    EXPECT_FLOAT_EQ(list->GetScrollSensitivity(), 3);
    EXPECT_EQ(list->GetScrollbar(),
              strip->GetTransform()->Find("Bar")->GetSceneObject()->GetComponent<Engine::Scrollbar>());
    // Values that do not fit are logged and leave the defaults.
    auto* other = strip->GetTransform()->Find("Other")->GetSceneObject()->GetComponent<TestList>();
    EXPECT_EQ(other->GetDirection(), Dir::Vertical);
    EXPECT_FLOAT_EQ(other->GetElasticity(), 0.1f);
    EXPECT_EQ(CountLog(Engine::LogLevel::Error, "Horizontal or Vertical") +
                  CountLog(Engine::LogLevel::Warning, "Horizontal or Vertical"),
              1);
    Engine::Object::DestroyImmediate(tmpl);
}

TEST_F(UIScrollerTest, WithoutContentOrViewportRectangleNothingMoves)
{
    // A list that has not assigned its content yet ignores every event and frame.
    Engine::Image* image = MakeImage("Bare", m_Canvas, {100, 100, 200, 200}, Engine::Color(1, 1, 1, 1));
    TestList* bare = image->GetSceneObject()->AddComponent<TestList>();
    EXPECT_FALSE(bare->IsActive());
    Drag({{200, 120}, {200, 160}, {200, 240}});
    Release({200, 240});
    m_Events->Scroll({200, 200}, {0, 1});
    bare->SetNormalizedPosition(0.5f);
    Frames(3);
    EXPECT_TRUE(bare->changes.empty());
    EXPECT_FALSE(bare->IsDragging());

    // On a plain transform it says so and stays inactive.
    Engine::SceneObject* plain = Engine::SceneObject::Create("Plain", m_Canvas);
    TestList* misplaced = plain->AddComponent<TestList>();
    EXPECT_EQ(CountLog(Engine::LogLevel::Error, "needs a rectangle transform"), 1);
    misplaced->Assign(MakeRect("Content", plain->GetTransform(), {0, 0, 10, 10}));
    EXPECT_FALSE(misplaced->IsActive());
    misplaced->SetNormalizedPosition(0);
    Frames(2);
    EXPECT_TRUE(misplaced->changes.empty());
}

TEST_F(UIScrollerTest, DisablingStopsAFling)
{
    TestList* list = Fling(MakeList(Dir::Vertical, 4000));
    Frames(2);
    ASSERT_NE(list->Velocity(), 0);
    list->SetEnabled(false);
    EXPECT_EQ(list->Velocity(), 0);
    float y = list->Position().y;
    list->SetEnabled(true);
    Frames(5);
    EXPECT_EQ(list->Position().y, y);
}

} // namespace
} // namespace ListsTest
