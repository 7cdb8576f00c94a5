// Compress and uncompress 16 MB through Compression against direct zlib and liblzma calls on the
// same buffers with the same settings.

#include "bench/common/BenchRatio.h"
#include "orvia/net/Compression.h"

#include <lzma.h>
#include <zlib.h>

#include <random>
#include <stdexcept>

using namespace Orvia;
using Algorithm = Compression::Algorithm;

namespace
{

// Game-like data: text with repeats and some noise, compressible about four to one.
const std::vector<uint8_t>& Input()
{
    // Built once, on the first call; later calls return a reference to the same vector, so every
    // case works on identical bytes.
    static const std::vector<uint8_t> data = [] {
        // The fixed seed keeps the data the same from run to run, so timings can be compared.
        std::mt19937 random(5);
        const char* words[] = {"The lantern flickers. ",
                               "\"Where were you?\" ",
                               "Mira",
                               " steps closer",
                               "\n",
                               "{\"scene\":12,\"line\":",
                               "choice_a ",
                               "\xE5\xB0\x8F\xE6\x98\x8E "};
        std::vector<uint8_t> out;
        out.reserve(16 << 20);
        while (out.size() < (16u << 20))
        {
            // About one turn in eight adds six noise characters, each from '0' (48) to 'z' (48 +
            // 74 = 122). The other turns add a whole phrase, and these repeats are what the codecs
            // can shrink.
            if (random() % 8 == 0)
                for (int i = 0; i < 6; ++i)
                    out.push_back(static_cast<uint8_t>('0' + random() % 75));
            else
                for (const char* c = words[random() % 8]; *c; ++c)
                    out.push_back(static_cast<uint8_t>(*c));
        }
        // The last phrase may run past the target, so the tail is cut to make exactly 16,777,216
        // bytes.
        out.resize(16 << 20);
        return out;
    }();
    return data;
}

std::vector<uint8_t> ZlibCompressDirect(const std::vector<uint8_t>& in, int windowBits)
{
    z_stream z{};
    // windowBits picks the wrapper as well as the window: 15 gives a zlib stream and 31 a gzip
    // one. It must be set before deflateBound, whose answer depends on the stream's settings.
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    std::vector<uint8_t> out(deflateBound(&z, in.size()));
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    // The output has room for the worst case, so one Z_FINISH call can take all the input and
    // write the trailer. Any result but Z_STREAM_END means the stream is incomplete.
    if (deflate(&z, Z_FINISH) != Z_STREAM_END)
        throw std::runtime_error("deflate");
    // Cuts the worst-case buffer down to the bytes really produced.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// The baseline knows the output size in advance, which the helper never trusts.
std::vector<uint8_t> ZlibUncompressDirect(const std::vector<uint8_t>& in, int windowBits, size_t size)
{
    z_stream z{};
    inflateInit2(&z, windowBits);
    // size must be at least the unpacked length. With less room inflate cannot reach the end of
    // the stream, and the check below throws.
    std::vector<uint8_t> out(size);
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    if (inflate(&z, Z_FINISH) != Z_STREAM_END)
        throw std::runtime_error("inflate");
    inflateEnd(&z);
    return out;
}

lzma_options_lzma LzmaOptions()
{
    lzma_options_lzma o;
    // The preset has to come first: it fills the whole struct, including fields not named below,
    // and would overwrite the settings that follow.
    lzma_lzma_preset(&o, LZMA_PRESET_DEFAULT);
    o.dict_size = 4u << 20;
    o.lc = 3;
    o.lp = 0;
    o.pb = 2;
    o.mode = LZMA_MODE_NORMAL;
    o.nice_len = 32;
    o.mf = LZMA_MF_BT4;
    // With no flag set, the LZMA1EXT encoder writes no end-of-payload marker.
    o.ext_flags = 0;
    return o;
}

std::vector<uint8_t> LzmaCompressDirect(const std::vector<uint8_t>& in)
{
    lzma_options_lzma o = LzmaOptions();
    // liblzma takes no filter count; the LZMA_VLI_UNKNOWN entry ends the list.
    lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &o}, {LZMA_VLI_UNKNOWN, nullptr}};
    // Leaves room for data that grows when packed: for 16,777,216 bytes in, that is 18,875,392
    // bytes out.
    std::vector<uint8_t> out(in.size() + in.size() / 8 + 1024);
    // An .lzma header takes 13 bytes. The raw encoder starts writing after that space, which stays
    // zero here, so this output serves for timing and is not a stream the decoder below could
    // read.
    size_t pos = 13;
    if (lzma_raw_buffer_encode(filters, nullptr, in.data(), in.size(), out.data(), &pos, out.size()) != LZMA_OK)
        throw std::runtime_error("lzma encode");
    // pos is an index into out, not a count of encoded bytes, so the result includes the 13
    // reserved bytes.
    out.resize(pos);
    return out;
}

std::vector<uint8_t> LzmaUncompressDirect(const std::vector<uint8_t>& in, size_t size)
{
    lzma_stream s = LZMA_STREAM_INIT;
    // This decoder reads the .lzma header itself, so it needs no filter options. UINT64_MAX sets
    // no memory limit.
    if (lzma_alone_decoder(&s, UINT64_MAX) != LZMA_OK)
        throw std::runtime_error("lzma decoder");
    std::vector<uint8_t> out(size);
    s.next_in = in.data();
    s.avail_in = in.size();
    s.next_out = out.data();
    s.avail_out = out.size();
    if (lzma_code(&s, LZMA_FINISH) != LZMA_STREAM_END)
        throw std::runtime_error("lzma decode");
    lzma_end(&s);
    return out;
}

// Adding 16 asks zlib for the gzip wrapper, giving 31. LZMA never gets here, since the callers
// choose its own functions first.
int WindowBits(Algorithm a) { return a == Algorithm::GZIP ? 15 + 16 : 15; }

void CompressOrvia(benchmark::State& state, Algorithm a)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Compression::Compress(Input(), a));
    // Throughput is counted in unpacked bytes, here and in the uncompress cases, so the rates do
    // not depend on how small the packed data is.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Input().size()));
}

void CompressDirect(benchmark::State& state, Algorithm a)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(a == Algorithm::LZMA ? LzmaCompressDirect(Input())
                                                      : ZlibCompressDirect(Input(), WindowBits(a)));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Input().size()));
}

void UncompressOrvia(benchmark::State& state, Algorithm a)
{
    // Packed once before the loop, so only unpacking is timed.
    std::vector<uint8_t> packed = Compression::Compress(Input(), a);
    for (auto _ : state)
        benchmark::DoNotOptimize(Compression::Uncompress(packed, a));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Input().size()));
}

void UncompressDirect(benchmark::State& state, Algorithm a)
{
    // The direct decoders are given the helper's output, so both sides unpack the same bytes. This
    // works only while the helper writes standard gzip, zlib and .lzma streams.
    std::vector<uint8_t> packed = Compression::Compress(Input(), a);
    for (auto _ : state)
        benchmark::DoNotOptimize(a == Algorithm::LZMA ? LzmaUncompressDirect(packed, Input().size())
                                                      : ZlibUncompressDirect(packed, WindowBits(a), Input().size()));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Input().size()));
}

// Registers four benchmarks for one algorithm. The label becomes part of the name, so Gzip gives
// "Compress16MBGzip/Orvia". The last statement has no semicolon; the line that uses the macro
// supplies it.
#define ORVIA_CODEC_CASES(label, algorithm)                                                                            \
    BENCHMARK_CAPTURE(CompressOrvia, label, algorithm)                                                                 \
        ->Name("Compress16MB" #label "/Orvia")                                                                         \
        ->Unit(benchmark::kMillisecond);                                                                               \
    BENCHMARK_CAPTURE(CompressDirect, label, algorithm)                                                                \
        ->Name("Compress16MB" #label "/direct")                                                                        \
        ->Unit(benchmark::kMillisecond);                                                                               \
    BENCHMARK_CAPTURE(UncompressOrvia, label, algorithm)                                                               \
        ->Name("Uncompress16MB" #label "/Orvia")                                                                       \
        ->Unit(benchmark::kMillisecond);                                                                               \
    BENCHMARK_CAPTURE(UncompressDirect, label, algorithm)                                                              \
        ->Name("Uncompress16MB" #label "/direct")                                                                      \
        ->Unit(benchmark::kMillisecond)

ORVIA_CODEC_CASES(Gzip, Algorithm::GZIP);
ORVIA_CODEC_CASES(Zlib, Algorithm::ZLIB);
ORVIA_CODEC_CASES(Lzma, Algorithm::LZMA);

} // namespace

ORVIA_BENCH_RATIO_MAIN()
