#pragma once
// Incremental decoder of a chunked HTTP body. Bytes go in as they arrive, split anywhere; each
// call hands out at most one completed chunk. Chunk data is copied once, straight from the input
// into the chunk's own array; only a size line split across inputs is buffered.
//
// A size line is hexadecimal digits, optionally surrounded by spaces or tabs, optionally followed
// by ";" and extensions, ended by LF (a CR before it is dropped). Empty lines between chunks (the
// CR LF that ends each chunk's data) are skipped. Anything else, a size above INT32_MAX, or a
// line that grows past MaxLineBytes without ending, is malformed; so is every later input.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Orvia
{

class ChunkDecoder
{
public:
    static constexpr int32_t MaxLineBytes = 64 * 1024;
    static constexpr size_t RecycleBytes = 1 << 20;

    enum class Result
    {
        NeedMore,  // every input byte is consumed
        Chunk,     // a chunk is complete: TakeChunk()
        End,       // the last (zero-size) chunk; later input is ignored
        Malformed, // GetError() tells why
        TooLarge,  // a chunk bigger than the limit was announced
    };

    // Consumes bytes from the front of data.
    Result Next(std::span<const uint8_t>& data);
    std::vector<uint8_t> TakeChunk() { return std::move(m_Chunk); }
    // Hands a taken chunk's array back once its bytes are no longer needed: the next chunks
    // are copied into its storage instead of new arrays (kept only up to a modest size).
    void Recycle(std::vector<uint8_t>&& chunk)
    {
        if (chunk.capacity() <= RecycleBytes && chunk.capacity() > m_Chunk.capacity())
            m_Chunk = std::move(chunk);
    }
    const std::string& GetError() const { return m_Error; }

    // The largest chunk size accepted (default INT32_MAX).
    void SetLimit(int32_t bytes) { m_Limit = bytes; }
    void Reset();

private:
    Result ReadSizeLine(std::span<const uint8_t>& data);
    Result Fail(std::string text);

    enum class State
    {
        Size,
        Data,
        Ended,
        Failed,
    };
    State m_State = State::Size;
    // A size line that has begun but not ended yet.
    std::string m_Line;
    // Bytes still missing from the current chunk.
    int32_t m_Remaining = 0;
    int32_t m_Limit = INT32_MAX;
    std::vector<uint8_t> m_Chunk;
    std::string m_Error;
};

} // namespace Orvia
