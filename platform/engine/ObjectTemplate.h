#pragma once
// Object templates: stored hierarchies of scene objects with their components' fields, read
// from the template text form (docs/formats.md, "Template text form"). Component types are
// found by their registered type names and fields through StoredFields; an unknown type or field
// is an error naming the file and line. Instantiate builds a live copy; nested templates
// ("template PATH") and asset references ("&PATH" values) go through the asset resolver, which
// the asset manager sets (the default reads built-in resources). Fields that name another object
// of the same template ("@PATH" values) are set once the whole instance is built.

#include "platform/engine/Asset.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

class Component;
struct CopyOrigin;
class SceneObject;
class Transform;

struct TemplateNode
{
    struct Field
    {
        std::string name;
        std::vector<std::string> value;
        int line = 0;
    };
    struct ComponentDesc
    {
        const Type* type = nullptr;
        std::vector<Field> fields;
        int line = 0;
    };

    std::string name;
    bool active = true;
    int layer = 0;
    int line = 0;
    std::vector<ComponentDesc> components;
    std::vector<TemplateNode> children;
    // Not empty: this node is an instance of that template (name, active and layer apply to it).
    std::string templatePath;
};

class ObjectTemplate : public Asset
{
    ENGINE_TYPE(ObjectTemplate, Asset, "ObjectTemplate")

public:
    using AssetResolver = std::function<Asset*(const std::string& path, const Type& type)>;

    ObjectTemplate();

    // Parses the text form: one or more root objects; false with "file:line: message".
    // `syntaxOnly` accepts component types and fields this program does not know (tools that
    // only read references); their descriptions have a null type.
    static bool ParseText(std::string_view text, const std::string& file, std::vector<TemplateNode>& roots,
                          std::string& error, bool syntaxOnly = false);
    // A template has exactly one root object. Null with `error` otherwise.
    static ObjectTemplate* FromText(std::string_view text, const std::string& file, std::string& error);
    // Template paths and asset paths ("&" values) the nodes refer to, sorted, without repeats.
    static std::vector<std::string> References(const std::vector<TemplateNode>& roots);

    const TemplateNode& GetRoot() const;
    const std::string& GetFile() const;

    // A new active hierarchy (a root of the active scene, or under `parent`); its components
    // wake once every field is set. Null (logged) when nesting runs too deep.
    SceneObject* Instantiate(Transform* parent = nullptr);
    // The component of that type on the template's root (for loads of a component type from a
    // template); made on an inactive copy the template keeps. Null if the root has none.
    Component* GetComponent(const Type& type);
    // Adds a component to the root of the template (and of its kept copy) unless it has one of
    // that type already; returns the kept copy's component if that copy exists.
    Component* AddComponent(const Type& type, std::vector<TemplateNode::Field> fields = {});
    bool HasComponent(const Type& type) const;

    // Instantiates a template asset, or copies a live scene object (or the object of a component,
    // returning the copy's matching component) with its children, under `parent` (local
    // placement kept) or as a root of the active scene. A copy is made of the same component
    // types; components that came from a template get their authored fields again, then each
    // copies its live state from the original (Component::CopyStateFrom), and the transforms take
    // the original's local placement. Object references inside the copied hierarchy point at the
    // copies; references to objects outside it stay. Null for anything else.
    static Object* InstantiateObject(Object* original, Transform* parent = nullptr);

    // Builds the roots of a scene (or a template) in the active scene.
    static void BuildRoots(const std::vector<TemplateNode>& roots, const std::string& file);

    // The words of one line of the text form (quotes and escapes read, a comment dropped; a
    // brace is a word of its own), for other formats written in it; false with `error`.
    static bool SplitLine(std::string_view line, std::vector<std::string>& words, std::string& error);

    static void SetAssetResolver(AssetResolver resolver);
    // An asset by path through the resolver; null (logged by the resolver, or here) if none.
    static Asset* ResolveAsset(const std::string& path, const Type& type);

protected:
    void DestroyNow() override;

private:
    // `templateRoot`: the node is the root of a template (or scene) text, which "@PATH"
    // references in it are relative to.
    // `owner` keeps `node` (and `file`) alive for the built objects' origins.
    static SceneObject* Build(const TemplateNode& node, const std::shared_ptr<const void>& owner, Transform* parent,
                              const std::string& file, int depth, bool deferWake, bool templateRoot = true);
    static SceneObject* CopyLive(SceneObject& original, Transform* parent);
    static SceneObject* LocateReference(SceneObject* from, const std::string& path);
    static std::shared_ptr<const CopyOrigin> CopyOriginOf(SceneObject& original);
    struct Source;
    std::shared_ptr<Source> m_Source;
    Ref<SceneObject> m_Prototype;
};

} // namespace Engine
