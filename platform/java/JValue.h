#pragma once
// One value crossing the Java bridge: null, a primitive (boolean, short, int, long, float,
// double), a string or an object reference. The kind decides the JNI type descriptor that a
// call's signature is built from, so an int and a long stay distinct all the way to the method.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace Java
{

class JObject;
struct ObjectData;

enum class JKind
{
    Null,
    Boolean,
    Short,
    Int,
    Long,
    Float,
    Double,
    String,
    Object,
};

class JValue
{
public:
    JValue() = default;
    JValue(std::nullptr_t) {}
    JValue(bool b) : m_V(b) {}
    // Integers by width: 16 bits is a short, 32 an int, 64 a long.
    template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool> && !std::is_same_v<I, char> &&
             (sizeof(I) == 2 || sizeof(I) == 4 || sizeof(I) == 8)) JValue(I i)
    {
        if constexpr (sizeof(I) == 2)
            m_V = static_cast<int16_t>(i);
        else if constexpr (sizeof(I) == 4)
            m_V = static_cast<int32_t>(i);
        else
            m_V = static_cast<int64_t>(i);
    }
    JValue(float f) : m_V(f) {}
    JValue(double d) : m_V(d) {}
    JValue(const char* s) : m_V(std::string(s ? s : "")) {}
    JValue(std::string s) : m_V(std::move(s)) {}
    JValue(std::string_view s) : m_V(std::string(s)) {}
    JValue(const JObject& object);

    JKind Kind() const { return static_cast<JKind>(m_V.index()); }
    bool IsNull() const { return Kind() == JKind::Null; }

    // Typed reads: a value of another kind (or null) reads as that type's empty value.
    bool AsBool() const;
    int16_t AsShort() const;
    int32_t AsInt() const;
    int64_t AsLong() const;
    float AsFloat() const;
    double AsDouble() const;
    // A null string reference reads as "".
    std::string AsString() const;
    JObject AsObject() const;

    // The JNI type descriptor: "Z", "S", "I", "J", "F", "D", "Ljava/lang/String;", the object's
    // class ("Ljava/util/HashMap;"), and "Ljava/lang/Object;" for null.
    std::string Descriptor() const;
    // The Java text form (String.valueOf): "true", "42", "1.5", the string, "null", and for an
    // object its own text form (a boxed value's, or ClassName@id).
    std::string ToString() const;

    friend bool operator==(const JValue& a, const JValue& b);

private:
    using ObjectRef = std::shared_ptr<ObjectData>;
    std::variant<std::monostate, bool, int16_t, int32_t, int64_t, float, double, std::string, ObjectRef> m_V;
};

// The descriptor of a result type, and reading a call's result as that type. A result of
// another kind is a method of another signature, so it reads as the empty value.
template <class R> struct JResult;
template <> struct JResult<void>
{
    static constexpr const char* kDescriptor = "V";
};
#define ORVIA_JAVA_RESULT(Type, Desc, Read)                                                                            \
    template <> struct JResult<Type>                                                                                   \
    {                                                                                                                  \
        static constexpr const char* kDescriptor = Desc;                                                               \
        static Type From(const JValue& v) { return v.Read(); }                                                         \
    }
ORVIA_JAVA_RESULT(bool, "Z", AsBool);
ORVIA_JAVA_RESULT(int16_t, "S", AsShort);
ORVIA_JAVA_RESULT(int32_t, "I", AsInt);
ORVIA_JAVA_RESULT(int64_t, "J", AsLong);
ORVIA_JAVA_RESULT(float, "F", AsFloat);
ORVIA_JAVA_RESULT(double, "D", AsDouble);
ORVIA_JAVA_RESULT(std::string, "Ljava/lang/String;", AsString);
#undef ORVIA_JAVA_RESULT
// Any result as it came (the generic calls of scripts).
template <> struct JResult<JValue>
{
    static constexpr const char* kDescriptor = "Ljava/lang/Object;";
    static JValue From(const JValue& v) { return v; }
};

} // namespace Java
