#pragma once
// Java values as scripts hand them to the generic Java calls and get them back.
//
// Scripts make typed values with the classes Java.Short, Java.Int, Java.Long, Java.Float,
// Java.Double, Java.Boolean and Java.String (Java.Long(5) is the Java long 5); the same class
// tables name the result type of a generic call, with Java.Object for objects. Plain script
// values convert by their Lua type: nil is null, a boolean a boolean, an integer an int (a long
// beyond 32 bits), a float a double, a string a string, a Java object itself, and a table a
// java.util.HashMap of its pairs (keys by their text form, values boxed).

#include "platform/java/JObject.h"

#include "lua.hpp"

#include <optional>

namespace Orvia::External
{

template <Java::JKind K> struct JavaTyped
{
    Java::JValue value;
    bool operator==(const JavaTyped&) const = default;
};
using JavaShort = JavaTyped<Java::JKind::Short>;
using JavaInt = JavaTyped<Java::JKind::Int>;
using JavaLong = JavaTyped<Java::JKind::Long>;
using JavaFloat = JavaTyped<Java::JKind::Float>;
using JavaDouble = JavaTyped<Java::JKind::Double>;
using JavaBoolean = JavaTyped<Java::JKind::Boolean>;
using JavaString = JavaTyped<Java::JKind::String>;

class JavaArgs
{
public:
    // The Java value of the script value at `index`.
    static Java::JValue FromLua(lua_State* L, int index);
    // The pairs of the table at `index` as a java.util.HashMap (null off Java).
    static Java::JObject TableToHashMap(lua_State* L, int index);
    // The result type named by the class table at `index`, if it is one of the Java classes.
    static std::optional<Java::JKind> ResultKind(lua_State* L, int index);
    // The JNI descriptor of a result kind.
    static const char* Descriptor(Java::JKind kind);
    // Pushes a value for a script: null as nil, primitives as booleans and numbers, objects as
    // Java.Object. With a result kind, a value of another kind is that kind's empty value.
    static void Push(lua_State* L, const Java::JValue& value);
    static void PushAs(lua_State* L, Java::JKind kind, const Java::JValue& value);
};

} // namespace Orvia::External
