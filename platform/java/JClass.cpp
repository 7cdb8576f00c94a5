/*
 * Implements class references: calls pass to JavaVM::Invoke, static fields are searched up the
 * chain of super classes under the VM lock, and new objects get the instance fields of that chain
 * before their constructor runs. An empty reference returns early from each of these. One counter
 * tracks the references alive, and JavaVM::LocalRefCount reports it.
 */
#include "platform/java/JClass.h"

#include "platform/java/ClassDef.h"
#include "platform/java/JavaVM.h"
#include "platform/java/ObjectData.h"

#include <atomic>

namespace Java
{
namespace
{
std::atomic<int> s_LocalRefs{0};
std::atomic<uint64_t> s_NextObjectId{1};
} // namespace

// Counts one reference for as long as it lives. It can't be copied, since a copy would lower the
// counter without having raised it.
struct JClass::LocalRef
{
    LocalRef() { ++s_LocalRefs; }
    ~LocalRef() { --s_LocalRefs; }
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
};

JClass::JClass(std::shared_ptr<ClassDef> def) : m_Def(std::move(def))
{
    if (m_Def)
        m_Ref = std::make_shared<LocalRef>();
}

const std::string& JClass::GetName() const
{
    static const std::string s_None;
    return m_Def ? m_Def->name : s_None;
}

JValue JClass::Invoke(std::string_view method, std::optional<std::string> signature, const char* resultDescriptor,
                      std::vector<JValue> args) const
{
    if (!m_Def)
        return {};
    return JavaVM::Invoke(m_Def, JObject(), true, method, std::move(signature), resultDescriptor, std::move(args));
}

JValue JClass::GetStaticField(std::string_view field) const
{
    if (!m_Def)
        return {};
    std::lock_guard lock(JavaVM::Lock());
    for (auto def = m_Def; def; def = JavaVM::FindDef(def->superName))
    {
        auto it = def->staticFields.find(field);
        if (it != def->staticFields.end())
            return it->second;
    }
    return {};
}

// Writes to the nearest class that declares the field, so an inherited field changes for the super
// class too. An undeclared name is ignored.
void JClass::SetStaticField(std::string_view field, JValue value) const
{
    if (!m_Def)
        return;
    std::lock_guard lock(JavaVM::Lock());
    for (auto def = m_Def; def; def = JavaVM::FindDef(def->superName))
    {
        auto it = def->staticFields.find(field);
        if (it != def->staticFields.end())
        {
            it->second = std::move(value);
            return;
        }
    }
}

JObject JClass::NewWith(std::vector<JValue> args) const
{
    if (!m_Def)
        return {};
    auto data = std::make_shared<ObjectData>();
    data->cls = m_Def;
    data->className = m_Def->name;
    data->id = s_NextObjectId++;
    {
        std::lock_guard lock(JavaVM::Lock());
        // Fields of the super classes first, so that a class's own initial value wins.
        std::vector<std::shared_ptr<ClassDef>> chain;
        for (auto def = m_Def; def; def = JavaVM::FindDef(def->superName))
            chain.push_back(def);
        // With x = 1 in the super class and x = 2 in the class, 1 is stored first and 2 replaces
        // it.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            for (const auto& [name, value] : (*it)->instanceFields)
                data->fields[name] = value;
    }
    JObject object(std::move(data));
    // Runs after the lock scope above has ended. Only the class's own methods are searched for a
    // constructor; without one the arguments are dropped.
    if (m_Def->methods.count("<init>"))
        JavaVM::Invoke(m_Def, object, false, "<init>", std::nullopt, "V", std::move(args));
    return object;
}

int JavaVM::LocalRefCount() { return s_LocalRefs.load(); }

} // namespace Java
