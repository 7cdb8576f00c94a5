#pragma once
// Random-access byte buffer with one position shared by reads and writes and a settable length.
// A write lands at the position and moves it on; the length grows to cover the written bytes and
// never drops bytes that lie beyond them. Storage grows to the largest of the need, 256 bytes and
// twice the old capacity. Bytes between the old end of the data and a write or length set further
// on read as zero.
//
// One owner at a time: not safe for use from two threads at once.

#include "orvia/net/ByteStorage.h"

namespace Orvia
{

class ByteArray final : public ByteStorage<ByteArray>
{
public:
    ByteArray() = default;

    int32_t GetLength() const { return m_Length; }
    // Grows the storage like a write; a negative length counts as 0. The position is unchanged.
    void SetLength(int32_t length);
    int32_t GetPosition() const { return m_Position; }
    // A negative position counts as 0; a position past the end is allowed (nothing is available).
    void SetPosition(int32_t position) { m_Position = position > 0 ? position : 0; }
    int32_t GetCapacity() const { return m_Capacity; }

    // The storage itself (its size is the capacity); valid until the next operation that grows it.
    std::span<uint8_t> GetBuffer() { return {Data(), static_cast<size_t>(m_Capacity)}; }
    std::span<const uint8_t> GetBuffer() const { return {Data(), static_cast<size_t>(m_Capacity)}; }

    // New empty storage: length, position and capacity 0.
    void Clear();
    // Moves the position on by count, also past the end of the data.
    void Skip(int32_t count);

    // Copies length bytes from srcOffset to dstOffset within the storage (overlap is fine) and
    // sets the length to dstOffset + length: Move(position, 0, available) compacts the data.
    void Move(int32_t srcOffset, int32_t dstOffset, int32_t length);

    // Reads bytes from the position into target at offset (default: all available bytes at 0).
    // The target's length grows to cover them; its position is unchanged.
    void ReadByteArray(ByteArray* target) { ReadByteArray(target, 0, GetBytesAvailable()); }
    void ReadByteArray(ByteArray* target, int32_t offset) { ReadByteArray(target, offset, GetBytesAvailable()); }
    void ReadByteArray(ByteArray* target, int32_t offset, int32_t length);

    // Writes the source's data from offset (default 0) for length bytes (default: to its length).
    void WriteByteArray(const ByteArray* source) { WriteByteArray(source, 0); }
    void WriteByteArray(const ByteArray* source, int32_t offset);
    void WriteByteArray(const ByteArray* source, int32_t offset, int32_t length);

private:
    friend class ByteStorage<ByteArray>;
    uint8_t* Reserve(int32_t size)
    {
        int64_t end = static_cast<int64_t>(m_Position) + size;
        if (end > m_Capacity || m_Position > m_Length)
            Prepare(end);
        uint8_t* out = Data() + m_Position;
        m_Position = static_cast<int32_t>(end);
        if (m_Position > m_Length)
            m_Length = m_Position;
        return out;
    }
    // Makes the storage cover end bytes and zero-fills any gap between the data and the position.
    void Prepare(int64_t end);
    void EnsureCapacity(int64_t needed);
};

} // namespace Orvia
