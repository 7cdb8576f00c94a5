#pragma once
// A reference to a Java class, as found by name (JNI FindClass). An empty reference stands for
// a class that could not be obtained: every call on it does nothing and returns the empty value
// of its type. Each reference found is one local reference until its last copy goes away, which
// lets tests see that a bridge released what it obtained.

#include "platform/java/JObject.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Java
{

struct ClassDef;

class JClass
{
public:
    JClass() = default;
    JClass(std::nullptr_t) {}
    explicit JClass(std::shared_ptr<ClassDef> def);

    explicit operator bool() const { return m_Def != nullptr; }
    const std::string& GetName() const;

    template <class R = void, class... A> R CallStatic(std::string_view method, A&&... args) const
    {
        return Finish<R>(Invoke(method, std::nullopt, JResult<R>::kDescriptor, {JValue(std::forward<A>(args))...}));
    }
    template <class R = void, class... A>
    R CallStaticSig(std::string_view method, std::string_view signature, A&&... args) const
    {
        return Finish<R>(Invoke(method, std::string(signature), nullptr, {JValue(std::forward<A>(args))...}));
    }
    JValue Invoke(std::string_view method, std::optional<std::string> signature, const char* resultDescriptor,
                  std::vector<JValue> args) const;

    template <class T> T GetStatic(std::string_view field) const { return JResult<T>::From(GetStaticField(field)); }
    template <class T> void SetStatic(std::string_view field, T&& value) const
    {
        SetStaticField(field, JValue(std::forward<T>(value)));
    }
    JValue GetStaticField(std::string_view field) const;
    void SetStaticField(std::string_view field, JValue value) const;

    // A new instance through the constructor ("<init>") that fits the arguments; null for an
    // empty class reference.
    template <class... A> JObject New(A&&... args) const { return NewWith({JValue(std::forward<A>(args))...}); }
    JObject NewWith(std::vector<JValue> args) const;

    const std::shared_ptr<ClassDef>& Def() const { return m_Def; }

private:
    template <class R> static R Finish(const JValue& result)
    {
        if constexpr (!std::is_void_v<R>)
            return JResult<R>::From(result);
    }

    struct LocalRef;
    std::shared_ptr<ClassDef> m_Def;
    std::shared_ptr<LocalRef> m_Ref;
};

} // namespace Java
