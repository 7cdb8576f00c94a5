#pragma once
// Protobuf wire-format encoder: varints, zigzag varints, little-endian fixed values and
// length-delimited blocks, appended to a growing buffer. It writes no field keys of its own: the
// caller writes each key ((field << 3) | wire type) with WriteUInt32 before the value.

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace Orvia
{

class ProtoWriter
{
public:
    void WriteUInt32(uint32_t value)
    {
        DemandSpace(5);
        PutVarint(value);
    }
    // Negative values take the ten-byte form of the value sign-extended to 64 bits.
    void WriteInt32(int32_t value)
    {
        if (value >= 0)
            WriteUInt32(static_cast<uint32_t>(value));
        else
            WriteUInt64(static_cast<uint64_t>(static_cast<int64_t>(value)));
    }
    void WriteSInt32(int32_t value)
    {
        WriteUInt32((static_cast<uint32_t>(value) << 1) ^ static_cast<uint32_t>(value >> 31));
    }
    void WriteUInt64(uint64_t value)
    {
        DemandSpace(10);
        PutVarint(value);
    }
    void WriteInt64(int64_t value) { WriteUInt64(static_cast<uint64_t>(value)); }
    void WriteSInt64(int64_t value)
    {
        WriteUInt64((static_cast<uint64_t>(value) << 1) ^ static_cast<uint64_t>(value >> 63));
    }
    void WriteBoolean(bool value) { WriteUInt32(value ? 1 : 0); }
    void WriteFixed32(int32_t value) { PutFixed(static_cast<uint32_t>(value)); }
    void WriteFixed64(int64_t value) { PutFixed(static_cast<uint64_t>(value)); }
    void WriteFloat(float value) { PutFixed(std::bit_cast<uint32_t>(value)); }
    void WriteDouble(double value) { PutFixed(std::bit_cast<uint64_t>(value)); }
    // The byte count of the UTF-8 text, then the bytes; "" is the single byte 00.
    void WriteString(std::string_view value) { PutBlock(value.data(), value.size()); }
    void WriteBytes(std::span<const uint8_t> bytes) { PutBlock(bytes.data(), bytes.size()); }

    // A copy of what has been written; the writer stays usable and keeps appending.
    std::vector<uint8_t> GetBytes() const { return std::vector<uint8_t>(m_Buffer.get(), m_Cursor); }
    int32_t GetLength() const { return static_cast<int32_t>(m_Cursor - m_Buffer.get()); }
    // Forgets what was written but keeps the storage, for encoding many messages in a row.
    void Reset() { m_Cursor = m_Buffer.get(); }

private:
    // The write position is kept as a pointer (m_Buffer + position) and the capacity as its end:
    // one compare per operation on the hot path.
    void DemandSpace(int64_t size)
    {
        if (m_End - m_Cursor < size)
            Grow(size);
    }
    void Grow(int64_t size);

    template <class T> void PutVarint(T value)
    {
        uint8_t* p = m_Cursor;
        while (value >= 0x80)
        {
            *p++ = static_cast<uint8_t>(value | 0x80);
            value >>= 7;
        }
        *p++ = static_cast<uint8_t>(value);
        m_Cursor = p;
    }

    template <class T> void PutFixed(T value)
    {
        DemandSpace(sizeof(T));
        if constexpr (std::endian::native == std::endian::big)
            value = sizeof(T) == 4 ? __builtin_bswap32(static_cast<uint32_t>(value)) : __builtin_bswap64(value);
        std::memcpy(m_Cursor, &value, sizeof(T));
        m_Cursor += sizeof(T);
    }

    void PutBlock(const void* data, size_t size);

    std::unique_ptr<uint8_t[]> m_Buffer;
    uint8_t* m_Cursor = nullptr; // m_Buffer + number of bytes written
    uint8_t* m_End = nullptr;    // m_Buffer + capacity
};

} // namespace Orvia
