#pragma once
// A reference to a Java object (a local reference in JNI terms). An empty reference is Java's
// null: every call on it does nothing and returns the empty value of its type.

#include "platform/java/JValue.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Java
{

class JClass;

class JObject
{
public:
    JObject() = default;
    JObject(std::nullptr_t) {}
    explicit JObject(std::shared_ptr<ObjectData> data) : m_Data(std::move(data)) {}

    explicit operator bool() const { return m_Data != nullptr; }
    // The fully qualified Java name ("java.util.HashMap"); "" for null.
    const std::string& GetClassName() const;
    JClass GetClass() const;
    // Whether both refer to the same Java object (JNI IsSameObject).
    bool IsSameObject(const JObject& other) const { return m_Data == other.m_Data; }
    friend bool operator==(const JObject& a, const JObject& b) { return a.IsSameObject(b); }

    // Instance method by name; the signature follows from the argument kinds and R.
    template <class R = void, class... A> R Call(std::string_view method, A&&... args) const
    {
        return Finish<R>(Invoke(method, std::nullopt, JResult<R>::kDescriptor, {JValue(std::forward<A>(args))...}));
    }
    // Instance method of an explicit JNI signature ("(Ljava/lang/String;Ljava/lang/Object;)Ljava/lang/Object;").
    template <class R = void, class... A>
    R CallSig(std::string_view method, std::string_view signature, A&&... args) const
    {
        return Finish<R>(Invoke(method, std::string(signature), nullptr, {JValue(std::forward<A>(args))...}));
    }
    // The same with the arguments already converted (script calls).
    JValue Invoke(std::string_view method, std::optional<std::string> signature, const char* resultDescriptor,
                  std::vector<JValue> args) const;

    // Instance fields: a missing field reads as the empty value; setting one does nothing.
    template <class T> T Get(std::string_view field) const { return JResult<T>::From(GetField(field)); }
    template <class T> void Set(std::string_view field, T&& value) const
    {
        SetField(field, JValue(std::forward<T>(value)));
    }
    JValue GetField(std::string_view field) const;
    void SetField(std::string_view field, JValue value) const;

    // For the simulated classes and tests: the primitive inside a boxed value
    // (java.lang.Integer and the like), the entries of a map in insertion order.
    JValue BoxedValue() const;
    std::vector<std::pair<JValue, JValue>> Entries() const;
    const std::shared_ptr<ObjectData>& Data() const { return m_Data; }

private:
    template <class R> static R Finish(const JValue& result)
    {
        if constexpr (!std::is_void_v<R>)
            return JResult<R>::From(result);
    }

    std::shared_ptr<ObjectData> m_Data;
};

template <> struct JResult<JObject>
{
    static constexpr const char* kDescriptor = "Ljava/lang/Object;";
    static JObject From(const JValue& v) { return v.AsObject(); }
};

} // namespace Java
