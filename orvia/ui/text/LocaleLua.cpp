// Script name "Orvia.Locale". Files are given as one path or an array of paths; GetText takes
// any number of formatting arguments after the key (numbers, strings, booleans, nil; other
// values by their tostring text).

#include "orvia/ui/text/Locale.h"

#include "platform/lua/LuaGuard.h"
#include "platform/lua/LuaRegistry.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Orvia
{
namespace
{

using Files = std::vector<std::string>;

// Reads the Lua stack directly because the number and types of the arguments vary. Index 1 is the
// key and each later index gives one FormatArgument, in order, so a nil in the middle still takes
// its place: GetText("k", 3, nil, "x") has top 4 and yields three arguments.
int GetText(lua_State* L)
{
    return LuaBind::LuaGuard::Call(L, "Orvia.Locale.GetText", [L] {
        std::string key(LuaBind::Stack<std::string_view>::Get(L, 1));
        int top = lua_gettop(L);
        std::vector<FormatArgument> args;
        // With an empty stack top - 1 is -1, which as size_t would ask for an enormous
        // reservation; max keeps it at 0.
        args.reserve(size_t(std::max(0, top - 1)));
        for (int i = 2; i <= top; ++i)
        {
            switch (lua_type(L, i))
            {
            case LUA_TNIL:
            case LUA_TNONE:
                args.push_back(FormatArgument::Nil());
                break;
            case LUA_TBOOLEAN:
                args.push_back(FormatArgument::Of(lua_toboolean(L, i) != 0));
                break;
            case LUA_TNUMBER:
                // Lua's integer and float subtypes stay apart: 3 is passed on as int64_t, 3.0 as
                // double.
                if (lua_isinteger(L, i))
                    args.push_back(FormatArgument::Of(static_cast<int64_t>(lua_tointeger(L, i))));
                else
                    args.push_back(FormatArgument::Of(static_cast<double>(lua_tonumber(L, i))));
                break;
            default:
            {
                size_t length = 0;
                // Pushes the converted string on the stack, so the text is copied out by length
                // before the pop ends its guaranteed lifetime. The push lands above `top`, which
                // was read before the loop, and the pop keeps the stack level for the next
                // argument.
                const char* text = luaL_tolstring(L, i, &length);
                args.push_back(FormatArgument::Of(std::string(text, length)));
                lua_pop(L, 1);
            }
            }
        }
        std::string text = Locale::GetText(key, args);
        lua_pushlstring(L, text.data(), text.size());
        return 1;
    });
}

LUABIND_REGISTER(RegisterLocale)
{
    r.Class<Locale>("Orvia.Locale")
        .StaticProperty(
            "language", []() -> std::optional<std::string> { return Locale::GetLanguage(); },
            [](std::string language) { Locale::SetLanguage(language); })
        .Static("Load", [](std::string language, Files files) { Locale::Load(language, files); })
        .Static("Load", [](std::string language, std::string file) { Locale::Load(language, {file}); })
        .Static("Set",
                [](std::string language, std::optional<std::unordered_map<std::string, std::string>> data) {
                    // Without data the table stays empty, so the language gets an empty table
                    // rather than a null one. Keys are copied because a map's keys are const; the
                    // values can be moved.
                    Locale::Table table;
                    if (data)
                        for (auto& [key, value] : *data)
                            table.emplace(key, std::move(value));
                    Locale::Set(language, std::move(table));
                })
        .Static("LoadAddtional", [](Files files) { Locale::LoadAddtional(files); })
        .Static("LoadAddtional", [](std::string file) { Locale::LoadAddtional({file}); })
        // The same function under its plain spelling.
        .Static("LoadAdditional", [](Files files) { Locale::LoadAddtional(files); })
        .Static("LoadAdditional", [](std::string file) { Locale::LoadAddtional({file}); })
        .Static("RemoveAdditional", [] { Locale::RemoveAdditional(); })
        .RawStatic("GetText", &GetText)
        .Event("onLocalized", Locale::onLocalized());
}

} // namespace
} // namespace Orvia
