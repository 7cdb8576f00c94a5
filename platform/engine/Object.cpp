/*
 * Gives objects their identity and carries out their destruction. Construction takes a numbered
 * slot with a generation, the pair that identifies the object to handles. Destroy queues an object
 * with the frame loop, while DestroyImmediate unlinks it, empties its slot and then frees it,
 * directly or through a list that is swept when the outermost FreeLaterScope closes. The last
 * functions move whole hierarchies into the surviving scene and test for it.
 */
#include "platform/engine/Object.h"

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"

namespace Engine
{

namespace Detail
{
void ObjectSlots::Acquire(Object* object, uint32_t& slot, uint32_t& generation)
{
    // A head of 0 means the free list is empty, so slot 0 can't be handed out through the list.
    if (s_FreeHead != 0)
    {
        slot = s_FreeHead;
        s_FreeHead = s_Slots[slot].nextFree;
    }
    else
    {
        slot = static_cast<uint32_t>(s_Slots.size());
        s_Slots.emplace_back();
    }
    Slot& s = s_Slots[slot];
    if (++s.generation == 0) // generation 0 never names a live object
        s.generation = 1;
    s.object = object;
    s.nextFree = 0;
    generation = s.generation;
    ++s_Live;
}

// Runs twice for an engine-owned object that goes through DestroyImmediate: there and again in the
// destructor. The pointer comparison makes the second call do nothing, even if another object has
// taken the slot since. Example: a slot used at generation 5 is left at 6 and reused at 7, so old
// handles keep missing.
void ObjectSlots::Release(uint32_t slot, const Object* object)
{
    if (slot == 0 || slot >= s_Slots.size() || !s_Slots[slot].object || s_Slots[slot].object != object)
        return;
    Slot& s = s_Slots[slot];
    s.object = nullptr;
    ++s.generation; // every Ref to the old object now misses
    s.nextFree = s_FreeHead;
    s_FreeHead = slot;
    --s_Live;
}
} // namespace Detail

namespace
{
int64_t s_NextInstanceId = 1;
}

const Type& Object::StaticType()
{
    static const Type s_Type("Object", nullptr, nullptr);
    return s_Type;
}

Object::Object() : m_InstanceId(s_NextInstanceId++) { Detail::ObjectSlots::Acquire(this, m_Slot, m_Generation); }

Object::~Object() { Detail::ObjectSlots::Release(m_Slot, this); }

namespace
{
// A transform goes only with its scene object.
bool RefuseLoneTransform(Object* object)
{
    if (!object->GetType().IsA(Transform::StaticType()))
        return false;
    // A transform without a scene object is refused too; one whose owner is already going is let
    // through.
    SceneObject* owner = static_cast<Transform*>(object)->GetSceneObject();
    if (owner && owner->IsBeingDestroyed())
        return false;
    Log::Error("Cannot destroy the transform of '" + object->GetName() +
               "' on its own; destroy the scene object instead");
    return true;
}
} // namespace

void Object::Destroy(Object* object)
{
    if (!object || object->m_DestroyRequested || object->m_BeingDestroyed || RefuseLoneTransform(object))
        return;
    object->m_DestroyRequested = true;
    FrameLoop::QueueDestroy(object);
}

void Object::DestroyImmediate(Object* object)
{
    if (!object || object->m_BeingDestroyed || RefuseLoneTransform(object))
        return;
    // Set before the callbacks run, so a nested destroy of the same object returns at once.
    object->m_BeingDestroyed = true;
    object->DestroyNow();
    // Handles read as empty from here on, whoever frees the memory.
    Detail::ObjectSlots::Release(object->m_Slot, object);
    // Without m_Owned the object is just unlinked here, and its memory stays with whoever holds
    // it.
    if (object->m_Owned)
        Free(object);
}

namespace
{
std::vector<Object*>& FreeLaterList()
{
    static std::vector<Object*> s_List;
    return s_List;
}
} // namespace

void Object::Free(Object* object)
{
    if (s_FreeLaterDepth > 0)
        FreeLaterList().push_back(object);
    else
        delete object;
}

Object::FreeLaterScope::~FreeLaterScope()
{
    if (--s_FreeLaterDepth > 0)
        return;
    // A destructor may destroy more; those join the list and go in the same sweep.
    std::vector<Object*>& list = FreeLaterList();
    while (!list.empty())
    {
        // The loop walks a private batch because a destructor that opens and closes its own scope
        // pushes to the shared list and empties it, which would break an iteration over that list.
        std::vector<Object*> batch;
        batch.swap(list);
        for (Object* o : batch)
            delete o;
    }
}

namespace
{
SceneObject* SceneObjectOf(Object* object)
{
    if (!object)
        return nullptr;
    if (object->GetType().IsA(SceneObject::StaticType()))
        return static_cast<SceneObject*>(object);
    if (object->GetType().IsA(Component::StaticType()))
        return static_cast<Component*>(object)->GetSceneObject();
    return nullptr;
}
} // namespace

void Object::MarkSurviveSceneChange(Object* object)
{
    SceneObject* so = SceneObjectOf(object);
    if (!so || so->IsBeingDestroyed())
        return;
    Transform* root = so->GetTransform()->GetRoot();
    SceneObject* rootObject = root->GetSceneObject();
    Scene survivors = Scene::GetSurvivors();
    if (rootObject->m_Scene == survivors.GetHandle())
        return;
    auto* from = Scene::RootsOf(rootObject->m_Scene);
    auto* to = Scene::RootsOf(survivors.GetHandle());
    // The root leaves its old scene's list before it joins the survivors, so it isn't listed in
    // both.
    if (from)
        std::erase(*from, root);
    to->push_back(root);
    rootObject->m_Scene = survivors.GetHandle();
}

bool Object::IsSurvivingSceneChange(const Object* object)
{
    SceneObject* so = SceneObjectOf(const_cast<Object*>(object));
    if (!so)
        return false;
    return so->GetTransform()->GetRoot()->GetSceneObject()->m_Scene == Scene::GetSurvivors().GetHandle();
}

} // namespace Engine
