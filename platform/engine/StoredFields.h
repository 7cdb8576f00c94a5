#pragma once
// The registry of component fields that object templates and scenes store (docs/formats.md,
// "Template text form"). A field is a name on a component type with a setter that takes the
// stored value as its words ("localPosition 0 1 0" gives {"0", "1", "0"}). Fields are found on
// the type and its bases. The engine registers the transform fields; other libraries register
// their components' fields at start-up.

#include "platform/engine/Type.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

class Component;
struct Vector2;
struct Vector3;
struct Color;

class StoredFields
{
public:
    // Applies the value; false with `error` (what was wrong with it) when it does not fit.
    using Setter = std::function<bool(Component& component, const std::vector<std::string>& value, std::string& error)>;

    static void Register(const Type& type, std::string field, Setter setter);
    static const Setter* Find(const Type& type, std::string_view field);

    // Value parsers for setters: false when the words are not exactly that value.
    static bool ParseFloat(const std::string& word, float& out);
    static bool ParseInt(const std::string& word, int& out);
    static bool ParseBool(const std::string& word, bool& out);
    static bool ParseVector2(const std::vector<std::string>& value, Vector2& out);
    static bool ParseVector3(const std::vector<std::string>& value, Vector3& out);
    // r g b [a], each 0..1.
    static bool ParseColor(const std::vector<std::string>& value, Color& out);
    // One word: the value itself.
    static bool ParseString(const std::vector<std::string>& value, std::string& out);
};

} // namespace Engine
