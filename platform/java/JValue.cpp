/*
 * Reads, describes and prints the tagged value that passes between C++ and the simulated Java
 * side. The readers check the stored kind and return an empty value on a mismatch, Descriptor maps
 * the kind to a JNI type, and ToString writes text in Java's manner, going into boxed values and
 * maps by recursion.
 */
#include "platform/java/JValue.h"

#include "platform/java/JObject.h"
#include "platform/java/ObjectData.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace Java
{

// A null reference leaves the value as it starts out, so an Object made here holds real data,
// which Descriptor and ToString dereference without a check.
JValue::JValue(const JObject& object)
{
    if (object)
        m_V = object.Data();
}

namespace
{
// Does not convert between number kinds: an Int 5 read as Long gives 0.
template <class T, class V> T Read(const V& v)
{
    if (const T* p = std::get_if<T>(&v))
        return *p;
    return T{};
}

// Java's Float/Double.toString for the common cases: integral values keep ".0".
template <class F> std::string FloatText(F f)
{
    if (std::isnan(f))
        return "NaN";
    if (std::isinf(f))
        return f > 0 ? "Infinity" : "-Infinity";
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), f);
    std::string text(buffer, ec == std::errc() ? end : buffer);
    // Text with a point or an exponent is left alone: 3 becomes "3.0", while 0.5 and 1e+20 stay as
    // they are.
    if (text.find_first_of(".en") == std::string::npos)
        text += ".0";
    return text;
}
} // namespace

bool JValue::AsBool() const { return Read<bool>(m_V); }
int16_t JValue::AsShort() const { return Read<int16_t>(m_V); }
int32_t JValue::AsInt() const { return Read<int32_t>(m_V); }
int64_t JValue::AsLong() const { return Read<int64_t>(m_V); }
float JValue::AsFloat() const { return Read<float>(m_V); }
double JValue::AsDouble() const { return Read<double>(m_V); }
std::string JValue::AsString() const { return Read<std::string>(m_V); }

JObject JValue::AsObject() const
{
    if (const ObjectRef* p = std::get_if<ObjectRef>(&m_V))
        return JObject(*p);
    return JObject();
}

std::string JValue::Descriptor() const
{
    switch (Kind())
    {
    case JKind::Boolean:
        return "Z";
    case JKind::Short:
        return "S";
    case JKind::Int:
        return "I";
    case JKind::Long:
        return "J";
    case JKind::Float:
        return "F";
    case JKind::Double:
        return "D";
    case JKind::String:
        return "Ljava/lang/String;";
    case JKind::Object:
    {
        // Class names here use dots and JNI descriptors use slashes: java.util.HashMap gives
        // "Ljava/util/HashMap;".
        std::string name = std::get<ObjectRef>(m_V)->className;
        for (char& c : name)
            if (c == '.')
                c = '/';
        return "L" + name + ";";
    }
    case JKind::Null:
        break;
    }
    return "Ljava/lang/Object;";
}

std::string JValue::ToString() const
{
    switch (Kind())
    {
    case JKind::Null:
        return "null";
    case JKind::Boolean:
        return AsBool() ? "true" : "false";
    case JKind::Short:
        return std::to_string(AsShort());
    case JKind::Int:
        return std::to_string(AsInt());
    case JKind::Long:
        return std::to_string(AsLong());
    case JKind::Float:
        return FloatText(AsFloat());
    case JKind::Double:
        return FloatText(AsDouble());
    case JKind::String:
        return AsString();
    case JKind::Object:
        break;
    }
    // A boxed value prints as its content, so an Integer holding 5 gives "5" and not a class name
    // with an id.
    const ObjectData& data = *std::get<ObjectRef>(m_V);
    if (!data.boxed.IsNull())
        return data.boxed.ToString();
    if (data.className == "java.util.HashMap")
    {
        std::string text = "{";
        for (size_t i = 0; i < data.entries.size(); ++i)
            text += (i ? ", " : "") + data.entries[i].first.ToString() + "=" + data.entries[i].second.ToString();
        return text + "}";
    }
    char id[32];
    // The id is written in hex: 255 gives "@ff".
    std::snprintf(id, sizeof(id), "@%llx", static_cast<unsigned long long>(data.id));
    return data.className + id;
}

// Kinds must match, so Int 1 and Long 1 differ. Objects compare by identity, so two separate boxes
// of 5 are unequal.
bool operator==(const JValue& a, const JValue& b) { return a.m_V == b.m_V; }

} // namespace Java
