#pragma once
// Delivers events to handlers. Execute calls the handler kind on every enabled component of
// one object that implements it (over a snapshot: handlers may add or remove components);
// GetEventHandler finds the nearest object at or above `root` that has such a handler
// (bubbling); ExecuteHierarchy does both. Each call into a handler is guarded: an exception
// is logged and delivery goes on.

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/EventData.h"
#include "platform/engine/ui/EventHandlers.h"

#include <exception>
#include <vector>

namespace Engine
{

class EventDispatch
{
public:
    template <class H, class D> using Method = void (H::*)(D&);

    template <class H, class D> static bool Execute(SceneObject* target, D& data, Method<H, D> method)
    {
        if (!target)
            return false;
        std::vector<Ref<Component>> snapshot;
        for (Component* c : target->GetComponents())
            if (dynamic_cast<H*>(c) && c->IsActiveAndEnabled())
                snapshot.emplace_back(c);
        for (const Ref<Component>& ref : snapshot)
        {
            Component* c = ref.Get();
            if (!c || !c->IsActiveAndEnabled())
                continue;
            try
            {
                (dynamic_cast<H*>(c)->*method)(data);
            }
            catch (const std::exception& ex)
            {
                Log::Error("Exception in event handler of " + c->GetType().GetName() + " on '" + c->GetName() +
                           "': " + ex.what());
            }
        }
        return !snapshot.empty();
    }

    template <class H> static bool CanHandle(SceneObject* target)
    {
        if (!target)
            return false;
        for (Component* c : target->GetComponents())
            if (dynamic_cast<H*>(c) && c->IsActiveAndEnabled())
                return true;
        return false;
    }

    template <class H> static SceneObject* GetEventHandler(SceneObject* root)
    {
        for (Transform* t = root ? root->GetTransform() : nullptr; t; t = t->GetParent())
            if (CanHandle<H>(t->GetSceneObject()))
                return t->GetSceneObject();
        return nullptr;
    }

    template <class H, class D> static SceneObject* ExecuteHierarchy(SceneObject* root, D& data, Method<H, D> method)
    {
        SceneObject* handler = GetEventHandler<H>(root);
        if (handler)
            Execute<H, D>(handler, data, method);
        return handler;
    }

    // One handler kind by its trigger type, on one object (no bubbling). The data must be of
    // the kind's type (pointer data for pointer kinds, axis data for Move); false otherwise or
    // when nothing handled it.
    static bool Execute(SceneObject* target, EventTriggerType kind, BaseEventData& data);
    static bool CanHandle(SceneObject* target, EventTriggerType kind);
    static SceneObject* ExecuteHierarchy(SceneObject* root, EventTriggerType kind, BaseEventData& data);
};

} // namespace Engine
