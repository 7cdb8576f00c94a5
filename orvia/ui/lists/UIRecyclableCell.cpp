/*
 * Connects a cell's buttons to the view that owns it and fills the cell from its stored fields.
 * The fields are registered during static initialisation, and each parser checks its words before
 * it touches the cell. On start the cell adds handlers to the buttons under its click root. A
 * later click looks up the owning view at that moment, so the view may be set or replaced after
 * the start, and a cell without a view ignores its clicks.
 */
#include "orvia/ui/lists/UIRecyclableCell.h"

#include "orvia/ui/lists/IScrollView.h"
#include "orvia/ui/views/UILongClickButton.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StoredFields.h"
#include "platform/engine/ui/Button.h"

#include <string>
#include <vector>

namespace Orvia
{

ENGINE_REGISTER_TYPE(UIRecyclableCell)

namespace
{

using Engine::StoredFields;
using Words = std::vector<std::string>;

const bool s_Fields = [] {
    const Engine::Type& type = UIRecyclableCell::StaticType();
    StoredFields::Register(type, "m_Identifier", [](Engine::Component& c, const Words& v, std::string& error) {
        std::string id;
        if (!StoredFields::ParseString(v, id))
        {
            error = "expected one word";
            return false;
        }
        static_cast<UIRecyclableCell&>(c).SetIdentifier(id);
        return true;
    });
    StoredFields::Register(type, "m_Changeless", [](Engine::Component& c, const Words& v, std::string& error) {
        bool b = true;
        // The count is tested first, so v[0] is never read from an empty list.
        if (v.size() != 1 || !StoredFields::ParseBool(v[0], b))
        {
            error = "expected true or false";
            return false;
        }
        static_cast<UIRecyclableCell&>(c).SetChangeless(b);
        return true;
    });
    StoredFields::Register(type, "m_ItemSize", [](Engine::Component& c, const Words& v, std::string& error) {
        float f = 0;
        if (v.size() != 1 || !StoredFields::ParseFloat(v[0], f))
        {
            error = "expected a number";
            return false;
        }
        static_cast<UIRecyclableCell&>(c).SetItemSize(f);
        return true;
    });
    return true;
}();

} // namespace

// The view is kept as a component, so this casts across to its interface; an empty reference gives
// null.
IScrollView* UIRecyclableCell::GetScrollView() const { return dynamic_cast<IScrollView*>(m_ScrollView.Get()); }

void UIRecyclableCell::SetScrollView(IScrollView* view) { m_ScrollView = view ? view->GetViewComponent() : nullptr; }

void UIRecyclableCell::CopyStateFrom(const Engine::Component& original, const ObjectMap& mapObject)
{
    (void)mapObject;
    // The item index and the owning view are left out: they belong to a live cell, so a fresh copy
    // keeps index -1 and has no view until it is given one.
    const auto& o = static_cast<const UIRecyclableCell&>(original);
    m_Identifier = o.m_Identifier;
    m_Changeless = o.m_Changeless;
    m_ItemSize = o.m_ItemSize;
}

void UIRecyclableCell::Start()
{
    // Virtual: a row cell answers with its header, or null when it has none, and then no button is
    // hooked up.
    Engine::SceneObject* root = GetClickRoot();
    if (!root)
        return;
    // The handlers hold references instead of raw pointers because a button's event can outlive
    // the cell; each handler tests the cell before using it.
    Engine::Ref<UIRecyclableCell> self(this);
    for (Engine::Button* button : root->GetComponentsInChildren<Engine::Button>(true))
    {
        Engine::Ref<Engine::SceneObject> target(button->GetSceneObject());
        button->onClick.Add([self, target] {
            UIRecyclableCell* cell = self.Get();
            if (IScrollView* view = cell ? cell->GetScrollView() : nullptr)
                view->OnCellClick(cell, target.Get());
        });
    }
    for (UILongClickButton* button : root->GetComponentsInChildren<UILongClickButton>(true))
    {
        Engine::Ref<Engine::SceneObject> target(button->GetSceneObject());
        button->m_OnLongClick.Add([self, target](int32_t repeatCount) {
            UIRecyclableCell* cell = self.Get();
            if (IScrollView* view = cell ? cell->GetScrollView() : nullptr)
                view->OnCellLongClick(cell, target.Get(), repeatCount);
        });
    }
}

} // namespace Orvia
