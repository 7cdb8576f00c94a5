#pragma once
// Protobuf wire-format decoder over the caller's bytes (borrowed, never copied; they must outlive
// the reader). It knows no schema: TryReadFieldHeader hands back each raw key and Skip passes
// over a value of a given wire type.
//
// Every read is bounds-checked: a varint, fixed value, length or block that runs past the end of
// the data throws std::out_of_range before anything is allocated or copied, and so does a Skip
// over truncated data, so a cut-off message never decodes as a shorter valid one. After such an
// error the position is not meaningful.

#include "orvia/net/WireType.h"
#include "platform/base/DataError.h"

#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace Orvia
{

class ProtoReader
{
public:
    // A value that is well formed on the wire but not acceptable: a boolean other than 0 or 1, or
    // a Skip of a group or an unknown wire type (empty message). Like the read past the end
    // (PastEndError, a std::out_of_range) and data above 2 GiB (TooLargeError, a std::length_error),
    // it is a Base::DataError, the readers' one type for bad input.
    class FormatError : public Base::DataErrorOf<std::runtime_error>
    {
    public:
        using DataErrorOf::DataErrorOf;
    };
    class PastEndError : public Base::DataErrorOf<std::out_of_range>
    {
    public:
        using DataErrorOf::DataErrorOf;
    };
    class TooLargeError : public Base::DataErrorOf<std::length_error>
    {
    public:
        using DataErrorOf::DataErrorOf;
    };

    // Inline so that a reader on the stack stays in registers in tight decode loops.
    explicit ProtoReader(std::span<const uint8_t> data)
        : m_Length(static_cast<int32_t>(data.size())), m_Data(data.data())
    {
        if (data.size() > static_cast<size_t>(INT32_MAX))
            TooLarge();
    }

    int32_t GetPosition() const { return m_Pos; }

    // At the end: header 0 and false. Otherwise the raw key (field << 3 | wire type) and true.
    bool TryReadFieldHeader(uint32_t& header)
    {
        if (m_Pos >= m_Length)
        {
            header = 0;
            return false;
        }
        header = ReadUInt32();
        return true;
    }

    // At most five bytes: bits beyond 32 are dropped and no sixth byte is read.
    uint32_t ReadUInt32()
    {
        if (m_Pos < m_Length && m_Data[m_Pos] < 0x80)
            return m_Data[m_Pos++];
        uint32_t value = 0;
        for (int shift = 0; shift < 28; shift += 7)
        {
            uint8_t b = Next();
            value |= static_cast<uint32_t>(b & 0x7F) << shift;
            if (b < 0x80)
                return value;
        }
        return value | static_cast<uint32_t>(Next()) << 28;
    }
    // Also accepts the ten-byte form of negative values.
    int32_t ReadInt32();
    int32_t ReadSInt32()
    {
        uint32_t u = ReadUInt32();
        return static_cast<int32_t>((u >> 1) ^ (0u - (u & 1)));
    }
    uint64_t ReadUInt64()
    {
        if (m_Pos < m_Length && m_Data[m_Pos] < 0x80)
            return m_Data[m_Pos++];
        if (m_Length - m_Pos >= 10)
            return FastVarint64();
        uint64_t value = 0;
        for (int shift = 0; shift < 70; shift += 7)
        {
            uint8_t b = Next();
            value |= static_cast<uint64_t>(b & 0x7F) << shift;
            if (b < 0x80)
                break;
        }
        return value;
    }
    int64_t ReadInt64() { return static_cast<int64_t>(ReadUInt64()); }
    int64_t ReadSInt64()
    {
        uint64_t u = ReadUInt64();
        return static_cast<int64_t>((u >> 1) ^ (0ull - (u & 1)));
    }
    int32_t ReadFixed32() { return static_cast<int32_t>(Fixed<uint32_t>()); }
    int64_t ReadFixed64() { return static_cast<int64_t>(Fixed<uint64_t>()); }
    float ReadFloat() { return std::bit_cast<float>(Fixed<uint32_t>()); }
    double ReadDouble() { return std::bit_cast<double>(Fixed<uint64_t>()); }
    // 0 is false, 1 true; anything else throws FormatError("Unexpected boolean value").
    bool ReadBoolean();
    std::vector<uint8_t> ReadBytes();
    // Invalid UTF-8 becomes U+FFFD.
    std::string ReadString();
    // A block without copying: valid as long as the data is.
    std::span<const uint8_t> ReadBlock();
    void Skip(WireType type);

private:
    [[noreturn]] static void PastEnd();
    [[noreturn]] static void TooLarge();
    uint8_t Next()
    {
        if (m_Pos >= m_Length)
            PastEnd();
        return m_Data[m_Pos++];
    }
    void Advance(uint32_t count)
    {
        if (count > static_cast<uint32_t>(m_Length - m_Pos))
            PastEnd();
        m_Pos += static_cast<int32_t>(count);
    }
    template <class T> T Fixed()
    {
        if (m_Length - m_Pos < static_cast<int32_t>(sizeof(T)))
            PastEnd();
        T value;
        std::memcpy(&value, m_Data + m_Pos, sizeof(T));
        m_Pos += static_cast<int32_t>(sizeof(T));
        if constexpr (std::endian::native == std::endian::big)
            value = sizeof(T) == 4 ? __builtin_bswap32(static_cast<uint32_t>(value)) : __builtin_bswap64(value);
        return value;
    }
    // Ten bytes are known to be there: no per-byte bounds check.
    uint64_t FastVarint64()
    {
        const uint8_t* p = m_Data + m_Pos;
        uint64_t value = 0;
        int i = 0;
#pragma GCC unroll 10
        for (; i < 10; ++i)
        {
            uint64_t b = p[i];
            value |= (b & 0x7F) << (7 * i);
            if (b < 0x80)
                break;
        }
        m_Pos += i < 10 ? i + 1 : 10;
        return value;
    }

    int32_t m_Pos = 0;
    int32_t m_Length = 0;
    const uint8_t* m_Data = nullptr;
};

} // namespace Orvia
