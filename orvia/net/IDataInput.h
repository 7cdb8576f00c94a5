#pragma once
// Reading side of the byte streams: fixed-width values in the stream's byte order, raw bytes and
// text. A read that needs more bytes than are available throws OutOfMemoryException
// ("bytesAvailable") and leaves the stream as it was.

#include "orvia/net/Endian.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Orvia
{

class IDataInput
{
public:
    virtual ~IDataInput() = default;

    virtual int32_t GetBytesAvailable() const = 0;
    virtual Endian GetEndian() const = 0;
    virtual void SetEndian(Endian endian) = 0;

    virtual bool ReadBoolean() = 0;
    virtual int8_t ReadByte() = 0;
    virtual void ReadBytes(std::span<uint8_t> bytes) = 0;
    virtual void ReadBytes(std::span<uint8_t> bytes, int32_t offset) = 0;
    virtual void ReadBytes(std::span<uint8_t> bytes, int32_t offset, int32_t length) = 0;
    virtual double ReadDouble() = 0;
    virtual float ReadFloat() = 0;
    virtual int32_t ReadInt() = 0;
    virtual int64_t ReadLong() = 0;
    virtual std::string ReadMultiByte(int32_t length, std::string_view encoding) = 0;
    virtual int16_t ReadShort() = 0;
    virtual uint8_t ReadUnsignedByte() = 0;
    virtual uint32_t ReadUnsignedInt() = 0;
    virtual uint16_t ReadUnsignedShort() = 0;
    virtual uint64_t ReadUnsignedLong() = 0;
    virtual std::string ReadUTF() = 0;
    virtual std::string ReadUTFBytes(int32_t length) = 0;
};

} // namespace Orvia
