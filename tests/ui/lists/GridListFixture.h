#pragma once
// Grid and list views built from template text on the recycler tests' canvas (400x400, an event
// system, frames at a fixed 1/60 s). The view covers (100, 100)-(300, 300); cells are 50 long.

#include "orvia/ui/lists/UIGridView.h"
#include "orvia/ui/lists/UIListView.h"
#include "orvia/ui/lists/UIRefreshControl.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/Screen.h"
#include "platform/engine/ui/EventSystem.h"
#include "tests/platform/engine/render/OwnedAssets.h"
#include "tests/platform/recycler/RecyclerFixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace GridListTest
{

using Engine::PointerEventData;
using Engine::Vector2;
using Orvia::IScrollView;
using Orvia::UIGridView;
using Orvia::UIListView;
using Orvia::UIRecyclableCell;

// The view object's opening lines: its rectangle, an image that takes the pointer, and `view`
// with `fields`.
inline std::string ViewHead(const std::string& view, const std::string& fields)
{
    return "object View {\n"
           "  RectangleTransform {\n anchorMin 0 0\n anchorMax 0 0\n pivot 0 0\n sizeDelta 200 200\n"
           "    anchoredPosition 100 100\n  }\n"
           "  Image { }\n"
           "  " +
           view + " {\n" + fields + "\n  }\n";
}

// A cell template named `name`: a button face of 50x50 in its middle, a long-click button.
inline std::string CellObject(const std::string& name, const std::string& cellFields)
{
    return "  object " + name +
           " {\n    active false\n    RectangleTransform { }\n"
           "    Orvia.UIRecyclableCell {\n" +
           cellFields +
           "\n    }\n"
           "    object Face {\n      RectangleTransform {\n sizeDelta 50 50\n }\n      Image { }\n"
           "      Orvia.UILongClickButton { }\n    }\n  }\n";
}

class GridListFixture : public RecyclerTest::RecyclerFixture
{
protected:
    template <class T> T* Build(const std::string& text)
    {
        std::string error;
        Engine::ObjectTemplate* t = Engine::ObjectTemplate::FromText(text, "Lists.tmpl", error);
        EXPECT_NE(t, nullptr) << error;
        if (!t)
            return nullptr;
        RenderTest::Own(t);
        Engine::SceneObject* so = t->Instantiate(m_Canvas);
        return so ? so->GetComponent<T>() : nullptr;
    }

    void Tap(Vector2 p)
    {
        m_Events->PointerDown(p, 0, PointerEventData::InputButton::Left);
        Frames(1);
        m_Events->PointerUp(p, 0);
        Frames(1);
    }
    bool Logged(Engine::LogLevel level, const std::string& part) const
    {
        return std::any_of(m_Log.begin(), m_Log.end(),
                           [&](auto& e) { return e.first == level && e.second.find(part) != std::string::npos; });
    }
};

} // namespace GridListTest
