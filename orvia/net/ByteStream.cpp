#include "orvia/net/ByteStream.h"

namespace Orvia
{

ByteStream::ByteStream(int32_t capacity)
{
    m_Capacity = capacity > 0 ? capacity : 0;
    m_StorageSize = m_Capacity;
    m_Buffer = Allocate(m_Capacity);
}

std::vector<uint8_t> ByteStream::ToArray() const { return std::vector<uint8_t>(Data(), Data() + m_Length); }

void ByteStream::Clear(bool cleanup)
{
    m_Length = 0;
    m_Position = 0;
    m_Capacity = 0;
    m_StorageSize = 0; // the old storage is dropped at the next write
    if (cleanup)
        m_Buffer.reset();
}

void ByteStream::Skip(int32_t count)
{
    if (count < 0)
        throw ArgumentOutOfRangeException("count");
    m_Position += std::min(count, m_Length - m_Position);
}

int32_t ByteStream::Find(uint8_t b) const
{
    if (m_Length == m_Position)
        return -1;
    const void* hit = std::memchr(Data() + m_Position, b, static_cast<size_t>(m_Length - m_Position));
    return hit ? static_cast<int32_t>(static_cast<const uint8_t*>(hit) - (Data() + m_Position)) : -1;
}

void ByteStream::MakeRoom(int32_t size)
{
    int32_t unread = m_Length - m_Position;
    if (m_Position > 0)
    {
        if (unread > 0)
            std::memmove(Data(), Data() + m_Position, static_cast<size_t>(unread));
        m_Length = unread;
        m_Position = 0;
    }
    if (static_cast<int64_t>(m_Capacity) - unread >= size)
        return;
    int64_t grown = static_cast<int64_t>(m_Capacity) + (static_cast<int64_t>(size) + 255) / 256 * 256;
    if (grown > INT32_MAX)
        throw std::length_error("ByteStream: capacity above 2 GiB");
    m_Capacity = static_cast<int32_t>(grown);
    if (m_Capacity <= m_StorageSize)
        return;
    // The capacity follows the 256-byte rule, but the storage under it grows at least
    // geometrically while the stream is in use, so that filling a large stream in small writes
    // copies each byte a bounded number of times. A stream that starts over (new, or cleared)
    // allocates exactly its capacity and drops the old storage.
    int64_t storage = grown;
    if (m_Capacity > 256 && m_StorageSize > 0)
        storage = std::min<int64_t>(std::max<int64_t>(grown, 2 * static_cast<int64_t>(m_StorageSize)), INT32_MAX);
    auto buffer = Allocate(static_cast<int32_t>(storage));
    if (unread > 0)
        std::memcpy(buffer.get(), Data(), static_cast<size_t>(unread));
    m_Buffer = std::move(buffer);
    m_StorageSize = static_cast<int32_t>(storage);
}

std::optional<std::string> InternalExtensionMethod::ReadLine(ByteStream& stream)
{
    int32_t distance = stream.Find('\n');
    if (distance < 0)
        return std::nullopt;
    std::span<const uint8_t> unread = stream.Peek();
    int32_t textLength = distance > 0 && unread[distance - 1] == '\r' ? distance - 1 : distance;
    std::string line = Base::Utf8::Sanitize(unread.data(), static_cast<size_t>(textLength));
    stream.Skip(distance + 1);
    return line;
}

} // namespace Orvia
