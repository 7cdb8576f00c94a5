/*
 * Binds stored field names to component setters. Value, Enum and Asset each register a callback
 * for type D that parses the words of the field and, only when that succeeds, calls the setter on
 * the component. A refused value therefore leaves the component as it was and returns false with
 * the error text filled in. The callbacks keep what they need by copy, so nothing passed at
 * registration has to stay alive.
 */
#pragma once
// Stored fields of the text meshes and sprite renderers: plain values, enums by name and assets
// by "&PATH". A value that does not fit is refused with what was expected.

#include "platform/engine/Asset.h"
#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/StoredFields.h"
#include "platform/engine/Vector2.h"

#include <string>
#include <utility>
#include <vector>

namespace Orvia
{

class TextFields
{
public:
    using Words = std::vector<std::string>;

    // V may be a value or a const reference; the decayed type T selects the Parse overload. A
    // setter for a type without an overload, such as double, does not compile, because the
    // non-const reference parameter allows no conversion.
    template <class D, class V> static void Value(const char* field, void (D::*set)(V))
    {
        using T = std::decay_t<V>;
        Engine::StoredFields::Register(D::StaticType(), field,
                                       [set](Engine::Component& c, const Words& value, std::string& error) {
                                           // Value-initialized, because Parse may succeed without
                                           // writing it: an empty text field yields "".
                                           T v{};
                                           if (!Parse(value, v, error))
                                               return false;
                                           (static_cast<D&>(c).*set)(std::move(v));
                                           return true;
                                       });
    }

    // One word of `names`, giving its index.
    template <class D, class E> static void Enum(const char* field, void (D::*set)(E), std::vector<std::string> names)
    {
        // The list of names is copied into the callback, which outlives this call.
        Engine::StoredFields::Register(D::StaticType(), field,
                                       [set, names](Engine::Component& c, const Words& value, std::string& error) {
                                           // The size test sits in the loop condition, so a field
                                           // with no word or with several skips the search and
                                           // ends in the error below. The match is exact,
                                           // including case, and the index found is cast to E, so
                                           // names must follow the enum's values from 0 without
                                           // gaps.
                                           for (size_t i = 0; value.size() == 1 && i < names.size(); ++i)
                                               if (names[i] == value[0])
                                               {
                                                   (static_cast<D&>(c).*set)(E(i));
                                                   return true;
                                               }
                                           error = "expected one of:";
                                           for (const std::string& n : names)
                                               error += " " + n;
                                           return false;
                                       });
    }

    template <class D, class A> static void Asset(const char* field, void (D::*set)(A*))
    {
        Engine::StoredFields::Register(D::StaticType(), field,
                                       [set](Engine::Component& c, const Words& value, std::string& error) {
                                           Engine::Asset* asset = nullptr;
                                           // ParseAsset fills in the error itself. It is given A's
                                           // type, which the cast to A below relies on.
                                           if (!Engine::StoredFields::ParseAsset(value, A::StaticType(), asset, error))
                                               return false;
                                           (static_cast<D&>(c).*set)(static_cast<A*>(asset));
                                           return true;
                                       });
    }

    static const std::vector<std::string>& AlignmentNames();

private:
    static bool Parse(const Words& value, bool& out, std::string& error);
    static bool Parse(const Words& value, int& out, std::string& error);
    static bool Parse(const Words& value, float& out, std::string& error);
    static bool Parse(const Words& value, std::string& out, std::string& error);
    static bool Parse(const Words& value, Engine::Color& out, std::string& error);
    static bool Parse(const Words& value, Engine::Vector2& out, std::string& error);
};

} // namespace Orvia
