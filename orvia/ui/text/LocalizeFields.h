#pragma once
// Stored fields that several localize and language-pack components share: a reference to a
// component authored on another template ("m_Font &UI/Fonts/Title.tmpl" loads that template and
// takes its Orvia.UIFont), and plain text fields.

#include "orvia/assets/Assets.h"

#include "platform/engine/Component.h"
#include "platform/engine/StoredFields.h"

#include <string>
#include <vector>

namespace Orvia
{

class LocalizeFields
{
public:
    // "&PATH" or "PATH"; the leading '&' lets the packer see the dependency.
    static std::string PathOf(const std::string& word);

    // A field holding one component of type C loaded from a template path; a path that gives no
    // such component is an error and the field stays empty.
    template <class D, class C> static void RegisterComponentReference(const char* field, void (D::*set)(C*))
    {
        Engine::StoredFields::Register(
            D::StaticType(), field,
            [set](Engine::Component& c, const std::vector<std::string>& value, std::string& error) {
                if (value.size() != 1)
                {
                    error = "expected one reference &PATH";
                    return false;
                }
                C* found = Assets::LoadAsset<C>(PathOf(value[0]));
                if (!found)
                {
                    error = PathOf(value[0]) + " holds no " + C::StaticType().GetName();
                    return false;
                }
                (static_cast<D&>(c).*set)(found);
                return true;
            });
    }

    // A field of one word (or "" for empty).
    template <class D> static void RegisterText(const char* field, void (D::*set)(std::string))
    {
        Engine::StoredFields::Register(
            D::StaticType(), field,
            [set](Engine::Component& c, const std::vector<std::string>& value, std::string& error) {
                std::string s;
                if (!value.empty() && !Engine::StoredFields::ParseString(value, s))
                {
                    error = "expected one word (quote a text with spaces)";
                    return false;
                }
                (static_cast<D&>(c).*set)(std::move(s));
                return true;
            });
    }
};

} // namespace Orvia
