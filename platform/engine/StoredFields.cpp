/*
 * Keeps a table from component type and field name to a setter that turns stored words into a call
 * on the component. Find looks a setter up through the type's bases, and the Parse functions give
 * setters strict conversions that reject leftover text. References to other objects take a second
 * path: SetReference queues them on the innermost open ReferenceScope, and Resolve later finds
 * each target and runs its setter. The scopes form one process-wide stack, so they must close in
 * the reverse order of opening, and Resolve must run while its own scope is innermost.
 */
#include "platform/engine/StoredFields.h"

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Log.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/RectangleTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"

#include <charconv>
#include <cmath>
#include <map>

namespace Engine
{

namespace
{

using Table = std::map<std::pair<const Type*, std::string>, StoredFields::Setter, std::less<>>;

// V is deduced apart from T, so setters taking the vector by value or by const reference both fit.
// The cast inside is unchecked: the component passed in must really be a T, which holds when the
// setter was found through that component's own type.
template <class T, class V> StoredFields::Setter Vector3Field(void (T::*set)(V))
{
    return [set](Component& c, const std::vector<std::string>& value, std::string& error) {
        Vector3 v;
        if (!StoredFields::ParseVector3(value, v))
        {
            error = "expected three numbers";
            return false;
        }
        (static_cast<T&>(c).*set)(v);
        return true;
    };
}

template <class T> StoredFields::Setter Vector2Field(void (T::*set)(Vector2))
{
    return [set](Component& c, const std::vector<std::string>& value, std::string& error) {
        Vector2 v;
        if (!StoredFields::ParseVector2(value, v))
        {
            error = "expected two numbers";
            return false;
        }
        (static_cast<T&>(c).*set)(v);
        return true;
    };
}

Table MakeBuiltIns()
{
    Table t;
    t[{&Transform::StaticType(), "localPosition"}] = Vector3Field(&Transform::SetLocalPosition);
    t[{&Transform::StaticType(), "localEulerAngles"}] = Vector3Field(&Transform::SetLocalEulerAngles);
    t[{&Transform::StaticType(), "localScale"}] = Vector3Field(&Transform::SetLocalScale);
    const Type* rect = &RectangleTransform::StaticType();
    t[{rect, "anchorMin"}] = Vector2Field(&RectangleTransform::SetAnchorMin);
    t[{rect, "anchorMax"}] = Vector2Field(&RectangleTransform::SetAnchorMax);
    t[{rect, "pivot"}] = Vector2Field(&RectangleTransform::SetPivot);
    t[{rect, "sizeDelta"}] = Vector2Field(&RectangleTransform::SetSizeDelta);
    t[{rect, "anchoredPosition"}] = Vector2Field(&RectangleTransform::SetAnchoredPosition);
    // Registered on the base type, so Find reaches it for component types that register no
    // "enabled" of their own.
    t[{&Component::StaticType(), "enabled"}] = [](Component& c, const std::vector<std::string>& value,
                                                  std::string& error) {
        bool b;
        if (value.size() != 1 || !StoredFields::ParseBool(value[0], b))
        {
            error = "expected true or false";
            return false;
        }
        c.SetEnabled(b);
        return true;
    };
    return t;
}

Table& Fields()
{
    // Built on first use, so a Register call from another file's static initialiser, as the trail
    // renderer makes, already finds a constructed table with the built-ins in it.
    static Table s_Table = MakeBuiltIns();
    return s_Table;
}

// One reference waiting for Resolve. The component is held by Ref so that its destruction in the
// meantime can be noticed, and `where` is a copy because the shared location moves on with later
// fields.
struct PendingReference
{
    Ref<Component> component;
    std::string path;
    StoredFields::ReferenceSetter set;
    std::string where;
};

// One open scope. An empty `find` means that paths are resolved from `root` by child names.
struct ReferenceFrame
{
    Ref<SceneObject> root;
    std::vector<PendingReference> pending;
    StoredFields::ReferenceScope::Finder find;
};

// `where` belongs to the whole stack, not to a frame: a nested scope that sets a location leaves
// it changed for the outer one.
struct ReferenceState
{
    std::vector<ReferenceFrame> frames;
    std::string where;
};

ReferenceState& RefState()
{
    static ReferenceState s_State;
    return s_State;
}

} // namespace

void StoredFields::Register(const Type& type, std::string field, Setter setter)
{
    // Assignment through the key means that registering the same type and field again replaces the
    // earlier setter.
    Fields()[{&type, std::move(field)}] = std::move(setter);
}

const StoredFields::Setter* StoredFields::Find(const Type& type, std::string_view field)
{
    Table& t = Fields();
    // Starts at the type itself and climbs, so a field registered on a derived type hides one of
    // the same name on a base. The pointer returned leads into a map node and stays valid when
    // further fields are registered.
    for (const Type* ty = &type; ty; ty = ty->GetBase())
    {
        auto it = t.find(std::pair<const Type*, std::string>(ty, std::string(field)));
        if (it != t.end())
            return &it->second;
    }
    return nullptr;
}

bool StoredFields::ParseFloat(const std::string& word, float& out)
{
    const char* end = word.data() + word.size();
    auto [p, ec] = std::from_chars(word.data(), end, out);
    // The whole word must be used up: "1.5x" stops at the x and fails. from_chars accepts "inf"
    // and "nan", so isfinite has to turn them away. `out` may already be written when this returns
    // false.
    return ec == std::errc() && p == end && std::isfinite(out);
}

bool StoredFields::ParseInt(const std::string& word, int& out)
{
    const char* end = word.data() + word.size();
    auto [p, ec] = std::from_chars(word.data(), end, out);
    // "12.5" fails because parsing stops at the point, and a number too large for int fails
    // through ec.
    return ec == std::errc() && p == end;
}

bool StoredFields::ParseBool(const std::string& word, bool& out)
{
    if (word == "true")
        out = true;
    else if (word == "false")
        out = false;
    else
        return false;
    return true;
}

bool StoredFields::ParseVector2(const std::vector<std::string>& value, Vector2& out)
{
    // Components are written as they parse, so "1 x" changes out.x and then fails; use `out` only
    // after true.
    return value.size() == 2 && ParseFloat(value[0], out.x) && ParseFloat(value[1], out.y);
}

bool StoredFields::ParseVector3(const std::vector<std::string>& value, Vector3& out)
{
    return value.size() == 3 && ParseFloat(value[0], out.x) && ParseFloat(value[1], out.y) &&
           ParseFloat(value[2], out.z);
}

bool StoredFields::ParseColor(const std::vector<std::string>& value, Color& out)
{
    if (value.size() != 3 && value.size() != 4)
        return false;
    // Alpha starts at 1, so three words give an opaque colour. Parsing into this array leaves
    // `out` untouched on failure.
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < value.size(); ++i)
        if (!ParseFloat(value[i], c[i]))
            return false;
    out = Color(c[0], c[1], c[2], c[3]);
    return true;
}

bool StoredFields::ParseString(const std::vector<std::string>& value, std::string& out)
{
    if (value.size() != 1)
        return false;
    out = value[0];
    return true;
}

bool StoredFields::ParseAsset(const std::vector<std::string>& value, const Type& type, Asset*& out, std::string& error)
{
    // Cleared first, so a failed call leaves null and not the caller's old pointer. A bare "&" is
    // refused below by the length check.
    out = nullptr;
    if (value.size() != 1 || value[0].size() < 2 || value[0][0] != '&')
    {
        error = "expected an asset reference &PATH";
        return false;
    }
    std::string path = value[0].substr(1);
    Asset* asset = ObjectTemplate::ResolveAsset(path, type);
    // A resolver may hand back something else under that path; it must not be taken for `type`.
    if (!asset || !asset->GetType().IsA(type))
    {
        error = "cannot find the " + type.GetName() + " " + path;
        return false;
    }
    out = asset;
    return true;
}

bool StoredFields::SetReference(Component& component, const std::vector<std::string>& value, ReferenceSetter set,
                                std::string& error)
{
    if (value.size() != 1 || value[0].empty() || value[0][0] != '@')
    {
        error = "expected a reference to an object of this template: @, @PATH or @.";
        return false;
    }
    ReferenceState& s = RefState();
    if (s.frames.empty())
    {
        error = "a reference to a template object is set only while a template is built";
        return false;
    }
    // The marker is cut off here: "@" queues an empty path, "@." queues "." and "@A/B" queues
    // "A/B". Nothing is looked up yet, so true means only that the form was right and a scope was
    // open.
    s.frames.back().pending.push_back({&component, value[0].substr(1), std::move(set), s.where});
    return true;
}

StoredFields::ReferenceScope::ReferenceScope(SceneObject* root) { RefState().frames.push_back({root, {}, {}}); }

StoredFields::ReferenceScope::ReferenceScope(SceneObject* root, Finder find)
{
    RefState().frames.push_back({root, {}, std::move(find)});
}

// References still queued are dropped with the frame, so the builder has to call Resolve before
// the scope ends.
StoredFields::ReferenceScope::~ReferenceScope() { RefState().frames.pop_back(); }

void StoredFields::ReferenceScope::SetLocation(std::string where) { RefState().where = std::move(where); }

void StoredFields::ReferenceScope::Resolve()
{
    // Taken out first: a setter may build objects of its own (and open scopes).
    std::vector<PendingReference> pending = std::move(RefState().frames.back().pending);
    RefState().frames.back().pending.clear();
    // Root and finder are copied to locals because a setter that opens a scope can make the frame
    // vector reallocate, which would invalidate a reference into it.
    Ref<SceneObject> root = RefState().frames.back().root;
    Finder find = RefState().frames.back().find;
    for (PendingReference& p : pending)
    {
        Component* self = p.component.Get();
        if (!self || (!root && !find))
            continue; // destroyed while the instance was built: nothing left to set
        SceneObject* target = nullptr;
        // A finder takes over every form of path, including "." and the empty one; the branches
        // below serve only scopes without one.
        if (find)
            target = find(*self, p.path);
        else if (p.path == ".")
            target = self->GetSceneObject();
        else if (p.path.empty())
            target = root.Get();
        else if (Transform* t = root->GetTransform()->Find(p.path))
            target = t->GetSceneObject();
        std::string error;
        bool ok = false;
        if (!target)
        {
            error = "no object @" + p.path + " in the template";
        }
        else
        {
            // An exception counts as a failure of this one reference: `ok` stays false, its text
            // is logged, and the loop goes on to the rest.
            try
            {
                ok = p.set(*self, *target, error);
            }
            catch (const std::exception& e)
            {
                error = e.what();
            }
        }
        if (!ok)
            Log::Error(p.where + ": " + (error.empty() ? "cannot be set" : error));
    }
}

} // namespace Engine
