#pragma once
// A cell of a table view, made from a cell template chosen by `identifier`. It shows one of
// four optional state objects (normal, dimmed, selected, disabled) and is its own touch
// trigger; when it starts, every control inside it (inactive ones too) gets a trigger of its
// own, so presses and clicks on buttons and toggles reach the table as well. `mode` says how
// the table finds the cell's size: from the template alone, from the first filled cell of the
// identifier, or from a filled cell for every item. Stored fields "identifier NAME",
// "mode Fixed|CalcOnce|CalcEvery", "m_NormalState @PATH", "m_DimmedState @PATH",
// "m_SelectedState @PATH", "m_DisabledState @PATH".

#include "orvia/ui/lists/UITableViewCellTrigger.h"
#include "platform/engine/Ref.h"

#include <array>
#include <string>

namespace Orvia
{

class UITableView;

class UITableViewCell : public UITableViewCellTrigger
{
    ENGINE_TYPE(UITableViewCell, UITableViewCellTrigger, "Orvia.UITableViewCell")

public:
    enum class State
    {
        Normal = 0,
        Dimmed = 1,
        Selected = 2,
        Disabled = 3,
    };
    enum class Mode
    {
        Fixed = 0,
        CalcOnce = 1,
        CalcEvery = 2,
    };

    std::string identifier;
    Mode mode = Mode::Fixed;
    // The item shown and the cell's slot (they differ only in a looping table); -1 for none.
    int dataIndex = -1;
    int cellIndex = -1;
    // Shown by a table (false while pooled).
    bool active = false;

    UITableView* GetTableView() const;
    void SetTableView(UITableView* table);

    State GetState() const { return m_State; }
    // Shows the state object of `state` instead of the current one's; false when it was shown.
    bool ChangeState(State state);

    Engine::SceneObject* GetStateObject(State state) const { return m_StateObjects[int(state)].Get(); }
    void SetStateObject(State state, Engine::SceneObject* object);

    void CopyStateFrom(const Engine::Component& original, const ObjectMap& mapObject) override;

protected:
    void Awake() override;
    void Start() override;

private:
    // The owning table (kept as its component base: the table's header includes this one).
    Engine::Ref<Engine::Component> m_TableView;
    State m_State = State::Normal;
    std::array<Engine::Ref<Engine::SceneObject>, 4> m_StateObjects;
};

} // namespace Orvia
