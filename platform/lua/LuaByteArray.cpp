/*
 * Implements the script-side byte buffer and binds it to Lua. One position serves both reading and
 * writing: each transfer starts there and moves it on. Numbers pass through WriteInteger and
 * ReadInteger, which alone apply the byte order. The position never goes beyond the end of the
 * data, which keeps the subtraction in BytesAvailable from wrapping.
 */
#include "platform/lua/LuaByteArray.h"

#include "platform/lua/LuaRegistrar.h"

#include <bit>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace LuaBind
{

void LuaByteArray::SetLength(size_t length)
{
    m_Data.resize(length, '\0');
    // Shrinking can leave the position outside the data: from position 10, a new length of 4 moves
    // it to 4.
    if (m_Position > length)
        m_Position = length;
}

void LuaByteArray::Clear()
{
    m_Data.clear();
    m_Position = 0;
}

// ReadBytes and ReadInteger call this before they move the position, so a failed read changes
// nothing. A count of 0 passes even at the end.
void LuaByteArray::Need(size_t count) const
{
    if (count > BytesAvailable())
        throw std::out_of_range("end of data (need " + std::to_string(count) + " bytes, " +
                                std::to_string(BytesAvailable()) + " available)");
}

void LuaByteArray::WriteBytes(std::string_view bytes)
{
    // Writing overwrites from the position and grows the buffer only by what does not fit: 4 bytes
    // at position 3 of a 5-byte buffer give length 7.
    if (m_Position + bytes.size() > m_Data.size())
        m_Data.resize(m_Position + bytes.size(), '\0');
    std::memcpy(m_Data.data() + m_Position, bytes.data(), bytes.size());
    m_Position += bytes.size();
}

std::string LuaByteArray::ReadBytes(size_t count)
{
    Need(count);
    std::string out = m_Data.substr(m_Position, count);
    m_Position += count;
    return out;
}

// Keeps the low `size` bytes and drops the rest without an error, so WriteByte(300) stores 44.
// `size` must be 1 to 8, the room in `bytes`.
void LuaByteArray::WriteInteger(uint64_t value, int size)
{
    char bytes[8];
    for (int i = 0; i < size; ++i)
    {
        // For 0x1234 in 2 bytes, big-endian shifts by 8 and then 0 and stores 12 34; little-endian
        // stores 34 12.
        int shift = 8 * (m_LittleEndian ? i : size - 1 - i);
        bytes[i] = static_cast<char>((value >> shift) & 0xff);
    }
    WriteBytes({bytes, static_cast<size_t>(size)});
}

uint64_t LuaByteArray::ReadInteger(int size)
{
    Need(static_cast<size_t>(size));
    uint64_t value = 0;
    for (int i = 0; i < size; ++i)
    {
        int shift = 8 * (m_LittleEndian ? i : size - 1 - i);
        // Without the uint8_t cast, a byte such as 0xff would widen to a negative value where char
        // is signed and set all the higher bits.
        value |= uint64_t(static_cast<uint8_t>(m_Data[m_Position + i])) << shift;
    }
    m_Position += static_cast<size_t>(size);
    return value;
}

void LuaByteArray::WriteUTF(std::string_view text)
{
    // Tested before the prefix goes out, so a refused string leaves the buffer untouched. The
    // limit counts bytes, not characters.
    if (text.size() > 0xffff)
        throw std::length_error("string of " + std::to_string(text.size()) + " bytes is too long for WriteUTF");
    WriteInteger(text.size(), 2);
    WriteBytes(text);
}

std::string LuaByteArray::ReadUTF()
{
    size_t start = m_Position;
    size_t length = static_cast<size_t>(ReadInteger(2));
    if (length > BytesAvailable())
    {
        m_Position = start; // nothing read
        // Always throws here, and counts the prefix too: with 6 bytes left and a prefix of 10, the
        // error says 12 needed, 6 available.
        Need(length + 2);
    }
    return ReadBytes(length);
}

namespace
{
// Narrows to the field's width and takes the top bit as the sign: 0xff read as int8_t gives -1.
template <class S, class U> S Signed(U u) { return static_cast<S>(u); }
} // namespace

// Signed and unsigned values share one writer because only the low bytes are stored; reads of up
// to 4 bytes need a method for each. Floats travel as their bit patterns, so they follow
// littleEndian as well.
void LuaByteArray::Register(LuaRegistrar& r)
{
    using B = LuaByteArray;
    r.Class<B>("ByteArray")
        .Constructor<>()
        .Constructor([](std::string bytes) { return std::make_shared<B>(std::move(bytes)); })
        .Property("length", &B::Length, &B::SetLength)
        .Property("position", &B::Position, &B::SetPosition)
        .Property("bytesAvailable", &B::BytesAvailable)
        .Property("littleEndian", &B::LittleEndian, &B::SetLittleEndian)
        .Method("ToBytes", [](const B& b) { return b.Bytes(); })
        .Method("Clear", &B::Clear)
        .Method("WriteByte", [](B& b, int64_t v) { b.WriteInteger(static_cast<uint64_t>(v), 1); })
        .Method("WriteShort", [](B& b, int64_t v) { b.WriteInteger(static_cast<uint64_t>(v), 2); })
        .Method("WriteInt", [](B& b, int64_t v) { b.WriteInteger(static_cast<uint64_t>(v), 4); })
        .Method("WriteLong", [](B& b, int64_t v) { b.WriteInteger(static_cast<uint64_t>(v), 8); })
        .Method("WriteFloat", [](B& b, float v) { b.WriteInteger(std::bit_cast<uint32_t>(v), 4); })
        .Method("WriteDouble", [](B& b, double v) { b.WriteInteger(std::bit_cast<uint64_t>(v), 8); })
        .Method("WriteBoolean", [](B& b, bool v) { b.WriteInteger(v ? 1 : 0, 1); })
        .Method("WriteBytes", [](B& b, std::string_view s) { b.WriteBytes(s); })
        .Method("WriteUTF", [](B& b, std::string_view s) { b.WriteUTF(s); })
        .Method("ReadByte", [](B& b) { return Signed<int8_t>(b.ReadInteger(1)); })
        .Method("ReadUnsignedByte", [](B& b) { return static_cast<uint8_t>(b.ReadInteger(1)); })
        .Method("ReadShort", [](B& b) { return Signed<int16_t>(b.ReadInteger(2)); })
        .Method("ReadUnsignedShort", [](B& b) { return static_cast<uint16_t>(b.ReadInteger(2)); })
        .Method("ReadInt", [](B& b) { return Signed<int32_t>(b.ReadInteger(4)); })
        .Method("ReadUnsignedInt", [](B& b) { return static_cast<uint32_t>(b.ReadInteger(4)); })
        .Method("ReadLong", [](B& b) { return Signed<int64_t>(b.ReadInteger(8)); })
        .Method("ReadFloat", [](B& b) { return std::bit_cast<float>(static_cast<uint32_t>(b.ReadInteger(4))); })
        .Method("ReadDouble", [](B& b) { return std::bit_cast<double>(b.ReadInteger(8)); })
        .Method("ReadBoolean", [](B& b) { return b.ReadInteger(1) != 0; })
        .Method("ReadBytes", [](B& b, size_t n) { return b.ReadBytes(n); })
        .Method("ReadUTF", &B::ReadUTF);
}

} // namespace LuaBind
