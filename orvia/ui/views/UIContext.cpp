/*
 * Keeps named script values in a map and recycles the maps' owners through a shared pool. The Get
 * overloads that take values start from a pooled context and copy the pairs in, with table keys
 * turned into strings by KeyText. Release decides by the reference count whether a context returns
 * to the pool.
 */
#include "orvia/ui/views/UIContext.h"

#include "platform/lua/LuaStack.h"

namespace Orvia
{

// A function-local static, so the pool is built on first use. Its last callback empties a context,
// which is why Release does not clear the ones it pools.
ObjectPool<UIContext::Ptr>& UIContext::Pool()
{
    static ObjectPool<Ptr> s_ContextPool([] { return std::make_shared<UIContext>(); }, {},
                                         [](const Ptr& c) { c->m_ValueDict.clear(); });
    return s_ContextPool;
}

UIContext::Ptr UIContext::Get() { return Pool().Get(); }

UIContext::Ptr UIContext::Get(const std::map<std::string, LuaBind::LuaValue>& values)
{
    Ptr c = Get();
    for (const auto& [k, v] : values)
        c->m_ValueDict[k] = v;
    return c;
}

namespace
{
// Different keys can give the same text: integer 1 and string "1" both become "1", and the pair
// visited later overwrites the earlier one.
std::string KeyText(const LuaBind::LuaValue& key)
{
    using Kind = LuaBind::LuaValue::Kind;
    switch (key.GetKind())
    {
    case Kind::String:
        return key.AsString();
    case Kind::Integer:
        return std::to_string(key.AsInteger());
    case Kind::Boolean:
        return key.AsBool() ? "true" : "false";
    case Kind::Number:
    {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, LUA_NUMBER_FMT, key.AsNumber());
        return buffer;
    }
    default:
        break;
    }
    // Tables, functions and the rest: Lua's own text of them ("table: 0x...").
    LuaBind::LuaRef ref;
    if (key.GetKind() == Kind::Table)
        ref = key.AsTable();
    else if (key.GetKind() == Kind::Function)
        ref = key.AsFunction();
    else if (key.GetKind() == Kind::Other)
        ref = key.AsRef();
    // A key of a kind not handled above leaves the reference empty, so there is no state and its
    // text is empty.
    lua_State* L = ref.State();
    if (!L)
        return {};
    int top = lua_gettop(L);
    ref.Push(L);
    std::string text = luaL_tolstring(L, -1, nullptr);
    // Drops both the pushed value and its string form. The text is copied first, because the
    // character pointer belongs to the Lua string on the stack.
    lua_settop(L, top);
    return text;
}
} // namespace

UIContext::Ptr UIContext::Get(const LuaBind::LuaTable& table)
{
    Ptr c = Get();
    if (!table)
        return c;
    table.ForEach(
        [&](const LuaBind::LuaValue& key, const LuaBind::LuaValue& value) { c->m_ValueDict[KeyText(key)] = value; });
    return c;
}

void UIContext::Release(const Ptr& context)
{
    if (!context)
        return;
    // The caller's handle is the only one besides ours: back to the pool. Anybody else still
    // holding it gets an empty bag that no other view will ever fill.
    if (context.use_count() > 1)
    {
        // The caller's own handle counts as one, so a script that kept another makes the count 2
        // and only this clearing happens.
        context->m_ValueDict.clear();
        return;
    }
    Pool().Release(context);
}

LuaBind::LuaValue UIContext::Get(const std::string& name) const
{
    auto it = m_ValueDict.find(name);
    return it == m_ValueDict.end() ? LuaBind::LuaValue() : it->second;
}

bool UIContext::TryGet(const std::string& name, LuaBind::LuaValue& value) const
{
    auto it = m_ValueDict.find(name);
    if (it == m_ValueDict.end())
    {
        // Resets the output, so a value left from an earlier call cannot pass for a result.
        value = {};
        return false;
    }
    value = it->second;
    return true;
}

UIContext& UIContext::Set(const std::string& name, LuaBind::LuaValue value)
{
    // A nil value is stored as an entry, so Contains still reports the name; Remove is what drops
    // it.
    m_ValueDict[name] = std::move(value);
    return *this;
}

UIContext& UIContext::Remove(const std::string& name)
{
    m_ValueDict.erase(name);
    return *this;
}

size_t UIContext::PoolCount() { return Pool().Count(); }
void UIContext::ResetPoolForTests() { Pool().DisposeManagedObjects(); }

} // namespace Orvia
