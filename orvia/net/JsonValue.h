#pragma once
// A JSON value as the JSON reader produces and the writer accepts: no value, the undefined
// sentinel, bool, the number classes (32- and 64-bit signed integers, 64-bit unsigned integers
// for values of 2^63 and more, 32-bit floats and 64-bit doubles), string (UTF-8), array and
// object (insertion-ordered; see JsonObject). Values are plain values: copies are deep, and
// copies of parsed values live on the heap, apart from their document (see JsonArena).

#include "orvia/net/JsonArena.h"

#include <concepts>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace Orvia
{

class JsonObject;

class JsonValue
{
public:
    enum class Kind : uint8_t
    {
        None, // null, or a malformed part of the input
        Undefined,
        Bool,
        Int32,
        Int64,
        UInt64,
        Float,
        Double,
        String,
        Array,
        Object,
    };
    using Array = std::vector<JsonValue, JsonAllocator<JsonValue>>;

    JsonValue() noexcept {}
    JsonValue(std::nullptr_t) noexcept {}
    JsonValue(bool value) noexcept : m_Kind(Kind::Bool) { SetBits(value); }
    // A char is a one-character string; other integers take the narrowest class that holds
    // them among int32, int64 and (for unsigned 64-bit) uint64.
    template <std::integral T>
    requires(!std::same_as<T, bool>) JsonValue(T value)
    {
        if constexpr (std::same_as<T, char>)
            InitString(std::string(1, value));
        else if constexpr (std::same_as<T, unsigned long long> || std::same_as<T, unsigned long>)
            SetUnsigned(static_cast<uint64_t>(value));
        else if constexpr (sizeof(T) < 4 || (sizeof(T) == 4 && std::is_signed_v<T>))
            SetInt32(static_cast<int32_t>(value));
        else if constexpr (std::is_signed_v<T>)
            SetInt64(static_cast<int64_t>(value));
        else
            SetUnsigned(static_cast<uint64_t>(value));
    }
    JsonValue(float value) noexcept : m_Kind(Kind::Float) { SetBits(value); }
    JsonValue(double value) noexcept : m_Kind(Kind::Double) { m_Double = value; }
    JsonValue(const char* value) { InitString(std::string(value)); }
    JsonValue(std::string_view value) { InitString(std::string(value)); }
    JsonValue(const std::string& value) { InitString(value); }
    JsonValue(std::string&& value) { InitString(std::move(value)); }
    JsonValue(Array value);
    JsonValue(JsonObject value);

    static JsonValue MakeUndefined() noexcept
    {
        JsonValue v;
        v.m_Kind = Kind::Undefined;
        return v;
    }
    // The exact number classes, for callers that must pick one.
    static JsonValue Int64(int64_t value) noexcept
    {
        JsonValue v;
        v.SetInt64(value);
        return v;
    }
    static JsonValue UInt64(uint64_t value) noexcept
    {
        JsonValue v;
        v.m_Kind = Kind::UInt64;
        v.m_UInt64 = value;
        return v;
    }

    JsonValue(const JsonValue& other);
    JsonValue(JsonValue&& other) noexcept : m_Kind(other.m_Kind), m_InArena(other.m_InArena), m_Bits(other.m_Bits)
    {
        other.m_Kind = Kind::None;
    }
    JsonValue& operator=(const JsonValue& other);
    JsonValue& operator=(JsonValue&& other) noexcept
    {
        if (this != &other)
        {
            // The old contents may own other (a member assigned its own parent's child), so
            // take other's state before releasing ours.
            Kind kind = other.m_Kind;
            bool inArena = other.m_InArena;
            uint64_t bits = other.m_Bits;
            other.m_Kind = Kind::None;
            if (m_Kind >= Kind::String)
                Release();
            m_Kind = kind;
            m_InArena = inArena;
            m_Bits = bits;
        }
        return *this;
    }
    ~JsonValue()
    {
        if (m_Kind >= Kind::String)
            Release();
    }

    Kind GetKind() const { return m_Kind; }
    bool IsNone() const { return m_Kind == Kind::None; }
    bool IsUndefined() const { return m_Kind == Kind::Undefined; }
    bool IsBool() const { return m_Kind == Kind::Bool; }
    bool IsInteger() const { return m_Kind >= Kind::Int32 && m_Kind <= Kind::UInt64; }
    bool IsNumber() const { return m_Kind >= Kind::Int32 && m_Kind <= Kind::Double; }
    bool IsString() const { return m_Kind == Kind::String; }
    bool IsArray() const { return m_Kind == Kind::Array; }
    bool IsObject() const { return m_Kind == Kind::Object; }

    // Exact-kind accessors: a value of another kind throws std::logic_error.
    bool GetBool() const { return Expect(Kind::Bool).m_Bool; }
    int32_t GetInt32() const { return Expect(Kind::Int32).m_Int32; }
    int64_t GetInt64() const { return Expect(Kind::Int64).m_Int64; }
    uint64_t GetUInt64() const { return Expect(Kind::UInt64).m_UInt64; }
    float GetFloat() const { return Expect(Kind::Float).m_Float; }
    double GetDouble() const { return Expect(Kind::Double).m_Double; }
    const std::string& GetString() const { return *Expect(Kind::String).m_String; }
    std::string& GetString() { return *Expect(Kind::String).m_String; }
    const Array& GetArray() const { return *Expect(Kind::Array).m_Array; }
    Array& GetArray() { return *Expect(Kind::Array).m_Array; }
    const JsonObject& GetObject() const { return *Expect(Kind::Object).m_Object; }
    JsonObject& GetObject() { return *Expect(Kind::Object).m_Object; }

    // Any number class converted; anything else is 0.
    double ToDouble() const;
    int64_t ToInt64() const;

    // The member of an object, or nullptr when this is no object or lacks the key.
    const JsonValue* Find(std::string_view key) const;

    // Deep equality; number classes must match too (the int32 1 differs from the int64 1).
    friend bool operator==(const JsonValue& a, const JsonValue& b);

private:
    friend class JsonArenaValues;
    // A value of a string, array or object placed in an arena.
    static JsonValue Placed(Kind kind, void* node) noexcept;
    void InitString(std::string value);
    void SetInt32(int32_t value)
    {
        m_Kind = Kind::Int32;
        SetBits(value);
    }
    void SetInt64(int64_t value)
    {
        m_Kind = Kind::Int64;
        m_Int64 = value;
    }
    void SetUnsigned(uint64_t value)
    {
        if (value <= static_cast<uint64_t>(INT32_MAX))
            SetInt32(static_cast<int32_t>(value));
        else if (value <= static_cast<uint64_t>(INT64_MAX))
            SetInt64(static_cast<int64_t>(value));
        else
        {
            m_Kind = Kind::UInt64;
            m_UInt64 = value;
        }
    }
    // A narrow member written as all eight bytes of the union (the same bytes as writing the
    // member alone, the rest zero): moving the value then reads back what one store wrote,
    // which processors forward at once, where a narrow store under a wide load stalls.
    template <class T> void SetBits(T value) noexcept
    {
        static_assert(sizeof(T) < sizeof(uint64_t));
        uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof(T));
        m_Bits = bits;
    }
    const JsonValue& Expect(Kind kind) const;
    // Mutable access to a placed value may change or move parts of its document.
    JsonValue& Expect(Kind kind)
    {
        static_cast<const JsonValue*>(this)->Expect(kind);
        if (m_InArena)
            TouchArena();
        return *this;
    }
    void TouchArena() noexcept;
    void Release() noexcept;
    void CopyFrom(const JsonValue& other);

    Kind m_Kind = Kind::None;
    // The string, array or object is placed in a JsonArena rather than owned on the heap.
    bool m_InArena = false;
    union
    {
        bool m_Bool;
        int32_t m_Int32;
        int64_t m_Int64;
        uint64_t m_UInt64;
        float m_Float;
        double m_Double;
        std::string* m_String;
        Array* m_Array;
        JsonObject* m_Object;
        uint64_t m_Bits = 0;
    };
};

} // namespace Orvia
