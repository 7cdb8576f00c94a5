/*
 * Tests how the event system turns pointer positions, touches and keys into calls on UI handlers.
 * The fixture makes a fresh event system for each test. Some tests call its pointer methods
 * directly and check the result at once; others queue touches or keys on Input and need a
 * FrameLoop::RunFrame for them to be handled. A recording component writes what it receives to one
 * shared list, which tests drain between steps to compare exact sequences. Canvases are laid out
 * by a forced update, a frame or a render before the first pointer input. Rectangles are x, y,
 * width, height, with y growing upwards.
 */
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/Input.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/EventDispatch.h"
#include "platform/engine/ui/EventTrigger.h"
#include "platform/engine/ui/Mask.h"
#include "platform/engine/ui/RectangleMask.h"
#include "tests/platform/engine/ui/UiFixture.h"

using namespace Engine;

namespace
{
// Shared by the recorders of a test, so the order of entries is the order of calls across objects,
// not just within one.
std::vector<std::string> s_Events;

// Records every pointer event it gets as "object:Event".
class Recorder : public Component,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IInitializePotentialDragHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler,
                 public IDropHandler,
                 public IScrollHandler
{
    ENGINE_TYPE(Recorder, Component, "Test.Recorder")

public:
    bool drags = true;
    void OnPointerEnter(PointerEventData&) override { Log("Enter"); }
    void OnPointerExit(PointerEventData&) override { Log("Exit"); }
    void OnPointerDown(PointerEventData&) override { Log("Down"); }
    void OnPointerUp(PointerEventData&) override { Log("Up"); }
    // The click count is part of the entry, so a single click reads "Click1" and a double click
    // "Click2".
    void OnPointerClick(PointerEventData& e) override { Log("Click" + std::to_string(e.clickCount)); }
    void OnInitializePotentialDrag(PointerEventData&) override { Log("PotentialDrag"); }
    void OnBeginDrag(PointerEventData&) override { Log("BeginDrag"); }
    // Only the horizontal movement since the previous pointer position is kept, cut to a whole
    // number: a move from x 12 to x 22 logs "Drag10".
    void OnDrag(PointerEventData& e) override { Log("Drag" + std::to_string(int(e.delta.x))); }
    void OnEndDrag(PointerEventData&) override { Log("EndDrag"); }
    void OnDrop(PointerEventData&) override { Log("Drop"); }
    void OnScroll(PointerEventData& e) override { Log("Scroll" + std::to_string(int(e.scrollDelta.y))); }

private:
    // Entries are told apart by object name alone, so recorders in one test need distinct names.
    void Log(const std::string& what) { s_Events.push_back(GetName() + ":" + what); }
};
ENGINE_REGISTER_TYPE(Recorder)

class EventSystemTest : public UiTest::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        // The list is file-level and outlives a test, so entries left undrained by one test would
        // otherwise show up in the next.
        s_Events.clear();
        m_Events = SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
    }
    // Gives the names of the objects hit at a point, in the order RaycastAll reports them.
    // Comparing the whole list checks the order as well as the membership, and no handler has to
    // be attached.
    std::vector<std::string> Hits(Vector2 p)
    {
        std::vector<RaycastResult> hits;
        m_Events->RaycastAll(p, hits);
        std::vector<std::string> names;
        for (const RaycastResult& r : hits)
            names.push_back(r.gameObject->GetName());
        return names;
    }
    // Copies the log and empties it, so each expectation covers only what happened since the
    // previous call.
    std::vector<std::string> TakeEvents()
    {
        auto out = s_Events;
        s_Events.clear();
        return out;
    }
    EventSystem* m_Events = nullptr;
};
using Names = std::vector<std::string>;
} // namespace

TEST_F(EventSystemTest, HitsAreTopmostFirstAcrossCanvasesMasksGroupsAndActivity)
{
    // Canvas "low" (order 0) and "high" (order 2) overlap; "low" has a nested canvas sorted
    // above both.
    Canvas* low = MakeCanvas("low", 0);
    Canvas* high = MakeCanvas("high", 2);
    MakeImage("lowBack", low->GetTransform(), Rect(0, 0, 100, 100), Color::White());
    Image* lowFront = MakeImage("lowFront", low->GetTransform(), Rect(10, 10, 50, 50), Color::White());
    MakeImage("highBack", high->GetTransform(), Rect(40, 40, 60, 60), Color::White());
    Canvas* nested = MakeCanvas("nested", 5, low->GetTransform());
    // Anchors at 0 and 1 with no size delta stretch the nested canvas over its parent's rectangle,
    // so the size follows "low".
    nested->GetRectangleTransform()->SetAnchorMin({0, 0});
    nested->GetRectangleTransform()->SetAnchorMax({1, 1});
    nested->GetRectangleTransform()->SetSizeDelta({0, 0});
    MakeImage("nestedTop", nested->GetTransform(), Rect(45, 45, 10, 10), Color::White());
    Canvas::ForceUpdateCanvases();

    // The point lies in all four images. Canvas order comes first (5, then 2, then 0), and inside
    // "low" the later sibling lies on top.
    EXPECT_EQ(Hits({50, 50}), (Names{"nestedTop", "highBack", "lowFront", "lowBack"}));
    // At 20 only the two images of "low" remain, as highBack starts at 40 and nestedTop at 45.
    EXPECT_EQ(Hits({20, 20}), (Names{"lowFront", "lowBack"}));
    EXPECT_EQ(Hits({150, 50}), Names{});

    // Not a hit target, inactive, or disabled: not hit.
    lowFront->SetRaycastTarget(false);
    // Each of the three switches is undone before the next is tried, so each one alone must take
    // lowFront out of the hits.
    EXPECT_EQ(Hits({20, 20}), Names{"lowBack"});
    lowFront->SetRaycastTarget(true);
    lowFront->GetSceneObject()->SetActive(false);
    EXPECT_EQ(Hits({20, 20}), Names{"lowBack"});
    lowFront->GetSceneObject()->SetActive(true);
    lowFront->SetEnabled(false);
    EXPECT_EQ(Hits({20, 20}), Names{"lowBack"});
    lowFront->SetEnabled(true);

    // A canvas group that does not block hits lets them through its whole subtree, unless a
    // group below ignores its parents.
    CanvasGroup* group = high->GetSceneObject()->AddComponent<CanvasGroup>();
    group->SetBlocksRaycasts(false);
    // The group sits on "high", so only highBack drops out; nestedTop belongs to "low" and stays.
    EXPECT_EQ(Hits({50, 50}), (Names{"nestedTop", "lowFront", "lowBack"}));
    group->SetBlocksRaycasts(true);

    // Sibling order decides within a canvas.
    lowFront->GetTransform()->SetAsFirstSibling();
    EXPECT_EQ(Hits({20, 20}), (Names{"lowBack", "lowFront"}));
    // Put back on top, because the later expectations list lowFront before lowBack.
    lowFront->GetTransform()->SetAsLastSibling();

    // Sorting order changes take effect at once.
    high->SetSortingOrder(9);
    EXPECT_EQ(Hits({50, 50}), (Names{"highBack", "nestedTop", "lowFront", "lowBack"}));

    // Masks: children outside a stencil mask's or a clip's rectangle are not hit.
    Image* maskImage = MakeImage("mask", high->GetTransform(), Rect(100, 0, 40, 40), Color::White());
    maskImage->GetSceneObject()->AddComponent<Mask>();
    // Child rectangles are relative to the parent: this one covers x 80 to 160, while its mask
    // covers only x 100 to 140. It sticks out on both sides, so x 90 is inside the child but
    // outside the mask.
    MakeImage("inMask", maskImage->GetTransform(), Rect(-20, 0, 80, 20), Color::White());
    RectangleTransform* clip = MakeRect("clip", high->GetTransform(), Rect(150, 0, 20, 20));
    clip->GetSceneObject()->AddComponent<RectangleMask>();
    // Covers x 140 to 180 under a clip from 150 to 170. The clip object has no graphic, so it
    // never appears in the hits itself, unlike the mask image. Points 145 and 155 also lie in
    // inMask's rectangle, but past the mask's end at 140.
    MakeImage("inClip", clip, Rect(-10, 0, 40, 20), Color::White());
    EXPECT_EQ(Hits({110, 10}), (Names{"inMask", "mask"}));
    EXPECT_EQ(Hits({90, 10}), Names{"lowBack"}) << "outside the mask";
    EXPECT_EQ(Hits({155, 10}), Names{"inClip"});
    EXPECT_EQ(Hits({145, 10}), Names{}) << "outside the clip";
}

TEST_F(EventSystemTest, ClicksBubbleToTheNearestHandler)
{
    Canvas* canvas = MakeCanvas("canvas");
    Image* panel = MakeImage("panel", canvas->GetTransform(), Rect(0, 0, 100, 100), Color::White());
    panel->GetSceneObject()->AddComponent<Recorder>();
    // A child image without handlers: its events go to the panel.
    Image* child = MakeImage("child", panel->GetTransform(), Rect(10, 10, 20, 20), Color::White());
    Canvas::ForceUpdateCanvases();
    m_Events->PointerDown({15, 15});
    m_Events->PointerUp({16, 15});
    // The release is one pixel away from the press and still clicks. Lifting the pointer also ends
    // the hover, hence the closing Exit.
    EXPECT_EQ(TakeEvents(),
              (Names{"panel:Enter", "panel:Down", "panel:PotentialDrag", "panel:Up", "panel:Click1", "panel:Exit"}));

    // A handler on the child takes them; the panel only sees hover.
    child->GetSceneObject()->AddComponent<Recorder>();
    m_Events->PointerDown({15, 15});
    m_Events->PointerUp({15, 15});
    // Enter and Exit go to the child and then up to its parent, while the other events stop at the
    // first object that handles them. The count starts at 1 although the panel was clicked just
    // before, since this is a different handler.
    EXPECT_EQ(TakeEvents(), (Names{"child:Enter", "panel:Enter", "child:Down", "child:PotentialDrag", "child:Up",
                                   "child:Click1", "child:Exit", "panel:Exit"}));
    // A second press on the same handler at once counts as a double click.
    m_Events->PointerDown({15, 15});
    m_Events->PointerUp({15, 15});
    // Index 5 follows the sequence above: two Enters, Down, PotentialDrag, Up, then the click.
    EXPECT_EQ(TakeEvents()[5], "child:Click2");

    // Released elsewhere: up but no click.
    m_Events->PointerDown({15, 15});
    m_Events->PointerUp({150, 15});
    Names events = TakeEvents();
    // Up goes to the object that took the press, even with the pointer now outside the panel. Only
    // Up and clicks are counted, so other entries from the long move do not matter.
    EXPECT_EQ(std::count(events.begin(), events.end(), "child:Up"), 1);
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const std::string& e) { return e.find("Click") != std::string::npos; }),
              0);

    // One handler kind run on a chosen object, with or without bubbling.
    PointerEventData data(m_Events);
    EXPECT_TRUE(EventDispatch::Execute(panel->GetSceneObject(), EventTriggerType::PointerClick, data));
    // The count is 0 because this event data was built by hand and never went through a press.
    EXPECT_EQ(TakeEvents(), Names{"panel:Click0"});
    SceneObject* plain = MakeImage("plain", child->GetTransform(), Rect(0, 0, 5, 5), Color::White())->GetSceneObject();
    EXPECT_FALSE(EventDispatch::Execute(plain, EventTriggerType::PointerClick, data));
    // Execute tries only the given object and fails on "plain"; ExecuteHierarchy climbs to the
    // parent and returns the object that handled the event.
    EXPECT_EQ(EventDispatch::ExecuteHierarchy(plain, EventTriggerType::PointerClick, data), child->GetSceneObject());
    BaseEventData wrongKind(m_Events);
    // The panel does handle clicks, but a click handler needs PointerEventData, so plain
    // BaseEventData is refused rather than passed on.
    EXPECT_FALSE(EventDispatch::Execute(panel->GetSceneObject(), EventTriggerType::PointerClick, wrongKind));
}

TEST_F(EventSystemTest, DragStartsPastTheThresholdAndDropsOnTheTarget)
{
    Canvas* canvas = MakeCanvas("canvas");
    Image* source = MakeImage("source", canvas->GetTransform(), Rect(0, 0, 50, 50), Color::White());
    source->GetSceneObject()->AddComponent<Recorder>();
    Image* target = MakeImage("target", canvas->GetTransform(), Rect(100, 0, 50, 50), Color::White());
    target->GetSceneObject()->AddComponent<Recorder>();
    Canvas::ForceUpdateCanvases();
    m_Events->SetPixelDragThreshold(10);
    m_Events->PointerDown({10, 10});
    m_Events->PointerMove({15, 10}); // 5 px: still a press
    // The distance is taken straight from the press point, about 8.2 px here, not along the path,
    // which is already over 13 px.
    m_Events->PointerMove({12, 18}); // under 10 px from the press
    EXPECT_EQ(TakeEvents(), (Names{"source:Enter", "source:Down", "source:PotentialDrag"}));
    m_Events->PointerMove({22, 10}); // 12 px
    m_Events->PointerMove({120, 10});
    m_Events->PointerUp({120, 10});
    // Drag10 is the step from x 12 to 22, not the 12 px from the press, and Drag98 is the step
    // from 22 to 120. Hover changes are sent before the drag of the same move. On release the
    // source gets Up without a click, the target gets Drop, and only then does the source get
    // EndDrag.
    EXPECT_EQ(TakeEvents(), (Names{"source:BeginDrag", "source:Drag10", "source:Exit", "target:Enter", "source:Drag98",
                                   "source:Up", "target:Drop", "source:EndDrag", "target:Exit"}));

    // Scroll goes to the handler under the pointer.
    m_Events->Scroll({110, 10}, {0, 3});
    Names events = TakeEvents();
    // Only the last entry is checked, so hover events logged before the scroll are allowed.
    EXPECT_EQ(events.back(), "target:Scroll3");
}

TEST_F(EventSystemTest, AControlWhoseHandlerDestroysItAtOnceEndsTheEventQuietly)
{
    // Each control's handler destroys the control's object, or the whole canvas, at once; the
    // dispatch of that touch stops there and the frames go on.
    auto tap = [](Vector2 p) {
        // Press and release are handled in separate frames. The extra frame at the end runs after
        // the handler may have destroyed its object, so leftover references to it would show up
        // there.
        Input::QueueTouch(0, TouchPhase::Began, p);
        FrameLoop::RunFrame();
        Input::QueueTouch(0, TouchPhase::Ended, p);
        FrameLoop::RunFrame();
        FrameLoop::RunFrame();
    };
    for (bool wholeCanvas : {false, true})
        for (int kind = 0; kind < 4; ++kind)
        {
            // Kinds are 0 for a button, 1 for a toggle, 2 for a trigger on press and 3 for a
            // trigger on click. With kind 2 the object is already gone when the release arrives.
            SCOPED_TRACE("control " + std::to_string(kind) + (wholeCanvas ? ", the canvas" : ", its object"));
            Canvas* canvas = MakeCanvas("canvas");
            Image* image = MakeImage("control", canvas->GetTransform(), Rect(0, 0, 50, 50), Color::White());
            // The reference reads as false once its object is destroyed, which the check after the
            // taps relies on.
            Ref<SceneObject> victim(wholeCanvas ? canvas->GetSceneObject() : image->GetSceneObject());
            int calls = 0;
            auto destroy = [&] {
                ++calls;
                Object::DestroyImmediate(victim.Get());
            };
            SceneObject* object = image->GetSceneObject();
            if (kind == 0)
                object->AddComponent<Button>()->onClick.Add(destroy);
            else if (kind == 1)
                object->AddComponent<Toggle>()->onValueChanged.Add([&](bool) { destroy(); });
            else
            {
                auto* trigger = object->AddComponent<EventTrigger>();
                auto type = kind == 2 ? EventTriggerType::PointerDown : EventTriggerType::PointerClick;
                trigger->GetOrAdd(type).Add(Delegate<void(BaseEventData&)>([&](BaseEventData&) { destroy(); }));
            }
            FrameLoop::RunFrame();
            tap({25, 25});
            // The second tap lands where the control used to be, and the call count must stay at
            // 1.
            tap({25, 25});
            EXPECT_EQ(calls, 1);
            EXPECT_FALSE(victim);
            // When only the control was destroyed its canvas is still there, and it has to go
            // before the next round builds another in the same place.
            if (!wholeCanvas)
                Object::DestroyImmediate(canvas->GetSceneObject());
        }
}

TEST_F(EventSystemTest, TouchesFromInputDriveButtonsTogglesAndTriggers)
{
    Canvas* canvas = MakeCanvas("canvas");
    Image* buttonImage = MakeImage("button", canvas->GetTransform(), Rect(0, 0, 50, 50), Color::White());
    Button* button = buttonImage->GetSceneObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    Image* toggleImage = MakeImage("toggle", canvas->GetTransform(), Rect(60, 0, 50, 50), Color::White());
    Toggle* toggle = toggleImage->GetSceneObject()->AddComponent<Toggle>();
    std::vector<bool> values;
    toggle->onValueChanged.Add([&](bool v) { values.push_back(v); });
    Image* triggerImage = MakeImage("trigger", canvas->GetTransform(), Rect(120, 0, 50, 50), Color::White());
    EventTrigger* trigger = triggerImage->GetSceneObject()->AddComponent<EventTrigger>();
    int downs = 0;
    // Kept in a variable because Remove below needs the same delegate that was added.
    auto onDown = Delegate<void(BaseEventData&)>([&](BaseEventData& e) {
        ++downs;
        e.Use();
    });
    trigger->GetOrAdd(EventTriggerType::PointerDown).Add(onDown);
    FrameLoop::RunFrame();

    auto tap = [](Vector2 p) {
        Input::QueueTouch(0, TouchPhase::Began, p);
        FrameLoop::RunFrame();
        Input::QueueTouch(0, TouchPhase::Ended, p);
        FrameLoop::RunFrame();
        FrameLoop::RunFrame();
    };
    tap({25, 25});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(m_Events->GetCurrentSelected(), buttonImage->GetSceneObject());
    tap({80, 25});
    tap({80, 25});
    // Two taps flip the toggle on and back off, and each change is reported with the new value.
    EXPECT_EQ(values, (std::vector<bool>{true, false}));
    EXPECT_EQ(m_Events->GetCurrentSelected(), toggleImage->GetSceneObject());
    tap({140, 25});
    EXPECT_EQ(downs, 1);
    trigger->GetOrAdd(EventTriggerType::PointerDown).Remove(onDown);
    tap({140, 25});
    EXPECT_EQ(downs, 1);

    // Submit by key goes to the selection; non-interactable controls do nothing.
    m_Events->SetSelectedGameObject(buttonImage->GetSceneObject());
    Input::QueueKeyPress(KeyCode::Return);
    FrameLoop::RunFrame();
    EXPECT_EQ(clicks, 2);
    CanvasGroup* group = canvas->GetSceneObject()->AddComponent<CanvasGroup>();
    group->SetInteractable(false);
    tap({25, 25});
    EXPECT_EQ(clicks, 2);
    // The button's own interactable flag is still on here; the group on the canvas is enough to
    // disable it. The next step swaps the two, with the group on and the flag off.
    EXPECT_EQ(button->GetCurrentSelectionState(), Selectable::SelectionState::Disabled);
    group->SetInteractable(true);
    button->SetInteractable(false);
    tap({25, 25});
    EXPECT_EQ(clicks, 2);
    button->SetInteractable(true);
    // A control removed mid-frame is not clicked.
    Input::QueueTouch(0, TouchPhase::Began, {25, 25});
    FrameLoop::RunFrame();
    // Destroyed between press and release, so the release finds no button to click. From here on
    // buttonImage and button must not be used.
    Object::DestroyImmediate(buttonImage->GetSceneObject());
    Input::QueueTouch(0, TouchPhase::Ended, {25, 25});
    FrameLoop::RunFrame();
    EXPECT_EQ(clicks, 2);
}

TEST_F(EventSystemTest, ControlStatesTintTheirGraphicWithoutChangingItsColour)
{
    Canvas* canvas = MakeCanvas("canvas");
    Image* image = MakeImage("button", canvas->GetTransform(), Rect(0, 0, 50, 50), Color(1, 0, 0, 1));
    Button* button = image->GetSceneObject()->AddComponent<Button>();
    EXPECT_EQ(Render()->GetPixel32(10, 10), Color32(255, 0, 0, 255));
    m_Events->PointerDown({10, 10});
    EXPECT_EQ(button->GetCurrentSelectionState(), Selectable::SelectionState::Pressed);
    // The pressed tint scales the drawn red from 255 to 200, while the image's own colour, checked
    // next, stays full red.
    EXPECT_EQ(Render()->GetPixel32(10, 10), Color32(200, 0, 0, 255));
    EXPECT_EQ(image->GetColor(), Color(1, 0, 0, 1));
    m_Events->PointerUp({10, 10});
    button->SetInteractable(false);
    Color32 disabled = Render()->GetPixel32(10, 10);
    EXPECT_LT(disabled.r, 200);
    button->SetTransition(Selectable::Transition::None);
    // The button is still not interactable, yet without a transition no tint is applied and the
    // full red returns.
    EXPECT_EQ(Render()->GetPixel32(10, 10), Color32(255, 0, 0, 255));
}

TEST_F(EventSystemTest, ArrowKeysMoveTheSelectionToTheNearestControl)
{
    Canvas* canvas = MakeCanvas("canvas");
    auto make = [&](const char* name, Rect r) {
        return MakeImage(name, canvas->GetTransform(), r, Color::White())->GetSceneObject()->AddComponent<Button>();
    };
    Button* centre = make("centre", Rect(80, 40, 20, 20));
    Button* right = make("right", Rect(130, 40, 20, 20));
    // Lies in the same direction as "right" but further off, so a search that ignored distance
    // could pick it.
    make("farRight", Rect(170, 40, 20, 20));
    Button* up = make("up", Rect(80, 75, 20, 20));
    Button* disabled = make("left", Rect(40, 40, 20, 20));
    disabled->SetInteractable(false);
    FrameLoop::RunFrame();
    m_Events->SetSelectedGameObject(centre->GetSceneObject());
    struct Step
    {
        KeyCode key;
        Button* expected;
    };
    // Each step starts from the selection the previous one left. The second Left finds only the
    // disabled control, so the selection stays on "centre".
    Step steps[] = {{KeyCode::RightArrow, right},
                    {KeyCode::LeftArrow, centre},
                    {KeyCode::LeftArrow, centre},
                    {KeyCode::UpArrow, up},
                    {KeyCode::DownArrow, centre}};
    for (const Step& s : steps)
    {
        Input::QueueKeyPress(s.key);
        FrameLoop::RunFrame();
        EXPECT_EQ(m_Events->GetCurrentSelected(), s.expected->GetSceneObject()) << KeyCodeName(s.key);
    }
}
