#pragma once
// Runtime type identity for engine objects: a stable name (what scripts and stored templates
// use), the base type, and a factory for types that can be made by name. Each class declares
// its type with ENGINE_TYPE inside its body:
//
//     class Spinner : public Engine::Component
//     {
//         ENGINE_TYPE(Spinner, Engine::Component, "Game.Spinner")
//     public:
//         ...
//     };
//
// A type is listed by name (Type::Find) once its StaticType() has run; ENGINE_REGISTER_TYPE(X)
// at namespace scope in the class's .cpp makes that happen at start-up.

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Engine
{

class Object;

class Type
{
public:
    using Factory = Object* (*)();

    Type(const char* name, const Type* base, Factory factory);
    Type(const Type&) = delete;
    Type& operator=(const Type&) = delete;

    const std::string& GetName() const { return m_Name; }
    const Type* GetBase() const { return m_Base; }
    // True when this type is `other` or derives from it.
    bool IsA(const Type& other) const
    {
        for (const Type* t = this; t; t = t->m_Base)
            if (t == &other)
                return true;
        return false;
    }
    // Whether Create() can make an instance (concrete and default-constructible).
    bool CanCreate() const { return m_Factory != nullptr; }
    // A new heap instance, not yet known to any scene; null when the type cannot be created.
    Object* Create() const { return m_Factory ? m_Factory() : nullptr; }

    // The type registered under `name`, or null.
    static const Type* Find(std::string_view name);
    // Every registered type deriving from `base` (itself included), in registration order.
    static std::vector<const Type*> DerivedFrom(const Type& base);

    template <class T> static Factory FactoryFor()
    {
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            return [] { return static_cast<Object*>(new T()); };
        else
            return nullptr;
    }

private:
    std::string m_Name;
    const Type* m_Base;
    Factory m_Factory;
};

} // namespace Engine

#define ENGINE_TYPE(Class, Base, Name)                                                                                 \
public:                                                                                                                \
    static const ::Engine::Type& StaticType()                                                                          \
    {                                                                                                                  \
        static const ::Engine::Type s_Type(Name, &Base::StaticType(), ::Engine::Type::FactoryFor<Class>());            \
        return s_Type;                                                                                                 \
    }                                                                                                                  \
    const ::Engine::Type& GetType() const override { return StaticType(); }                                            \
                                                                                                                       \
private:

#define ENGINE_REGISTER_TYPE(Class)                                                                                    \
    namespace                                                                                                          \
    {                                                                                                                  \
    [[maybe_unused]] const ::Engine::Type& s_Registered##Class = Class::StaticType();                                  \
    }
