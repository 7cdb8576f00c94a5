#pragma once
// The controls of a template that its script wants to reach, in a list set on the template
// (an entry may be empty). A view fetches them with GetComponents, which also wires their
// events to the view.
//
// Stored field "components": one word per entry, "@PATH" (an object of the template, as for
// every object reference) optionally followed by ":TYPE" to pick that component type
// ("@Buttons/OK:Button"; without it, the first component that is not the transform), or "-"
// for an empty entry. Script name "Orvia.UIComponentCollection".

#include "platform/engine/Component.h"

#include <string_view>
#include <typeinfo>
#include <vector>

namespace Orvia
{

class UIComponentCollection : public Engine::Component
{
    ENGINE_TYPE(UIComponentCollection, Engine::Component, "Orvia.UIComponentCollection")

public:
    UIComponentCollection() { SetReceivesFrameCalls(false); }

    std::vector<Engine::Ref<Engine::Component>> components;

    // The entry at `index`, null for an empty (or destroyed) one; std::out_of_range outside
    // the list.
    Engine::Component* Get(int index) const;
    // The entry as a T: null when empty; std::bad_cast for another type.
    template <class T> T* Get(int index) const
    {
        Engine::Component* c = Get(index);
        if (!c)
            return nullptr;
        if (!c->GetType().IsA(T::StaticType()))
            throw std::bad_cast();
        return static_cast<T*>(c);
    }
    int Count() const { return static_cast<int>(components.size()); }
    // The first entry whose object has that name, null when none: entries found by name stay
    // right when the list is reordered.
    Engine::Component* Find(std::string_view name) const;
};

} // namespace Orvia
