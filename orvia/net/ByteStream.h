#pragma once
// First-in, first-out byte buffer: writes append at the end, reads consume from the front. Bytes
// already read are discarded (by moving the unread ones to the front) the next time a write needs
// room, so a stream drained as fast as it fills keeps reusing its storage. Storage only grows,
// in steps of whole multiples of 256 bytes, and shrinks only through Clear.
//
// One owner at a time: a stream is not safe for use from two threads at once.

#include "orvia/net/ByteStorage.h"

#include <optional>
#include <vector>

namespace Orvia
{

class ByteStream final : public ByteStorage<ByteStream>
{
public:
    ByteStream() = default;
    // Storage of that size is allocated at once; a negative capacity counts as 0.
    explicit ByteStream(int32_t capacity);

    int32_t GetCapacity() const { return m_Capacity; }

    // A copy of everything from the start of the storage to the end of the data, including bytes
    // already read that no compaction has discarded yet.
    std::vector<uint8_t> ToArray() const;
    // Empties the stream; with cleanup the storage is released at once, otherwise at the next write.
    void Clear(bool cleanup);
    // Consumes up to count bytes (fewer when fewer are available).
    void Skip(int32_t count);
    // Distance from the read position to the first unread byte equal to b, or -1.
    int32_t Find(uint8_t b) const;

    // The unread bytes, for callers that parse in place (valid until the next write or Clear).
    std::span<const uint8_t> Peek() const { return {Data() + m_Position, static_cast<size_t>(m_Length - m_Position)}; }

private:
    friend class ByteStorage<ByteStream>;
    uint8_t* Reserve(int32_t size)
    {
        if (static_cast<int64_t>(m_Capacity) - m_Length < size)
            MakeRoom(size);
        uint8_t* out = Data() + m_Length;
        m_Length += size;
        return out;
    }
    void MakeRoom(int32_t size);

    int32_t m_StorageSize = 0; // size of m_Buffer; at least m_Capacity
};

namespace InternalExtensionMethod
{
// Reads one text line ending in LF and consumes it with its terminator. A CR before the LF is
// dropped; a line ending in a bare LF keeps all its characters. With no LF among the unread bytes,
// returns nothing and consumes nothing.
std::optional<std::string> ReadLine(ByteStream& stream);
} // namespace InternalExtensionMethod

} // namespace Orvia
