#pragma once
// Writing side of the byte streams: fixed-width values in the stream's byte order, raw bytes and
// text.

#include "orvia/net/Endian.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace Orvia
{

class IDataOutput
{
public:
    virtual ~IDataOutput() = default;

    virtual Endian GetEndian() const = 0;
    virtual void SetEndian(Endian endian) = 0;

    virtual void WriteBoolean(bool value) = 0;
    virtual void WriteByte(uint8_t value) = 0;
    virtual void WriteBytes(std::span<const uint8_t> bytes) = 0;
    virtual void WriteBytes(std::span<const uint8_t> bytes, int32_t offset) = 0;
    virtual void WriteBytes(std::span<const uint8_t> bytes, int32_t offset, int32_t length) = 0;
    virtual void WriteDouble(double value) = 0;
    virtual void WriteFloat(float value) = 0;
    virtual void WriteInt(int32_t value) = 0;
    virtual void WriteLong(int64_t value) = 0;
    virtual void WriteMultiByte(std::string_view value, std::string_view encoding) = 0;
    virtual void WriteShort(int16_t value) = 0;
    // Throws ArgumentOutOfRangeException ("value") when the text is longer than 65,535 bytes.
    virtual void WriteUTF(std::string_view value) = 0;
    virtual void WriteUTFBytes(std::string_view value) = 0;
};

} // namespace Orvia
