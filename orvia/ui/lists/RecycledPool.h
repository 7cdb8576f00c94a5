#pragma once
// What the recycled-cell lists share about their pools and templates: the pool in use (a pool
// set from outside, else the list's own, made on first use) and the copying of cell templates
// by identifier.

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
    template <class Cell>
    static const std::string& FirstIdentifier(const std::vector<Engine::Ref<Cell>>& templates)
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
    static Cell* CopyTemplate(const std::map<std::string, Engine::Ref<Cell>>& templates,
                              const std::string& ident, Engine::Transform* parent,
                              const Engine::Component& owner)
    {
        auto found = templates.find(ident);
        Cell* cellTemplate = found != templates.end() ? found->second.Get() : nullptr;
        if (!cellTemplate)
        {
            Engine::Log::Warning(owner.GetType().GetName() + " on '" + owner.GetName() +
                                 "': no cell template '" + ident + "'; the item is not shown");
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

} // namespace Orvia
