#pragma once
// The registry of component fields that object templates and scenes store (docs/formats.md,
// "Template text form"). A field is a name on a component type with a setter that takes the
// stored value as its words ("localPosition 0 1 0" gives {"0", "1", "0"}). Fields are found on
// the type and its bases. The engine registers the transform fields; other libraries register
// their components' fields at start-up.
//
// Two kinds of value name something else: "&PATH" an asset, resolved through the template asset
// resolver (ParseAsset), and "@PATH" another object of the same template, set only once the
// whole instance exists (SetReference), since the object may come later in the text.

#include "platform/engine/Type.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

class Asset;
class Component;
class SceneObject;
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

    // One word "&PATH": the asset of `type` at PATH (ObjectTemplate::ResolveAsset). False with
    // `error` for another form, or when no asset of that type is found.
    static bool ParseAsset(const std::vector<std::string>& value, const Type& type, Asset*& out, std::string& error);

    // Sets a field that names an object of the same template: "@" the template's root object,
    // "@A/B" a path of child names below it (the first child of a name wins), "@." the object
    // that holds the field. `set` runs once the whole instance is built, with the object named;
    // its failures are logged under the field's file and line. False with `error` at once for a
    // word of another form, or when no template is being built.
    using ReferenceSetter = std::function<bool(Component& self, SceneObject& target, std::string& error)>;
    static bool SetReference(Component& component, const std::vector<std::string>& value, ReferenceSetter set,
                             std::string& error);

    // Opened by the template builder around each template root it builds: references met
    // meanwhile are queued here (the innermost scope), relative to `root`, and set by Resolve.
    class ReferenceScope
    {
    public:
        explicit ReferenceScope(SceneObject* root);
        // Targets are looked up by `find` instead (copies of live objects resolve a path in the
        // original and take the copy of what it names); null from it means "no such object".
        using Finder = std::function<SceneObject*(Component& self, const std::string& path)>;
        ReferenceScope(SceneObject* root, Finder find);
        ~ReferenceScope();
        ReferenceScope(const ReferenceScope&) = delete;
        ReferenceScope& operator=(const ReferenceScope&) = delete;

        // Where the field being set is written ("file:line: Type.field"), for later messages.
        static void SetLocation(std::string where);
        // Sets the queued references in the order met; each failure is logged at error level.
        void Resolve();
    };
};

} // namespace Engine
