#pragma once
// A canvas with an event system and helpers to build scrolling lists on it. TestList is what a
// list built on UIScroller looks like: it assigns the content, records every position change
// and raises onValueChanged from it, and hands gestures across its axis on to a nested parent.
// Frames run at a fixed 1/60 s; pointer events go through the event system.

#include "orvia/ui/lists/UIScroller.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Screen.h"
#include "platform/engine/ui/EventSystem.h"
#include "tests/platform/engine/ui/UiFixture.h"

#include <vector>

namespace ListsTest
{

using Engine::EventTriggerType;
using Engine::PointerEventData;
using Engine::RectangleTransform;
using Engine::Vector2;
using Orvia::UIScroller;

class TestList : public UIScroller
{
    ENGINE_TYPE(TestList, UIScroller, "Test.TestList")

public:
    std::vector<float> changes;

    void Assign(RectangleTransform* content) { SetContent(content); }
    float Velocity() const { return GetVelocity(); }
    // The frame step, outside the frame loop.
    void Step() { LateUpdate(); }
    Vector2 Position() const { return GetContent()->GetAnchoredPosition(); }

    void OnInitializePotentialDrag(PointerEventData& e) override
    {
        UIScroller::OnInitializePotentialDrag(e);
        HandOnPotentialDrag(e);
    }
    void OnBeginDrag(PointerEventData& e) override
    {
        if (!HandOnBeginDrag(e))
            UIScroller::OnBeginDrag(e);
    }
    void OnDrag(PointerEventData& e) override
    {
        if (!HandOn(EventTriggerType::Drag, e))
            UIScroller::OnDrag(e);
    }
    void OnEndDrag(PointerEventData& e) override
    {
        if (!HandOn(EventTriggerType::EndDrag, e))
            UIScroller::OnEndDrag(e);
    }
    void OnScroll(PointerEventData& e) override
    {
        if (!HandOn(EventTriggerType::Scroll, e))
            UIScroller::OnScroll(e);
    }

protected:
    void OnPositionChanged(float val) override
    {
        changes.push_back(val);
        if (onValueChanged)
            onValueChanged(val);
    }
};

class ScrollerFixture : public UiTest::UiFixture
{
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override
    {
        UiFixture::SetUp();
        Engine::FrameLoop::SetFixedStep(kDt);
        Engine::Screen::SetNative(400, 400);
        m_Canvas = MakeCanvas("Canvas")->GetTransform();
        m_Events = Engine::SceneObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
    }

    // A list whose viewport is `viewport` (canvas units from the parent's lower-left corner),
    // with content `length` long along the axis, its start at the viewport's start.
    TestList* MakeList(const std::string& name, Engine::Transform* parent, Engine::Rect viewport,
                       UIScroller::Direction direction, float length)
    {
        Engine::Image* image = MakeImage(name, parent, viewport, Engine::Color(1, 1, 1, 1));
        TestList* list = image->GetSceneObject()->AddComponent<TestList>();
        list->SetDirection(direction);
        RectangleTransform* content =
            Engine::SceneObject::CreateWithRectangle(name + "Content", image->GetTransform())->GetRectangleTransform();
        content->SetPivot({0, 1});
        if (direction == UIScroller::Direction::Vertical)
        {
            content->SetAnchorMin({0, 1});
            content->SetAnchorMax({1, 1});
            content->SetSizeDelta({0, length});
        }
        else
        {
            content->SetAnchorMin({0, 0});
            content->SetAnchorMax({0, 1});
            content->SetSizeDelta({length, 0});
        }
        content->SetAnchoredPosition({0, 0});
        list->Assign(content);
        return list;
    }
    TestList* MakeList(UIScroller::Direction direction, float length)
    {
        return MakeList("List", m_Canvas, {100, 100, 200, 200}, direction, length);
    }

    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            Engine::FrameLoop::RunFrame();
    }
    // Presses at the first point and moves through the others, one frame after each step; the
    // pointer stays down.
    void Drag(std::initializer_list<Vector2> points, int pointerId = 0,
              PointerEventData::InputButton button = PointerEventData::InputButton::Left)
    {
        bool first = true;
        for (Vector2 p : points)
        {
            if (first)
                m_Events->PointerDown(p, pointerId, button);
            else
                m_Events->PointerMove(p, pointerId);
            first = false;
            Frames(1);
        }
    }
    void Release(Vector2 p, int pointerId = 0) { m_Events->PointerUp(p, pointerId); }

    Engine::Transform* m_Canvas = nullptr;
    Engine::EventSystem* m_Events = nullptr;
};

} // namespace ListsTest
