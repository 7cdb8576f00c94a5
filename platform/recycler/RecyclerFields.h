#pragma once
// Helpers for the stored fields of the adapter, its grid variant and the snapper; each
// registers its own beside its type, so that linking the type brings its fields.

#include "platform/engine/SceneObject.h"
#include "platform/engine/StoredFields.h"

#include <functional>
#include <string>
#include <vector>

namespace Recycler::Fields
{

using Engine::StoredFields;
using Words = std::vector<std::string>;

template <class C> void Field(const char* name, const char* expected, std::function<bool(C&, const Words&)> parse)
{
    StoredFields::Register(C::StaticType(), name,
                           [parse, expected](Engine::Component& c, const Words& v, std::string& error) {
                               if (parse(static_cast<C&>(c), v))
                                   return true;
                               error = expected;
                               return false;
                           });
}

inline bool OneFloat(const Words& v, float& out) { return v.size() == 1 && StoredFields::ParseFloat(v[0], out); }
inline bool OneInt(const Words& v, int& out) { return v.size() == 1 && StoredFields::ParseInt(v[0], out); }
inline bool OneBool(const Words& v, bool& out) { return v.size() == 1 && StoredFields::ParseBool(v[0], out); }

template <class C, class F> void FloatField(const char* name, F member)
{
    Field<C>(name, "expected a number", [member](C& c, const Words& v) { return OneFloat(v, member(c)); });
}
template <class C, class F> void BoolField(const char* name, F member)
{
    Field<C>(name, "expected true or false", [member](C& c, const Words& v) { return OneBool(v, member(c)); });
}

// An object of the same template, handed to `set`.
template <class C> void ObjectField(const char* name, std::function<void(C&, Engine::SceneObject&)> set)
{
    StoredFields::Register(C::StaticType(), name, [set](Engine::Component& c, const Words& v, std::string& error) {
        return StoredFields::SetReference(
            c, v,
            [set](Engine::Component& self, Engine::SceneObject& target, std::string&) {
                set(static_cast<C&>(self), target);
                return true;
            },
            error);
    });
}

} // namespace Recycler::Fields
