/*
 * Defines the boxed primitives and a HashMap as native handlers registered with JavaVM, and wraps
 * primitive values in those boxes. An instance's state lives in its ObjectData: `boxed` for a box,
 * `entries` for a map. Box creates objects by the class names that Install registers, so Install
 * belongs before it.
 */
#include "platform/java/JavaLang.h"

#include "platform/java/JavaVM.h"
#include "platform/java/ObjectData.h"

#include <cmath>
#include <limits>
#include <type_traits>

namespace Java
{
namespace
{

// Java's primitive conversion: floating values narrow to integers toward zero, saturating,
// with NaN as 0 (a plain cast would be undefined there).
template <class T, class F> T Narrow(F f)
{
    if constexpr (std::is_integral_v<T> && std::is_floating_point_v<F>)
    {
        if (std::isnan(f))
            return 0;
        if (f <= static_cast<F>(std::numeric_limits<T>::min()))
            return std::numeric_limits<T>::min();
        // The comparison must include equality: the int32 maximum becomes 2147483648.0 as a float,
        // one past the range, and casting that value would be undefined.
        if (f >= static_cast<F>(std::numeric_limits<T>::max()))
            return std::numeric_limits<T>::max();
    }
    // Integers narrowed to a smaller integer keep their low bits: int 70000 becomes short 4464.
    return static_cast<T>(f);
}

// Number.xValue(): the boxed value converted to the primitive asked for.
template <class T> Handler Unbox()
{
    return [](JCall& call) -> JValue {
        // T also sets the result's kind, since JValue picks it by type and width. A box that holds
        // no number falls to the default and returns null.
        const JValue& v = call.self.Data()->boxed;
        switch (v.Kind())
        {
        case JKind::Short:
            return Narrow<T>(v.AsShort());
        case JKind::Int:
            return Narrow<T>(v.AsInt());
        case JKind::Long:
            return Narrow<T>(v.AsLong());
        case JKind::Float:
            return Narrow<T>(v.AsFloat());
        case JKind::Double:
            return Narrow<T>(v.AsDouble());
        default:
            return {};
        }
    };
}

void DefineBox(const char* name, JKind kind)
{
    // `kind` is captured by value because the handler outlives this call. The constructor stores
    // only an argument of exactly that kind, with no widening: a long given to java.lang.Integer
    // leaves `boxed` untouched.
    JavaVM::DefineClass(name, "java.lang.Number")
        .Constructor([kind](JCall& call) -> JValue {
            if (call.Arg(0).Kind() == kind)
                call.self.Data()->boxed = call.Arg(0);
            return {};
        })
        .Method("shortValue", Unbox<int16_t>())
        .Method("intValue", Unbox<int32_t>())
        .Method("longValue", Unbox<int64_t>())
        .Method("floatValue", Unbox<float>())
        .Method("doubleValue", Unbox<double>())
        .Method("toString", [](JCall& call) -> JValue { return call.self.Data()->boxed.ToString(); });
}

// Linear search that returns end() for a missing key. The entries stay in a plain vector to keep
// insertion order, which JObject::Entries exposes; appending can invalidate the iterator returned
// here.
std::vector<std::pair<JValue, JValue>>::iterator FindEntry(ObjectData& map, const JValue& key)
{
    auto it = map.entries.begin();
    for (; it != map.entries.end(); ++it)
        if (it->first == key)
            break;
    return it;
}

} // namespace

void JavaLang::Install()
{
    JavaVM::DefineClass("java.lang.Object").Method("toString", [](JCall& call) -> JValue {
        return JValue(call.self).ToString();
    });
    JavaVM::DefineClass("java.lang.Number");
    DefineBox("java.lang.Short", JKind::Short);
    DefineBox("java.lang.Integer", JKind::Int);
    DefineBox("java.lang.Long", JKind::Long);
    DefineBox("java.lang.Float", JKind::Float);
    DefineBox("java.lang.Double", JKind::Double);
    // Boolean sits directly under Object, as in Java, and so gets none of the numeric conversions
    // that DefineBox adds.
    JavaVM::DefineClass("java.lang.Boolean", "java.lang.Object")
        .Constructor([](JCall& call) -> JValue {
            if (call.Arg(0).Kind() == JKind::Boolean)
                call.self.Data()->boxed = call.Arg(0);
            return {};
        })
        .Method("booleanValue", [](JCall& call) -> JValue { return call.self.Data()->boxed; });

    // put returns the previous value (null for a new key), as java.util.Map does.
    JavaVM::DefineClass("java.util.HashMap")
        .Method("put",
                [](JCall& call) -> JValue {
                    ObjectData& map = *call.self.Data();
                    auto it = FindEntry(map, call.Arg(0));
                    if (it == map.entries.end())
                    {
                        map.entries.emplace_back(call.Arg(0), call.Arg(1));
                        return {};
                    }
                    // The old value can be moved out because the slot is overwritten straight
                    // away. The entry keeps its place in the order.
                    JValue previous = std::move(it->second);
                    it->second = call.Arg(1);
                    return previous;
                })
        .Method("get",
                [](JCall& call) -> JValue {
                    ObjectData& map = *call.self.Data();
                    auto it = FindEntry(map, call.Arg(0));
                    // A missing key and a stored null both read as null here; containsKey tells
                    // them apart.
                    return it == map.entries.end() ? JValue() : it->second;
                })
        .Method("containsKey",
                [](JCall& call) -> JValue {
                    ObjectData& map = *call.self.Data();
                    return FindEntry(map, call.Arg(0)) != map.entries.end();
                })
        .Method("size", [](JCall& call) -> JValue { return static_cast<int32_t>(call.self.Data()->entries.size()); });
}

const char* JavaLang::BoxClassName(JKind kind)
{
    switch (kind)
    {
    case JKind::Boolean:
        return "java.lang.Boolean";
    case JKind::Short:
        return "java.lang.Short";
    case JKind::Int:
        return "java.lang.Integer";
    case JKind::Long:
        return "java.lang.Long";
    case JKind::Float:
        return "java.lang.Float";
    case JKind::Double:
        return "java.lang.Double";
    default:
        return "";
    }
}

JValue JavaLang::Box(const JValue& value)
{
    const char* boxClass = BoxClassName(value.Kind());
    // Null, strings and object references have no box class, so they pass through unchanged.
    if (!*boxClass)
        return value;
    // The class was chosen from the value's own kind, so the box constructor's kind check accepts
    // it: int 5 becomes a java.lang.Integer with 5 in `boxed`.
    return JavaVM::New(boxClass, {value});
}

} // namespace Java
