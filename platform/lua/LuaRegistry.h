#pragma once
// The registration functions of every script-visible class. Each class's thin *Lua.cpp file
// adds its own, either with a static entry:
//
//     LUABIND_REGISTER(RegisterScheduler)
//     {
//         r.Class<Scheduler>("Orvia.Scheduler").Static("Timeout", ...);
//     }
//
// (the library holding such files must be linked whole, e.g.
// $<LINK_LIBRARY:WHOLE_ARCHIVE,orvia_runtime>, or the linker drops unreferenced entries), or
// through an explicit LuaRegistry::Add call made by the host before LuaServer::Init.
// Registration order is free: bases and enclosing classes may come after their users.

#include "platform/lua/LuaRegistrar.h"

#include <string>
#include <vector>

namespace LuaBind
{

using RegisterFunction = void (*)(LuaRegistrar& r);

class LuaRegistry
{
public:
    struct Entry
    {
        Entry(const char* name, RegisterFunction function) { Add(name, function); }
    };

    // Adding the same function twice keeps one.
    static void Add(const char* name, RegisterFunction function);
    static const std::vector<std::pair<std::string, RegisterFunction>>& All();
};

} // namespace LuaBind

#define LUABIND_REGISTER(Function)                                                                                     \
    static void Function(::LuaBind::LuaRegistrar& r);                                                                  \
    static const ::LuaBind::LuaRegistry::Entry Function##Entry_(#Function, &Function);                                 \
    static void Function([[maybe_unused]] ::LuaBind::LuaRegistrar& r)
