/*
 * Turns a chunked body into whole chunks with a small state machine. Next alternates between Size,
 * where ReadSizeLine gathers and parses a line, and Data, where bytes are copied until m_Remaining
 * reaches zero. A finished chunk waits in m_Chunk and must be taken before further input, since
 * the next accepted size line clears it. Ended and Failed last until Reset and discard the input
 * they are given.
 */
#include "orvia/netsock/ChunkDecoder.h"

#include "orvia/netsock/HttpText.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace Orvia
{

// The limit set by SetLimit survives a reset.
void ChunkDecoder::Reset()
{
    m_State = State::Size;
    m_Line.clear();
    m_Remaining = 0;
    m_Chunk.clear();
    m_Error.clear();
}

ChunkDecoder::Result ChunkDecoder::Fail(std::string text)
{
    m_State = State::Failed;
    m_Error = std::move(text);
    return Result::Malformed;
}

ChunkDecoder::Result ChunkDecoder::Next(std::span<const uint8_t>& data)
{
    for (;;)
    {
        switch (m_State)
        {
        case State::Ended:
            data = {};
            return Result::End;
        case State::Failed:
            data = {};
            return Result::Malformed;
        case State::Size:
        {
            Result r = ReadSizeLine(data);
            if (r != Result::Chunk)
                return r;
            // The state is now Data, so the loop goes on with whatever input follows the size
            // line.
            break;
        }
        case State::Data:
        {
            // With 5 bytes missing and 8 in the input, 5 are taken and 3 stay in data for the next
            // call.
            size_t take = std::min(data.size(), static_cast<size_t>(m_Remaining));
            m_Chunk.insert(m_Chunk.end(), data.begin(), data.begin() + take);
            data = data.subspan(take);
            m_Remaining -= static_cast<int32_t>(take);
            if (m_Remaining > 0)
                return Result::NeedMore;
            // The line end after the data is still unread; ReadSizeLine skips it as an empty line.
            m_State = State::Size;
            return Result::Chunk;
        }
        }
    }
}

// Result::Chunk here means "a chunk's data follows".
ChunkDecoder::Result ChunkDecoder::ReadSizeLine(std::span<const uint8_t>& data)
{
    for (;;)
    {
        const void* lf = data.empty() ? nullptr : std::memchr(data.data(), '\n', data.size());
        if (!lf)
        {
            if (m_Line.size() + data.size() > static_cast<size_t>(MaxLineBytes))
                return Fail("Chunk size line longer than " + std::to_string(MaxLineBytes) + " bytes");
            m_Line.append(reinterpret_cast<const char*>(data.data()), data.size());
            data = {};
            return Result::NeedMore;
        }
        size_t length = static_cast<size_t>(static_cast<const uint8_t*>(lf) - data.data());
        std::string_view line(reinterpret_cast<const char*>(data.data()), length);
        if (!m_Line.empty())
        {
            if (m_Line.size() + length > static_cast<size_t>(MaxLineBytes))
                return Fail("Chunk size line longer than " + std::to_string(MaxLineBytes) + " bytes");
            m_Line.append(line);
            // From here line points into m_Line, so m_Line may be cleared only after the size is
            // parsed.
            line = m_Line;
        }
        data = data.subspan(length + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
        {
            m_Line.clear();
            continue;
        }
        // For "1A;x=y" only "1A" is parsed, giving 26; without a semicolon find returns npos and
        // substr keeps the whole line.
        std::optional<int32_t> size = HttpText::ParseChunkSize(line.substr(0, line.find(';')));
        m_Line.clear();
        if (!size)
            return Fail("Malformed chunk size line");
        if (*size == 0)
        {
            m_State = State::Ended;
            data = {};
            return Result::End;
        }
        // Checked before any of the chunk's data is stored; a size equal to the limit passes.
        if (*size > m_Limit)
        {
            m_State = State::Failed;
            return Result::TooLarge;
        }
        m_Remaining = *size;
        // Drops the old bytes of a recycled array but keeps its capacity.
        m_Chunk.clear();
        // Room for what a peer announces only up to a point: the bytes have to arrive first.
        m_Chunk.reserve(static_cast<size_t>(std::min(*size, 1 << 20)));
        m_State = State::Data;
        return Result::Chunk;
    }
}

} // namespace Orvia
