#include "orvia/net/ProtoWriter.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace Orvia
{

void ProtoWriter::Grow(int64_t size)
{
    int64_t needed = m_Position + size;
    if (needed > INT32_MAX)
        throw std::length_error("ProtoWriter: message larger than 2 GiB");
    int64_t capacity = std::min<int64_t>(std::max<int64_t>(2 * static_cast<int64_t>(m_Capacity), needed), INT32_MAX);
    auto buffer = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(capacity));
    if (m_Position > 0)
        std::memcpy(buffer.get(), m_Buffer.get(), static_cast<size_t>(m_Position));
    m_Buffer = std::move(buffer);
    m_Capacity = static_cast<int32_t>(capacity);
}

void ProtoWriter::PutBlock(const void* data, size_t size)
{
    if (size > static_cast<size_t>(INT32_MAX))
        throw std::length_error("ProtoWriter: block larger than 2 GiB");
    DemandSpace(static_cast<int64_t>(size) + 5);
    PutVarint(static_cast<uint32_t>(size));
    if (size > 0)
        std::memcpy(m_Buffer.get() + m_Position, data, size);
    m_Position += static_cast<int32_t>(size);
}

} // namespace Orvia
