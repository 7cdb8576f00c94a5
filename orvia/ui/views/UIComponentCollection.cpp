/*
 * Holds a template's list of component references and fills it from stored text. The parser
 * registered at start-up turns each word into a path and an optional type, then leaves finding the
 * object to StoredFields::SetReference, whose callback writes the component into its slot. Get and
 * Find read the finished list.
 */
#include "orvia/ui/views/UIComponentCollection.h"

#include "platform/engine/StoredFields.h"
#include "platform/engine/Transform.h"

#include <stdexcept>
#include <string>

namespace Orvia
{

ENGINE_REGISTER_TYPE(UIComponentCollection)

namespace
{
// The variable exists for its initializer, which registers the parser during static
// initialization.
[[maybe_unused]] const bool s_Fields = [] {
    Engine::StoredFields::Register(
        UIComponentCollection::StaticType(), "components",
        [](Engine::Component& c, const std::vector<std::string>& value, std::string& error) {
            auto& self = static_cast<UIComponentCollection&>(c);
            // All slots are made first, so a "-" word just leaves its slot null and later entries
            // keep their index.
            self.components.assign(value.size(), {});
            for (size_t i = 0; i < value.size(); ++i)
            {
                const std::string word = value[i];
                if (word == "-")
                    continue;
                std::string path = word;
                std::string typeName;
                // The first colon splits the word: "@Buttons/OK:Button" gives path "@Buttons/OK"
                // and type "Button". Without a colon the type stays empty and the callback chooses
                // the component.
                if (size_t colon = word.find(':'); colon != std::string::npos)
                {
                    path = word.substr(0, colon);
                    typeName = word.substr(colon + 1);
                }
                const Engine::Type* type = nullptr;
                if (!typeName.empty())
                {
                    type = Engine::Type::Find(typeName);
                    if (!type || !type->IsA(Engine::Component::StaticType()))
                    {
                        error = "entry " + std::to_string(i) + ": no component type " + typeName;
                        return false;
                    }
                }
                // Index and type are captured by value, so the callback does not depend on this
                // loop's variables. It writes to the holder it is given.
                auto set = [i, type](Engine::Component& holder, Engine::SceneObject& target, std::string& err) {
                    auto& collection = static_cast<UIComponentCollection&>(holder);
                    Engine::Component* found = nullptr;
                    // A named type is looked up directly. Otherwise the first component wins that
                    // is neither a transform nor this collection, which matters when an entry
                    // points at the collection's own object.
                    if (type)
                        found = target.GetComponent(*type);
                    else
                        for (Engine::Component* candidate : target.GetComponents())
                            if (!candidate->GetType().IsA(Engine::Transform::StaticType()) && candidate != &holder)
                            {
                                found = candidate;
                                break;
                            }
                    if (!found)
                    {
                        err = "entry " + std::to_string(i) + ": " + target.GetName() + " has no such component";
                        return false;
                    }
                    if (i < collection.components.size())
                        collection.components[i] = found;
                    return true;
                };
                // The first entry that fails ends the parse, and its error is the one reported.
                if (!Engine::StoredFields::SetReference(c, {path}, set, error))
                    return false;
            }
            return true;
        });
    return true;
}();
} // namespace

Engine::Component* UIComponentCollection::Get(int index) const
{
    // Negative values are rejected before the cast to size_t, which would turn them into huge
    // indices.
    if (index < 0 || index >= Count())
        throw std::out_of_range("UIComponentCollection index " + std::to_string(index) + " out of range (count " +
                                std::to_string(Count()) + ")");
    return components[size_t(index)].Get();
}

Engine::Component* UIComponentCollection::Find(std::string_view name) const
{
    // Empty and destroyed entries read as null and are skipped before their name is asked for.
    for (const auto& entry : components)
        if (Engine::Component* c = entry.Get(); c && c->GetName() == name)
            return c;
    return nullptr;
}

} // namespace Orvia
