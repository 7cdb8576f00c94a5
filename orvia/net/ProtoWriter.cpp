/*
 * Holds the encoder's slower paths: moving to larger storage when space runs out, and appending
 * length-prefixed blocks.
 */
#include "orvia/net/ProtoWriter.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace Orvia
{

void ProtoWriter::Grow(int64_t size)
{
    int64_t position = m_Cursor - m_Buffer.get();
    int64_t needed = position + size;
    if (needed > INT32_MAX)
        throw std::length_error("ProtoWriter: message larger than 2 GiB");
    // Doubles, unless more is needed: with capacity 100 and position 98, five more bytes need 103
    // and get 200.
    int64_t capacity = std::min<int64_t>(std::max<int64_t>(2 * (m_End - m_Buffer.get()), needed), INT32_MAX);
    auto buffer = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(capacity));
    if (position > 0)
        std::memcpy(buffer.get(), m_Buffer.get(), static_cast<size_t>(position));
    m_Buffer = std::move(buffer);
    m_Cursor = m_Buffer.get() + position;
    m_End = m_Buffer.get() + capacity;
}

void ProtoWriter::PutBlock(const void* data, size_t size)
{
    if (size > static_cast<size_t>(INT32_MAX))
        throw std::length_error("ProtoWriter: block larger than 2 GiB");
    // Five bytes is the longest 32-bit length varint; neither PutVarint nor the copy below checks
    // for space.
    DemandSpace(static_cast<int64_t>(size) + 5);
    PutVarint(static_cast<uint32_t>(size));
    if (size > 0)
        std::memcpy(m_Cursor, data, size);
    m_Cursor += size;
}

} // namespace Orvia
