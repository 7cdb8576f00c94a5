// Stored fields of the adapter, its grid variant and the snapper (docs/formats.md).

#include "platform/engine/SceneObject.h"
#include "platform/engine/StoredFields.h"
#include "platform/recycler/GridAdapter.h"
#include "platform/recycler/ListAdapter.h"
#include "platform/recycler/Snapper.h"

#include <functional>
#include <string>
#include <vector>

namespace Recycler
{
namespace
{

using Engine::StoredFields;
using Words = std::vector<std::string>;

// Adapts a typed parser to the untyped registry. The cast to C is unchecked, so a parser has to be
// registered under the type whose members it touches. `expected` is captured as a pointer, not as
// a copy of its text, so pass a string literal or something else that lives as long as the
// registration.
template <class C> void Field(const char* name, const char* expected, std::function<bool(C&, const Words&)> parse)
{
    StoredFields::Register(C::StaticType(), name, [parse, expected](Engine::Component& c, const Words& v, std::string& error) {
        if (parse(static_cast<C&>(c), v))
            return true;
        error = expected;
        return false;
    });
}

// The size test comes first, so v[0] is not read from an empty list, and extra words are refused
// instead of ignored.
bool OneFloat(const Words& v, float& out) { return v.size() == 1 && StoredFields::ParseFloat(v[0], out); }
bool OneInt(const Words& v, int& out) { return v.size() == 1 && StoredFields::ParseInt(v[0], out); }
bool OneBool(const Words& v, bool& out) { return v.size() == 1 && StoredFields::ParseBool(v[0], out); }

// `member` is an accessor that returns a reference, not a pointer to member, so the parser can
// write straight into values nested inside GetParams().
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
    // Registers directly instead of through Field, because SetReference resolves the object and is
    // handed the error string itself. `set` is captured by value in both lambdas, so the inner one
    // does not depend on the outer one's copy.
    StoredFields::Register(C::StaticType(), name, [set](Engine::Component& c, const Words& v, std::string& error) {
        return StoredFields::SetReference(
            c, v,
            [set](Engine::Component& self, Engine::SceneObject& target, std::string&) {
                set(static_cast<C&>(self), target);
                // The setters return nothing, so once an object has been found the assignment
                // counts as a success.
                return true;
            },
            error);
    });
}

// The lambda runs during static initialisation of this file; the bool exists only to give it
// something to initialise.
const bool s_Fields = [] {
    using L = ListAdapter;
    Field<L>("orientation", "expected Horizontal or Vertical", [](L& a, const Words& v) {
        // Matching is exact and case-sensitive: "vertical" is refused, and the orientation keeps
        // its earlier value.
        if (v.size() != 1 || (v[0] != "Horizontal" && v[0] != "Vertical"))
            return false;
        a.GetParams().orientation = v[0] == "Horizontal" ? L::Orientation::Horizontal : L::Orientation::Vertical;
        return true;
    });
    Field<L>("padding", "expected four integers: left right top bottom", [](L& a, const Words& v) {
        // Parsed into a local first, so that input such as "1 2 x 4", which fails at the third
        // word, leaves the old padding whole.
        L::Padding p;
        if (v.size() != 4 || !StoredFields::ParseInt(v[0], p.left) || !StoredFields::ParseInt(v[1], p.right) ||
            !StoredFields::ParseInt(v[2], p.top) || !StoredFields::ParseInt(v[3], p.bottom))
            return false;
        a.GetParams().padding = p;
        return true;
    });
    FloatField<L>("spacing", [](L& a) -> float& { return a.GetParams().spacing; });
    FloatField<L>("defaultItemSize", [](L& a) -> float& { return a.GetParams().defaultItemSize; });
    FloatField<L>("elasticity", [](L& a) -> float& { return a.GetParams().elasticity; });
    FloatField<L>("decelerationRate", [](L& a) -> float& { return a.GetParams().decelerationRate; });
    FloatField<L>("scrollSensitivity", [](L& a) -> float& { return a.GetParams().scrollSensitivity; });
    BoolField<L>("dragEnabled", [](L& a) -> bool& { return a.GetParams().dragEnabled; });
    BoolField<L>("loopItems", [](L& a) -> bool& { return a.GetParams().loopItems; });
    BoolField<L>("inertia", [](L& a) -> bool& { return a.GetParams().inertia; });
    // The viewport and content keep the object's rectangle, while itemTemplate below keeps the
    // object itself.
    ObjectField<L>("viewport", [](L& a, Engine::SceneObject& o) { a.GetParams().viewport = o.GetRectangleTransform(); });
    ObjectField<L>("content", [](L& a, Engine::SceneObject& o) { a.GetParams().content = o.GetRectangleTransform(); });
    ObjectField<L>("itemTemplate", [](L& a, Engine::SceneObject& o) { a.GetParams().itemTemplate = &o; });

    using G = GridAdapter;
    ObjectField<G>("cellTemplate", [](G& g, Engine::SceneObject& o) { g.GetGridParams().cellTemplate = &o; });
    // The only single-integer field here, so it uses Field and OneInt directly instead of a helper
    // of its own.
    Field<G>("cellsPerRow", "expected an integer", [](G& g, const Words& v) {
        return OneInt(v, g.GetGridParams().cellsPerRow);
    });
    FloatField<G>("cellSize", [](G& g) -> float& { return g.GetGridParams().cellSize; });
    FloatField<G>("cellSpacing", [](G& g) -> float& { return g.GetGridParams().cellSpacing; });

    FloatField<Snapper>("snapDuration", [](Snapper& s) -> float& { return s.snapDuration; });
    FloatField<Snapper>("minSpeedToSnap", [](Snapper& s) -> float& { return s.minSpeedToSnap; });
    FloatField<Snapper>("viewportPivot", [](Snapper& s) -> float& { return s.viewportPivot; });
    FloatField<Snapper>("itemPivot", [](Snapper& s) -> float& { return s.itemPivot; });
    return true;
}();

} // namespace
} // namespace Recycler
