/*
 * Raises the decoder's errors and carries out its longer reads. Length-delimited values go through
 * ReadBlock, which moves the position past the payload and returns a view of it; ReadBytes and
 * ReadString build their own copies from that view. Skip passes over a value with the same
 * bounds-checked steps.
 */
#include "orvia/net/ProtoReader.h"

#include "platform/base/Utf8.h"

#include <climits>

namespace Orvia
{

void ProtoReader::TooLarge() { throw TooLargeError("ProtoReader: data larger than 2 GiB"); }

void ProtoReader::PastEnd() { throw PastEndError("ProtoReader: read past the end of the data"); }

int32_t ProtoReader::ReadInt32()
{
    uint32_t value = 0;
    for (int shift = 0; shift < 28; shift += 7)
    {
        uint8_t b = Next();
        value |= static_cast<uint32_t>(b & 0x7F) << shift;
        if (b < 0x80)
            return static_cast<int32_t>(value);
    }
    uint8_t fifth = Next();
    value |= static_cast<uint32_t>(fifth) << 28;
    // Minus one shows both forms: FF FF FF FF 0F ends here with all 32 bits set, while FF FF FF FF
    // FF is followed by four more FF and 01, which must be consumed or the next read starts inside
    // this value.
    if ((fifth & 0xF0) == 0xF0)
    {
        // The ten-byte form of a negative value: four FF bytes and a last byte carry only the
        // sign extension. A byte other than FF ends the value early (and is consumed).
        for (int i = 0; i < 4; ++i)
            if (Next() != 0xFF)
                return static_cast<int32_t>(value);
        Next();
    }
    return static_cast<int32_t>(value);
}

bool ProtoReader::ReadBoolean()
{
    uint32_t value = ReadUInt32();
    if (value > 1)
        throw FormatError("Unexpected boolean value");
    return value == 1;
}

std::span<const uint8_t> ProtoReader::ReadBlock()
{
    uint32_t length = ReadUInt32();
    int32_t start = m_Pos;
    Advance(length);
    return {m_Data + start, length};
}

std::vector<uint8_t> ProtoReader::ReadBytes()
{
    std::span<const uint8_t> block = ReadBlock();
    return std::vector<uint8_t>(block.begin(), block.end());
}

std::string ProtoReader::ReadString()
{
    std::span<const uint8_t> block = ReadBlock();
    return block.empty() ? std::string() : Base::Utf8::Sanitize(block.data(), block.size());
}

void ProtoReader::Skip(WireType type)
{
    switch (type)
    {
    case WireType::Variant:
        // A varint has no length prefix, so its end is found by decoding; ReadUInt32 would stop
        // after five bytes.
        ReadUInt64();
        return;
    case WireType::Fixed64:
        Advance(8);
        return;
    case WireType::String:
        Advance(ReadUInt32());
        return;
    case WireType::Fixed32:
        Advance(4);
        return;
    default:
        throw FormatError("");
    }
}

} // namespace Orvia
