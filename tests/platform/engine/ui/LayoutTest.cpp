/*
 * Checks linear layout groups, the canvas update cycle and the conversion of screen points to
 * local points against numbers worked out by hand. The layout tests build a group of children
 * through the fixture, run a rebuild either at once or through a frame, and then read the boxes
 * back relative to the group's upper-left corner. The canvas test hands a logging element to the
 * registry and compares the order of the calls it receives. The last test uses rotated, scaled and
 * camera-viewed rectangles, where a swapped axis or a missed scale would change the result.
 */
#include "platform/engine/render/Camera.h"
#include "platform/engine/ui/LayoutElement.h"
#include "platform/engine/ui/LayoutRebuilder.h"
#include "platform/engine/ui/LinearLayoutGroup.h"
#include "platform/engine/ui/RectangleUtility.h"
#include "tests/platform/engine/ui/UiFixture.h"

using namespace Engine;

namespace
{
// What one child asks of its group. A value of -1 leaves that size unset, so a child with no
// height given comes out 0 high in a group that controls sizes without expanding. The sizeDelta
// shows in the result only where the group does not control sizes.
struct ChildSpec
{
    float minW = -1, prefW = -1, flexW = -1;
    float minH = -1, prefH = -1, flexH = -1;
    Vector2 sizeDelta{100, 100};
};

// left and top from the group's upper-left corner, width, height.
struct Box
{
    float left, top, width, height;
};

// Measures a child in its parent's rectangle. The local position is where the child's pivot sits,
// so adding the child's own XMin gives its left edge in the parent's space, and taking away the
// parent's XMin counts from the parent's left edge. Rotation and scale are not considered, so it
// suits only plain children.
Box BoxOf(RectangleTransform* child)
{
    RectangleTransform* parent = child->GetParent()->GetSceneObject()->GetRectangleTransform();
    Rect pr = parent->GetRect();
    Vector3 lp = child->GetLocalPosition();
    Rect r = child->GetRect();
    float left = lp.x + r.XMin() - pr.XMin();
    // Local y grows upward but Box counts downward, so the top is the parent's YMax minus the
    // child's.
    float top = pr.YMax() - (lp.y + r.YMax());
    return {left, top, r.width, r.height};
}

class LayoutTest : public UiTest::UiFixture
{
protected:
    // Creates a parentless group, so its size delta is its whole size, 300 by 100, which the
    // expected boxes rely on. It also points m_Group at the new component, so a second call makes
    // the tests lose the earlier group.
    RectangleTransform* MakeGroup(bool vertical)
    {
        RectangleTransform* rt = SceneObject::CreateWithRectangle("group")->GetRectangleTransform();
        rt->SetSizeDelta({300, 100});
        if (vertical)
            m_Group = rt->GetSceneObject()->AddComponent<VerticalLayoutGroup>();
        else
            m_Group = rt->GetSceneObject()->AddComponent<HorizontalLayoutGroup>();
        return rt;
    }
    // Writes all six layout values, unset ones included, and leaves placing the child to the next
    // rebuild.
    RectangleTransform* AddChild(RectangleTransform* group, const ChildSpec& s)
    {
        RectangleTransform* rt = SceneObject::CreateWithRectangle("child", group)->GetRectangleTransform();
        rt->SetSizeDelta(s.sizeDelta);
        LayoutElement* e = rt->GetSceneObject()->AddComponent<LayoutElement>();
        e->SetMinWidth(s.minW);
        e->SetPreferredWidth(s.prefW);
        e->SetFlexibleWidth(s.flexW);
        e->SetMinHeight(s.minH);
        e->SetPreferredHeight(s.prefH);
        e->SetFlexibleHeight(s.flexH);
        return rt;
    }
    LinearLayoutGroup* m_Group = nullptr;
};
} // namespace

TEST_F(LayoutTest, HorizontalAndVerticalGroupsPlaceChildren)
{
    // One row of the table: the group's settings, its children and the box each child must get.
    // The two lists must have the same length, because the check below indexes expected by child.
    struct Case
    {
        const char* name;
        bool vertical;
        RectOffset padding;
        float spacing;
        TextAlignment alignment;
        bool control, expand, reverse;
        std::vector<ChildSpec> children;
        // For the first row, 300 less 10 of padding and 10 of spacing leaves 280. The children
        // prefer 50 and 70, and the surplus of 160 is split evenly, giving 130 and 150. The second
        // child starts at 5 + 130 + 10 = 145.
        std::vector<Box> expected;
    };
    // In the row that is too small, 100 units lie between the minimum sum of 40 and the preferred
    // sum of 120. That is 60 of 80, or 0.75 of the way, so each child gets 20 + 0.75 * 40 = 50.
    // With flexible weights 1 and 3, the surplus of 200 splits into 50 and 150. In the
    // bottom-aligned row the content is 20 + 2 + 30 = 52 high, so it starts at 100 - 10 - 52 = 38.
    std::vector<Case> cases = {
        {"expand shares the surplus",
         false,
         {5, 5, 5, 5},
         10,
         TextAlignment::UpperLeft,
         true,
         true,
         false,
         {{0, 50, -1, -1, 20, -1}, {0, 70, -1, -1, 20, -1}},
         {{5, 5, 130, 90}, {145, 5, 150, 90}}},
        {"no expand: preferred sizes, centred",
         false,
         {5, 5, 5, 5},
         10,
         TextAlignment::MiddleCenter,
         true,
         false,
         false,
         {{0, 50, -1, -1, 20, -1}, {0, 70, -1, -1, 20, -1}},
         {{85, 40, 50, 20}, {145, 40, 70, 20}}},
        {"too small: between minimum and preferred",
         true,
         {},
         0,
         TextAlignment::UpperLeft,
         true,
         false,
         false,
         {{-1, 100, -1, 20, 60, -1}, {-1, 100, -1, 20, 60, -1}},
         {{0, 0, 100, 50}, {0, 50, 100, 50}}},
        {"flexible weights",
         false,
         {},
         0,
         TextAlignment::UpperLeft,
         true,
         false,
         false,
         {{-1, 50, 1}, {-1, 50, 3}},
         {{0, 0, 100, 0}, {100, 0, 200, 0}}},
        {"sizes not controlled: kept, aligned right",
         false,
         {},
         5,
         TextAlignment::UpperRight,
         false,
         false,
         false,
         {{.sizeDelta = {40, 30}}, {.sizeDelta = {60, 30}}},
         {{195, 0, 40, 30}, {240, 0, 60, 30}}},
        {"reverse arrangement",
         false,
         {},
         0,
         TextAlignment::UpperLeft,
         true,
         false,
         true,
         {{-1, 50}, {-1, 70}},
         {{70, 0, 50, 0}, {0, 0, 70, 0}}},
        {"vertical, bottom alignment",
         true,
         {0, 0, 0, 10},
         2,
         TextAlignment::LowerCenter,
         true,
         false,
         false,
         {{-1, 40, -1, -1, 20}, {-1, 60, -1, -1, 30}},
         {{130, 38, 40, 20}, {120, 60, 60, 30}}},
    };
    for (const Case& c : cases)
    {
        RectangleTransform* group = MakeGroup(c.vertical);
        m_Group->SetPadding(c.padding);
        m_Group->SetSpacing(c.spacing);
        m_Group->SetChildAlignment(c.alignment);
        m_Group->SetChildControlWidth(c.control);
        m_Group->SetChildControlHeight(c.control);
        m_Group->SetChildForceExpandWidth(c.expand);
        m_Group->SetChildForceExpandHeight(c.expand);
        m_Group->SetReverseArrangement(c.reverse);
        std::vector<RectangleTransform*> kids;
        for (const ChildSpec& s : c.children)
            kids.push_back(AddChild(group, s));
        // Runs the layout at once, so the boxes can be read without a frame.
        LayoutRebuilder::ForceRebuildLayoutImmediate(group);
        for (size_t i = 0; i < kids.size(); ++i)
        {
            Box b = BoxOf(kids[i]);
            EXPECT_NEAR(b.left, c.expected[i].left, 1e-3) << c.name << " child " << i;
            EXPECT_NEAR(b.top, c.expected[i].top, 1e-3) << c.name << " child " << i;
            EXPECT_NEAR(b.width, c.expected[i].width, 1e-3) << c.name << " child " << i;
            EXPECT_NEAR(b.height, c.expected[i].height, 1e-3) << c.name << " child " << i;
        }
        // Each row starts with a new group, and the old one goes together with its children.
        // m_Group must not be used again until MakeGroup replaces it.
        Object::DestroyImmediate(group->GetSceneObject());
    }
}

TEST_F(LayoutTest, IgnoredAndInactiveChildrenAreLeftAloneAndDrivenPropertiesRecorded)
{
    RectangleTransform* group = MakeGroup(false);
    m_Group->SetChildForceExpandWidth(false);
    RectangleTransform* a = AddChild(group, {-1, 50});
    RectangleTransform* ignored = AddChild(group, {-1, 80});
    // The ignored child stays active, while the next one is skipped for being inactive, so the two
    // reasons for leaving a child out are covered separately.
    ignored->GetSceneObject()->GetComponent<LayoutElement>()->SetIgnoreLayout(true);
    RectangleTransform* inactive = AddChild(group, {-1, 80});
    inactive->GetSceneObject()->SetActive(false);
    RectangleTransform* b = AddChild(group, {-1, 60});
    LayoutRebuilder::ForceRebuildLayoutImmediate(group);
    EXPECT_NEAR(BoxOf(a).left, 0, 1e-3);
    // b follows directly after the 50 units of a. If either skipped child of 80 took up room, b
    // would start at 130.
    EXPECT_NEAR(BoxOf(b).left, 50, 1e-3);
    // The anchors are still centred, so the group has not written to this child at all, whereas
    // the checks below show it drives the anchors of a.
    EXPECT_EQ(ignored->GetAnchorMin(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(m_Group->GetRectChildren().size(), 2u);
    EXPECT_TRUE(HasAny(DrivenRectangleTracker::GetDriven(a), DrivenProperties::SizeDeltaX));
    EXPECT_TRUE(HasAny(DrivenRectangleTracker::GetDriven(a), DrivenProperties::AnchorMinY));
    EXPECT_EQ(DrivenRectangleTracker::GetDriven(ignored), DrivenProperties::None);
    // The group reports what its children need.
    EXPECT_FLOAT_EQ(m_Group->GetPreferredWidth(), 110);
}

TEST_F(LayoutTest, ChangesMarkTheLayoutRootAndRebuildOnceInTheFrame)
{
    RectangleTransform* outer = MakeGroup(true);
    // Expansion would hand the inner group the full 100 units of height and hide the 25 that its
    // leaf asks for.
    m_Group->SetChildForceExpandHeight(false);
    // A nested group: its root for rebuilding is the outer group.
    RectangleTransform* inner = SceneObject::CreateWithRectangle("inner", outer)->GetRectangleTransform();
    auto* innerGroup = inner->GetSceneObject()->AddComponent<HorizontalLayoutGroup>();
    innerGroup->SetChildForceExpandWidth(false);
    // Expanding children would make the inner group flexible and take all the height.
    innerGroup->SetChildForceExpandHeight(false);
    RectangleTransform* leaf = AddChild(inner, {-1, 40, -1, -1, 25});
    // The first frame settles the new objects, so the rebuild count read below is a baseline for
    // the later changes alone.
    FrameLoop::RunFrame();
    EXPECT_NEAR(BoxOf(inner).height, 25, 1e-3);
    int before = LayoutRebuilder::GetRebuildCount();
    LayoutElement* e = leaf->GetSceneObject()->GetComponent<LayoutElement>();
    // Two changes in a nested group before one frame: both must end up in a single rebuild,
    // counted once, that starts from the outer group.
    e->SetPreferredHeight(35);
    e->SetPreferredWidth(45);
    EXPECT_NEAR(BoxOf(inner).height, 25, 1e-3) << "not before the canvas stage";
    FrameLoop::RunFrame();
    EXPECT_EQ(LayoutRebuilder::GetRebuildCount(), before + 1);
    EXPECT_NEAR(BoxOf(inner).height, 35, 1e-3);
    EXPECT_NEAR(BoxOf(leaf).width, 45, 1e-3);
    FrameLoop::RunFrame();
    EXPECT_EQ(LayoutRebuilder::GetRebuildCount(), before + 1) << "nothing changed";
}

namespace
{
// Logs each call from the registry, with L or G appended while it reports a layout or a graphics
// rebuild. The log is public so that the test's willRender listener can write into the same list,
// which puts both kinds of event in one order.
class StageProbe : public ICanvasElement
{
public:
    explicit StageProbe(Transform* t) : m_T(t) {}
    void Rebuild(CanvasUpdate stage) override
    {
        log.push_back("stage" + std::to_string(int(stage)) + (CanvasUpdateRegistry::IsRebuildingLayout() ? "L" : "") +
                      (CanvasUpdateRegistry::IsRebuildingGraphics() ? "G" : ""));
    }
    Transform* GetElementTransform() const override { return m_T; }
    void LayoutComplete() override { log.push_back("layoutComplete"); }
    void GraphicUpdateComplete() override { log.push_back("graphicComplete"); }
    std::vector<std::string> log;

private:
    Transform* m_T;
};
} // namespace

TEST_F(LayoutTest, CanvasUpdateRunsStagesInOrderOnce)
{
    SceneObject* so = SceneObject::CreateWithRectangle("probe");
    StageProbe probe(so->GetTransform());
    EXPECT_TRUE(CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(&probe));
    // Registering again still returns true, but the expected log below holds each stage only once.
    EXPECT_TRUE(CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(&probe));
    EXPECT_TRUE(CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(&probe));
    int willRender = 0;
    // The listener captures locals by reference, so it has to be cleared before the test returns.
    Canvas::willRenderCanvases.Add([&] {
        ++willRender;
        probe.log.push_back("willRender");
    });
    Canvas::ForceUpdateCanvases();
    std::vector<std::string> expected = {"stage0L",    "stage1L", "stage2L", "layoutComplete",
                                         "willRender", "stage3G", "stage4G", "graphicComplete"};
    EXPECT_EQ(probe.log, expected);
    probe.log.clear();
    // The first update emptied the queues, so only the listener runs now.
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(probe.log, std::vector<std::string>{"willRender"});
    // Unregistered elements are not called.
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(&probe);
    // Besides being the case under test, this keeps the registry from holding a pointer to a probe
    // that lives on the stack.
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(&probe);
    probe.log.clear();
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(probe.log, std::vector<std::string>{"willRender"});
    Canvas::willRenderCanvases.Clear();
    EXPECT_EQ(willRender, 3);
}

TEST_F(LayoutTest, ScreenPointsToLocalPoints)
{
    // An overlay canvas scaled by 2 and a child rotated by 90 degrees.
    Canvas* canvas = MakeCanvas("Canvas");
    canvas->SetScaleFactor(2);
    Canvas::ForceUpdateCanvases();
    RectangleTransform* child = MakeRect("child", canvas->GetTransform(), Rect(10, 10, 20, 10));
    // With x pointing up the screen, local y points left. Screen (19,22) is canvas (9.5,11), which
    // is (-0.5,1) from the pivot and so local (1,0.5).
    child->SetLocalEulerAngles({0, 0, 90});

    // A camera looking at world units = pixels / 10.
    SceneObject* camObject = SceneObject::Create("Main Camera");
    Camera* cam = camObject->AddComponent<Camera>();
    cam->SetOrthographicSize(5);
    // Size 5 shows 10 units over the height, centred on (10,5). Screen (118,59) is world
    // (11.8,5.9), which is (1.8,0.9) from the centre of the 4 by 2 rectangle and just inside it.
    camObject->GetTransform()->SetPosition({10, 5, -10});
    RectangleTransform* world = SceneObject::CreateWithRectangle("world")->GetRectangleTransform();
    world->SetSizeDelta({4, 2});
    world->SetPosition({10, 5, 3});

    struct Case
    {
        RectangleTransform* rect;
        Camera* camera;
        Vector2 screen;
        Vector2 local;
        bool inside;
    };
    // Canvas origin (its bottom-left) is the screen's; the child's pivot sits at canvas (10,10),
    // i.e. screen (20,20), and its x axis points up the screen.
    Case cases[] = {
        {child, nullptr, {19, 22}, {1, 0.5f}, true}, {child, nullptr, {18, 56}, {18, 1}, true},
        {child, nullptr, {10, 30}, {5, 5}, true},    {child, nullptr, {30, 30}, {5, -5}, false},
        {world, cam, {100, 50}, {0, 0}, true},       {world, cam, {118, 59}, {1.8f, 0.9f}, true},
        {world, cam, {130, 50}, {3, 0}, false},
    };
    for (const Case& c : cases)
    {
        Vector2 local;
        // Stops on failure, since local would then hold nothing worth comparing.
        ASSERT_TRUE(RectangleUtility::ScreenPointToLocalPointInRectangle(*c.rect, c.screen, c.camera, local));
        EXPECT_NEAR(local.x, c.local.x, 1e-3) << c.screen.x << "," << c.screen.y;
        EXPECT_NEAR(local.y, c.local.y, 1e-3) << c.screen.x << "," << c.screen.y;
        EXPECT_EQ(RectangleUtility::RectangleContainsScreenPoint(*c.rect, c.screen, c.camera), c.inside);
    }
    // Bounds of a subtree in its root's space.
    RectangleTransform* inner = MakeRect("inner", child, Rect(-5, 0, 40, 5));
    (void)inner;
    // The inner rectangle spans x from -5 to 35 but only reaches y 5, so the upper bound of 10
    // comes from the child itself. The child's rotation and the canvas scale do not enter, as the
    // result is in the child's own space.
    Bounds b = RectangleUtility::CalculateRelativeRectTransformBounds(*child);
    EXPECT_NEAR(b.min.x, -5, 1e-3);
    EXPECT_NEAR(b.max.x, 35, 1e-3);
    EXPECT_NEAR(b.max.y, 10, 1e-3);
}
