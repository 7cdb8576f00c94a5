// A vertical list inside a cell of a horizontal list: each gesture goes to the list along
// whose axis it starts, for its whole length.
#include "tests/ui/lists/ScrollerFixture.h"

namespace ListsTest
{
namespace
{

ENGINE_REGISTER_TYPE(TestList)

using Dir = UIScroller::Direction;

class NestedScrollTest : public ScrollerFixture
{
protected:
    void SetUp() override
    {
        ScrollerFixture::SetUp();
        m_Outer = MakeList("Outer", m_Canvas, {100, 100, 200, 200}, Dir::Horizontal, 600);
        RectangleTransform* cell = MakeRect("Cell", m_Outer->GetContent(), {0, 0, 200, 200});
        m_Inner = MakeList("Inner", cell, {0, 0, 200, 200}, Dir::Vertical, 600);
        // Lists link the scrollers of their cell templates, inactive ones included.
        cell->GetSceneObject()->SetActive(false);
        EXPECT_EQ(UIScroller::LinkNested(cell->GetSceneObject(), m_Outer->GetSceneObject()), m_Inner);
        cell->GetSceneObject()->SetActive(true);
        EXPECT_EQ(m_Inner->GetNestedParent(), m_Outer->GetSceneObject());
        Frames(1);
    }

    TestList* m_Outer = nullptr;
    TestList* m_Inner = nullptr;
};

TEST_F(NestedScrollTest, SidewaysGestureOnTheInnerListMovesTheOuterOneThroughout)
{
    // It starts sideways, then turns vertical: still the outer list's gesture.
    Drag({{200, 200}, {170, 200}, {140, 240}, {110, 300}});
    EXPECT_FLOAT_EQ(m_Outer->Position().x, -60);
    EXPECT_EQ(m_Inner->Position().y, 0);
    EXPECT_TRUE(m_Outer->IsDragging());
    EXPECT_FALSE(m_Inner->IsDragging());
    Release({110, 300});
    EXPECT_FALSE(m_Outer->IsDragging());
    EXPECT_LT(m_Outer->Velocity(), 0);
    EXPECT_EQ(m_Inner->Velocity(), 0);
    // The wheel follows the last gesture's direction.
    Frames(30);
    float x = m_Outer->Position().x;
    m_Events->Scroll({200, 200}, {1, 0});
    EXPECT_NEAR(m_Outer->Position().x, x + 20, 1e-3);
    EXPECT_EQ(m_Inner->Position().y, 0);
}

TEST_F(NestedScrollTest, GestureAlongTheInnerAxisStaysWithTheInnerList)
{
    Drag({{200, 200}, {200, 230}, {260, 280}});
    EXPECT_FLOAT_EQ(m_Inner->Position().y, 50);
    EXPECT_EQ(m_Outer->Position().x, 0);
    EXPECT_FALSE(m_Outer->IsDragging());
    Release({260, 280});
    EXPECT_EQ(m_Outer->Velocity(), 0);
    Frames(60);
    float y = m_Inner->Position().y;
    m_Events->Scroll({200, 200}, {0, -1});
    EXPECT_NEAR(m_Inner->Position().y, y + 20, 1e-3);
    EXPECT_EQ(m_Outer->Position().x, 0);
}

TEST_F(NestedScrollTest, TouchingTheInnerListStopsTheOuterFling)
{
    Drag({{250, 200}, {230, 200}, {200, 200}, {170, 200}});
    Release({170, 200});
    Frames(2);
    ASSERT_LT(m_Outer->Velocity(), -50);
    m_Events->PointerDown({200, 200}, 0);
    EXPECT_EQ(m_Outer->Velocity(), 0);
    m_Events->PointerUp({200, 200}, 0);
}

TEST_F(NestedScrollTest, ParentsThatLeadBackEndTheHandOver)
{
    // A misconfigured pair of vertical lists pointing at each other: a sideways gesture would
    // bounce between them forever. It comes back once and the list it started on keeps it.
    m_Outer->SetDirection(Dir::Vertical);
    m_Outer->SetNestedParent(m_Inner->GetSceneObject());
    m_Inner->SetNestedParent(m_Inner->GetSceneObject());
    EXPECT_EQ(m_Inner->GetNestedParent(), m_Outer->GetSceneObject());
    EXPECT_EQ(CountLog(Engine::LogLevel::Warning, "cannot be its nested parent"), 1);
    Drag({{200, 200}, {170, 200}, {140, 230}});
    EXPECT_TRUE(m_Inner->IsDragging());
    EXPECT_FALSE(m_Outer->IsDragging());
    EXPECT_FLOAT_EQ(m_Inner->Position().y, 30);
    Release({140, 230});
    m_Events->Scroll({200, 200}, {0, 1});
    EXPECT_EQ(m_Outer->Position().y, 0);
}

} // namespace
} // namespace ListsTest
