#pragma once
// What the recycled-cell lists share about their pools and templates: the pool in use (a pool
// set from outside, else the list's own, made on first use) and the copying of cell templates
// by identifier, and the showing of a range of cells.

#include "platform/engine/Log.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"

#include <map>
#include <string>
#include <vector>

namespace Orvia
{

template <class Container> class RecycledPool
{
public:
    // The pool in use; the list's own is made under `viewport` on first use.
    Container* Get(Engine::RectangleTransform* viewport)
    {
        if (!m_Current)
        {
            if (!m_Own)
                m_Own = Container::CreateFor(viewport);
            m_Current = m_Own;
        }
        return m_Current.Get();
    }
    // Null goes back to the list's own pool.
    void Set(Container* container)
    {
        m_Current = container;
        if (!container && m_Own)
            m_Current = m_Own;
    }

    // The identifier of the first template, the one for items added without one.
    template <class Cell> static const std::string& FirstIdentifier(const std::vector<Engine::Ref<Cell>>& templates)
    {
        static const std::string none;
        for (const auto& ref : templates)
            if (ref)
                return ref->identifier;
        return none;
    }

    // An active copy of the template of `ident` under `parent`; null (with a warning naming
    // `owner`) when no template has that identifier.
    template <class Cell>
    static Cell* CopyTemplate(const std::map<std::string, Engine::Ref<Cell>>& templates, const std::string& ident,
                              Engine::Transform* parent, const Engine::Component& owner)
    {
        auto found = templates.find(ident);
        Cell* cellTemplate = found != templates.end() ? found->second.Get() : nullptr;
        if (!cellTemplate)
        {
            Engine::Log::Warning(owner.GetType().GetName() + " on '" + owner.GetName() + "': no cell template '" +
                                 ident + "'; the item is not shown");
            return nullptr;
        }
        Engine::Object* copy = Engine::ObjectTemplate::InstantiateObject(cellTemplate, parent);
        if (!copy || !copy->GetType().IsA(Cell::StaticType()))
            return nullptr;
        auto* cell = static_cast<Cell*>(copy);
        cell->GetSceneObject()->SetActive(true);
        return cell;
    }

private:
    Engine::Ref<Container> m_Current;
    Engine::Ref<Container> m_Own;
};

// Shows cells start..end of a recycled list: the shown cells outside the range are recycled,
// then each cell index not shown before gets the item at that index modulo the item count. The
// count is asked before each cell, since a listener may empty the list meanwhile (the next
// rebuild catches up). Nothing changes when the range lies within the one already shown.
// `spare` is the view's buffer for the copy of the shown cells, so scrolling reuses it frame after
// frame; a pass entered again from a listener finds it taken and makes its own.
template <class Cell, class Recycle, class Add, class Count>
void ShowCellRange(const std::vector<Engine::Ref<Cell>>& active, std::vector<Engine::Ref<Cell>>& spare,
                   int& activeStart, int& activeEnd, int start, int end, Recycle recycle, Add add, Count count)
{
    int oldStart = activeStart, oldEnd = activeEnd;
    if (oldStart >= 0 && start >= oldStart && end <= oldEnd)
        return;
    std::vector<Engine::Ref<Cell>> shown;
    shown.swap(spare);
    shown.assign(active.begin(), active.end());
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
        if (Cell* cell = it->Get(); cell && (cell->cellIndex < start || cell->cellIndex > end))
            recycle(cell);
    shown.clear();
    spare.swap(shown);
    activeStart = start;
    activeEnd = end;
    for (int c = start; c <= end; ++c)
    {
        if (oldStart >= 0 && c >= oldStart && c <= oldEnd)
            continue;
        int n = count();
        if (n <= 0)
            break;
        add(c, c % n);
    }
}

} // namespace Orvia
