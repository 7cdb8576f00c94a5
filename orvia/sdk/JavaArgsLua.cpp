// Script names "Java.Short", "Java.Int", "Java.Long", "Java.Float", "Java.Double",
// "Java.Boolean", "Java.String" (typed values, and result types of the generic Java calls),
// "Java.Object" (a Java object reference) and "Java.Class" (a class found by name).

#include "orvia/sdk/JavaArgs.h"
#include "platform/java/JClass.h"
#include "platform/java/JavaVM.h"
#include "platform/lua/LuaRegistry.h"

namespace Orvia::External
{
namespace
{

template <Java::JKind K, class V> void Typed(LuaBind::LuaRegistrar& r, const char* name)
{
    r.ValueType<JavaTyped<K>>(name)
        .Constructor([](V v) { return JavaTyped<K>{Java::JValue(v)}; })
        .Property("value", [](const JavaTyped<K>& t) { return V(Java::JResult<V>::From(t.value)); });
}

LUABIND_REGISTER(RegisterJavaArgs)
{
    Typed<Java::JKind::Short, int16_t>(r, "Java.Short");
    Typed<Java::JKind::Int, int32_t>(r, "Java.Int");
    Typed<Java::JKind::Long, int64_t>(r, "Java.Long");
    Typed<Java::JKind::Float, float>(r, "Java.Float");
    Typed<Java::JKind::Double, double>(r, "Java.Double");
    Typed<Java::JKind::Boolean, bool>(r, "Java.Boolean");
    Typed<Java::JKind::String, std::string>(r, "Java.String");
    r.ValueType<Java::JObject>("Java.Object")
        .Property("className", [](const Java::JObject& o) { return o.GetClassName(); })
        .Method("GetClass", [](const Java::JObject& o) { return o.GetClass(); })
        .Method("ToString", [](const Java::JObject& o) { return Java::JValue(o).ToString(); });
    r.ValueType<Java::JClass>("Java.Class")
        .Constructor([](const std::string& name) { return Java::JavaVM::FindClass(name); })
        .Property("name", [](const Java::JClass& c) { return c.GetName(); })
        .Property("exists", [](const Java::JClass& c) { return bool(c); });
}

} // namespace
} // namespace Orvia::External
