#pragma once
// The members of a JSON object in insertion order. Setting a key that is already there replaces
// its value in place (a repeated key in a document keeps its first position and last value).
// Lookups are linear for small objects and hashed beyond a few dozen members, so a document
// with many keys cannot make parsing quadratic.

#include "orvia/net/JsonValue.h"

#include <memory>
#include <utility>

namespace Orvia
{

class JsonObject
{
public:
    using Member = std::pair<std::string, JsonValue>;
    using Members = std::vector<Member, JsonAllocator<Member>>;

    JsonObject() = default;
    JsonObject(std::initializer_list<Member> members);
    JsonObject(const JsonObject& other) : m_Members(other.m_Members) {}
    JsonObject(JsonObject&&) noexcept = default;
    JsonObject& operator=(const JsonObject& other);
    JsonObject& operator=(JsonObject&&) noexcept = default;

    // An object of these members in their order; a repeated key keeps its first position and
    // its last value, as Set would.
    static JsonObject FromMembers(Members members);

    size_t Size() const { return m_Members.size(); }
    void Reserve(size_t count) { m_Members.reserve(count); }
    bool Empty() const { return m_Members.empty(); }
    auto begin() const { return m_Members.begin(); }
    auto end() const { return m_Members.end(); }
    auto begin() { return m_Members.begin(); }
    auto end() { return m_Members.end(); }

    bool Contains(std::string_view key) const { return IndexOf(key) >= 0; }
    const JsonValue* Find(std::string_view key) const;
    JsonValue* Find(std::string_view key);
    // Adds the member at the end, or replaces the value of the member with that key.
    void Set(std::string key, JsonValue value);
    // Inserts no value when the key is new.
    JsonValue& operator[](std::string_view key);
    bool Remove(std::string_view key);

    friend bool operator==(const JsonObject& a, const JsonObject& b) { return a.m_Members == b.m_Members; }

private:
    friend class JsonArenaValues;
    static constexpr size_t kLinearLimit = 32;
    static constexpr size_t kPairwiseLimit = 8;
    int64_t IndexOf(std::string_view key) const;
    void Append(std::string key, JsonValue value);
    void Rehash(size_t count) const;

    Members m_Members;
    // Open-addressing table of member index + 1 (0 is empty), built once the object is large.
    mutable std::unique_ptr<std::vector<uint32_t>> m_Slots;
};

} // namespace Orvia
