/*
 * Compresses and decompresses whole buffers with zlib and liblzma. The public methods pick a codec
 * by Algorithm and run it in a loop: take free space from Output, let the codec fill it, commit
 * what it wrote, and repeat until the codec reports its end. Output holds the growth and the
 * limit, and the loops turn library results into exceptions. Compression runs without a limit,
 * while decompression loads s_MaxOutputSize once at its start. Apart from that atomic, no state
 * outlives a call.
 */
#include "orvia/net/Compression.h"

#include "orvia/net/ArgumentException.h"

#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <new>
#include <string>

namespace Orvia
{

namespace
{

std::atomic<size_t> s_MaxOutputSize{Compression::kDefaultMaxOutputSize};

constexpr uint32_t kLzmaDictionarySize = 4u << 20;
// Worked out, this is 93. It must agree with lc, lp and pb as set in LzmaCompress, since a decoder
// configures itself from this byte.
constexpr uint8_t kLzmaProperties = (2 * 5 + 0) * 9 + 3; // pb 2, lp 0, lc 3: 0x5D
constexpr size_t kLzmaHeaderSize = 13;

std::span<const uint8_t> Range(std::span<const uint8_t> buffer, int32_t index, int32_t length)
{
    if (index < 0)
        throw ArgumentOutOfRangeException("index");
    if (length < 0)
        throw ArgumentOutOfRangeException("length");
    if (static_cast<int64_t>(buffer.size()) - index < length)
        throw ArgumentException("Argument_InvalidOffLen");
    return buffer.subspan(static_cast<size_t>(index), static_cast<size_t>(length));
}

[[noreturn]] void OverLimit(size_t limit)
{
    throw Compression::Error("uncompressed data exceeds the limit of " + std::to_string(limit) + " bytes");
}

// Output that grows as a codec fills it, up to one byte past the limit so that passing the limit
// is seen. The hint (bounded by the callers by the input size) is reserved, not filled: storage is
// only touched as the codec writes, and a hint that turns out too large costs address space only.
class Output
{
public:
    // m_Limit is one more than the limit, so that exactly limit bytes can be told from too many.
    // SIZE_MAX means no limit and stays as it is, because adding 1 would wrap to 0.
    Output(size_t hint, size_t limit) : m_Limit(limit == SIZE_MAX ? limit : limit + 1)
    {
        m_Data.reserve(std::clamp<size_t>(hint, 1, m_Limit));
        m_Data.resize(std::min<size_t>(m_Data.capacity(), kFirstStep));
    }
    // Free space after the used bytes, grown when there is none; empty once at the limit.
    std::span<uint8_t> Free()
    {
        if (m_Used == m_Data.size() && m_Data.size() < m_Limit)
        {
            // Doubles the size, starting from 64 KiB, so the total copying stays proportional to
            // the output. With a limit of 100000, m_Limit is 100001: from 65536 bytes only 34465
            // are left, less than the step, so the size stops at 100001.
            size_t step = std::max(m_Data.size(), kFirstStep);
            m_Data.resize(m_Limit - m_Data.size() < step ? m_Limit : m_Data.size() + step);
        }
        // Growing may move the storage, so an earlier span is dead after this call and the loops
        // set next_out again each round.
        return {m_Data.data() + m_Used, m_Data.size() - m_Used};
    }
    void Commit(size_t count) { m_Used += count; }
    size_t Used() const { return m_Used; }
    // With a limit of 100, 100 used bytes pass and 101 do not.
    bool PastLimit() const { return m_Limit != SIZE_MAX && m_Used >= m_Limit; }
    std::vector<uint8_t> Take()
    {
        m_Data.resize(m_Used);
        return std::move(m_Data);
    }

private:
    static constexpr size_t kFirstStep = size_t{64} << 10;
    std::vector<uint8_t> m_Data;
    size_t m_Used = 0;
    size_t m_Limit;
};

// Inflate and deflate take 32-bit counts; feed at most this much at a time.
constexpr size_t kChunk = size_t{1} << 30;

std::vector<uint8_t> Deflate(std::span<const uint8_t> input, bool gzip)
{
    z_stream z{};
    // Window bits 15 select the zlib wrapper; adding 16 makes zlib write a gzip header and trailer
    // instead.
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, gzip ? 15 + 16 : 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
    Output out(deflateBound(&z, static_cast<uLong>(input.size())), SIZE_MAX);
    z.next_in = const_cast<Bytef*>(input.data());
    size_t left = input.size();
    int ret;
    do
    {
        size_t feed = std::min(left, kChunk);
        z.avail_in = static_cast<uInt>(feed);
        std::span<uint8_t> free = out.Free();
        z.next_out = free.data();
        z.avail_out = static_cast<uInt>(std::min(free.size(), kChunk));
        uInt before = z.avail_out;
        // Z_FINISH is given only once the rest fits in one feed. For 2.5 GiB the first calls use
        // Z_NO_FLUSH, and Z_FINISH comes when at most 1 GiB is left; it then repeats until
        // Z_STREAM_END.
        ret = deflate(&z, left == feed ? Z_FINISH : Z_NO_FLUSH);
        out.Commit(before - z.avail_out);
        left -= feed - z.avail_in;
    } while (ret == Z_OK || ret == Z_BUF_ERROR);
    deflateEnd(&z);
    if (ret != Z_STREAM_END)
        throw Compression::Error("deflate failed");
    return out.Take();
}

std::vector<uint8_t> Inflate(std::span<const uint8_t> input, bool gzip)
{
    const char* format = gzip ? "gzip" : "zlib";
    size_t limit = s_MaxOutputSize.load();
    // The gzip trailer's length (modulo 2^32) is only a first guess, bounded by the input size.
    size_t hint = input.size() * 8 + 65536;
    // A gzip header takes at least 10 bytes and the trailer 8, so a shorter input has no length to
    // read.
    if (gzip && input.size() >= 18)
    {
        const uint8_t* t = input.data() + input.size() - 4;
        size_t stored = t[0] | t[1] << 8 | t[2] << 16 | static_cast<size_t>(t[3]) << 24;
        // A 1000-byte input that claims 1000000 bytes gets min(1000001, 64000 + 65536), a hint of
        // 129536.
        hint = std::min(stored + 1, input.size() * 64 + 65536);
    }
    Output out(hint, limit);
    z_stream z{};
    if (inflateInit2(&z, gzip ? 15 + 16 : 15) != Z_OK)
        throw std::bad_alloc();
    // Releases zlib's state on every way out below, the throws included; declared only after
    // inflateInit2 has succeeded.
    struct End
    {
        z_stream* z;
        ~End() { inflateEnd(z); }
    } end{&z};
    z.next_in = const_cast<Bytef*>(input.data());
    size_t left = input.size();
    for (;;)
    {
        size_t feed = std::min(left, kChunk);
        z.avail_in = static_cast<uInt>(feed);
        std::span<uint8_t> free = out.Free();
        if (free.empty())
            OverLimit(limit);
        z.next_out = free.data();
        z.avail_out = static_cast<uInt>(std::min(free.size(), kChunk));
        uInt before = z.avail_out;
        int ret = inflate(&z, Z_NO_FLUSH);
        out.Commit(before - z.avail_out);
        left -= feed - z.avail_in;
        // Checked before ret, so a stream that ends exactly one byte over the limit is refused
        // too.
        if (out.PastLimit())
            OverLimit(limit);
        switch (ret)
        {
        case Z_OK:
            continue;
        case Z_STREAM_END:
            if (left == 0)
                return out.Take();
            // Another gzip member follows: its data is appended. Anything else is an error.
            if (gzip && left >= 2 && z.next_in[0] == 0x1F && z.next_in[1] == 0x8B)
            {
                // The reset keeps next_in and expects a new header; out goes on filling, so the
                // limit covers all members together.
                inflateReset(&z);
                continue;
            }
            throw Compression::Error(std::string("trailing data after the ") + format + " stream");
        case Z_NEED_DICT:
            throw Compression::Error("zlib stream needs a preset dictionary");
        case Z_BUF_ERROR:
            // No progress was possible. With output room to spare the cause is missing input, as
            // for an empty buffer.
            if (z.avail_out == 0)
                continue; // room was short: grow and go on
            throw Compression::Error(std::string("truncated ") + format + " stream");
        case Z_MEM_ERROR:
            throw std::bad_alloc();
        default:
            throw Compression::Error(std::string("corrupt ") + format + " stream: " + (z.msg ? z.msg : "error"));
        }
    }
}

// Runs a liblzma coder over the whole input into out.
void RunLzma(lzma_stream& s, std::span<const uint8_t> input, Output& out, size_t limit)
{
    s.next_in = input.data();
    s.avail_in = input.size();
    for (;;)
    {
        std::span<uint8_t> free = out.Free();
        if (free.empty())
            OverLimit(limit);
        s.next_out = free.data();
        s.avail_out = free.size();
        // The whole input is offered at once, since avail_in is a size_t, so LZMA_FINISH is right
        // from the first call on.
        lzma_ret ret = lzma_code(&s, LZMA_FINISH);
        out.Commit(free.size() - s.avail_out);
        if (out.PastLimit())
            OverLimit(limit);
        switch (ret)
        {
        case LZMA_OK:
            continue;
        case LZMA_STREAM_END:
            if (s.avail_in != 0)
                throw Compression::Error("trailing data after the LZMA stream");
            return;
        case LZMA_BUF_ERROR:
            if (s.avail_out == 0)
                continue;
            throw Compression::Error("truncated LZMA stream");
        case LZMA_MEM_ERROR:
            throw std::bad_alloc();
        default:
            throw Compression::Error("corrupt LZMA stream (liblzma error " + std::to_string(ret) + ")");
        }
    }
}

// Frees the coder when an exception leaves the function. LZMA_STREAM_INIT makes lzma_end harmless
// even if no coder was set up.
struct LzmaStream
{
    lzma_stream s = LZMA_STREAM_INIT;
    ~LzmaStream() { lzma_end(&s); }
};

std::vector<uint8_t> LzmaCompress(std::span<const uint8_t> input)
{
    lzma_options_lzma options;
    if (lzma_lzma_preset(&options, LZMA_PRESET_DEFAULT))
        throw Compression::Error("LZMA preset unavailable");
    options.dict_size = kLzmaDictionarySize;
    options.lc = 3;
    options.lp = 0;
    options.pb = 2;
    options.mode = LZMA_MODE_NORMAL;
    options.nice_len = 32;
    options.mf = LZMA_MF_BT4;
    options.ext_flags = 0; // no end marker: the header carries the size
    // A raw encoder writes no header, so the 13 bytes are put in front by hand below.
    lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    LzmaStream stream;
    if (lzma_raw_encoder(&stream.s, filters) != LZMA_OK)
        throw std::bad_alloc();

    Output out(input.size() + input.size() / 8 + 1024, SIZE_MAX);
    // The hint is at least 1024, so the first span has room for the header.
    std::span<uint8_t> header = out.Free().first(kLzmaHeaderSize);
    header[0] = kLzmaProperties;
    for (int i = 0; i < 4; ++i)
        header[1 + i] = static_cast<uint8_t>(kLzmaDictionarySize >> (8 * i));
    // Least significant byte first: a size of 300 is stored as 2C 01 and six zero bytes.
    for (int i = 0; i < 8; ++i)
        header[5 + i] = static_cast<uint8_t>(static_cast<uint64_t>(input.size()) >> (8 * i));
    out.Commit(kLzmaHeaderSize);
    RunLzma(stream.s, input, out, SIZE_MAX);
    return out.Take();
}

std::vector<uint8_t> LzmaUncompress(std::span<const uint8_t> input)
{
    if (input.size() < kLzmaHeaderSize)
        throw Compression::Error("truncated LZMA header");
    size_t limit = s_MaxOutputSize.load();
    uint8_t properties = input[0];
    uint32_t dictionary = 0;
    for (int i = 0; i < 4; ++i)
        dictionary |= static_cast<uint32_t>(input[1 + i]) << (8 * i);
    uint64_t size = 0;
    for (int i = 0; i < 8; ++i)
        size |= static_cast<uint64_t>(input[5 + i]) << (8 * i);
    bool known = size != UINT64_MAX;
    // The largest valid byte is (4 * 5 + 4) * 9 + 8 = 224.
    if (properties >= 9 * 5 * 5)
        throw Compression::Error("invalid LZMA properties");
    if (known && size > static_cast<uint64_t>(INT64_MAX))
        throw Compression::Error("invalid LZMA uncompressed size");
    if (known && size > limit)
        OverLimit(limit);

    lzma_options_lzma options;
    if (lzma_lzma_preset(&options, LZMA_PRESET_DEFAULT))
        throw Compression::Error("LZMA preset unavailable");
    // Undoes (pb * 5 + lp) * 9 + lc: 93 gives lc 93 % 9 = 3, lp 10 % 5 = 0 and pb 93 / 45 = 2.
    options.lc = properties % 9;
    options.lp = properties / 9 % 5;
    options.pb = properties / 45;
    if (options.lc + options.lp > LZMA_LCLP_MAX)
        throw Compression::Error("unsupported LZMA properties");
    // The decoder allocates its whole dictionary up front. One larger than everything the output
    // may hold is never used, so the stored value is bounded by the size and the output limit.
    uint64_t bound = known ? size : limit;
    // A header that claims a 1 GiB dictionary for 1000 bytes of output gets 1000 from the minimum,
    // raised to LZMA_DICT_SIZE_MIN, 4096.
    options.dict_size = static_cast<uint32_t>(
        std::clamp<uint64_t>(std::min<uint64_t>(dictionary, bound), LZMA_DICT_SIZE_MIN, UINT32_MAX));
    options.ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
    // An unknown size becomes two halves of all ones, which liblzma reads as unknown too.
    options.ext_size_low = static_cast<uint32_t>(size);
    options.ext_size_high = static_cast<uint32_t>(size >> 32);
    lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    LzmaStream stream;
    lzma_ret init = lzma_raw_decoder(&stream.s, filters);
    if (init == LZMA_MEM_ERROR)
        throw std::bad_alloc();
    if (init != LZMA_OK)
        throw Compression::Error("unsupported LZMA settings");

    // The stored size is a first guess only, bounded by the input size.
    size_t body = input.size() - kLzmaHeaderSize;
    size_t hint = known ? std::min<uint64_t>(size, body * 64 + 65536) : body * 8 + 65536;
    Output out(hint, limit);
    RunLzma(stream.s, input.subspan(kLzmaHeaderSize), out, limit);
    // The end marker is allowed even with a known size, so the decoder can stop early; this
    // comparison catches it.
    if (known && out.Used() != size)
        throw Compression::Error("LZMA stream shorter than its stored size");
    return out.Take();
}

} // namespace

size_t Compression::GetMaxOutputSize() { return s_MaxOutputSize.load(); }

// Takes effect for decompressions started later; SIZE_MAX turns the limit off.
void Compression::SetMaxOutputSize(size_t bytes) { s_MaxOutputSize.store(bytes); }

std::vector<uint8_t> Compression::Compress(std::span<const uint8_t> buffer, Algorithm algorithm)
{
    switch (algorithm)
    {
    case Algorithm::GZIP:
        return Deflate(buffer, true);
    case Algorithm::ZLIB:
        return Deflate(buffer, false);
    case Algorithm::LZMA:
        return LzmaCompress(buffer);
    }
    throw ArgumentOutOfRangeException("algorithm", "ArgumentOutOfRange_Enum");
}

std::vector<uint8_t> Compression::Compress(std::span<const uint8_t> buffer, int32_t index, int32_t length,
                                           Algorithm algorithm)
{
    return Compress(Range(buffer, index, length), algorithm);
}

std::vector<uint8_t> Compression::Uncompress(std::span<const uint8_t> buffer, Algorithm algorithm)
{
    switch (algorithm)
    {
    case Algorithm::GZIP:
        return Inflate(buffer, true);
    case Algorithm::ZLIB:
        return Inflate(buffer, false);
    case Algorithm::LZMA:
        return LzmaUncompress(buffer);
    }
    // Reached by a value cast to Algorithm that names no enumerator.
    throw ArgumentOutOfRangeException("algorithm", "ArgumentOutOfRange_Enum");
}

std::vector<uint8_t> Compression::Uncompress(std::span<const uint8_t> buffer, int32_t index, int32_t length,
                                             Algorithm algorithm)
{
    return Uncompress(Range(buffer, index, length), algorithm);
}

} // namespace Orvia
