/*
 * Gives the recycler tests a common stage and a way to watch an adapter from inside. Recording
 * wraps an adapter's virtual hooks, notes each call and passes it on to the base. The fixture
 * builds adapters with Make, moves time on with Frames and plays pointer input with Drag and
 * Release. Make only configures an adapter, so a test still has to call Reset to fill it.
 */
#pragma once
// A 400x400 canvas with an event system, frames at a fixed 1/60 s, and adapters on a 200x200
// viewport image at (100, 100) whose hooks are recorded. Items are copies of a plain rectangle.

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Screen.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/recycler/GridAdapter.h"
#include "platform/recycler/ListAdapter.h"
#include "tests/platform/engine/ui/UiFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace RecyclerTest
{

using Engine::Vector2;
using Recycler::ItemHolder;

// A template over the adapter type, so the same recording can be put on top of different adapters.
template <class Base> class Recording : public Base
{
public:
    std::vector<std::string> calls;
    // While empty, no second pass is requested and sizes come from the base.
    std::function<float(ItemHolder&)> secondPassSize;
    bool refuseHolders = false;

    using Base::Step;

protected:
    std::unique_ptr<ItemHolder> CreateHolder(int32_t index) override
    {
        // A null holder plays an item that cannot be made.
        if (refuseHolders)
            return nullptr;
        return Base::CreateHolder(index);
    }
    void OnHolderCreated(ItemHolder& h) override
    {
        // Noted before the base runs, so anything the base triggers appears later in calls.
        calls.push_back("create " + std::to_string(h.GetItemIndex()));
        Base::OnHolderCreated(h);
    }
    void UpdateHolder(ItemHolder& h) override
    {
        calls.push_back("update " + std::to_string(h.GetItemIndex()));
        // Requested from inside the update, so every updated item leads to sizes being taken
        // again.
        if (secondPassSize)
            this->RequestSecondPass();
        Base::UpdateHolder(h);
    }
    void BeforeRecycle(ItemHolder& h, int32_t newIndex) override
    {
        // The holder still carries its old index here, which gives entries like "recycle 0>4".
        calls.push_back("recycle " + std::to_string(h.GetItemIndex()) + ">" + std::to_string(newIndex));
        Base::BeforeRecycle(h, newIndex);
    }
    float GetSecondPassSize(ItemHolder& h) override
    {
        return secondPassSize ? secondPassSize(h) : Base::GetSecondPassSize(h);
    }
};

class RecordingList : public Recording<Recycler::ListAdapter>
{
    ENGINE_TYPE(RecordingList, Recycler::ListAdapter, "Test.RecordingList")
};

class RecyclerFixture : public UiTest::UiFixture
{
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override
    {
        // The base goes first; the canvas comes before the template, which is parented to it.
        UiFixture::SetUp();
        Engine::FrameLoop::SetFixedStep(kDt);
        Engine::Screen::SetNative(400, 400);
        m_Canvas = MakeCanvas("Canvas")->GetTransform();
        m_Events = Engine::SceneObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
        m_Template = Engine::SceneObject::CreateWithRectangle("Item", m_Canvas);
        // Adapters copy this object, so the original stays inactive.
        m_Template->SetActive(false);
    }

    template <class T> T* Make(bool horizontal = false, float itemSize = 50)
    {
        Engine::Image* image = MakeImage("List", m_Canvas, {100, 100, 200, 200}, Engine::Color(1, 1, 1, 1));
        T* adapter = image->GetSceneObject()->template AddComponent<T>();
        // A reference, so the settings below go straight into the adapter. The scene object owns
        // the adapter; callers must not delete it.
        auto& p = adapter->GetParams();
        p.orientation =
            horizontal ? Recycler::ListAdapter::Orientation::Horizontal : Recycler::ListAdapter::Orientation::Vertical;
        p.defaultItemSize = itemSize;
        p.itemTemplate = m_Template;
        return adapter;
    }

    static std::vector<int> VisibleItems(const Recycler::ListAdapter& a)
    {
        std::vector<int> out;
        for (ItemHolder* h : a.GetVisibleHolders())
            out.push_back(h->GetItemIndex());
        return out;
    }
    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            Engine::FrameLoop::RunFrame();
    }
    // Presses at the first point and moves through the rest, with one frame after each, so the
    // spacing sets the speed: steps of 10 are 600 per second. The pointer stays down until
    // Release.
    void Drag(std::initializer_list<Vector2> points)
    {
        bool first = true;
        for (Vector2 p : points)
        {
            if (first)
                m_Events->PointerDown(p, 0, Engine::PointerEventData::InputButton::Left);
            else
                m_Events->PointerMove(p, 0);
            first = false;
            Frames(1);
        }
    }
    // Uses pointer 0 as Drag does, so it ends that same press. No frame runs here, which lets a
    // test read the state at the moment of release.
    void Release(Vector2 p) { m_Events->PointerUp(p, 0); }

    Engine::Transform* m_Canvas = nullptr;
    Engine::EventSystem* m_Events = nullptr;
    Engine::SceneObject* m_Template = nullptr;
};

} // namespace RecyclerTest
