/*
 * Grows, zero-fills and copies the storage behind an array whose one position serves reads and
 * writes. The base class's writes arrive through Reserve, which calls Prepare only when storage is
 * too small or the position lies past the data; the block copies here call EnsureCapacity
 * themselves. The length stays within the capacity. Growing replaces the buffer, so pointers from
 * Data() must be taken after it.
 */
#include "orvia/net/ByteArray.h"

namespace Orvia
{

// Keeps the first m_Length bytes and leaves length and position alone. From a capacity of 256, a
// need of 257 gives 512, while a need of 2000 gives 2000.
void ByteArray::EnsureCapacity(int64_t needed)
{
    if (needed <= m_Capacity)
        return;
    if (needed > INT32_MAX)
        throw std::length_error("ByteArray: length above 2 GiB");
    int64_t capacity = std::max<int64_t>({needed, 256, 2 * static_cast<int64_t>(m_Capacity)});
    // Doubling a capacity above 1 GiB would pass the 32-bit limit; the clamped value still covers
    // the need, which was checked above.
    capacity = std::min<int64_t>(capacity, INT32_MAX);
    auto buffer = Allocate(static_cast<int32_t>(capacity));
    int32_t keep = std::min(m_Length, m_Capacity);
    if (keep > 0)
        std::memcpy(buffer.get(), Data(), static_cast<size_t>(keep));
    m_Buffer = std::move(buffer);
    m_Capacity = static_cast<int32_t>(capacity);
}

void ByteArray::Prepare(int64_t end)
{
    EnsureCapacity(end);
    if (m_Position > m_Length)
    {
        // Neither fresh nor reused storage is known to be zero here. With length 10 and position
        // 15, bytes 10 to 14 are cleared.
        std::memset(Data() + m_Length, 0, static_cast<size_t>(m_Position - m_Length));
        m_Length = m_Position;
    }
}

void ByteArray::SetLength(int32_t length)
{
    length = length > 0 ? length : 0;
    EnsureCapacity(length);
    // Shrinking leaves old bytes in the storage, so growing again has to clear them.
    if (length > m_Length)
        std::memset(Data() + m_Length, 0, static_cast<size_t>(length - m_Length));
    m_Length = length;
}

void ByteArray::Clear()
{
    m_Buffer.reset();
    m_Length = 0;
    m_Position = 0;
    m_Capacity = 0;
}

void ByteArray::Skip(int32_t count)
{
    if (count < 0)
        throw ArgumentOutOfRangeException("count");
    m_Position = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(m_Position) + count, INT32_MAX));
}

void ByteArray::Move(int32_t srcOffset, int32_t dstOffset, int32_t length)
{
    if (srcOffset < 0)
        throw ArgumentOutOfRangeException("srcOffset");
    if (dstOffset < 0)
        throw ArgumentOutOfRangeException("dstOffset");
    if (length < 0)
        throw ArgumentOutOfRangeException("length");
    // Also rejects a srcOffset past the data, even for length 0, because the difference is then
    // negative.
    if (static_cast<int64_t>(m_Length) - srcOffset < length)
        throw ArgumentException("Argument_InvalidOffLen");
    int64_t end = static_cast<int64_t>(dstOffset) + length;
    EnsureCapacity(end);
    if (dstOffset > m_Length)
        std::memset(Data() + m_Length, 0, static_cast<size_t>(dstOffset - m_Length));
    if (length > 0)
        std::memmove(Data() + dstOffset, Data() + srcOffset, static_cast<size_t>(length));
    // This can lower the length: moving 4 bytes to offset 0 of a 10-byte array leaves 4. The
    // position is not adjusted.
    m_Length = static_cast<int32_t>(end);
}

void ByteArray::ReadByteArray(ByteArray* target, int32_t offset, int32_t length)
{
    if (!target)
        throw ArgumentNullException("bytes");
    if (offset < 0)
        throw ArgumentOutOfRangeException("offset");
    if (length < 0)
        throw ArgumentOutOfRangeException("length");
    // Runs before the target is touched, so a short read changes neither array.
    Require(length);
    int64_t end = static_cast<int64_t>(offset) + length;
    target->EnsureCapacity(end);
    if (offset > target->m_Length)
        std::memset(target->Data() + target->m_Length, 0, static_cast<size_t>(offset - target->m_Length));
    // The target may be this array: both pointers are taken after the growth, and memmove allows
    // overlap.
    if (length > 0)
        std::memmove(target->Data() + offset, Data() + m_Position, static_cast<size_t>(length));
    target->m_Length = std::max(target->m_Length, static_cast<int32_t>(end));
    m_Position += length;
}

void ByteArray::WriteByteArray(const ByteArray* source, int32_t offset)
{
    if (!source)
        throw ArgumentNullException("bytes");
    if (offset < 0)
        throw ArgumentOutOfRangeException("offset");
    if (offset > source->m_Length)
        throw ArgumentException("Argument_InvalidOffLen");
    WriteByteArray(source, offset, source->m_Length - offset);
}

void ByteArray::WriteByteArray(const ByteArray* source, int32_t offset, int32_t length)
{
    if (!source)
        throw ArgumentNullException("bytes");
    CheckRange(static_cast<size_t>(source->m_Length), offset, length);
    if (length == 0)
        return;
    // The source may be this array: take its storage only after Reserve has grown it.
    uint8_t* out = Reserve(length);
    std::memmove(out, source->Data() + offset, static_cast<size_t>(length));
}

} // namespace Orvia
