/*
 * Turns a line-based text format with braces into trees of TemplateNode, builds scene objects from
 * those trees, and copies live scene objects. Text passes through Tokenize and ParseText; Build
 * then creates the objects, applies the stored fields, resolves references between objects and
 * wakes the root last. Each built object shares ownership of the tree it came from, so CopyLive
 * can apply the same fields again before it copies the live state over them. Script code may run
 * during these steps and destroy objects, so handles are checked again along the way.
 */
#include "platform/engine/ObjectTemplate.h"

#include "platform/base/Escapes.h"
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
#include <unordered_map>

namespace Engine
{

ENGINE_REGISTER_TYPE(ObjectTemplate)

namespace
{

// Build starts at depth 0 and refuses anything above this value, so a template that contains
// itself stops at depth 17.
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
    // Keywords are recognised only when unquoted; outside a component block a quoted "active" is
    // taken as a component type name.
    bool quoted = false;
};

// Quoted words read \n, \t, \" and \\.
constexpr Base::Escapes kEscapes({{'\n', 'n'}, {'\t', 't'}, {'"', '"'}, {'\\', '\\'}});

// One line into tokens; false with `error` for an unterminated string or a bad escape.
bool Tokenize(std::string_view line, std::vector<Token>& out, std::string& error)
{
    // Example: object "Main Menu" { gives the word object, the quoted word Main Menu and an Open
    // token. The previous content of out is dropped, so ParseText can reuse one vector for all
    // lines.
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
            // A # outside quotes ends the line even in the middle of a word: a#b yields just a.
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
            // Reading starts behind the opening quote and moves i along, so the outer loop goes on
            // after the string. On a bad escape the character before i is the one reported.
            switch (kEscapes.ReadQuoted(line, i, text))
            {
            case Base::Escapes::QuotedEnd::Closed:
                break;
            case Base::Escapes::QuotedEnd::UnknownEscape:
                error = std::string("unknown escape \\") + line[i - 1];
                return false;
            case Base::Escapes::QuotedEnd::Unclosed:
                error = "unterminated string";
                return false;
            }
            out.push_back({Token::Word, std::move(text), true});
        }
        else
        {
            size_t start = i;
            // Braces, quotes and # end a bare word without a blank, so Label{ reads as a word and
            // an Open token.
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '{' &&
                   line[i] != '}' && line[i] != '"' && line[i] != '#')
                ++i;
            out.push_back({Token::Word, std::string(line.substr(start, i - start))});
        }
    }
    // Checked once over the finished tokens, which covers quoted and bare words alike.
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
    ObjectTemplate::AssetResolver resolver;
};

TemplateRegistry& R()
{
    static TemplateRegistry s_Registry;
    return s_Registry;
}

// The inactive parent of the template prototypes, made on first use and again if the old one was
// destroyed. It is switched off before anything is put below it, so prototypes stay asleep, and it
// is moved to the surviving scene so that a scene change doesn't take them away.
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

// Applies the fields one by one in file order. A field that has no setter, fails or throws is
// logged with its place, such as menu.txt:12: Label.text, and the next field is still tried.
void ApplyFields(Component& component, const TemplateNode::ComponentDesc& desc, const std::string& file)
{
    for (const auto& f : desc.fields)
    {
        const StoredFields::Setter* setter = StoredFields::Find(*desc.type, f.name);
        std::string where = file + ":" + std::to_string(f.line) + ": " + desc.type->GetName() + "." + f.name;
        // Set before the setter runs, so a reference the setter leaves for later can be reported
        // with this place.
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

// The roots of a scene text, kept alive by the objects built from them.
struct SceneSource
{
    std::vector<TemplateNode> roots;
    std::string file;
};

// Anchors, pivot and size carry over only when both sides are rectangle transforms; otherwise the
// plain local position is copied. Rotation and scale are copied in both cases.
void CopyPlacement(const Transform& from, Transform& to)
{
    auto* fromRect = dynamic_cast<const RectangleTransform*>(&from);
    auto* toRect = dynamic_cast<RectangleTransform*>(&to);
    if (fromRect && toRect)
    {
        toRect->SetAnchorMin(fromRect->GetAnchorMin());
        toRect->SetAnchorMax(fromRect->GetAnchorMax());
        toRect->SetPivot(fromRect->GetPivot());
        toRect->SetSizeDelta(fromRect->GetSizeDelta());
        toRect->SetAnchoredPosition3D(fromRect->GetAnchoredPosition3D());
    }
    else
    {
        to.SetLocalPosition(from.GetLocalPosition());
    }
    to.SetLocalRotation(from.GetLocalRotation());
    to.SetLocalScale(from.GetLocalScale());
}

} // namespace

// A copy root stands for the object at `prefix` below `base`, the template root of the instance
// it was copied from: references under that prefix resolve inside the copy, others in `base`.
struct CopyOrigin
{
    // A handle, because the instance may be destroyed while the copy lives on; LocateReference
    // then returns null for paths outside the prefix.
    Ref<SceneObject> base;
    std::string prefix;
};

namespace
{

// Matches whole names only. With the prefix Panel, the path Panel/Title leaves Title in rest and
// Panel leaves an empty rest, while Panel2 is refused because the next character is not a slash.
bool UnderPrefix(const std::string& path, const std::string& prefix, std::string& rest)
{
    if (path.size() < prefix.size() || path.compare(0, prefix.size(), prefix) != 0)
        return false;
    if (path.size() == prefix.size())
    {
        rest.clear();
        return true;
    }
    if (path[prefix.size()] != '/')
        return false;
    rest = path.substr(prefix.size() + 1);
    return true;
}

SceneObject* FindBelow(SceneObject* base, const std::string& path)
{
    if (path.empty())
        return base;
    Transform* t = base->GetTransform()->Find(path);
    return t ? t->GetSceneObject() : nullptr;
}

} // namespace

// The object a template reference of `from` names: `path` from the root of the template `from`
// came from, also when `from` lies in a copy of a part of that template's instance.
SceneObject* ObjectTemplate::LocateReference(SceneObject* from, const std::string& path)
{
    // Walks up from the object itself to the nearest template root or copy root of the same
    // source. Origin files are compared by address, not by text, so roots that belong to another
    // loaded source are passed over.
    for (Transform* t = from->GetTransform(); t; t = t->GetParent())
    {
        SceneObject* o = t->GetSceneObject();
        if (o->m_OriginRoot && o->m_OriginFile == from->m_OriginFile)
            return FindBelow(o, path);
        if (o->m_CopyOrigin && o->m_OriginFile == from->m_OriginFile)
        {
            // Example: for a copy of Panel taken from an instance of Menu, the path Panel/Title
            // finds Title below the copy, while Footer is looked up in the Menu instance it was
            // copied from.
            std::string rest;
            if (UnderPrefix(path, o->m_CopyOrigin->prefix, rest))
                return FindBelow(o, rest);
            SceneObject* base = o->m_CopyOrigin->base.Get();
            return base ? FindBelow(base, path) : nullptr;
        }
    }
    return nullptr;
}

// Where a copy of `original` resolves its references: the template root above it (or the base
// of the copy it lies in) and its path of names from there.
std::shared_ptr<const CopyOrigin> ObjectTemplate::CopyOriginOf(SceneObject& original)
{
    // Grows from the bottom up: for Title in Panel in the template root Menu it becomes Title,
    // then Panel/Title. The root's own name is left out because paths start below it.
    std::string names;
    for (Transform* t = original.GetTransform(); t; t = t->GetParent())
    {
        SceneObject* o = t->GetSceneObject();
        bool root = o->m_OriginRoot && o->m_OriginFile == original.m_OriginFile;
        bool copy = o->m_CopyOrigin && o->m_OriginFile == original.m_OriginFile;
        if (root || copy)
        {
            if (o == &original && root)
                return nullptr; // a template root itself: its references start at the copy
            if (copy)
            {
                // A copy of a copy keeps the first base and joins the two paths: prefix Panel and
                // names Title give Panel/Title. The base therefore remains the real template
                // instance and not the copy between.
                const CopyOrigin& c = *o->m_CopyOrigin;
                std::string prefix = c.prefix.empty() ? names : names.empty() ? c.prefix : c.prefix + "/" + names;
                return std::make_shared<CopyOrigin>(CopyOrigin{c.base, std::move(prefix)});
            }
            return std::make_shared<CopyOrigin>(CopyOrigin{o, std::move(names)});
        }
        names = names.empty() ? o->GetName() : o->GetName() + "/" + names;
    }
    return nullptr;
}

// Held by shared pointer, so the objects built from it keep the tree and the file name alive after
// the asset is gone.
struct ObjectTemplate::Source
{
    TemplateNode root;
    std::string file;
};

ObjectTemplate::ObjectTemplate() : m_Source(std::make_shared<Source>()) {}

const TemplateNode& ObjectTemplate::GetRoot() const { return m_Source->root; }

const std::string& ObjectTemplate::GetFile() const { return m_Source->file; }

// On failure roots is left empty and error starts with the file, followed by the line where the
// text can be blamed. With syntaxOnly an unknown component type is accepted with a null type, and
// the names of its fields go unchecked.
bool ObjectTemplate::ParseText(std::string_view text, const std::string& file, std::vector<TemplateNode>& roots,
                               std::string& error, bool syntaxOnly)
{
    roots.clear();
    // Open blocks: objects (node pointer) or a component of the innermost object.
    std::vector<TemplateNode*> objects;
    // This pointer and those in objects point into growing vectors. They hold because a list grows
    // only after the blocks opened from it have closed: a sibling is appended once the earlier
    // sibling has been popped.
    TemplateNode::ComponentDesc* component = nullptr;
    std::vector<Token> tokens;
    int lineNumber = 0;
    size_t pos = 0;
    auto fail = [&](const std::string& message) {
        error = file + ":" + std::to_string(lineNumber) + ": " + message;
        roots.clear();
        return false;
    };
    // Skips a UTF-8 byte order mark, which would otherwise become part of the first word.
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF")
        pos = 3;
    // The bound includes text.size() and the last line moves pos one past it, so a final line
    // without a newline is still read and the loop ends. For "a\nb" pos goes 0, 2, 4.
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
            // A component block lies inside an object and can't hold other blocks, so an open one
            // is the innermost and closes first.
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
        // Inside a component each line is a field, so words like object or active have no special
        // meaning here. Quotes are dropped from the values: "5" and 5 are stored alike.
        if (component)
        {
            std::vector<std::string> value;
            for (size_t i = 1; i < tokens.size(); ++i)
            {
                if (tokens[i].kind != Token::Word)
                    return fail("unexpected '" + tokens[i].text + "' in a field value");
                value.push_back(tokens[i].text);
            }
            // Unknown fields are reported at parse time with their line, before any object exists.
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
            // The path must not be empty, because Build tells a nested template from a plain
            // object by a non-empty templatePath.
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
            // The range test belongs to the layer branch alone, since || binds tighter than the
            // conditional. A layer of 31 passes, 32 or -1 is refused.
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
        // A type that can't be created is allowed only if it is a transform, because Build uses
        // the one each object already has instead of adding it.
        if (!type || !type->IsA(Component::StaticType()) || (!type->CanCreate() && !IsTransformType(type)))
        {
            if (!syntaxOnly)
                return fail("unknown component type '" + first.text + "'");
            type = nullptr;
        }
        current->components.push_back({type, {}, lineNumber});
        // Two tokens leave the block open for field lines; with three the closing brace was on the
        // same line and the component is already complete.
        if (tokens.size() == 2)
            component = &current->components.back();
    }
    if (component || !objects.empty())
    {
        // Names the innermost open block, which is the component if there is one.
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
    t->m_Source->root = std::move(roots[0]);
    t->m_Source->file = file;
    return t;
}

std::vector<std::string> ObjectTemplate::References(const std::vector<TemplateNode>& roots)
{
    // A set, so the result is sorted and free of duplicates. Besides nested template paths it
    // collects field words that start with &: &ui/button gives ui/button, and a lone & is ignored.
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

// Creates one node and, by recursion, what lies below it. The owner must keep node and file alive,
// as the new object points to both. With deferWake the object stays inactive until its fields,
// children and references are set. Returns null if nesting is too deep, a nested template isn't
// found or the object is destroyed on the way.
SceneObject* ObjectTemplate::Build(const TemplateNode& node, const std::shared_ptr<const void>& owner,
                                   Transform* parent, const std::string& file, int depth, bool deferWake,
                                   bool templateRoot)
{
    if (depth > kMaxNesting)
    {
        Log::Error(file + ":" + std::to_string(node.line) +
                   ": templates nested too deep (a template contains itself?)");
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
        // Keeps the nested tree alive during the build, even if a callback destroys the nested
        // asset.
        std::shared_ptr<const Source> source = nested->m_Source;
        SceneObject* go = Build(source->root, source, parent, source->file, depth + 1, deferWake);
        if (go && !node.name.empty())
            go->SetName(node.name);
        return go;
    }
    const Type* transformType = &Transform::StaticType();
    // The transform type has to be known before the object is created. If several rectangle
    // transforms are listed, the last one decides.
    for (auto& c : node.components)
        if (c.type && c.type->IsA(RectangleTransform::StaticType()))
            transformType = c.type;
    SceneObject* go = SceneObject::Create(node.name, *transformType, parent);
    // Adding components or waking the object may run code that destroys it; this handle reveals
    // that, the raw pointer would not.
    Ref<SceneObject> self(go);
    go->SetActive(deferWake ? false : node.active);
    go->SetLayer(node.layer);
    // Points at the single node but shares ownership of the whole tree, so one living object is
    // enough to keep the tree.
    go->m_Origin = std::shared_ptr<const TemplateNode>(owner, &node);
    go->m_OriginFile = &file;
    go->m_OriginRoot = templateRoot;
    // References to objects of this template ("@PATH" fields) are set once all of them exist,
    // before the instance wakes.
    std::optional<StoredFields::ReferenceScope> references;
    // Just the template root opens a scope; its children are built inside it and their references
    // are resolved together at the end.
    if (templateRoot)
        references.emplace(go);
    for (size_t i = 0; i < node.components.size(); ++i)
    {
        const TemplateNode::ComponentDesc& c = node.components[i];
        // A null type comes from a syntax-only parse, and there is nothing to create for it.
        if (!c.type)
            continue;
        Component* component = IsTransformType(c.type) ? go->GetTransform() : go->AddComponent(*c.type);
        if (component)
        {
            // The position in the node's list, counting skipped entries. CopyLive uses it to find
            // the stored fields again, so it must not be replaced by the position on the object.
            component->m_OriginIndex = int32_t(i);
            ApplyFields(*component, c, file);
        }
        if (!self)
            return nullptr;
    }
    // Children take their own active flag at once. They still don't wake early in a deferred
    // build, because the root above them is inactive. The depth is passed on unchanged, as it
    // counts nested templates and not levels of children.
    for (auto& child : node.children)
        Build(child, owner, go->GetTransform(), file, depth, false, false);
    if (references && self)
        references->Resolve();
    // Comes after Resolve, so waking code finds its references already set.
    if (deferWake && self)
        go->SetActive(node.active);
    return self.Get();
}

SceneObject* ObjectTemplate::Instantiate(Transform* parent)
{
    std::shared_ptr<const Source> source = m_Source;
    return Build(source->root, source, parent, source->file, 0, true);
}

void ObjectTemplate::BuildRoots(const std::vector<TemplateNode>& roots, const std::string& file)
{
    // Takes a copy of the roots, so the caller may drop its vector. Each built object then shares
    // ownership of all the roots of this text.
    auto source = std::make_shared<SceneSource>(SceneSource{roots, file});
    for (auto& r : source->roots)
        Build(r, source, nullptr, source->file, 0, true);
}

bool ObjectTemplate::HasComponent(const Type& type) const
{
    return std::any_of(m_Source->root.components.begin(), m_Source->root.components.end(),
                       [&](const TemplateNode::ComponentDesc& c) { return c.type && c.type->IsA(type); });
}

// Answers from a prototype that is built on the first request and kept. It is built without a
// deferred wake because the inactive holder above it already keeps it asleep.
Component* ObjectTemplate::GetComponent(const Type& type)
{
    if (!m_Prototype)
    {
        SceneObject* proto = Build(m_Source->root, m_Source, Holder()->GetTransform(), m_Source->file, 0, false);
        if (!proto)
            return nullptr;
        m_Prototype = proto;
    }
    return m_Prototype->GetComponent(type);
}

Component* ObjectTemplate::AddComponent(const Type& type, std::vector<TemplateNode::Field> fields)
{
    // If the template already has a component of this type or a derived one, nothing is added and
    // the given fields are ignored.
    if (!HasComponent(type))
    {
        // Changes the shared tree, so later instances get the component while those already built
        // don't. The line number is 0 because the entry comes from no text.
        m_Source->root.components.push_back({&type, std::move(fields), 0});
        if (SceneObject* proto = m_Prototype.Get())
        {
            Component* c = proto->AddComponent(type);
            if (c)
            {
                c->m_OriginIndex = int32_t(m_Source->root.components.size() - 1);
                // Opened before the fields are applied, so references among them are gathered and
                // then resolved against the prototype's root.
                StoredFields::ReferenceScope references(proto);
                ApplyFields(*c, m_Source->root.components.back(), m_Source->file);
                references.Resolve();
            }
        }
    }
    // The kept copy is made only when a component is asked for (building it loads nested
    // templates).
    return m_Prototype ? m_Prototype->GetComponent(type) : nullptr;
}

// A template is instantiated and a scene object is copied with its children. For a component its
// whole scene object is copied and the matching component of the copy is returned. Null and other
// kinds of object give null.
Object* ObjectTemplate::InstantiateObject(Object* original, Transform* parent)
{
    if (!original)
        return nullptr;
    if (original->GetType().IsA(ObjectTemplate::StaticType()))
        return static_cast<ObjectTemplate*>(original)->Instantiate(parent);
    if (original->GetType().IsA(SceneObject::StaticType()))
        return CopyLive(*static_cast<SceneObject*>(original), parent);
    if (!original->GetType().IsA(Component::StaticType()))
        return nullptr;
    auto* component = static_cast<Component*>(original);
    SceneObject* object = component->GetSceneObject();
    if (!object)
        return nullptr;
    const auto& list = object->GetComponents();
    // Taken before the copy is made, since code that runs during copying may change the original's
    // list.
    size_t index = size_t(std::find(list.begin(), list.end(), component) - list.begin());
    Ref<SceneObject> copy(CopyLive(*object, parent));
    if (!copy)
        return nullptr;
    const auto& copied = copy->GetComponents();
    // Components that could not be copied are missing from the copy: find the same type at
    // the same rank among components of that type.
    int rank = 0;
    // Example: in Transform, Image, Label, Image the last one has index 3 and rank 1, so the loop
    // below passes one Image in the copy and returns the second. Types must be identical here; a
    // derived type doesn't count.
    for (size_t i = 0; i < index && i < list.size(); ++i)
        if (&list[i]->GetType() == &component->GetType())
            ++rank;
    for (Component* c : copied)
        if (&c->GetType() == &component->GetType() && rank-- == 0)
            return c;
    return nullptr;
}

// Works in passes: create the objects with their stored fields, resolve references, copy the live
// state, then wake the root. The order matters, because the later passes need the full map from
// originals to copies and the live state has to win over the stored fields.
SceneObject* ObjectTemplate::CopyLive(SceneObject& original, Transform* parent)
{
    std::unordered_map<const SceneObject*, SceneObject*> copies;
    std::vector<std::pair<Ref<Component>, const Component*>> pairs; // copy, original
    std::unordered_map<const Component*, const Component*> originals;
    // Gives the copy of an object, or the object itself when it lies outside the copied part, so
    // links to the outside stay as they are.
    auto mapObject = [&copies](SceneObject* o) -> SceneObject* {
        auto it = copies.find(o);
        return it == copies.end() ? o : it->second;
    };

    std::function<SceneObject*(SceneObject&, Transform*, int)> copyObject = [&](SceneObject& from, Transform* under,
                                                                                int depth) -> SceneObject* {
        if (depth > 256)
        {
            Log::Error("copy of " + original.GetName() + ": the hierarchy is nested too deep");
            return nullptr;
        }
        Transform* fromTransform = from.GetTransform();
        SceneObject* go = SceneObject::Create(from.GetName(), fromTransform->GetType(), under);
        Ref<SceneObject> self(go);
        // The root stays inactive until every field and reference is set, so nothing wakes early.
        go->SetActive(depth == 0 ? false : from.IsActiveSelf());
        go->SetLayer(from.GetLayer());
        go->m_Origin = from.m_Origin;
        go->m_OriginFile = from.m_OriginFile;
        go->m_OriginRoot = from.m_OriginRoot;
        // Entered before the children are copied, so that once the recursion ends each copied
        // object can be found.
        copies[&from] = go;
        const TemplateNode* node = from.m_Origin.get();
        for (const Component* c : from.GetComponents())
        {
            Component* made = nullptr;
            if (c == fromTransform)
            {
                made = go->GetTransform();
            }
            else
            {
                // Components whose type can't be created are left out of the copy, which is why
                // InstantiateObject searches by rank.
                if (!c->GetType().CanCreate())
                    continue;
                made = go->AddComponent(c->GetType());
                if (!made)
                    continue;
                made->SetEnabled(c->IsEnabled());
                // The index alone isn't enough: the stored entry must have exactly the component's
                // type, or its fields would be applied to the wrong component. Components added at
                // run time simply get no stored fields.
                if (node && c->m_OriginIndex >= 0 && size_t(c->m_OriginIndex) < node->components.size() &&
                    node->components[size_t(c->m_OriginIndex)].type == &c->GetType())
                    ApplyFields(*made, node->components[size_t(c->m_OriginIndex)], *from.m_OriginFile);
            }
            made->m_OriginIndex = c->m_OriginIndex;
            // The copy is held by a handle because later steps may destroy it before its state is
            // copied.
            pairs.emplace_back(made, c);
            originals[made] = c;
            if (!self)
                return nullptr;
        }
        // Takes the placement the original has now. The transform's stored fields are not applied
        // in a copy.
        CopyPlacement(*fromTransform, *go->GetTransform());
        // By index: a component's copy may add or move children of the original meanwhile.
        for (int i = 0; i < fromTransform->GetChildCount() && self; ++i)
            copyObject(*fromTransform->GetChild(i)->GetSceneObject(), go->GetTransform(), depth + 1);
        return self.Get();
    };

    Ref<SceneObject> keepOriginal(&original);
    // Read before copying starts, as the original may be switched or destroyed meanwhile.
    bool active = original.IsActiveSelf();
    SceneObject* root = nullptr;
    {
        // "@PATH" fields name objects from their template's root in the original; the copy takes
        // the copy of what they name, or the very object when it lies outside the copied part.
        StoredFields::ReferenceScope references(nullptr, [&](Component& self, const std::string& path) -> SceneObject* {
            // The scope asks with the new component, but the path has to be followed from the
            // original it was made from. A single dot means the component's own object.
            auto it = originals.find(&self);
            if (it == originals.end() || !keepOriginal)
                return nullptr;
            SceneObject* from = it->second->GetSceneObject();
            if (path == ".")
                return mapObject(from);
            SceneObject* target = LocateReference(from, path);
            return target ? mapObject(target) : nullptr;
        });
        // Worked out before copying and only for an object that came from a template. It is null
        // for a template root, whose copy keeps m_OriginRoot and so resolves paths within itself.
        std::shared_ptr<const CopyOrigin> origin = original.m_Origin ? CopyOriginOf(original) : nullptr;
        root = copyObject(original, parent, 0);
        if (!root)
            return nullptr;
        if (origin)
        {
            // The copied part is no template root, and leaving the flag set would make
            // LocateReference treat it as one and follow full paths from the wrong object.
            root->m_CopyOrigin = std::move(origin);
            root->m_OriginRoot = false;
        }
        Ref<SceneObject> keep(root);
        // Must precede the state copy below, so that values changed while the original was running
        // replace the stored references.
        references.Resolve();
        for (auto& [copy, from] : pairs)
        {
            Component* target = copy.Get();
            const Component* source = from;
            if (!keep)
                return nullptr;
            // A lost copy is skipped. Once the original is gone the remaining source pointers
            // can't be read, so no more state is copied.
            if (!target || !keepOriginal)
                continue;
            try
            {
                target->CopyStateFrom(*source, mapObject);
            }
            catch (const std::exception& e)
            {
                Log::Error("copy of " + original.GetName() + ": " + target->GetType().GetName() + ": " + e.what());
            }
        }
        if (!keep)
            return nullptr;
    }
    // Waking comes last, after the reference scope has closed, so callbacks see complete fields,
    // references and state.
    root->SetActive(active);
    return root;
}

// Uses the same rules as the template text. Braces come out as ordinary words and the quoted mark
// is lost, so a quoted "{" can't be told from a bare one.
bool ObjectTemplate::SplitLine(std::string_view line, std::vector<std::string>& words, std::string& error)
{
    std::vector<Token> tokens;
    words.clear();
    if (!Tokenize(line, tokens, error))
        return false;
    for (Token& t : tokens)
        words.push_back(std::move(t.text));
    return true;
}

void ObjectTemplate::SetAssetResolver(AssetResolver resolver) { R().resolver = std::move(resolver); }

// An installed resolver decides alone, and its null is final. Build casts the result to the
// requested type without a check, so a resolver has to return that type or null.
Asset* ObjectTemplate::ResolveAsset(const std::string& path, const Type& type)
{
    if (R().resolver)
        return R().resolver(path, type);
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    // Removes an extension only if the dot is in the last part: ui/button.txt becomes ui/button,
    // while ui.v2/button stays whole.
    std::string name =
        dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
    return Resources::Load(name, type);
}

// The prototype goes with the template. Instances stay, since each holds its own share of the
// source tree.
void ObjectTemplate::DestroyNow()
{
    if (SceneObject* proto = m_Prototype.Get())
    {
        Object::DestroyImmediate(proto);
    }
}

} // namespace Engine
