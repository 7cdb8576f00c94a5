// The value controls (slider, scrollbar, dropdown, input field), toggle groups, sprite swaps
// and mouse buttons, driven through Input as a player's frames drive them.

#include "platform/engine/Clipboard.h"
#include "platform/engine/Input.h"
#include "platform/engine/render/Sprite.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/EventTrigger.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/ScriptedInput.h"
#include "platform/engine/ui/Scrollbar.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/ToggleGroup.h"
#include "tests/platform/engine/ui/UiFixture.h"

using namespace Engine;

namespace
{

class ControlsTest : public UiTest::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        Input::Reset();
        m_Events = SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
        m_Canvas = MakeCanvas("canvas");
    }
    void TearDown() override
    {
        Input::Reset();
        UiFixture::TearDown();
    }
    static void Frames(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            FrameLoop::RunFrame();
    }
    static void Tap(Vector2 p)
    {
        Input::QueueTouch(0, TouchPhase::Began, p);
        Frames();
        Input::QueueTouch(0, TouchPhase::Ended, p);
        Frames(2);
    }
    static void Drag(Vector2 from, Vector2 to)
    {
        Input::QueueTouch(0, TouchPhase::Began, from);
        Frames();
        Input::QueueTouch(0, TouchPhase::Moved, (from + to) * 0.5f);
        Frames();
        Input::QueueTouch(0, TouchPhase::Moved, to);
        Frames();
        Input::QueueTouch(0, TouchPhase::Ended, to);
        Frames(2);
    }
    static void Key(KeyCode k)
    {
        Input::QueueKeyPress(k);
        Frames(2);
    }
    static void Type(const std::string& text)
    {
        Input::QueueText(text);
        Frames();
    }
    // A slider over `r` with a fill area and a handle slide area of its whole size.
    Slider* MakeSlider(Rect r, ControlDirection direction)
    {
        Image* back = MakeImage("slider", m_Canvas->GetTransform(), r, Color(0.2f, 0.2f, 0.2f, 1));
        Slider* slider = back->GetSceneObject()->AddComponent<Slider>();
        RectangleTransform* fillArea = MakeRect("fill area", back->GetTransform(), Rect(0, 0, r.width, r.height));
        Image* fill = MakeImage("fill", fillArea, Rect(0, 0, 0, 0), Color(0, 1, 0, 1));
        RectangleTransform* handleArea = MakeRect("handle area", back->GetTransform(), Rect(0, 0, r.width, r.height));
        Image* handle = MakeImage("handle", handleArea, Rect(0, 0, 10, 10), Color(1, 1, 1, 1));
        slider->SetDirection(direction);
        slider->SetFillRect(fill->GetRectangleTransform());
        slider->SetHandleRect(handle->GetRectangleTransform());
        return slider;
    }
    Text* MakeText(const std::string& name, Transform* parent, Rect r)
    {
        Text* text = MakeRect(name, parent, r)->GetSceneObject()->AddComponent<Text>();
        text->SetFontSize(12);
        text->SetColor(Color(0, 0, 0, 1));
        return text;
    }
    InputField* MakeField(Rect r)
    {
        Image* back = MakeImage("field", m_Canvas->GetTransform(), r, Color::White());
        InputField* field = back->GetSceneObject()->AddComponent<InputField>();
        Text* text = MakeText("text", back->GetTransform(), Rect(0, 0, r.width, r.height));
        text->SetRaycastTarget(false);
        Text* placeholder = MakeText("placeholder", back->GetTransform(), Rect(0, 0, r.width, r.height));
        placeholder->SetText("Your name");
        placeholder->SetRaycastTarget(false);
        field->SetTextComponent(text);
        field->SetPlaceholder(placeholder);
        return field;
    }

    // A field whose caret is a steady red bar two pixels wide.
    InputField* MakeRedCaretField(Rect r)
    {
        InputField* field = MakeField(r);
        field->SetCaretBlinkRate(0);
        field->SetCaretWidth(2);
        field->SetCaretColor(Color(1, 0, 0, 1));
        return field;
    }
    // The first column of row `y` where the caret's red shows, or -1.
    static int RedColumn(const Texture& frame, int y)
    {
        for (int x = 0; x < frame.GetWidth(); ++x)
            if (frame.GetPixel32(x, y) == Color32(255, 0, 0, 255))
                return x;
        return -1;
    }

    EventSystem* m_Events = nullptr;
    Canvas* m_Canvas = nullptr;
};

TEST_F(ControlsTest, SlidersFollowPressesDragsAndArrowsInEveryDirection)
{
    struct Case
    {
        ControlDirection direction;
        Vector2 press; // on a 100x20 (or 20x100) slider at 50, 0 (or 0, 0)
        float pressed; // value after the press
        Vector2 dragTo;
        float dragged;
        KeyCode arrow; // one step towards the end
    };
    const Case cases[] = {
        {ControlDirection::LeftToRight, {75, 10}, 0.25f, {125, 10}, 0.75f, KeyCode::RightArrow},
        {ControlDirection::RightToLeft, {75, 10}, 0.75f, {125, 10}, 0.25f, KeyCode::LeftArrow},
        {ControlDirection::BottomToTop, {10, 25}, 0.25f, {10, 75}, 0.75f, KeyCode::UpArrow},
        {ControlDirection::TopToBottom, {10, 25}, 0.75f, {10, 75}, 0.25f, KeyCode::DownArrow},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.direction));
        bool horizontal = ControlAxis::Of(c.direction) == 0;
        Slider* slider = MakeSlider(horizontal ? Rect(50, 0, 100, 20) : Rect(0, 0, 20, 100), c.direction);
        std::vector<float> values;
        slider->onValueChanged.Add([&](float v) { values.push_back(v); });
        Frames();
        Input::QueueTouch(0, TouchPhase::Began, c.press);
        Frames();
        EXPECT_NEAR(slider->GetValue(), c.pressed, 1e-4);
        // Grabbing the handle keeps the grip: a drag moves it by the pointer's travel.
        Input::QueueTouch(0, TouchPhase::Moved, c.dragTo);
        Frames();
        Input::QueueTouch(0, TouchPhase::Ended, c.dragTo);
        Frames(2);
        EXPECT_NEAR(slider->GetValue(), c.dragged, 1e-4);
        ASSERT_EQ(values.size(), 2u);
        EXPECT_NEAR(values.back(), c.dragged, 1e-4);
        // The fill reaches the value, the handle sits on it.
        RectangleTransform* fill = slider->GetFillRect();
        int axis = ControlAxis::Of(c.direction);
        bool reversed = ControlAxis::Reversed(c.direction);
        EXPECT_NEAR(reversed ? 1 - fill->GetAnchorMin()[axis] : fill->GetAnchorMax()[axis], c.dragged, 1e-4);
        EXPECT_NEAR(slider->GetHandleRect()->GetAnchorMin()[axis], reversed ? 1 - c.dragged : c.dragged, 1e-4);
        // The slider is selected: arrows along it step by a tenth of the range.
        Key(c.arrow);
        EXPECT_NEAR(slider->GetValue(), c.dragged + 0.1f, 1e-4);
        Object::DestroyImmediate(slider->GetSceneObject());
    }
}

TEST_F(ControlsTest, SliderValuesStayInTheRangeAndWholeNumbersRound)
{
    Slider* slider = MakeSlider(Rect(0, 0, 100, 20), ControlDirection::LeftToRight);
    std::vector<float> values;
    slider->onValueChanged.Add([&](float v) { values.push_back(v); });
    slider->SetMinValue(0);
    slider->SetMaxValue(10);
    slider->SetWholeNumbers(true);
    slider->SetValue(3.4f);
    slider->SetValue(3.2f); // rounds to the same value: no event
    slider->SetValue(42);
    slider->SetValue(std::nanf(""));
    EXPECT_EQ(values, (std::vector<float>{3, 10, 0}));
    slider->SetValueWithoutNotify(7);
    EXPECT_EQ(slider->GetValue(), 7);
    EXPECT_NEAR(slider->GetNormalizedValue(), 0.7f, 1e-6);
    slider->SetMaxValue(5); // the value follows the range
    EXPECT_EQ(slider->GetValue(), 5);
    EXPECT_EQ(values.back(), 5);
    // Non-interactable sliders ignore the pointer.
    slider->SetInteractable(false);
    Frames();
    Tap({10, 10});
    EXPECT_EQ(slider->GetValue(), 5);
}

TEST_F(ControlsTest, ScrollbarHandlesDragAndPagesAndSnapToSteps)
{
    Image* back = MakeImage("bar", m_Canvas->GetTransform(), Rect(0, 0, 20, 100), Color(0.3f, 0.3f, 0.3f, 1));
    Scrollbar* bar = back->GetSceneObject()->AddComponent<Scrollbar>();
    RectangleTransform* area = MakeRect("sliding area", back->GetTransform(), Rect(0, 0, 20, 100));
    Image* handle = MakeImage("handle", area, Rect(0, 0, 0, 0), Color::White());
    bar->SetDirection(ControlDirection::BottomToTop);
    bar->SetSize(0.2f);
    bar->SetHandleRect(handle->GetRectangleTransform());
    std::vector<float> values;
    bar->onValueChanged.Add([&](float v) { values.push_back(v); });
    Frames();
    // The handle covers 0..20 at value 0; drag it up by 40 of the 80 it can travel.
    Drag({10, 10}, {10, 50});
    EXPECT_NEAR(bar->GetValue(), 0.5f, 1e-4);
    EXPECT_NEAR(handle->GetRectangleTransform()->GetAnchorMin().y, 0.4f, 1e-4);
    EXPECT_NEAR(handle->GetRectangleTransform()->GetAnchorMax().y, 0.6f, 1e-4);
    // A press above the handle pages up by its size; below it, down.
    Tap({10, 95});
    EXPECT_NEAR(bar->GetValue(), 0.7f, 1e-4);
    Tap({10, 5});
    EXPECT_NEAR(bar->GetValue(), 0.5f, 1e-4);
    ASSERT_FALSE(values.empty());
    EXPECT_NEAR(values.back(), 0.5f, 1e-4);
    // Steps snap the value.
    bar->SetNumberOfSteps(3);
    bar->SetValue(0.3f);
    EXPECT_EQ(bar->GetValue(), 0.5f);
    bar->SetValue(0.8f);
    EXPECT_EQ(bar->GetValue(), 1.0f);
}

TEST_F(ControlsTest, ToggleGroupsKeepOneOn)
{
    ToggleGroup* group = SceneObject::Create("group")->AddComponent<ToggleGroup>();
    std::vector<std::string> events;
    std::vector<Toggle*> toggles;
    for (int i = 0; i < 3; ++i)
    {
        Image* image = MakeImage("t" + std::to_string(i), m_Canvas->GetTransform(), Rect(float(i) * 60, 0, 50, 50),
                                 Color::White());
        Toggle* t = image->GetSceneObject()->AddComponent<Toggle>();
        t->SetIsOnWithoutNotify(i == 0);
        t->SetGroup(group);
        t->onValueChanged.Add([&events, i](bool on) { events.push_back(std::to_string(i) + (on ? "+" : "-")); });
        toggles.push_back(t);
    }
    Frames();
    Tap({85, 25});
    // The old one goes off first, so listeners of the new one see the group settled.
    EXPECT_EQ(events, (std::vector<std::string>{"0-", "1+"}));
    EXPECT_EQ(group->GetFirstActiveToggle(), toggles[1]);
    events.clear();
    Tap({85, 25}); // tapping the one that is on leaves it on
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(toggles[1]->GetIsOn());
    group->SetAllowSwitchOff(true);
    Tap({85, 25});
    EXPECT_EQ(events, (std::vector<std::string>{"1-"}));
    EXPECT_FALSE(group->AnyTogglesOn());
    toggles[2]->SetIsOn(true);
    toggles[0]->SetIsOn(true);
    EXPECT_EQ(group->ActiveToggles(), (std::vector<Toggle*>{toggles[0]}));
    group->SetAllTogglesOff(false);
    EXPECT_FALSE(group->AnyTogglesOn());
    // A toggle that leaves the group is on its own again.
    toggles[0]->SetGroup(nullptr);
    toggles[0]->SetIsOn(true);
    toggles[1]->SetIsOn(true);
    EXPECT_TRUE(toggles[0]->GetIsOn());
}

TEST_F(ControlsTest, SpriteSwapShowsTheSpriteOfEachState)
{
    Texture* texture = RenderTest::Own(Object::Create<Texture>(4, 4));
    auto sprite = [&](const char* name) {
        Sprite* s = RenderTest::Own(Sprite::Create(texture, Rect(0, 0, 4, 4)));
        s->SetName(name);
        return s;
    };
    Sprite* normal = sprite("normal");
    Selectable::SpriteState state;
    state.highlightedSprite = sprite("highlighted");
    state.pressedSprite = sprite("pressed");
    state.disabledSprite = sprite("disabled");
    Image* image = MakeImage("button", m_Canvas->GetTransform(), Rect(0, 0, 50, 50), Color::White());
    image->SetSprite(normal);
    Button* button = image->GetSceneObject()->AddComponent<Button>();
    button->SetTransition(Selectable::Transition::SpriteSwap);
    button->SetSpriteState(state);
    EXPECT_EQ(image->GetActiveSprite(), normal);
    m_Events->PointerDown({10, 10});
    EXPECT_EQ(image->GetActiveSprite()->GetName(), "pressed");
    EXPECT_EQ(image->GetTintColor(), Color::White());
    m_Events->PointerUp({10, 10});
    // Selected has no sprite of its own: the image's own shows.
    EXPECT_EQ(button->GetCurrentSelectionState(), Selectable::SelectionState::Selected);
    EXPECT_EQ(image->GetActiveSprite(), normal);
    button->SetInteractable(false);
    EXPECT_EQ(image->GetActiveSprite()->GetName(), "disabled");
    // Leaving the transition gives the image back its own sprite.
    button->SetTransition(Selectable::Transition::ColorTint);
    EXPECT_EQ(image->GetActiveSprite(), normal);
}

TEST_F(ControlsTest, EveryMouseButtonReachesPointerEventsWithItsButton)
{
    Image* image = MakeImage("target", m_Canvas->GetTransform(), Rect(0, 0, 50, 50), Color::White());
    EventTrigger* trigger = image->GetSceneObject()->AddComponent<EventTrigger>();
    Button* button = image->GetSceneObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    std::vector<std::string> seen;
    for (auto kind : {EventTriggerType::PointerDown, EventTriggerType::PointerUp, EventTriggerType::PointerClick})
        trigger->GetOrAdd(kind).Add(Delegate<void(BaseEventData&)>([&seen, kind](BaseEventData& e) {
            auto& p = static_cast<PointerEventData&>(e);
            seen.push_back(std::to_string(int(kind)) + ":" + std::to_string(int(p.button)));
        }));
    Input::QueueMouseMove({20, 20});
    Frames();
    for (int b : {1, 2, 0})
    {
        Input::QueueMouseButton(b, true);
        Frames();
        Input::QueueMouseButton(b, false);
        Frames();
    }
    // Down 2, up 3, click 4 for each button in turn; only the left one clicks the button.
    EXPECT_EQ(seen, (std::vector<std::string>{"2:1", "3:1", "4:1", "2:2", "3:2", "4:2", "2:0", "3:0", "4:0"}));
    EXPECT_EQ(clicks, 1);
    // A right press held while the left one clicks: both pointers stay apart.
    seen.clear();
    Input::QueueMouseButton(1, true);
    Frames();
    Input::QueueMouseButton(0, true);
    Frames();
    Input::QueueMouseButton(0, false);
    Input::QueueMouseButton(1, false);
    Frames();
    EXPECT_EQ(seen, (std::vector<std::string>{"2:1", "2:0", "3:0", "4:0", "3:1", "4:1"}));
    EXPECT_EQ(clicks, 2);
}

TEST_F(ControlsTest, DropdownsOpenTheirListPickAnOptionAndCloseOnATapOutside)
{
    Screen::SetNative(200, 200);
    Image* face = MakeImage("dropdown", m_Canvas->GetTransform(), Rect(50, 150, 100, 20), Color::White());
    Dropdown* dropdown = face->GetSceneObject()->AddComponent<Dropdown>();
    Text* caption = MakeText("caption", face->GetTransform(), Rect(0, 0, 100, 20));
    caption->SetRaycastTarget(false);
    dropdown->SetCaptionText(caption);
    dropdown->AddOptions({"Low", "Medium", "High"});
    std::vector<int> values;
    dropdown->onValueChanged.Add([&](int v) { values.push_back(v); });
    Frames();
    EXPECT_EQ(caption->GetText(), "Low");

    Tap({100, 160});
    ASSERT_TRUE(dropdown->IsExpanded());
    SceneObject* list = dropdown->GetList();
    // One row of the dropdown's height per option, below it, the chosen one on.
    std::vector<Toggle*> items = list->GetComponentsInChildren<Toggle>();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_TRUE(items[0]->GetIsOn());
    EXPECT_EQ(items[2]->GetSceneObject()->GetComponentInChildren<Text>()->GetText(), "High");
    // Row 2 (High) spans 90..110 on the screen.
    Tap({100, 100});
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(dropdown->GetValue(), 2);
    EXPECT_EQ(values, (std::vector<int>{2}));
    EXPECT_EQ(caption->GetText(), "High");
    Frames(); // the list is gone at the end of the frame
    EXPECT_EQ(face->GetTransform()->GetChildCount(), 1);

    // A tap outside closes the list unchanged; so does a cancel.
    Tap({100, 160});
    ASSERT_TRUE(dropdown->IsExpanded());
    Tap({10, 10});
    EXPECT_FALSE(dropdown->IsExpanded());
    Tap({100, 160});
    Key(KeyCode::Escape);
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(values, (std::vector<int>{2}));

    // Values are kept to the options.
    dropdown->SetValue(9);
    EXPECT_EQ(dropdown->GetValue(), 2);
    dropdown->ClearOptions();
    EXPECT_EQ(dropdown->GetValue(), 0);
    EXPECT_EQ(caption->GetText(), "");
}

TEST_F(ControlsTest, DropdownListsNearTheBottomOpenUpwards)
{
    Screen::SetNative(200, 200);
    Image* face = MakeImage("dropdown", m_Canvas->GetTransform(), Rect(50, 10, 100, 20), Color::White());
    Dropdown* dropdown = face->GetSceneObject()->AddComponent<Dropdown>();
    dropdown->AddOptions({"A", "B", "C"});
    Frames();
    Tap({100, 20});
    ASSERT_TRUE(dropdown->IsExpanded());
    // Rows of 20 above the dropdown, the first one nearest: B spans 50..70.
    Tap({100, 60});
    EXPECT_EQ(dropdown->GetValue(), 1);
}

TEST_F(ControlsTest, DropdownListsAreCopiesOfTheirTemplate)
{
    Screen::SetNative(200, 200);
    Image* face = MakeImage("dropdown", m_Canvas->GetTransform(), Rect(50, 150, 100, 20), Color::White());
    Dropdown* dropdown = face->GetSceneObject()->AddComponent<Dropdown>();
    // Template: a panel below the dropdown with one 30-high item at its top.
    RectangleTransform* tmpl = MakeRect("Template", face->GetTransform(), Rect(0, -60, 100, 60));
    tmpl->GetSceneObject()->AddComponent<Image>()->SetColor(Color(0.1f, 0.1f, 0.1f, 1));
    Image* item = MakeImage("Item", tmpl, Rect(0, 30, 100, 30), Color(0.5f, 0.5f, 0.5f, 1));
    item->GetSceneObject()->AddComponent<Toggle>();
    Text* itemText = MakeText("Label", item->GetTransform(), Rect(0, 0, 100, 30));
    itemText->SetRaycastTarget(false);
    dropdown->SetTemplate(tmpl);
    dropdown->SetItemText(itemText);
    dropdown->AddOptions({"One", "Two"});
    std::vector<int> values;
    dropdown->onValueChanged.Add([&](int v) { values.push_back(v); });
    Frames();
    EXPECT_FALSE(tmpl->GetSceneObject()->IsActiveSelf());

    Tap({100, 160});
    ASSERT_TRUE(dropdown->IsExpanded());
    std::vector<Toggle*> items = dropdown->GetList()->GetComponentsInChildren<Toggle>();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1]->GetSceneObject()->GetComponentInChildren<Text>()->GetText(), "Two");
    // Item 1 sits one item height below the first: 90..120 from 120..150.
    Tap({100, 100});
    EXPECT_EQ(values, (std::vector<int>{1}));
    EXPECT_FALSE(dropdown->IsExpanded());
}

TEST_F(ControlsTest, InputFieldsTakeTypedTextAndSubmit)
{
    InputField* field = MakeField(Rect(10, 10, 180, 30));
    std::vector<std::string> changes, ends, submits;
    field->onValueChanged.Add([&](std::string s) { changes.push_back(s); });
    field->onEndEdit.Add([&](std::string s) { ends.push_back("end:" + s); });
    field->onSubmit.Add([&](std::string s) { submits.push_back("submit:" + s); });
    Frames();
    EXPECT_TRUE(field->GetPlaceholder()->IsEnabled());
    Type("ignored"); // nothing has the focus
    EXPECT_EQ(field->GetText(), "");

    Tap({100, 25});
    ASSERT_TRUE(field->IsFocused());
    Type("Ada");
    Type(" Lövelace");
    EXPECT_EQ(field->GetText(), "Ada Lövelace");
    EXPECT_EQ(field->GetTextComponent()->GetText(), "Ada Lövelace");
    EXPECT_FALSE(field->GetPlaceholder()->IsEnabled());
    EXPECT_EQ(field->GetCaretPosition(), 12);
    Key(KeyCode::Backspace);
    Key(KeyCode::LeftArrow);
    Key(KeyCode::LeftArrow);
    Key(KeyCode::Delete);
    EXPECT_EQ(field->GetText(), "Ada Lövelc");
    EXPECT_EQ(field->GetCaretPosition(), 9);
    Input::QueueKeyDown(KeyCode::LeftShift);
    Key(KeyCode::Home);
    Input::QueueKeyUp(KeyCode::LeftShift);
    Frames();
    EXPECT_EQ(field->GetSelectionAnchorPosition(), 9);
    EXPECT_EQ(field->GetSelectionFocusPosition(), 0);
    Type("Grace"); // replaces the selection
    EXPECT_EQ(field->GetText(), "Gracec");
    EXPECT_EQ(changes.back(), "Gracec");
    // The caret and the selection are drawn by a graphic placed just before the text.
    Canvas::ForceUpdateCanvases();
    auto* caret = field->GetTextComponent()
                      ->GetTransform()
                      ->GetParent()
                      ->GetChild(0)
                      ->GetSceneObject()
                      ->GetComponent<InputFieldCaret>();
    ASSERT_NE(caret, nullptr);
    EXPECT_EQ(caret->GetOwner(), field);
    // A second field whose text sits beside the first one's draws with a caret of its own.
    auto* other = field->GetSceneObject()->AddComponent<InputField>();
    Text* otherText = MakeText("other text", field->GetTransform(), Rect(0, 0, 10, 10));
    other->SetTextComponent(otherText);
    EXPECT_EQ(caret->GetOwner(), field);
    EXPECT_EQ(field->GetTransform()->GetChildCount(), 5);
    Object::DestroyImmediate(other);

    Key(KeyCode::Return);
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"end:Gracec"}));
    EXPECT_EQ(submits, (std::vector<std::string>{"submit:Gracec"}));
    Frames(2); // the submit that ended editing did not focus it again
    EXPECT_FALSE(field->IsFocused());

    // Escape brings back the text the field had when it got the focus.
    Key(KeyCode::Return); // a submit on the selected field focuses it again
    ASSERT_TRUE(field->IsFocused());
    Type("xyz");
    Key(KeyCode::Escape);
    EXPECT_EQ(field->GetText(), "Gracec");
    EXPECT_EQ(ends.back(), "end:Gracec");
    EXPECT_EQ(submits.size(), 1u);
    // The desktop window sends its editing keys inside the text as well as keys: '\b' deletes
    // where it comes, '\n' submits a single-line field, and the keys do not count twice.
    field->ActivateInputField();
    Input::QueueText("!?\b\b.\b\b!");
    Input::QueueKeyPress(KeyCode::Backspace);
    Frames(2);
    EXPECT_EQ(field->GetText(), "!");
    Type("\nmore");
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(field->GetText(), "!");
    EXPECT_EQ(submits.back(), "submit:!");
}

TEST_F(ControlsTest, InputFieldContentTypesAndLimitsKeepWhatMayBeTyped)
{
    struct Case
    {
        InputField::ContentType type;
        int limit;
        const char* typed;
        const char* text;
        const char* shown;
    };
    using C = InputField::ContentType;
    const Case cases[] = {
        {C::Standard, 0, "a<b>c\tz", "a<b>cz", "a<b>cz"},
        {C::Standard, 4, "abcdef", "abcd", "abcd"},
        {C::IntegerNumber, 0, "-12-3a4", "-1234", "-1234"},
        {C::DecimalNumber, 0, "3.1.4x-", "3.14", "3.14"},
        {C::Alphanumeric, 0, "ab_9 Z!", "ab9Z", "ab9Z"},
        {C::Name, 0, " ada  o'neil", "Ada O'neil", "Ada O'neil"},
        {C::EmailAddress, 0, "a b@c@d..e", "ab@cd.e", "ab@cd.e"},
        {C::Password, 0, "sécret", "sécret", "******"},
        {C::Pin, 3, "1a2345", "123", "***"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        InputField* field = MakeField(Rect(10, 10, 180, 30));
        field->SetContentType(c.type);
        field->SetCharacterLimit(c.limit);
        Frames();
        field->ActivateInputField();
        Type(c.typed);
        EXPECT_EQ(field->GetText(), c.text);
        EXPECT_EQ(field->GetTextComponent()->GetText(), c.shown);
        // Text set by a script follows the same rules.
        field->SetText(c.typed);
        EXPECT_EQ(field->GetText(), c.text);
        Object::DestroyImmediate(field->GetSceneObject());
    }
}

TEST_F(ControlsTest, InputFieldCaretAndSelectionAreDrawn)
{
    Screen::SetNative(120, 40);
    InputField* field = MakeRedCaretField(Rect(0, 0, 120, 40));
    field->SetSelectionColor(Color(0, 0, 1, 1));
    field->GetTextComponent()->SetFontSize(20);
    Frames();
    field->ActivateInputField();
    Type("WWW");
    // The caret at the end: a red bar just right of the text.
    Texture* frame = Render();
    int redColumn = RedColumn(*frame, 30);
    EXPECT_GT(redColumn, 20);
    // Selecting everything draws a blue box behind the text from its start, and no caret.
    field->SetSelectionAnchorPosition(0);
    frame = Render();
    Color32 start = frame->GetPixel32(1, 30);
    EXPECT_TRUE(start.b > 200 && start.r < 40) << int(start.r) << " " << int(start.b);
    Color32 afterEnd = frame->GetPixel32(redColumn + 6, 30);
    EXPECT_EQ(afterEnd, frame->GetPixel32(110, 30)) << "nothing drawn beyond the selection";
    EXPECT_NE(frame->GetPixel32(redColumn, 30), Color32(255, 0, 0, 255));
}

// A line longer than the field shows the part around the caret, on one line, and taps land on
// the characters shown there.
TEST_F(ControlsTest, LongSingleLinesScrollSidewaysToKeepTheCaretInView)
{
    Screen::SetNative(200, 40);
    InputField* field = MakeRedCaretField(Rect(0, 0, 80, 40));
    Frames();
    field->ActivateInputField();
    const std::string line = "The quick brown fox jumps over the lazy dog";
    const int n = int(line.size());
    Type(line);
    Text* label = field->GetTextComponent();
    auto shown = [&] { return label->GetText(); };
    auto fits = [&] {
        EXPECT_LE(label->GetPreferredWidth(), 80.0f) << shown();
        EXPECT_EQ(shown(),
                  line.substr(size_t(field->GetDrawStart()), size_t(field->GetDrawEnd() - field->GetDrawStart())));
    };
    EXPECT_EQ(field->GetDrawEnd(), n);
    EXPECT_GT(field->GetDrawStart(), 0);
    EXPECT_EQ(shown().back(), 'g') << "the end of the line, where the caret is";
    fits();
    // The caret is drawn inside the field, at the end of what it shows.
    int redColumn = RedColumn(*Render(), 35);
    EXPECT_GT(redColumn, 40);
    EXPECT_LT(redColumn, 80);
    // A tap at the field's left edge puts the caret at the first character shown.
    int first = field->GetDrawStart();
    Tap({1, 35});
    EXPECT_EQ(field->GetCaretPosition(), first);
    // A drag held out past the left end selects on into the hidden start, scrolling back.
    Input::QueueTouch(0, TouchPhase::Began, {40, 35});
    Frames();
    for (int i = 0; i < 6; ++i)
    {
        Input::QueueTouch(0, TouchPhase::Moved, {float(-2 - i), 35});
        Frames();
    }
    Input::QueueTouch(0, TouchPhase::Ended, {-8, 35});
    Frames(2);
    EXPECT_LT(field->GetDrawStart(), first);
    EXPECT_EQ(field->GetCaretPosition(), field->GetDrawStart());
    EXPECT_GT(field->GetSelectionAnchorPosition(), field->GetCaretPosition()) << "a selection from the press";
    fits();
    // Home shows the start; moving right keeps the start until the caret passes the edge.
    Key(KeyCode::Home);
    EXPECT_EQ(field->GetDrawStart(), 0);
    EXPECT_LT(field->GetDrawEnd(), n);
    EXPECT_EQ(shown().substr(0, 3), "The");
    fits();
    int end = field->GetDrawEnd();
    for (int i = 0; i < end; ++i)
        Key(KeyCode::RightArrow);
    EXPECT_EQ(field->GetDrawStart(), 0);
    Key(KeyCode::RightArrow);
    EXPECT_GT(field->GetDrawStart(), 0);
    EXPECT_EQ(field->GetDrawEnd(), end + 1);
    fits();
    // Deleting from the end leaves no empty room while text is hidden before the start.
    Key(KeyCode::End);
    for (int i = 0; i < 5; ++i)
        Key(KeyCode::Backspace);
    EXPECT_EQ(field->GetDrawEnd(), n - 5);
    fits();
    EXPECT_GT(label->GetPreferredWidth(), 60.0f) << "the field stays full: " << shown();
    // A text that fits shows whole; so does every line of a multi-line field.
    field->SetText("Short");
    EXPECT_EQ(shown(), "Short");
    field->SetLineType(InputField::LineType::MultiLineNewline);
    field->SetText(line);
    EXPECT_EQ(shown(), line);
    EXPECT_EQ(field->GetDrawStart(), 0);
}

TEST_F(ControlsTest, InputFieldsCopyCutAndPasteThroughTheClipboard)
{
    InputField* field = MakeField(Rect(10, 10, 180, 30));
    Frames();
    field->ActivateInputField();
    Type("Hello world");
    auto ctrl = [](KeyCode k) {
        Input::QueueKeyDown(KeyCode::LeftControl);
        Frames();
        Key(k);
        Input::QueueKeyUp(KeyCode::LeftControl);
        Frames();
    };
    Clipboard::SetText("before");
    ctrl(KeyCode::C);
    EXPECT_EQ(Clipboard::GetText(), "before") << "nothing selected, nothing copied";
    field->SetSelectionAnchorPosition(6);
    ctrl(KeyCode::C);
    EXPECT_EQ(Clipboard::GetText(), "world");
    EXPECT_EQ(field->GetText(), "Hello world");
    Key(KeyCode::Home);
    ctrl(KeyCode::V);
    EXPECT_EQ(field->GetText(), "worldHello world");
    EXPECT_EQ(field->GetCaretPosition(), 5);
    field->SetSelectionAnchorPosition(0);
    ctrl(KeyCode::X);
    EXPECT_EQ(Clipboard::GetText(), "world");
    EXPECT_EQ(field->GetText(), "Hello world");
    // A single line takes a pasted text without its line breaks, within its limit.
    field->SetCharacterLimit(16);
    Clipboard::SetText("one\ntwo\r\nthree");
    Key(KeyCode::End);
    ctrl(KeyCode::V);
    EXPECT_EQ(field->GetText(), "Hello worldonetw");
    EXPECT_TRUE(field->IsFocused()) << "a pasted line break does not submit";
    // A password is never copied out; a read-only field copies but takes nothing.
    field->SetCharacterLimit(0);
    field->SetContentType(InputField::ContentType::Password);
    field->SetSelectionAnchorPosition(0);
    Clipboard::SetText("kept");
    ctrl(KeyCode::C);
    ctrl(KeyCode::X);
    EXPECT_EQ(Clipboard::GetText(), "kept");
    EXPECT_EQ(field->GetText(), "Hello worldonetw");
    field->SetContentType(InputField::ContentType::Standard);
    field->SetReadOnly(true);
    field->SetSelectionAnchorPosition(0);
    ctrl(KeyCode::X);
    EXPECT_EQ(Clipboard::GetText(), "Hello worldonetw");
    EXPECT_EQ(field->GetText(), "Hello worldonetw");
    ctrl(KeyCode::V);
    EXPECT_EQ(field->GetText(), "Hello worldonetw");
    Clipboard::SetText("");
}

TEST_F(ControlsTest, ScriptedTextStepsTypeIntoTheFocusedField)
{
    InputField* field = MakeField(Rect(10, 10, 180, 30));
    ScriptedInput in;
    std::string error;
    ASSERT_TRUE(in.Parse("f2 tap 100 25\n"
                         "f5 text \"Hi # not a comment \\\"there\\\"\"   # a comment\n"
                         "f6 text \"\"\n"
                         "f7 key Return\n",
                         error))
        << error;
    ASSERT_EQ(in.GetSteps().size(), 4u);
    EXPECT_EQ(in.GetSteps()[1].text, "Hi # not a comment \"there\"");
    std::vector<std::string> submits;
    field->onSubmit.Add([&](std::string s) { submits.push_back(s); });
    in.Attach();
    Frames(10);
    in.Detach();
    EXPECT_EQ(submits, (std::vector<std::string>{"Hi # not a comment \"there\""}));

    for (const char* bad : {"f1 text Hi", "f1 text \"open", "f1 text \"a\" b", "f1 text"})
    {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(in.Parse(bad, error));
        EXPECT_NE(error.find("line 1: 'text' takes one text in double quotes"), std::string::npos) << error;
    }
}

} // namespace
