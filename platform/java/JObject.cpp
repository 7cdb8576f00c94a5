/*
 * Carries out calls and data access on a Java object reference, with null handled up front so that
 * it yields empty values. Calls are passed on to JavaVM, while fields, boxed values and map
 * entries are accessed directly under JavaVM's lock.
 */
#include "platform/java/JObject.h"

#include "platform/java/ClassDef.h"
#include "platform/java/JClass.h"
#include "platform/java/JavaVM.h"
#include "platform/java/ObjectData.h"

namespace Java
{

const std::string& JObject::GetClassName() const
{
    // Static, so the reference returned for null outlives the call.
    static const std::string s_None;
    return m_Data ? m_Data->className : s_None;
}

JClass JObject::GetClass() const { return m_Data ? JavaVM::FindClass(m_Data->className) : JClass(); }

JValue JObject::Invoke(std::string_view method, std::optional<std::string> signature, const char* resultDescriptor,
                       std::vector<JValue> args) const
{
    if (!m_Data)
        return {};
    return JavaVM::Invoke(m_Data->cls, *this, false, method, std::move(signature), resultDescriptor, std::move(args));
}

JValue JObject::GetField(std::string_view field) const
{
    if (!m_Data)
        return {};
    std::lock_guard lock(JavaVM::Lock());
    auto it = m_Data->fields.find(field);
    // The value is copied out while the lock is held, so the caller keeps no reference into the
    // field map.
    return it == m_Data->fields.end() ? JValue() : it->second;
}

void JObject::SetField(std::string_view field, JValue value) const
{
    if (!m_Data)
        return;
    std::lock_guard lock(JavaVM::Lock());
    auto it = m_Data->fields.find(field);
    // Assigns only to a field that exists; a misspelt name adds nothing.
    if (it != m_Data->fields.end())
        it->second = std::move(value);
}

JValue JObject::BoxedValue() const
{
    if (!m_Data)
        return {};
    std::lock_guard lock(JavaVM::Lock());
    return m_Data->boxed;
}

std::vector<std::pair<JValue, JValue>> JObject::Entries() const
{
    if (!m_Data)
        return {};
    std::lock_guard lock(JavaVM::Lock());
    return m_Data->entries;
}

} // namespace Java
