// Writes and reads of mixed values through ByteStream and ByteArray against a memcpy-based buffer
// that does the same work with no checks, in both byte orders.

#include "bench/common/BenchRatio.h"
#include "orvia/net/ByteArray.h"
#include "orvia/net/ByteStream.h"

#include <cstring>
#include <vector>

using namespace Orvia;

namespace
{

constexpr int kRecords = 100000; // each: int, short, double, byte, long, float = 27 bytes

// The baseline: a plain vector and memcpy at a running offset.
struct MemcpyBuffer
{
    // Grows on demand and is never shrunk, so its size is room for writing, not the count of bytes
    // written; that is what write holds.
    std::vector<uint8_t> data;
    size_t write = 0, read = 0;
    template <class T> void Put(T v)
    {
        // Starting empty, the size goes 0, 256, 768, 1792. The added 256 lets growth start from
        // zero, and it makes one resize enough for any value of up to 256 bytes.
        if (write + sizeof(T) > data.size())
            data.resize(data.size() * 2 + 256);
        std::memcpy(data.data() + write, &v, sizeof(T));
        write += sizeof(T);
    }
    template <class T> T Get()
    {
        // There is no bounds check, so a caller must not read more than it has put, and must ask
        // for each value with the type it was stored as.
        T v;
        std::memcpy(&v, data.data() + read, sizeof(T));
        read += sizeof(T);
        return v;
    }
};

void MixedMemcpy(benchmark::State& state)
{
    // The buffer outlives the loop, so it grows only during the first iteration; later ones reset
    // the offsets and overwrite the same memory.
    MemcpyBuffer b;
    for (auto _ : state)
    {
        b.write = b.read = 0;
        for (int i = 0; i < kRecords; ++i)
        {
            b.Put<int32_t>(i);
            b.Put<int16_t>(static_cast<int16_t>(i));
            b.Put<double>(i * 0.5);
            b.Put<uint8_t>(static_cast<uint8_t>(i));
            b.Put<int64_t>(i * 3LL);
            b.Put<float>(static_cast<float>(i));
        }
        double sum = 0;
        for (int i = 0; i < kRecords; ++i)
            sum += b.Get<int32_t>() + b.Get<int16_t>() + b.Get<double>() + b.Get<uint8_t>() +
                   static_cast<double>(b.Get<int64_t>()) + b.Get<float>();
        benchmark::DoNotOptimize(sum);
    }
    // Each byte counts twice, once written and once read: 100000 * 27 * 2 = 5,400,000 bytes per
    // iteration.
    state.SetBytesProcessed(state.iterations() * kRecords * 27 * 2);
}

template <class S, Endian E> void Mixed(benchmark::State& state)
{
    S s;
    s.SetEndian(E);
    for (auto _ : state)
    {
        // The branch is dropped at compile time for other stream types, so S needs SetPosition
        // only when it is ByteArray.
        if constexpr (std::is_same_v<S, ByteArray>)
            s.SetPosition(0);
        for (int i = 0; i < kRecords; ++i)
        {
            s.WriteInt(i);
            s.WriteShort(static_cast<int16_t>(i));
            s.WriteDouble(i * 0.5);
            s.WriteByte(static_cast<uint8_t>(i));
            s.WriteLong(i * 3LL);
            s.WriteFloat(static_cast<float>(i));
        }
        // Goes back to the first record, because reading starts at the position that was just used
        // for writing.
        if constexpr (std::is_same_v<S, ByteArray>)
            s.SetPosition(0);
        double sum = 0;
        for (int i = 0; i < kRecords; ++i)
            sum += s.ReadInt() + s.ReadShort() + s.ReadDouble() + s.ReadUnsignedByte() +
                   static_cast<double>(s.ReadLong()) + s.ReadFloat();
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * kRecords * 27 * 2);
}

BENCHMARK(Mixed<ByteStream, Endian::LITTLE_ENDIAN>)->Name("StreamMixedLittleEndian/Orvia");
BENCHMARK(MixedMemcpy)->Name("StreamMixedLittleEndian/memcpy");
BENCHMARK(Mixed<ByteStream, Endian::BIG_ENDIAN>)->Name("StreamMixedBigEndian/Orvia");
// The baseline has no byte-order setting. It is the same function under a second name, and it
// copies values in the machine's own order.
BENCHMARK(MixedMemcpy)->Name("StreamMixedBigEndian/memcpy");
BENCHMARK(Mixed<ByteArray, Endian::LITTLE_ENDIAN>)->Name("ArrayMixedLittleEndian/Orvia");
BENCHMARK(MixedMemcpy)->Name("ArrayMixedLittleEndian/memcpy");

} // namespace

ORVIA_BENCH_RATIO_MAIN()
