/*
 * Publishes the engine's vectors, colours, objects, transforms and input to Lua through a
 * LuaRegistrar. RegisterEngineClasses runs four steps, and in that order a class named in Base<>
 * has been registered before the class that derives from it. Most vector properties of the
 * transforms are offered twice: as a property that carries a vector object, and as functions that
 * pass plain numbers. The number form goes through the Numbers adapters, which split a vector into
 * a tuple on reading and rebuild it from floats on writing.
 */
#include "platform/lua/EngineLua.h"

#include "platform/engine/Color.h"
#include "platform/engine/Input.h"
#include "platform/engine/RectangleTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/lua/LuaRegistrar.h"

#include <tuple>

namespace LuaBind
{
namespace
{
using namespace Engine;

using XYZ = std::tuple<float, float, float>;
using XY = std::tuple<float, float>;

// The tuple is what makes several Lua results: PushResult pushes its items one by one, so (1, 2,
// 3) returns three numbers, whereas a Vector3 would be pushed as a single value.
XYZ Split(Vector3 v) { return {v.x, v.y, v.z}; }
XY Split(Vector2 v) { return {v.x, v.y}; }

// Getter and setter pairs as numbers: GetX(t) -> x, y[, z]; SetX(t, x, y[, z]).
template <class C, class V> struct Numbers;
// The accessor is a template argument, so Read<&C::Get> and Write<&C::Set> are plain functions
// that the binding layer can take directly. The signatures must fit exactly: a const getter
// returning the vector by value, and a void setter taking it by value.
template <class C> struct Numbers<C, Vector3>
{
    template <Vector3 (C::*Get)() const> static XYZ Read(const C& c) { return Split((c.*Get)()); }
    // The vector is assembled on the C++ side, so the script creates no vector object for the
    // call.
    template <void (C::*Set)(Vector3)> static void Write(C& c, float x, float y, float z) { (c.*Set)({x, y, z}); }
};
template <class C> struct Numbers<C, Vector2>
{
    template <Vector2 (C::*Get)() const> static XY Read(const C& c) { return Split((c.*Get)()); }
    template <void (C::*Set)(Vector2)> static void Write(C& c, float x, float y) { (c.*Set)({x, y}); }
};

void RegisterValues(LuaRegistrar& r)
{
    // Scripts hold copies of these values. Changing x on a vector read from a transform leaves the
    // transform as it was until the whole vector is assigned back.
    r.ValueType<Vector2>("Engine.Vector2")
        .Constructor<>()
        .Constructor<float, float>()
        .Field("x", &Vector2::x)
        .Field("y", &Vector2::y);
    r.ValueType<Vector3>("Engine.Vector3")
        .Constructor<>()
        .Constructor<float, float, float>()
        .Field("x", &Vector3::x)
        .Field("y", &Vector3::y)
        .Field("z", &Vector3::z);
    // The constructors differ in argument count (0, 3 or 4), so the count alone decides which one
    // fits.
    r.ValueType<Color>("Engine.Color")
        .Constructor<>()
        .Constructor<float, float, float>()
        .Constructor<float, float, float, float>()
        .Field("r", &Color::r)
        .Field("g", &Color::g)
        .Field("b", &Color::b)
        .Field("a", &Color::a);
}

void RegisterObjects(LuaRegistrar& r)
{
    r.Class<Object>("Engine.Object")
        .Property(
            "name", [](const Object& o) { return o.GetName(); },
            [](Object& o, std::string n) { o.SetName(std::move(n)); })
        .Method("GetInstanceID", &Object::GetInstanceId)
        // Destroying nil or an object already destroyed does nothing.
        .Static("Destroy", [](Ref<Object> o) { Object::Destroy(o.Get()); })
        .Static("DestroyImmediate", [](Ref<Object> o) { Object::DestroyImmediate(o.Get()); });
    // Properties listed with a getter alone have no setter here; a script changes the active state
    // through SetActive, and activeInHierarchy is for reading.
    r.Class<SceneObject>("Engine.SceneObject")
        .Base<Object>()
        .Property("transform", &SceneObject::GetTransform)
        .Property("activeSelf", &SceneObject::IsActiveSelf)
        .Property("activeInHierarchy", &SceneObject::IsActiveInHierarchy)
        .Property("layer", &SceneObject::GetLayer, &SceneObject::SetLayer)
        .Method("SetActive", &SceneObject::SetActive)
        .Static("Find", [](std::string_view path) { return SceneObject::Find(path); });
    r.Class<Component>("Engine.Component")
        .Base<Object>()
        .Property("sceneObject", &Component::GetSceneObject)
        .Property("transform", &Component::GetTransform)
        .Property("enabled", &Component::IsEnabled, &Component::SetEnabled);
}

void RegisterTransforms(LuaRegistrar& r)
{
    using T = Transform;
    using N3 = Numbers<T, Vector3>;
    // The parent property has a getter alone, so reparenting goes through SetParent. Its parent
    // may be nil, which arrives as null, and a flag that is left out or nil counts as true:
    // t:SetParent(p) passes (p, true), while t:SetParent(nil, false) passes (null, false).
    r.Class<T>("Engine.Transform")
        .Base<Component>()
        .Property("parent", &T::GetParent)
        .Property("childCount", &T::GetChildCount)
        .Property("position", &T::GetPosition, &T::SetPosition)
        .Property("localPosition", &T::GetLocalPosition, &T::SetLocalPosition)
        .Property("eulerAngles", &T::GetEulerAngles, &T::SetEulerAngles)
        .Property("localEulerAngles", &T::GetLocalEulerAngles, &T::SetLocalEulerAngles)
        .Property("localScale", &T::GetLocalScale, &T::SetLocalScale)
        .Method("SetParent",
                [](T& t, T* parent, std::optional<bool> stays) { t.SetParent(parent, stays.value_or(true)); })
        .Method("GetChild", &T::GetChild)
        .Method("Find", [](const T& t, const std::string& path) { return t.Find(path); })
        .Method("GetSiblingIndex", &T::GetSiblingIndex)
        .Method("SetSiblingIndex", &T::SetSiblingIndex)
        .Method("GetPosition", &N3::Read<&T::GetPosition>)
        .Method("GetLocalPosition", &N3::Read<&T::GetLocalPosition>)
        .Method("GetEulerAngles", &N3::Read<&T::GetEulerAngles>)
        .Method("GetLocalEulerAngles", &N3::Read<&T::GetLocalEulerAngles>)
        .Method("GetLocalScale", &N3::Read<&T::GetLocalScale>)
        .Method("SetPosition", &N3::Write<&T::SetPosition>)
        .Method("SetLocalPosition", &N3::Write<&T::SetLocalPosition>)
        .Method("SetEulerAngles", &N3::Write<&T::SetEulerAngles>)
        .Method("SetLocalEulerAngles", &N3::Write<&T::SetLocalEulerAngles>)
        .Method("SetLocalScale", &N3::Write<&T::SetLocalScale>);

    using R = RectangleTransform;
    using N2 = Numbers<R, Vector2>;
    using R3 = Numbers<R, Vector3>;
    // anchorMin, anchorMax and pivot exist just as properties; the other five also have number
    // functions. anchoredPosition3D needs the Vector3 adapter R3, because N2 accepts accessors of
    // Vector2 alone, so its setter takes three numbers where SetAnchoredPosition takes two.
    r.Class<R>("Engine.RectangleTransform")
        .Base<Transform>()
        .Property("anchorMin", &R::GetAnchorMin, &R::SetAnchorMin)
        .Property("anchorMax", &R::GetAnchorMax, &R::SetAnchorMax)
        .Property("pivot", &R::GetPivot, &R::SetPivot)
        .Property("sizeDelta", &R::GetSizeDelta, &R::SetSizeDelta)
        .Property("anchoredPosition", &R::GetAnchoredPosition, &R::SetAnchoredPosition)
        .Property("anchoredPosition3D", &R::GetAnchoredPosition3D, &R::SetAnchoredPosition3D)
        .Property("offsetMin", &R::GetOffsetMin, &R::SetOffsetMin)
        .Property("offsetMax", &R::GetOffsetMax, &R::SetOffsetMax)
        .Method("GetAnchoredPosition", &N2::Read<&R::GetAnchoredPosition>)
        .Method("GetSizeDelta", &N2::Read<&R::GetSizeDelta>)
        .Method("GetOffsetMin", &N2::Read<&R::GetOffsetMin>)
        .Method("GetOffsetMax", &N2::Read<&R::GetOffsetMax>)
        .Method("GetAnchoredPosition3D", &R3::Read<&R::GetAnchoredPosition3D>)
        .Method("SetAnchoredPosition", &N2::Write<&R::SetAnchoredPosition>)
        .Method("SetSizeDelta", &N2::Write<&R::SetSizeDelta>)
        .Method("SetOffsetMin", &N2::Write<&R::SetOffsetMin>)
        .Method("SetOffsetMax", &N2::Write<&R::SetOffsetMax>)
        .Method("SetAnchoredPosition3D", &R3::Write<&R::SetAnchoredPosition3D>);
}

// An empty type that gives "Engine.Input" a class of its own to register under. No constructor is
// registered, and its entries are all static.
struct InputStatics
{
};

void RegisterInput(LuaRegistrar& r)
{
    // Key codes arrive from Lua as integers and are cast to KeyCode without a range check.
    // GetTouchPosition passes its index on unchanged and returns the coordinates as separate
    // numbers, through Split.
    r.Class<InputStatics>("Engine.Input")
        .StaticProperty("touchCount", &Input::GetTouchCount)
        .StaticProperty("mousePosition", &Input::GetMousePosition)
        .StaticProperty("inputString", [] { return Input::GetInputString(); })
        .Static("GetKey", [](int key) { return Input::GetKey(static_cast<KeyCode>(key)); })
        .Static("GetKeyDown", [](int key) { return Input::GetKeyDown(static_cast<KeyCode>(key)); })
        .Static("GetKeyUp", [](int key) { return Input::GetKeyUp(static_cast<KeyCode>(key)); })
        .Static("GetMouseButton", &Input::GetMouseButton)
        .Static("GetTouchPosition", [](int index) { return Split(Input::GetTouch(index).position); });
}

} // namespace

void RegisterEngineClasses(LuaRegistrar& r)
{
    RegisterValues(r);
    // Has to stay ahead of RegisterTransforms to keep bases first: Transform names Component as
    // its base, and RectangleTransform names Transform.
    RegisterObjects(r);
    RegisterTransforms(r);
    RegisterInput(r);
}

} // namespace LuaBind
