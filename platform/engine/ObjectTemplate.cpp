#include "platform/engine/ObjectTemplate.h"

#include "platform/engine/Component.h"
#include "platform/engine/Log.h"
#include "platform/engine/RectangleTransform.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StoredFields.h"
#include "platform/engine/Transform.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace Engine
{

ENGINE_REGISTER_TYPE(ObjectTemplate)

namespace
{

constexpr int kMaxNesting = 16;

struct Token
{
    enum Kind
    {
        Word,
        Open,
        Close,
    } kind;
    std::string text;
    bool quoted = false;
};

// One line into tokens; false with `error` for an unterminated string or a bad escape.
bool Tokenize(std::string_view line, std::vector<Token>& out, std::string& error)
{
    out.clear();
    size_t i = 0;
    while (i < line.size())
    {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r')
        {
            ++i;
        }
        else if (c == '#')
        {
            break;
        }
        else if (c == '{' || c == '}')
        {
            out.push_back({c == '{' ? Token::Open : Token::Close, std::string(1, c)});
            ++i;
        }
        else if (c == '"')
        {
            std::string text;
            ++i;
            bool closed = false;
            while (i < line.size())
            {
                char d = line[i++];
                if (d == '"')
                {
                    closed = true;
                    break;
                }
                if (d == '\\')
                {
                    if (i >= line.size())
                        break;
                    char e = line[i++];
                    if (e == 'n')
                        text += '\n';
                    else if (e == 't')
                        text += '\t';
                    else if (e == '"' || e == '\\')
                        text += e;
                    else
                    {
                        error = std::string("unknown escape \\") + e;
                        return false;
                    }
                }
                else
                {
                    text += d;
                }
            }
            if (!closed)
            {
                error = "unterminated string";
                return false;
            }
            out.push_back({Token::Word, std::move(text), true});
        }
        else
        {
            size_t start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '{' &&
                   line[i] != '}' && line[i] != '"' && line[i] != '#')
                ++i;
            out.push_back({Token::Word, std::string(line.substr(start, i - start))});
        }
    }
    if (std::any_of(out.begin(), out.end(), [](const Token& t) { return t.text.find('\0') != std::string::npos; }))
    {
        error = "NUL character";
        return false;
    }
    return true;
}

struct TemplateRegistry
{
    Ref<SceneObject> holder;
    std::map<int64_t, Ref<ObjectTemplate>> byPrototype; // prototype root instance id -> template
    ObjectTemplate::AssetResolver resolver;
};

TemplateRegistry& R()
{
    static TemplateRegistry s_Registry;
    return s_Registry;
}

SceneObject* Holder()
{
    if (!R().holder)
    {
        SceneObject* holder = SceneObject::Create("#Templates#");
        holder->SetActive(false);
        Object::MarkSurviveSceneChange(holder);
        R().holder = holder;
    }
    return R().holder.Get();
}

bool IsTransformType(const Type* t) { return t->IsA(Transform::StaticType()); }

void ApplyFields(Component& component, const TemplateNode::ComponentDesc& desc, const std::string& file)
{
    for (const auto& f : desc.fields)
    {
        const StoredFields::Setter* setter = StoredFields::Find(*desc.type, f.name);
        std::string where = file + ":" + std::to_string(f.line) + ": " + desc.type->GetName() + "." + f.name;
        StoredFields::ReferenceScope::SetLocation(where);
        std::string error;
        bool ok = false;
        try
        {
            ok = setter && (*setter)(component, f.value, error);
        }
        catch (const std::exception& e)
        {
            error = e.what();
        }
        if (!ok)
            Log::Error(where + ": " + (error.empty() ? "cannot be set" : error));
    }
}

} // namespace

bool ObjectTemplate::ParseText(std::string_view text, const std::string& file, std::vector<TemplateNode>& roots,
                               std::string& error, bool syntaxOnly)
{
    roots.clear();
    // Open blocks: objects (node pointer) or a component of the innermost object.
    std::vector<TemplateNode*> objects;
    TemplateNode::ComponentDesc* component = nullptr;
    std::vector<Token> tokens;
    int lineNumber = 0;
    size_t pos = 0;
    auto fail = [&](const std::string& message) {
        error = file + ":" + std::to_string(lineNumber) + ": " + message;
        roots.clear();
        return false;
    };
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF")
        pos = 3;
    while (pos <= text.size())
    {
        size_t end = text.find('\n', pos);
        std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        pos = end == std::string_view::npos ? text.size() + 1 : end + 1;
        ++lineNumber;
        std::string tokenError;
        if (!Tokenize(line, tokens, tokenError))
            return fail(tokenError);
        if (tokens.empty())
            continue;
        const Token& first = tokens[0];
        if (first.kind == Token::Close)
        {
            if (tokens.size() != 1)
                return fail("unexpected words after '}'");
            if (component)
                component = nullptr;
            else if (!objects.empty())
                objects.pop_back();
            else
                return fail("'}' without an open block");
            continue;
        }
        if (first.kind != Token::Word)
            return fail("unexpected '{'");
        if (component)
        {
            std::vector<std::string> value;
            for (size_t i = 1; i < tokens.size(); ++i)
            {
                if (tokens[i].kind != Token::Word)
                    return fail("unexpected '" + tokens[i].text + "' in a field value");
                value.push_back(tokens[i].text);
            }
            if (component->type && !StoredFields::Find(*component->type, first.text))
                return fail("unknown field '" + first.text + "' of " + component->type->GetName());
            component->fields.push_back({first.text, std::move(value), lineNumber});
            continue;
        }
        TemplateNode* current = objects.empty() ? nullptr : objects.back();
        if (first.text == "object" && !first.quoted)
        {
            if (tokens.size() != 3 || tokens[1].kind != Token::Word || tokens[2].kind != Token::Open)
                return fail("expected: object NAME {");
            std::vector<TemplateNode>& list = current ? current->children : roots;
            list.emplace_back();
            list.back().name = tokens[1].text;
            list.back().line = lineNumber;
            objects.push_back(&list.back());
            continue;
        }
        if (!current)
            return fail("expected an object block, found '" + first.text + "'");
        if (first.text == "template" && !first.quoted)
        {
            if (tokens.size() < 2 || tokens.size() > 3 || tokens[1].kind != Token::Word ||
                (tokens.size() == 3 && tokens[2].kind != Token::Word) || tokens[1].text.empty())
                return fail("expected: template PATH [NAME]");
            current->children.emplace_back();
            TemplateNode& n = current->children.back();
            n.templatePath = tokens[1].text;
            n.name = tokens.size() == 3 ? tokens[2].text : std::string();
            n.line = lineNumber;
            continue;
        }
        if ((first.text == "active" || first.text == "layer") && !first.quoted)
        {
            if (tokens.size() != 2 || tokens[1].kind != Token::Word)
                return fail("expected: " + first.text + " VALUE");
            if (first.text == "active" ? !StoredFields::ParseBool(tokens[1].text, current->active)
                                       : !StoredFields::ParseInt(tokens[1].text, current->layer) ||
                                             current->layer < 0 || current->layer > 31)
                return fail("invalid " + first.text + " '" + tokens[1].text + "'");
            continue;
        }
        // A component block: TYPE {   (or TYPE { } on one line)
        if (tokens.size() < 2 || tokens[1].kind != Token::Open ||
            (tokens.size() == 3 && tokens[2].kind != Token::Close) || tokens.size() > 3)
            return fail("expected a component block: " + first.text + " {");
        const Type* type = Type::Find(first.text);
        if (!type || !type->IsA(Component::StaticType()) || (!type->CanCreate() && !IsTransformType(type)))
        {
            if (!syntaxOnly)
                return fail("unknown component type '" + first.text + "'");
            type = nullptr;
        }
        current->components.push_back({type, {}, lineNumber});
        if (tokens.size() == 2)
            component = &current->components.back();
    }
    if (component || !objects.empty())
    {
        error = file + ": unexpected end of file inside a block opened at line " +
                std::to_string(component ? component->line : objects.back()->line);
        roots.clear();
        return false;
    }
    return true;
}

ObjectTemplate* ObjectTemplate::FromText(std::string_view text, const std::string& file, std::string& error)
{
    std::vector<TemplateNode> roots;
    if (!ParseText(text, file, roots, error))
        return nullptr;
    if (roots.size() != 1)
    {
        error = file + ": a template holds exactly one root object (found " + std::to_string(roots.size()) + ")";
        return nullptr;
    }
    auto* t = Object::Create<ObjectTemplate>();
    t->m_Root = std::move(roots[0]);
    t->m_File = file;
    return t;
}

std::vector<std::string> ObjectTemplate::References(const std::vector<TemplateNode>& roots)
{
    std::set<std::string> out;
    std::function<void(const TemplateNode&)> visit = [&](const TemplateNode& n) {
        if (!n.templatePath.empty())
            out.insert(n.templatePath);
        for (auto& c : n.components)
            for (auto& f : c.fields)
                for (auto& word : f.value)
                    if (word.size() > 1 && word[0] == '&')
                        out.insert(word.substr(1));
        for (auto& child : n.children)
            visit(child);
    };
    for (auto& r : roots)
        visit(r);
    return {out.begin(), out.end()};
}

SceneObject* ObjectTemplate::Build(const TemplateNode& node, Transform* parent, const std::string& file, int depth,
                                   bool deferWake, bool templateRoot)
{
    if (depth > kMaxNesting)
    {
        Log::Error(file + ":" + std::to_string(node.line) + ": templates nested too deep (a template contains itself?)");
        return nullptr;
    }
    if (!node.templatePath.empty())
    {
        auto* nested = static_cast<ObjectTemplate*>(ResolveAsset(node.templatePath, ObjectTemplate::StaticType()));
        if (!nested)
        {
            Log::Error(file + ":" + std::to_string(node.line) + ": cannot find the template " + node.templatePath);
            return nullptr;
        }
        Ref<ObjectTemplate> keep(nested);
        SceneObject* go = Build(nested->m_Root, parent, nested->m_File, depth + 1, deferWake);
        if (go && !node.name.empty())
            go->SetName(node.name);
        return go;
    }
    const Type* transformType = &Transform::StaticType();
    for (auto& c : node.components)
        if (c.type && c.type->IsA(RectangleTransform::StaticType()))
            transformType = c.type;
    SceneObject* go = SceneObject::Create(node.name, *transformType, parent);
    Ref<SceneObject> self(go);
    go->SetActive(deferWake ? false : node.active);
    go->SetLayer(node.layer);
    // References to objects of this template ("@PATH" fields) are set once all of them exist,
    // before the instance wakes.
    std::optional<StoredFields::ReferenceScope> references;
    if (templateRoot)
        references.emplace(go);
    for (auto& c : node.components)
    {
        if (!c.type)
            continue;
        Component* component = IsTransformType(c.type) ? go->GetTransform() : go->AddComponent(*c.type);
        if (component)
            ApplyFields(*component, c, file);
        if (!self)
            return nullptr;
    }
    for (auto& child : node.children)
        Build(child, go->GetTransform(), file, depth, false, false);
    if (references && self)
        references->Resolve();
    if (deferWake && self)
        go->SetActive(node.active);
    return self.Get();
}

SceneObject* ObjectTemplate::Instantiate(Transform* parent) { return Build(m_Root, parent, m_File, 0, true); }

void ObjectTemplate::BuildRoots(const std::vector<TemplateNode>& roots, const std::string& file)
{
    for (auto& r : roots)
        Build(r, nullptr, file, 0, true);
}

bool ObjectTemplate::HasComponent(const Type& type) const
{
    return std::any_of(m_Root.components.begin(), m_Root.components.end(),
                       [&](const TemplateNode::ComponentDesc& c) { return c.type && c.type->IsA(type); });
}

Component* ObjectTemplate::GetComponent(const Type& type)
{
    if (!m_Prototype)
    {
        SceneObject* proto = Build(m_Root, Holder()->GetTransform(), m_File, 0, false);
        if (!proto)
            return nullptr;
        m_Prototype = proto;
        R().byPrototype[proto->GetInstanceId()] = this;
    }
    return m_Prototype->GetComponent(type);
}

Component* ObjectTemplate::AddComponent(const Type& type, std::vector<TemplateNode::Field> fields)
{
    if (!HasComponent(type))
    {
        m_Root.components.push_back({&type, std::move(fields), 0});
        if (SceneObject* proto = m_Prototype.Get())
        {
            Component* c = proto->AddComponent(type);
            if (c)
            {
                StoredFields::ReferenceScope references(proto);
                ApplyFields(*c, m_Root.components.back(), m_File);
                references.Resolve();
            }
        }
    }
    // The kept copy is made only when a component is asked for (building it loads nested
    // templates).
    return m_Prototype ? m_Prototype->GetComponent(type) : nullptr;
}

Object* ObjectTemplate::InstantiateObject(Object* original, Transform* parent)
{
    if (!original)
        return nullptr;
    if (original->GetType().IsA(ObjectTemplate::StaticType()))
        return static_cast<ObjectTemplate*>(original)->Instantiate(parent);
    SceneObject* object = nullptr;
    int componentIndex = -1;
    if (original->GetType().IsA(Component::StaticType()))
    {
        auto* c = static_cast<Component*>(original);
        object = c->GetSceneObject();
        if (!object)
            return nullptr;
        auto& list = object->GetComponents();
        componentIndex = int(std::find(list.begin(), list.end(), c) - list.begin());
    }
    else if (original->GetType().IsA(SceneObject::StaticType()))
    {
        object = static_cast<SceneObject*>(original);
    }
    else
    {
        return nullptr;
    }
    // The path of child indices from the kept copy's root down to the object.
    std::vector<int> path;
    Transform* holder = R().holder ? R().holder->GetTransform() : nullptr;
    Transform* t = object->GetTransform();
    while (t && t->GetParent() && t->GetParent() != holder)
    {
        path.push_back(t->GetSiblingIndex());
        t = t->GetParent();
    }
    if (!t || !holder || t->GetParent() != holder)
        return nullptr;
    auto it = R().byPrototype.find(t->GetSceneObject()->GetInstanceId());
    if (it == R().byPrototype.end() || !it->second)
        return nullptr;
    SceneObject* instance = it->second->Instantiate(parent);
    if (!instance)
        return nullptr;
    Transform* walk = instance->GetTransform();
    for (auto p = path.rbegin(); p != path.rend(); ++p)
    {
        if (*p >= walk->GetChildCount())
            return nullptr;
        walk = walk->GetChild(*p);
    }
    SceneObject* target = walk->GetSceneObject();
    if (componentIndex < 0)
        return target;
    auto& list = target->GetComponents();
    return componentIndex < int(list.size()) ? list[componentIndex] : nullptr;
}

void ObjectTemplate::SetAssetResolver(AssetResolver resolver) { R().resolver = std::move(resolver); }

Asset* ObjectTemplate::ResolveAsset(const std::string& path, const Type& type)
{
    if (R().resolver)
        return R().resolver(path, type);
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    std::string name = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
    return Resources::Load(name, type);
}

void ObjectTemplate::DestroyNow()
{
    if (SceneObject* proto = m_Prototype.Get())
    {
        R().byPrototype.erase(proto->GetInstanceId());
        Object::DestroyImmediate(proto);
    }
}

} // namespace Engine
