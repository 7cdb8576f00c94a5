/*
 * Keeps an object's members in a vector in insertion order and finds them by key: a scan up to 32
 * members, a hash table of positions beyond. Work by key goes through IndexOf, which builds the
 * table when a lookup first needs it, so even a const lookup may write m_Slots. From then on the
 * table must agree with the vector: Append enters the new member or drops the table, and Remove
 * and copy assignment drop it for a later rebuild.
 */
#include "orvia/net/JsonObject.h"

#include <bit>
#include <cstring>
#include <functional>

namespace Orvia
{

JsonObject::JsonObject(std::initializer_list<Member> members)
{
    for (const Member& m : members)
        Set(m.first, m.second);
}

namespace
{

// Keys are mostly a few bytes long: comparing the lengths and first bytes inline settles almost
// every pair without a call.
bool SameKey(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && (a.empty() || (a[0] == b[0] && std::memcmp(a.data(), b.data(), a.size()) == 0));
}

// One of 64 marks from the length and the first, middle and last bytes.
uint8_t KeyMark(const std::string& key)
{
    uint64_t h = key.size();
    if (!key.empty())
    {
        h = h * 131 + static_cast<unsigned char>(key[0]);
        h = h * 131 + static_cast<unsigned char>(key[key.size() / 2]);
        h = h * 131 + static_cast<unsigned char>(key.back());
    }
    // The shift keeps the top six bits, so a mark is 0 to 63 and fits as a bit number in
    // FromMembers' 64-bit set.
    return static_cast<uint8_t>((h * 0x9E3779B97F4A7C15ull) >> 58);
}

} // namespace

JsonObject JsonObject::FromMembers(Members members)
{
    JsonObject object;
    bool unique = members.size() <= kLinearLimit;
    if (unique && members.size() <= kPairwiseLimit)
    {
        // A few names are compared pair by pair; the lengths and first bytes settle most pairs.
        for (size_t i = 1; unique && i < members.size(); ++i)
            for (size_t j = 0; j < i && unique; ++j)
                unique = !SameKey(members[i].first, members[j].first);
    }
    else if (unique)
    {
        // Only names that share a mark are compared, so a larger object is checked in one pass.
        uint8_t marks[kLinearLimit];
        uint64_t seen = 0;
        // Equal names have equal marks, so a clear bit proves a name new without comparing. A set
        // bit may be a chance match, so the earlier names with that mark are then compared in
        // full.
        for (size_t i = 0; unique && i < members.size(); ++i)
        {
            const std::string& key = members[i].first;
            marks[i] = KeyMark(key);
            uint64_t bit = uint64_t(1) << marks[i];
            if (seen & bit)
                for (size_t j = 0; j < i; ++j)
                    if (marks[j] == marks[i] && SameKey(key, members[j].first))
                    {
                        unique = false;
                        break;
                    }
            seen |= bit;
        }
    }
    if (unique)
    {
        object.m_Members = std::move(members);
        return object;
    }
    // This object starts with the default allocator, so the rebuilt list is on the heap even when
    // the given one was in an arena; JsonArenaValues::Object tests for that.
    object.Reserve(members.size());
    for (Member& m : members)
        object.Set(std::move(m.first), std::move(m.second));
    return object;
}

JsonObject& JsonObject::operator=(const JsonObject& other)
{
    if (this != &other)
    {
        m_Members = other.m_Members;
        m_Slots.reset();
    }
    return *this;
}

// The count must be a power of two, for the mask to work as a modulo, and above the member count,
// for probing to meet an empty slot and stop.
void JsonObject::Rehash(size_t count) const
{
    if (!m_Slots)
        m_Slots = std::make_unique<std::vector<uint32_t>>();
    std::vector<uint32_t>& slots = *m_Slots;
    slots.assign(count, 0);
    size_t mask = count - 1;
    for (size_t i = 0; i < m_Members.size(); ++i)
    {
        size_t h = std::hash<std::string_view>()(m_Members[i].first) & mask;
        while (slots[h])
            h = (h + 1) & mask;
        slots[h] = static_cast<uint32_t>(i + 1);
    }
}

int64_t JsonObject::IndexOf(std::string_view key) const
{
    size_t count = m_Members.size();
    if (count <= kLinearLimit)
    {
        for (size_t i = 0; i < count; ++i)
            if (m_Members[i].first == key)
                return static_cast<int64_t>(i);
        return -1;
    }
    // With 33 members the table gets bit_ceil(132) = 256 slots, which serve up to 128 members; the
    // 129th makes it too small, and the next lookup builds 1024.
    if (!m_Slots || m_Slots->size() < count * 2)
        Rehash(std::bit_ceil(count * 4));
    const std::vector<uint32_t>& slots = *m_Slots;
    size_t mask = slots.size() - 1;
    for (size_t h = std::hash<std::string_view>()(key) & mask; slots[h]; h = (h + 1) & mask)
        if (m_Members[slots[h] - 1].first == key)
            return slots[h] - 1;
    return -1;
}

// The caller must have found the key missing, as nothing here checks for a duplicate.
void JsonObject::Append(std::string key, JsonValue value)
{
    m_Members.emplace_back(std::move(key), std::move(value));
    if (m_Slots)
    {
        std::vector<uint32_t>& slots = *m_Slots;
        if (slots.size() < m_Members.size() * 2)
        {
            m_Slots.reset(); // rebuilt larger on the next lookup
            return;
        }
        size_t mask = slots.size() - 1;
        size_t h = std::hash<std::string_view>()(m_Members.back().first) & mask;
        while (slots[h])
            h = (h + 1) & mask;
        slots[h] = static_cast<uint32_t>(m_Members.size());
    }
}

// The pointer leads into the member vector, so adding or removing members can invalidate it.
const JsonValue* JsonObject::Find(std::string_view key) const
{
    int64_t i = IndexOf(key);
    return i < 0 ? nullptr : &m_Members[static_cast<size_t>(i)].second;
}

JsonValue* JsonObject::Find(std::string_view key)
{
    int64_t i = IndexOf(key);
    return i < 0 ? nullptr : &m_Members[static_cast<size_t>(i)].second;
}

void JsonObject::Set(std::string key, JsonValue value)
{
    int64_t i = IndexOf(key);
    if (i >= 0)
        m_Members[static_cast<size_t>(i)].second = std::move(value);
    else
        Append(std::move(key), std::move(value));
}

JsonValue& JsonObject::operator[](std::string_view key)
{
    int64_t i = IndexOf(key);
    if (i < 0)
    {
        Append(std::string(key), JsonValue());
        return m_Members.back().second;
    }
    return m_Members[static_cast<size_t>(i)].second;
}

bool JsonObject::Remove(std::string_view key)
{
    int64_t i = IndexOf(key);
    if (i < 0)
        return false;
    m_Members.erase(m_Members.begin() + i);
    // Erasing moved every later member down by one, so the positions stored for them no longer
    // hold.
    m_Slots.reset();
    return true;
}

} // namespace Orvia
