#pragma once
// What a tween is found by: an id given with SetId (a number, a string or an object), or, where a
// global operation takes "a target or an id", also the tween's target object. A number that is a
// whole value is the same id whether it came as an integer or a float (scripts see one number
// type), so 5 and 5.0 match.

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace TweenEngine
{

class TweenId
{
public:
    TweenId() = default;
    TweenId(int value) : m_Value(int64_t(value)) {}
    TweenId(int64_t value) : m_Value(value) {}
    TweenId(double value)
    {
        if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 9.0e18)
            m_Value = static_cast<int64_t>(value);
        else
            m_Value = value;
    }
    TweenId(std::string value) : m_Value(std::move(value)) {}
    TweenId(std::string_view value) : m_Value(std::string(value)) {}
    TweenId(const char* value) : m_Value(std::string(value ? value : "")) {}
    // An object: a null pointer is no id.
    TweenId(const void* object)
    {
        if (object)
            m_Value = object;
    }

    bool IsEmpty() const { return std::holds_alternative<std::monostate>(m_Value); }
    // The object, when this id is one (then it also matches tweens whose target it is).
    const void* AsObject() const
    {
        auto p = std::get_if<const void*>(&m_Value);
        return p ? *p : nullptr;
    }
    const int64_t* AsInteger() const { return std::get_if<int64_t>(&m_Value); }
    const std::string* AsString() const { return std::get_if<std::string>(&m_Value); }

    bool operator==(const TweenId& other) const = default;

private:
    std::variant<std::monostate, int64_t, double, std::string, const void*> m_Value;
};

} // namespace TweenEngine
