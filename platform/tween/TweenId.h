#pragma once
// What a tween is found by: an id given with SetId (a number, a string or an object), or, where a
// global operation takes "a target or an id", also the tween's target object. A number that is a
// whole value is the same id whether it came as an integer or a float (scripts see one number
// type), so 5 and 5.0 match.

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace TweenEngine
{

class TweenId
{
public:
    TweenId() = default;
    TweenId(int value) : m_Kind(Kind::Integer), m_Integer(value) {}
    TweenId(int64_t value) : m_Kind(Kind::Integer), m_Integer(value) {}
    TweenId(double value)
    {
        if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 9.0e18)
        {
            m_Kind = Kind::Integer;
            m_Integer = static_cast<int64_t>(value);
        }
        else if (!std::isnan(value)) // NaN equals nothing: no id
        {
            m_Kind = Kind::Number;
            m_Number = value;
        }
    }
    TweenId(std::string value) : m_Kind(Kind::String), m_String(std::move(value)) {}
    TweenId(std::string_view value) : m_Kind(Kind::String), m_String(value) {}
    TweenId(const char* value) : m_Kind(Kind::String), m_String(value ? value : "") {}
    // An object: a null pointer is no id.
    TweenId(const void* object) : m_Kind(object ? Kind::Object : Kind::None), m_Object(object) {}

    bool IsEmpty() const { return m_Kind == Kind::None; }
    // The object, when this id is one (then it also matches tweens whose target it is).
    const void* AsObject() const { return m_Kind == Kind::Object ? m_Object : nullptr; }
    const int64_t* AsInteger() const { return m_Kind == Kind::Integer ? &m_Integer : nullptr; }
    const std::string* AsString() const { return m_Kind == Kind::String ? &m_String : nullptr; }

    bool operator==(const TweenId& o) const
    {
        if (m_Kind != o.m_Kind)
            return false;
        switch (m_Kind)
        {
        case Kind::None:
            return true;
        case Kind::Integer:
            return m_Integer == o.m_Integer;
        case Kind::Number:
            return m_Number == o.m_Number;
        case Kind::String:
            return m_String == o.m_String;
        case Kind::Object:
            return m_Object == o.m_Object;
        }
        return false;
    }

private:
    enum class Kind : uint8_t
    {
        None,
        Integer,
        Number,
        String,
        Object,
    };
    Kind m_Kind = Kind::None;
    int64_t m_Integer = 0;
    double m_Number = 0.0;
    const void* m_Object = nullptr;
    std::string m_String;
};

} // namespace TweenEngine
