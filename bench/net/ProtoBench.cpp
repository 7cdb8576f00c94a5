// Varint and fixed encode/decode of 1,000,000 values against protozero and libprotobuf's coded
// streams. Values take 1, 5 or 10 bytes as varints.

#include "bench/common/BenchRatio.h"
#include "orvia/net/ProtoReader.h"
#include "orvia/net/ProtoWriter.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <protozero/pbf_reader.hpp>
#include <protozero/pbf_writer.hpp>
#include <protozero/varint.hpp>

#include <random>
#include <string>
#include <vector>

using namespace Orvia;
namespace pio = google::protobuf::io;

namespace
{

// Both the number of values generated and the number each varint decoder reads; the decode loops
// count to it instead of testing for the end of the data.
constexpr size_t kCount = 1000000;

// Values whose varint form takes the given number of bytes.
const std::vector<uint64_t>& Values(int bytes)
{
    // One slot per varint length, indexed directly, so 11 slots make index 10 valid. A slot is
    // filled on first use and not changed again, so returned references stay good.
    static std::vector<uint64_t> sets[11];
    std::vector<uint64_t>& v = sets[bytes];
    if (v.empty())
    {
        std::mt19937_64 random(static_cast<uint64_t>(bytes));
        // A varint carries 7 bits per byte, so n bytes start at 2^(7(n-1)). For 5 bytes that is
        // 2^28 = 268,435,456, up to 2^35 - 1. One byte starts at 0 and not at 2^0, since zero also
        // takes a byte.
        uint64_t low = bytes == 1 ? 0 : 1ull << (7 * (bytes - 1));
        // Ten bytes could hold 70 bits, and a shift by 70 is undefined for a 64-bit value. There
        // low is 2^63, and a span of 2^63 reaches exactly the largest uint64_t, so the sum below
        // cannot overflow.
        uint64_t span = bytes == 10 ? (1ull << 63) : (1ull << (7 * bytes)) - low;
        for (size_t i = 0; i < kCount; ++i)
            v.push_back(low + random() % span);
    }
    return v;
}

std::string Encoded(int bytes)
{
    // All three varint decoders read what this writer produces, so they get identical input. They
    // call this before their timed loops.
    ProtoWriter w;
    for (uint64_t x : Values(bytes))
        w.WriteUInt64(x);
    std::vector<uint8_t> b = w.GetBytes();
    return std::string(b.begin(), b.end());
}

void VarintEncodeOrvia(benchmark::State& state)
{
    const auto& values = Values(static_cast<int>(state.range(0)));
    ProtoWriter w;
    for (auto _ : state)
    {
        // Starts the output afresh, so that iterations do not pile up a million more values each.
        w.Reset();
        for (uint64_t x : values)
            w.WriteUInt64(x);
        benchmark::DoNotOptimize(w.GetLength());
    }
}

void VarintEncodeProtozero(benchmark::State& state)
{
    const auto& values = Values(static_cast<int>(state.range(0)));
    std::string buffer;
    for (auto _ : state)
    {
        // Clearing a string keeps its capacity, so after the first iteration the buffer rarely has
        // to grow.
        buffer.clear();
        for (uint64_t x : values)
            protozero::add_varint_to_buffer(&buffer, x);
        benchmark::DoNotOptimize(buffer.data());
    }
}

void VarintEncodeProtobuf(benchmark::State& state)
{
    const auto& values = Values(static_cast<int>(state.range(0)));
    std::string buffer;
    for (auto _ : state)
    {
        buffer.clear();
        {
            // The inner scope matters: the coded stream hands unused space back to the string when
            // destroyed, so buffer has its final length only after the closing brace. out is
            // declared second and so is destroyed first, while stream still exists.
            pio::StringOutputStream stream(&buffer);
            pio::CodedOutputStream out(&stream);
            for (uint64_t x : values)
                out.WriteVarint64(x);
        }
        benchmark::DoNotOptimize(buffer.data());
    }
}

void VarintDecodeOrvia(benchmark::State& state)
{
    std::string data = Encoded(static_cast<int>(state.range(0)));
    // The span only points into data, which must outlive every reader made from it.
    std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(data.data()), data.size());
    for (auto _ : state)
    {
        // A new reader for each iteration starts again at the first byte.
        ProtoReader r(bytes);
        uint64_t sum = 0;
        // The sum may wrap around, as ten-byte values are all at least 2^63. That is well defined
        // for unsigned integers, and the sum serves only to keep the reads from being optimized
        // away.
        for (size_t i = 0; i < kCount; ++i)
            sum += r.ReadUInt64();
        benchmark::DoNotOptimize(sum);
    }
}

void VarintDecodeProtozero(benchmark::State& state)
{
    std::string data = Encoded(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        const char* p = data.data();
        const char* end = p + data.size();
        uint64_t sum = 0;
        // decode_varint moves p past the value it has read, and throws if the data ends in the
        // middle of one.
        for (size_t i = 0; i < kCount; ++i)
            sum += protozero::decode_varint(&p, end);
        benchmark::DoNotOptimize(sum);
    }
}

void VarintDecodeProtobuf(benchmark::State& state)
{
    std::string data = Encoded(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        // The stream takes its size as an int. The largest input, a million ten-byte values, is
        // 10,000,000 bytes and fits.
        pio::CodedInputStream in(reinterpret_cast<const uint8_t*>(data.data()), static_cast<int>(data.size()));
        uint64_t sum = 0, x;
        for (size_t i = 0; i < kCount; ++i)
        {
            in.ReadVarint64(&x);
            sum += x;
        }
        benchmark::DoNotOptimize(sum);
    }
}

// Fixed values in the same layout for all three: rows of a fixed32 field 1 and a fixed64 field
// 2, each value behind its key, as a message with two repeated, unpacked fields is written.
constexpr uint32_t kFixed32Key = (1 << 3) | 5, kFixed64Key = (2 << 3) | 1;

void FixedEncodeOrvia(benchmark::State& state)
{
    // These values all have the top bit set, but fixed fields take the same space whatever they
    // hold. A row is 1 + 4 + 1 + 8 = 14 bytes, so an iteration writes 14,000,000.
    const auto& values = Values(10);
    ProtoWriter w;
    for (auto _ : state)
    {
        w.Reset();
        for (uint64_t x : values)
        {
            // The keys are 13 and 17. Both are below 128, so each takes one byte as a varint.
            w.WriteUInt32(kFixed32Key);
            // Keeps the low 32 bits of the value. The signed type changes only how the bits are
            // read, not the bytes meant for the output.
            w.WriteFixed32(static_cast<int32_t>(x));
            w.WriteUInt32(kFixed64Key);
            w.WriteFixed64(static_cast<int64_t>(x));
        }
        benchmark::DoNotOptimize(w.GetLength());
    }
}

void FixedEncodeProtozero(benchmark::State& state)
{
    const auto& values = Values(10);
    std::string buffer;
    for (auto _ : state)
    {
        buffer.clear();
        protozero::pbf_writer w(buffer);
        for (uint64_t x : values)
        {
            // Only the field number is passed; protozero builds the key from it and the wire type,
            // then writes both key and value.
            w.add_fixed32(1, static_cast<uint32_t>(x));
            w.add_fixed64(2, x);
        }
        benchmark::DoNotOptimize(buffer.data());
    }
}

void FixedEncodeProtobuf(benchmark::State& state)
{
    const auto& values = Values(10);
    std::string buffer;
    for (auto _ : state)
    {
        buffer.clear();
        {
            // Scoped as in the varint case, so the string is trimmed to its final length before it
            // is used below.
            pio::StringOutputStream stream(&buffer);
            pio::CodedOutputStream out(&stream);
            for (uint64_t x : values)
            {
                out.WriteTag(kFixed32Key);
                out.WriteLittleEndian32(static_cast<uint32_t>(x));
                out.WriteTag(kFixed64Key);
                out.WriteLittleEndian64(x);
            }
        }
        benchmark::DoNotOptimize(buffer.data());
    }
}

// The rows every decoder reads, written once by protozero.
const std::string& FixedRows()
{
    // Made once and shared, so each decoder goes through the same million rows.
    static const std::string rows = [] {
        std::string buffer;
        protozero::pbf_writer w(buffer);
        for (uint64_t x : Values(10))
        {
            w.add_fixed32(1, static_cast<uint32_t>(x));
            w.add_fixed64(2, x);
        }
        return buffer;
    }();
    return rows;
}

void FixedDecodeOrvia(benchmark::State& state)
{
    const std::string& rows = FixedRows();
    std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(rows.data()), rows.size());
    for (auto _ : state)
    {
        ProtoReader r(data);
        uint64_t sum = 0;
        uint32_t key;
        // Here the end of the data stops the loop, not a count. The key holds the field number and
        // the wire type together, so it is compared with the whole key and not with 1 or 2.
        while (r.TryReadFieldHeader(key))
        {
            // The cast to unsigned comes before the addition: a negative 32-bit value would be
            // sign-extended, so that bits 0xFFFFFFFF would add 2^64 - 1 instead of 4,294,967,295.
            // The else branch relies on the rows holding only these two keys.
            if (key == kFixed32Key)
                sum += static_cast<uint32_t>(r.ReadFixed32());
            else
                sum += static_cast<uint64_t>(r.ReadFixed64());
        }
        benchmark::DoNotOptimize(sum);
    }
}

void FixedDecodeProtozero(benchmark::State& state)
{
    const std::string& rows = FixedRows();
    for (auto _ : state)
    {
        protozero::pbf_reader r(rows);
        uint64_t sum = 0;
        // next() reads a key, and the matching get call must then consume its value before next()
        // is called again. tag() is the bare field number, hence the comparison with 1.
        while (r.next())
        {
            if (r.tag() == 1)
                sum += r.get_fixed32();
            else
                sum += r.get_fixed64();
        }
        benchmark::DoNotOptimize(sum);
    }
}

void FixedDecodeProtobuf(benchmark::State& state)
{
    const std::string& rows = FixedRows();
    for (auto _ : state)
    {
        pio::CodedInputStream in(reinterpret_cast<const uint8_t*>(rows.data()), static_cast<int>(rows.size()));
        uint64_t sum = 0;
        uint32_t a;
        uint64_t b;
        // ReadTag returns 0 at the end of the input. No valid key is 0, as field numbers start at
        // 1, so the loop cannot stop early on these rows.
        while (uint32_t key = in.ReadTag())
        {
            if (key == kFixed32Key)
            {
                in.ReadLittleEndian32(&a);
                sum += a;
            }
            else
            {
                in.ReadLittleEndian64(&b);
                sum += b;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}

// Pastes the library's name onto fn, so VarintEncode becomes VarintEncodeOrvia, and so on. Each
// function is registered for 1, 5 and 10 bytes, making nine benchmarks per use; other lengths
// would need only another Arg from 1 to 10.
#define ORVIA_VARINT_CASES(group, fn)                                                                                  \
    BENCHMARK(fn##Orvia)->Name(group "/Orvia")->Arg(1)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);                \
    BENCHMARK(fn##Protozero)->Name(group "/protozero")->Arg(1)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);        \
    BENCHMARK(fn##Protobuf)->Name(group "/libprotobuf")->Arg(1)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond)

ORVIA_VARINT_CASES("VarintEncode", VarintEncode);
ORVIA_VARINT_CASES("VarintDecode", VarintDecode);
// The fixed cases take no argument, because the size of a row does not depend on the values.
BENCHMARK(FixedEncodeOrvia)->Name("Fixed32And64Encode/Orvia")->Unit(benchmark::kMillisecond);
BENCHMARK(FixedEncodeProtozero)->Name("Fixed32And64Encode/protozero")->Unit(benchmark::kMillisecond);
BENCHMARK(FixedEncodeProtobuf)->Name("Fixed32And64Encode/libprotobuf")->Unit(benchmark::kMillisecond);
BENCHMARK(FixedDecodeOrvia)->Name("Fixed32And64Decode/Orvia")->Unit(benchmark::kMillisecond);
BENCHMARK(FixedDecodeProtozero)->Name("Fixed32And64Decode/protozero")->Unit(benchmark::kMillisecond);
BENCHMARK(FixedDecodeProtobuf)->Name("Fixed32And64Decode/libprotobuf")->Unit(benchmark::kMillisecond);

} // namespace

ORVIA_BENCH_RATIO_MAIN()
