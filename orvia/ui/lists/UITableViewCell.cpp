/*
 * Keeps a list cell's look in step with its state and ties the touches and text links inside it to
 * the table it currently shows in. Stored fields give the cell its identifier, its sizing mode and
 * one optional object per state. Start wires the controls and texts below the cell once, then
 * shows the object of the current state; from then on ChangeState swaps the objects. The table
 * link is held apart from this wiring, so a cell can be given another table without being wired
 * again.
 */
#include "orvia/ui/lists/UITableViewCell.h"

#include "orvia/ui/lists/RecycledListFields.h"
#include "orvia/ui/lists/UITableView.h"
#include "orvia/ui/text/UIText.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/StoredFields.h"
#include "platform/engine/ui/Selectable.h"

#include <string>
#include <vector>

namespace Orvia
{

ENGINE_REGISTER_TYPE(UITableViewCell)

namespace
{
using Words = std::vector<std::string>;
using State = UITableViewCell::State;

// The state is captured by value because the registered setter runs long after this call has
// returned. It goes through SetStateObject, so a field set on a cell that has already started also
// shows or hides its object at once.
void StateField(const char* name, State state)
{
    Engine::StoredFields::Register(UITableViewCell::StaticType(), name,
                                   [state](Engine::Component& c, const Words& value, std::string& error) {
                                       return Engine::StoredFields::SetReference(
                                           c, value,
                                           [state](Engine::Component& self, Engine::SceneObject& target, std::string&) {
                                               static_cast<UITableViewCell&>(self).SetStateObject(state, &target);
                                               return true;
                                           },
                                           error);
                                   });
}

// The bool exists only so that the registrations run during static initialisation.
[[maybe_unused]] const bool s_Fields = [] {
    Engine::StoredFields::Register(
        UITableViewCell::StaticType(), "identifier", [](Engine::Component& c, const Words& value, std::string& error) {
            if (!Engine::StoredFields::ParseString(value, static_cast<UITableViewCell&>(c).identifier))
            {
                error = "expected one word";
                return false;
            }
            return true;
        });
    Engine::StoredFields::Register(UITableViewCell::StaticType(), "mode",
                                   [](Engine::Component& c, const Words& value, std::string& error) {
                                       // The index is cast straight to Mode, so these words must
                                       // stay in the enum's order: "CalcOnce" gives 1 and becomes
                                       // Mode(1). Anything outside 0 to 2 is refused before the
                                       // cell is changed.
                                       int n = RecycledListFields::OneChoice(value, {"Fixed", "CalcOnce", "CalcEvery"});
                                       if (n < 0 || n > 2)
                                       {
                                           error = "expected Fixed, CalcOnce or CalcEvery";
                                           return false;
                                       }
                                       static_cast<UITableViewCell&>(c).mode = UITableViewCell::Mode(n);
                                       return true;
                                   });
    StateField("m_NormalState", State::Normal);
    StateField("m_DimmedState", State::Dimmed);
    StateField("m_SelectedState", State::Selected);
    StateField("m_DisabledState", State::Disabled);
    return true;
}();
} // namespace

// The downcast holds because SetTableView accepts nothing but a UITableView.
UITableView* UITableViewCell::GetTableView() const { return static_cast<UITableView*>(m_TableView.Get()); }

void UITableViewCell::SetTableView(UITableView* table) { m_TableView = static_cast<Engine::Component*>(table); }

void UITableViewCell::Awake() { SetTableViewCell(this); }

void UITableViewCell::Start()
{
    SetTableViewCell(this);
    // Controls inside the cell take the touch before the cell does; their triggers still tell
    // the table which cell was touched.
    std::vector<Engine::Selectable*> controls;
    // Runs once, so a control added below the cell later gets no trigger from here.
    GetSceneObject()->GetComponentsInChildren(controls, true);
    for (Engine::Selectable* control : controls)
    {
        Engine::SceneObject* object = control->GetSceneObject();
        auto* trigger = object->GetComponent<UITableViewCellTrigger>();
        if (!trigger)
            trigger = object->AddComponent<UITableViewCellTrigger>();
        // A control on the cell's own object can yield the cell itself as the trigger, and that
        // one was already set above.
        if (trigger && trigger != this)
            trigger->SetTableViewCell(this);
    }
    // A link clicked in one of the cell's texts reaches the table the cell shows in then.
    std::vector<UIText*> texts;
    GetSceneObject()->GetComponentsInChildren(texts, true);
    Engine::Ref<UITableViewCell> self(this);
    for (UIText* text : texts)
    {
        Engine::Ref<UIText> label(text);
        // The listener holds references rather than raw pointers and looks the table up at click
        // time. A cell or text that is gone, or a cell without a table, makes the click do
        // nothing.
        text->GetOnLink().Add([self, label](std::string link) {
            UITableViewCell* cell = self.Get();
            UITableView* table = cell ? cell->GetTableView() : nullptr;
            if (table && label && table->onCellTextLink)
                table->onCellTextLink(table, cell, label.Get(), std::move(link));
        });
    }
    // Everything is hidden before the current object is shown, so one object used for several
    // states ends up visible. The state may already differ from the initial one here, through
    // ChangeState or a copy.
    for (const auto& object : m_StateObjects)
        if (object)
            object->SetActive(false);
    if (Engine::SceneObject* shown = m_StateObjects[int(m_State)].Get())
        shown->SetActive(true);
}

// Returns true only when the state really changed, so callers can tell a repeat from a change. The
// old object is hidden first: if Normal and Dimmed share one object, going from one to the other
// switches it off and on again, while the reverse order would leave it hidden.
bool UITableViewCell::ChangeState(State state)
{
    if (state == m_State)
        return false;
    if (Engine::SceneObject* old = m_StateObjects[int(m_State)].Get())
        old->SetActive(false);
    m_State = state;
    if (Engine::SceneObject* shown = m_StateObjects[int(m_State)].Get())
        shown->SetActive(true);
    return true;
}

void UITableViewCell::SetStateObject(State state, Engine::SceneObject* object)
{
    m_StateObjects[int(state)] = object;
    // Before Start the object is only stored, since Start sets the visibility of all of them.
    if (HasStarted() && object)
        object->SetActive(state == m_State);
}

void UITableViewCell::CopyStateFrom(const Engine::Component& original, const ObjectMap& mapObject)
{
    const auto& from = static_cast<const UITableViewCell&>(original);
    identifier = from.identifier;
    mode = from.mode;
    m_State = from.m_State;
    // References are translated to the copy's own objects through mapObject; otherwise the copy
    // would switch the original's objects. Empty slots stay empty, and the table link is not
    // carried over.
    for (size_t i = 0; i < m_StateObjects.size(); ++i)
        m_StateObjects[i] = from.m_StateObjects[i] ? mapObject(from.m_StateObjects[i].Get()) : nullptr;
}

} // namespace Orvia
