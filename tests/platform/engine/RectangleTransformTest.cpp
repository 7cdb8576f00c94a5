/*
 * Checks how anchors, pivot, size delta and anchored position combine into a rectangle, a local
 * position and world corners. The fixture gives each test the same 200 x 100 parent, whose own
 * space runs from (-100,-50) to (100,50), so the expected numbers can be worked out by hand. The
 * later tests go the other way, setting offsets, sizes or edges and reading the basic values back,
 * and then resize the parent to see which children change and which are notified.
 */
#include "EngineFixture.h"

#include "platform/engine/RectangleTransform.h"

using namespace Engine;
using namespace EngineTest;

namespace
{
// The text names the table row or the quantity, since the failing line alone would not tell them
// apart.
void ExpectNear(Vector2 a, Vector2 b, const std::string& what)
{
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
}

RectangleTransform* MakeRect(const std::string& name, Transform* parent = nullptr)
{
    return SceneObject::CreateWithRectangle(name, parent)->GetRectangleTransform();
}
} // namespace

class RectangleTransformTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        // A 200 x 100 parent centred on its pivot, moved and scaled in the world.
        m_Parent = MakeRect("parent");
        m_Parent->SetSizeDelta({200, 100});
        // A point p in the parent's space lies at (1000,500) + 2p in the world, which the corner
        // checks below rely on.
        m_Parent->SetLocalPosition({1000, 500, 0});
        m_Parent->SetLocalScale({2, 2, 1});
    }
    RectangleTransform* m_Parent = nullptr;
};

TEST_F(RectangleTransformTest, RectPositionOffsetsAndWorldCorners)
{
    struct Case
    {
        const char* name;
        // Size is the anchor span plus sizeDelta: "stretched" spans 200 x 100, and adding
        // (-20,-10) gives 180 x 90. With both anchors at one point the span is zero and sizeDelta
        // is the size itself.
        Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
        // Measured from the pivot in the rectangle's own space: a width of 200 with pivot 0.25
        // starts at x = -50.
        Rect rect;
        // The position is the pivot as seen from the parent's pivot. It starts from the point
        // between the anchors chosen by the pivot: in the last row -100 + 0.25 * 200 = -50, then
        // anchoredPosition is added. Offsets run from each anchor to the matching corner; for "top
        // right", -5 - 40 = -45 and -5 - 30 = -35.
        Vector2 localPosition, offsetMin, offsetMax;
        // Equal to localPosition plus the rectangle's own corner, such as 95 - 40 = 55 and 45 - 30
        // = 15 for "top right".
        Vector2 minCorner, maxCorner; // in the parent's space
    } cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {100, 100},
         {0, 0},
         {-50, -50, 100, 100},
         {0, 0},
         {-50, -50},
         {50, 50},
         {-50, -50},
         {50, 50}},
        {"stretched",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {-20, -10},
         {0, 0},
         {-90, -45, 180, 90},
         {0, 0},
         {10, 5},
         {-10, -5},
         {-90, -45},
         {90, 45}},
        {"bottom left",
         {0, 0},
         {0, 0},
         {0, 0},
         {50, 20},
         {10, 5},
         {0, 0, 50, 20},
         {-90, -45},
         {10, 5},
         {60, 25},
         {-90, -45},
         {-40, -25}},
        {"top right",
         {1, 1},
         {1, 1},
         {1, 1},
         {40, 30},
         {-5, -5},
         {-40, -30, 40, 30},
         {95, 45},
         {-45, -35},
         {-5, -5},
         {55, 15},
         {95, 45}},
        {"wide, off-centre pivot",
         {0, 0.5f},
         {1, 0.5f},
         {0.25f, 0.5f},
         {0, 40},
         {0, 10},
         {-50, -20, 200, 40},
         {-50, 10},
         {0, -10},
         {0, 30},
         {-100, -10},
         {100, 30}},
    };
    for (const Case& c : cases)
    {
        RectangleTransform* r = MakeRect(c.name, m_Parent);
        r->SetAnchorMin(c.anchorMin);
        r->SetAnchorMax(c.anchorMax);
        r->SetPivot(c.pivot);
        r->SetSizeDelta(c.sizeDelta);
        r->SetAnchoredPosition(c.anchoredPosition);
        EXPECT_EQ(r->GetRect(), c.rect) << c.name;
        ExpectNear(r->GetLocalPosition().XY(), c.localPosition, c.name);
        ExpectNear(r->GetOffsetMin(), c.offsetMin, c.name);
        ExpectNear(r->GetOffsetMax(), c.offsetMax, c.name);
        auto local = r->GetLocalCorners();
        ExpectNear(local[0].XY(), c.rect.Min(), c.name);
        ExpectNear(local[2].XY(), c.rect.Max(), c.name);
        auto world = r->GetWorldCorners();
        Vector2 origin(1000, 500);
        // Corners go round from bottom left to top left, top right and bottom right, so 0 and 2
        // are the minimum and maximum.
        ExpectNear(world[0].XY(), origin + c.minCorner * 2.0f, c.name);
        ExpectNear(world[1].XY(), origin + Vector2(c.minCorner.x, c.maxCorner.y) * 2.0f, c.name);
        ExpectNear(world[2].XY(), origin + c.maxCorner * 2.0f, c.name);
        ExpectNear(world[3].XY(), origin + Vector2(c.maxCorner.x, c.minCorner.y) * 2.0f, c.name);
    }
}

TEST_F(RectangleTransformTest, OffsetsSizesAndEdges)
{
    RectangleTransform* r = MakeRect("r", m_Parent);
    r->SetAnchorMin({0, 0});
    r->SetAnchorMax({1, 1});
    r->SetOffsetMin({10, 20});
    r->SetOffsetMax({-30, -40});
    // The offsets are insets here: 200 - 10 - 30 = 160 and 100 - 20 - 40 = 40.
    EXPECT_EQ(r->GetRect().Size(), Vector2(160, 40));
    ExpectNear(r->GetOffsetMin(), {10, 20}, "offsetMin");
    ExpectNear(r->GetOffsetMax(), {-30, -40}, "offsetMax");
    ExpectNear(r->GetLocalPosition().XY() + r->GetRect().Min(), {-90, -30}, "min corner");

    r->SetSizeWithCurrentAnchors(RectangleTransform::Axis::Horizontal, 50);
    EXPECT_FLOAT_EQ(r->GetRect().width, 50);
    // The anchors still span the parent's 200, so a width of 50 needs a delta of 50 - 200 = -150.
    EXPECT_FLOAT_EQ(r->GetSizeDelta().x, -150);

    // Moves the anchors of that axis onto the named edge, so the size no longer depends on the
    // parent's. Left becomes -100 + 10 = -90, and top becomes 50 - 5 = 45 after the next call.
    r->SetInsetAndSizeFromParentEdge(RectangleTransform::Edge::Left, 10, 30);
    r->SetInsetAndSizeFromParentEdge(RectangleTransform::Edge::Top, 5, 20);
    float left = r->GetLocalPosition().x + r->GetRect().XMin();
    float top = r->GetLocalPosition().y + r->GetRect().YMax();
    EXPECT_FLOAT_EQ(left, -90);
    EXPECT_FLOAT_EQ(r->GetRect().width, 30);
    EXPECT_FLOAT_EQ(top, 45);
    EXPECT_FLOAT_EQ(r->GetRect().height, 20);

    // Setting the position through the base keeps the anchored position in step.
    r->SetLocalPosition({0, 0, 7});
    EXPECT_EQ(r->GetAnchoredPosition3D().z, 7);
    // Anchors are now (0, 1): the reference point is the parent's top-left corner (-100, 50).
    ExpectNear(r->GetAnchoredPosition(), {100, -50}, "anchored");
}

TEST_F(RectangleTransformTest, ParentResizeMovesAndNotifiesChildren)
{
    RectangleTransform* stretched = MakeRect("stretched", m_Parent);
    stretched->SetAnchorMin({0, 0});
    stretched->SetAnchorMax({1, 1});
    stretched->SetSizeDelta({0, 0});
    // Both anchors sit at one point, so a resize of the parent moves this rectangle but leaves its
    // size alone.
    RectangleTransform* corner = MakeRect("corner", m_Parent);
    corner->SetAnchorMin({1, 1});
    corner->SetAnchorMax({1, 1});
    RectangleTransform* grandchild = MakeRect("grandchild", stretched);
    // Stretches along x only, on the bottom edge of its parent: the width follows and the height
    // stays 10.
    grandchild->SetAnchorMin({0, 0});
    grandchild->SetAnchorMax({1, 0});
    grandchild->SetSizeDelta({0, 10});
    stretched->GetSceneObject()->AddComponent<Probe>();
    corner->GetSceneObject()->AddComponent<Probe>();
    grandchild->GetSceneObject()->AddComponent<Probe>();
    Take();

    m_Parent->SetSizeDelta({400, 300});
    auto journal = Take();
    // Only rectangles whose size changed are told, parents before children; "corner" merely moved
    // and is absent.
    EXPECT_EQ(journal, (std::vector<std::string>{"stretched.DimensionsChanged", "grandchild.DimensionsChanged"}));
    EXPECT_EQ(stretched->GetRect().Size(), Vector2(400, 300));
    EXPECT_EQ(grandchild->GetRect().Size(), Vector2(400, 10));
    ExpectNear(corner->GetLocalPosition().XY(), {200, 150}, "corner follows the parent's corner");
    // The new bottom edge is at -300 / 2 = -150.
    ExpectNear(grandchild->GetLocalPosition().XY(), {0, -150}, "grandchild at the bottom edge");

    // Re-parenting to a plain transform counts it as an empty rectangle.
    Transform* plain = SceneObject::Create("plain")->GetTransform();
    stretched->SetParent(plain, false);
    // Full stretch over an empty rectangle with a zero size delta leaves nothing.
    EXPECT_EQ(stretched->GetRect().Size(), Vector2(0, 0));
}
