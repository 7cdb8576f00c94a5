#pragma once
// Lua values to JSON and back, for scripts (Orvia.Json) and save slots. The rule that tells
// arrays from objects, and what is refused, is in docs/lua-api.md ("Orvia.Json"):
//   - a table whose keys are exactly 1..n (n >= 1) is an array; any other table is an object
//     and all its keys must be strings (written in sorted order, so the text is stable);
//   - nil, booleans, integers, finite floats and UTF-8 strings are written as they are;
//   - functions, userdata, threads, non-finite numbers, cycles and nesting deeper than
//     JSON::kMaxDepth are refused with an error naming where the value is ("value.scenes[2]").
// Reading is strict JSON; objects become tables with string keys, arrays sequences, null nil.

#include "orvia/net/JsonValue.h"

#include "lua.hpp"

#include <string>

namespace Orvia
{

class ScriptJson
{
public:
    // The value at `index` as JSON; throws std::runtime_error naming the part refused, its
    // place written from `root` ("value", "save").
    static JsonValue FromLua(lua_State* L, int index, const std::string& root = "value");
    // Pushes the value (nil for null).
    static void Push(lua_State* L, const JsonValue& value);
    // Strict text to a value; a syntax error throws JSON::SyntaxError with its line and column.
    static JsonValue Parse(std::string_view text);
};

} // namespace Orvia
