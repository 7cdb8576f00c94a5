/*
 * Keeps a process-wide registry that the Type constructor fills, and searches it by name or by
 * base type.
 */
#include "platform/engine/Type.h"

#include "platform/engine/Log.h"

#include <map>

namespace Engine
{

namespace
{
struct Registry
{
    std::vector<const Type*> types;
    std::map<std::string, const Type*, std::less<>> byName;
};
Registry& GetRegistry()
{
    // Built on first use, because types register during static initialisation, whose order across
    // source files is not fixed.
    static Registry s_Registry;
    return s_Registry;
}
} // namespace

Type::Type(const char* name, const Type* base, Factory factory) : m_Name(name), m_Base(base), m_Factory(factory)
{
    Registry& r = GetRegistry();
    r.types.push_back(this);
    // A type with a duplicate name is still in the types list, so DerivedFrom returns it while
    // Find gives the first.
    if (!r.byName.emplace(m_Name, this).second)
        Log::Error("Two engine types are named '" + m_Name + "'; the first one keeps the name");
}

const Type* Type::Find(std::string_view name)
{
    Registry& r = GetRegistry();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second;
}

std::vector<const Type*> Type::DerivedFrom(const Type& base)
{
    std::vector<const Type*> out;
    for (const Type* t : GetRegistry().types)
        if (t->IsA(base))
            out.push_back(t);
    return out;
}

} // namespace Engine
