#pragma once
// A bag of named values handed to a view when it opens and taken back when it closes. Contexts
// come from one shared pool: Get takes one, Release clears it and gives it back. A context that
// somebody else still holds (a script that kept it) is cleared but not pooled again, so no later
// view can ever see its values through that old handle. Values are script values (LuaValue);
// native code stores them the same way. Script name "Orvia.UIContext".

#include "orvia/core/ObjectPool.h"
#include "platform/lua/LuaValue.h"

#include <map>
#include <memory>
#include <string>

namespace Orvia
{

class UIContext : public std::enable_shared_from_this<UIContext>
{
public:
    using Ptr = std::shared_ptr<UIContext>;

    std::map<std::string, LuaBind::LuaValue> m_ValueDict;

    static Ptr Get();
    static Ptr Get(const std::map<std::string, LuaBind::LuaValue>& values);
    // Every pair of the table, keys in their string form; no table gives an empty context.
    static Ptr Get(const LuaBind::LuaTable& table);
    static void Release(const Ptr& context);

    // The value, nil when missing.
    LuaBind::LuaValue Get(const std::string& name) const;
    // True when present (a stored nil counts).
    bool TryGet(const std::string& name, LuaBind::LuaValue& value) const;
    UIContext& Set(const std::string& name, LuaBind::LuaValue value);
    UIContext& Remove(const std::string& name);
    bool Contains(const std::string& name) const { return m_ValueDict.count(name) != 0; }

    // Free contexts waiting in the pool (tests).
    static size_t PoolCount();
    // Tests: forgets the pooled contexts.
    static void ResetPoolForTests();

private:
    static ObjectPool<Ptr>& Pool();
};

} // namespace Orvia
