/*
 * Builds and runs the pool that cells of a list are parked in. Create makes the pool object under
 * a viewport, RecycleObject empties a cell and puts it there, and SetVisible does the hiding and
 * the showing. Mode and layers come from stored fields, setters or a copied original, and are read
 * at the moment of use, so changing them does not touch cells that are already parked.
 */
#include "orvia/ui/lists/UIRecycledContainer.h"

#include "orvia/core/OrviaHelper.h"
#include "orvia/ui/lists/RecycledListFields.h"
#include "orvia/ui/lists/UIScrollView.h"
#include "orvia/ui/lists/UITableView.h"
#include "platform/engine/RectangleTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StoredFields.h"

#include <string>
#include <vector>

namespace Orvia
{

ENGINE_REGISTER_TYPE(UIRecycledContainer)

namespace
{
using Words = std::vector<std::string>;

void IntField(const char* name, void (UIRecycledContainer::*set)(int))
{
    Engine::StoredFields::Register(
        UIRecycledContainer::StaticType(), name, [set](Engine::Component& c, const Words& value, std::string& error) {
            int n = 0;
            // The word count is tested first, so value[0] exists when it is parsed. "32" and "-1"
            // parse as numbers but fail the range test, and the setter is then not called.
            if (value.size() != 1 || !Engine::StoredFields::ParseInt(value[0], n) || n < 0 || n > 31)
            {
                error = "expected a layer number 0..31";
                return false;
            }
            (static_cast<UIRecycledContainer&>(c).*set)(n);
            return true;
        });
}

// The bool exists so that the lambda runs, and the fields get registered, during static
// initialization.
[[maybe_unused]] const bool s_Fields = [] {
    Engine::StoredFields::Register(UIRecycledContainer::StaticType(), "m_InvisibleMode",
                                   [](Engine::Component& c, const Words& value, std::string& error) {
                                       // The choice's index is cast straight to InvisibleMode
                                       // below, so the order of these words must match the enum
                                       // values 0 and 1.
                                       int n = RecycledListFields::OneChoice(value, {"SetActive", "SetLayer"});
                                       if (n != 0 && n != 1)
                                       {
                                           error = "expected SetActive or SetLayer";
                                           return false;
                                       }
                                       static_cast<UIRecycledContainer&>(c).SetInvisibleMode(
                                           UIRecycledContainer::InvisibleMode(n));
                                       return true;
                                   });
    IntField("m_InvisibleLayer", &UIRecycledContainer::SetInvisibleLayer);
    IntField("m_VisibleLayer", &UIRecycledContainer::SetVisibleLayer);
    return true;
}();
} // namespace

UIRecycledContainer::UIRecycledContainer() { SetReceivesFrameCalls(false); }

void UIRecycledContainer::Awake()
{
    // Cells parked here stay active in SetLayer mode; the pool itself sits on the hidden layer.
    if (m_InvisibleMode == InvisibleMode::SetLayer)
        GetSceneObject()->SetLayer(m_InvisibleLayer);
}

// The static cast needs an original of this class or one derived from it. The state is one enum
// and two integers, with no object references to translate, so mapObject stays unused.
void UIRecycledContainer::CopyStateFrom(const Engine::Component& original, const ObjectMap& mapObject)
{
    (void)mapObject;
    const auto& from = static_cast<const UIRecycledContainer&>(original);
    m_InvisibleMode = from.m_InvisibleMode;
    m_InvisibleLayer = from.m_InvisibleLayer;
    m_VisibleLayer = from.m_VisibleLayer;
}

UIRecycledContainer* UIRecycledContainer::Create(const Engine::Type& type, Engine::RectangleTransform* viewport)
{
    if (!viewport)
        return nullptr;
    Engine::SceneObject* object = Engine::SceneObject::CreateWithRectangle("RecycledContainer");
    Engine::RectangleTransform* rect = object->GetRectangleTransform();
    rect->SetParent(viewport, false);
    // Opposite corners as anchors with zero offsets give the pool the viewport's own size: 300 by
    // 500 in a viewport of 300 by 500.
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetPivot({0, 1});
    rect->SetOffsetMin({0, 0});
    rect->SetOffsetMax({0, 0});
    rect->SetLocalScale({1, 1, 1});
    auto* container = static_cast<UIRecycledContainer*>(object->AddComponent(type));
    object->SetActive(false);
    return container;
}

// A cell must be shown under the same mode that hid it: the layer branch does not touch the active
// flag, so it would not wake a cell that was deactivated.
void UIRecycledContainer::SetVisible(Engine::SceneObject* cell, bool visible)
{
    if (!cell)
        return;
    if (m_InvisibleMode == InvisibleMode::SetActive)
    {
        cell->SetActive(visible);
        return;
    }
    OrviaHelper::SetLayer(cell, visible ? m_VisibleLayer : m_InvisibleLayer);
}

void UIRecycledContainer::RecycleObject(Engine::SceneObject* cell)
{
    if (!cell)
        return;
    // Lists inside a cell let go of their own cells, so a reused cell starts empty.
    for (UITableView* table : cell->GetComponentsInChildren<UITableView>(true))
        table->Clear(true);
    for (UIScrollView* view : cell->GetComponentsInChildren<UIScrollView>(true))
        view->Clear(true);
    cell->GetTransform()->SetParent(GetTransform(), false);
    SetVisible(cell, false);
}

} // namespace Orvia
