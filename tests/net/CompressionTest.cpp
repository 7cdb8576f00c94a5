/*
 * Exercises the gzip, zlib and LZMA codecs behind Compress and Uncompress through round trips of
 * generated data, exact header bytes, argument errors, and streams exchanged with gzip, xz and
 * python's zlib. Bad input must end in Compression::Error, which ExpectCodecError checks. The
 * output limit outlasts the test that sets it, so that test holds a LimitGuard. The ToolStreams
 * fixture builds its files once in a temporary directory, and its tests read them from there by
 * name.
 */
#include "orvia/net/Compression.h"
#include "tests/net/NetTestUtil.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

using namespace Orvia;
using namespace OrviaTest;
namespace fs = std::filesystem;
using Algorithm = Compression::Algorithm;

namespace
{

const Algorithm kAll[] = {Algorithm::GZIP, Algorithm::LZMA, Algorithm::ZLIB};

Bytes ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const Bytes& data)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

// Text-like data with some noise, so that every codec has real work to do.
Bytes Sample(size_t size, uint32_t seed = 1)
{
    // The fixed seed gives the same bytes on each run. About one draw in sixteen adds a random
    // byte instead of a word, so the result need not be valid UTF-8.
    std::mt19937 random(seed);
    const char* words[] = {"story ", "scene ", "Orvia ", "dialogue ", "\n", "choice ", "\xC3\xA9t\xC3\xA9 "};
    Bytes out;
    while (out.size() < size)
    {
        if (random() % 16 == 0)
            out.push_back(static_cast<uint8_t>(random()));
        else
            for (const char* c = words[random() % 7]; *c; ++c)
                out.push_back(static_cast<uint8_t>(*c));
    }
    out.resize(size);
    return out;
}

// Restores the output limit when a test ends.
struct LimitGuard
{
    ~LimitGuard() { Compression::SetMaxOutputSize(Compression::kDefaultMaxOutputSize); }
};

// Passes only when Uncompress throws Compression::Error. A normal return is reported with the
// decoded size, and an exception of another type escapes to the test framework, which fails the
// test.
void ExpectCodecError(const Bytes& data, Algorithm algorithm, const std::string& what)
{
    try
    {
        Bytes out = Compression::Uncompress(data, algorithm);
        ADD_FAILURE() << what << ": decoded " << out.size() << " bytes";
    }
    catch (const Compression::Error&)
    {
    }
}

TEST(Compression, RoundTripsEveryAlgorithmIncludingEmptyAndRanges)
{
    for (Algorithm a : kAll)
        for (size_t size : {size_t{0}, size_t{1}, size_t{100}, size_t{300000}})
        {
            Bytes data = Sample(size, static_cast<uint32_t>(size));
            Bytes packed = Compression::Compress(data, a);
            EXPECT_EQ(Compression::Uncompress(packed, a), data) << static_cast<int>(a) << " " << size;
        }
    // The default algorithm is gzip; ranges take only their bytes, in both directions.
    Bytes data = Sample(1000);
    // Index 100 and length 500 cover bytes 100 to 599: the last argument is a length, not an end.
    Bytes packed = Compression::Compress(data, 100, 500);
    EXPECT_EQ(Compression::Uncompress(packed), Bytes(data.begin() + 100, data.begin() + 600));
    for (Algorithm a : kAll)
    {
        Bytes inner = Compression::Compress(data, a);
        Bytes framed(7, 0xAA);
        framed.insert(framed.end(), inner.begin(), inner.end());
        framed.insert(framed.end(), 5, 0xBB);
        EXPECT_EQ(Compression::Uncompress(framed, 7, static_cast<int32_t>(inner.size()), a), data);
    }
}

TEST(Compression, StreamLayouts)
{
    Bytes hundred = Sample(100);
    Bytes lzma = Compression::Compress(hundred, Algorithm::LZMA);
    // The 13-byte LZMA header is a property byte, a four-byte dictionary size and an eight-byte
    // output size, both little-endian. 5D is 93 = (2 * 5 + 0) * 9 + 3, so pb is 2, lp 0 and lc 3;
    // 00 00 40 00 is 4 MiB; 64 is the 100 input bytes.
    EXPECT_EQ(ToHex(Bytes(lzma.begin(), lzma.begin() + 13)), "5D 00 00 40 00 64 00 00 00 00 00 00 00");
    Bytes empty = Compression::Compress(Bytes{}, Algorithm::LZMA);
    // Empty input writes a real size of 0, not the eight FF bytes that mark an unknown size.
    EXPECT_EQ(ToHex(Bytes(empty.begin(), empty.begin() + 13)), "5D 00 00 40 00 00 00 00 00 00 00 00 00");
    Bytes gzip = Compression::Compress(hundred);
    EXPECT_EQ(ToHex(Bytes(gzip.begin(), gzip.begin() + 3)), "1F 8B 08");
    EXPECT_EQ(Compression::Compress(hundred, Algorithm::ZLIB)[0], 0x78);
}

TEST(Compression, ArgumentChecksInOrder)
{
    Bytes data(10);
    const char* neg = "ArgumentOutOfRange_NeedNonNegNum";
    for (bool compress : {true, false})
    {
        auto call = [&](int32_t index, int32_t length) {
            return [=, &data] {
                if (compress)
                    Compression::Compress(data, index, length, Algorithm::ZLIB);
                else
                    Compression::Uncompress(data, index, length, Algorithm::ZLIB);
            };
        };
        // Both arguments are bad here, and index must be the one reported. Further down, 4 + 7 =
        // 11 runs past the 10 bytes, and index 11 is rejected even with length 0.
        ExpectArgumentError<ArgumentOutOfRangeException>(call(-1, -1), "index", neg);
        ExpectArgumentError<ArgumentOutOfRangeException>(call(0, -1), "length", neg);
        ExpectArgumentError<ArgumentException>(call(4, 7), "", "Argument_InvalidOffLen");
        ExpectArgumentError<ArgumentException>(call(11, 0), "", "Argument_InvalidOffLen");
    }
}

TEST(Compression, LzmaSampleStreams)
{
    const Bytes hello = {'H', 'e', 'l', 'l', 'o', '\n', 'W', 'o', 'r', 'l', 'd', '!', '\n'};
    const std::pair<const char*, bool> files[] = {
        {"good-known_size-without_eopm", true},       {"good-known_size-with_eopm", true},
        {"good-unknown_size-with_eopm", true},        {"bad-unknown_size-without_eopm", false},
        {"bad-too_big_size-with_eopm", false},        {"bad-too_small_size-without_eopm-1", false},
        {"bad-too_small_size-without_eopm-2", false}, {"bad-too_small_size-without_eopm-3", false},
    };
    for (const auto& [name, good] : files)
    {
        Bytes data = ReadFile(fs::path(ORVIA_TESTDATA_DIR) / "lzma" / (std::string(name) + ".lzma"));
        if (good)
            EXPECT_EQ(Compression::Uncompress(data, Algorithm::LZMA), hello) << name;
        else
            ExpectCodecError(data, Algorithm::LZMA, name);
    }
}

TEST(Compression, OutputLimitStopsBombsAndForgedSizes)
{
    LimitGuard guard;
    EXPECT_EQ(Compression::GetMaxOutputSize(), size_t{256} << 20);
    Bytes zeros(4 << 20, 0);
    for (Algorithm a : kAll)
    {
        Bytes packed = Compression::Compress(zeros, a);
        // The limit is inclusive: 4194304 bytes decode under a limit of 4194304 and fail under
        // 4194303.
        Compression::SetMaxOutputSize(zeros.size());
        EXPECT_EQ(Compression::Uncompress(packed, a).size(), zeros.size());
        Compression::SetMaxOutputSize(zeros.size() - 1);
        ExpectCodecError(packed, a, "one byte over the limit");
        Compression::SetMaxOutputSize(Compression::kDefaultMaxOutputSize);
    }
    // Headers that claim far more than the data holds fail without allocating their claim.
    Bytes forged = Compression::Compress(Sample(100), Algorithm::LZMA);
    // Byte 12 is the top byte of the size field, which fills bytes 5 to 12. Each forged size byte
    // is set back before the next case, so that one field is wrong at a time.
    forged[12] = 0x3F; // about 2^62 bytes
    ExpectCodecError(forged, Algorithm::LZMA, "forged LZMA size");
    forged[12] = 0x00;
    // Byte 8 counts units of 2^24, so the claimed size becomes 16 MiB plus the original 100.
    forged[8] = 0x01; // 16 MiB: under the limit, but the data ends long before
    ExpectCodecError(forged, Algorithm::LZMA, "LZMA size beyond the data");
    forged[8] = 0x00;
    forged[1] = forged[2] = forged[3] = forged[4] = 0xFF; // a 4 GiB dictionary
    EXPECT_EQ(Compression::Uncompress(forged, Algorithm::LZMA), Sample(100));
    Bytes gzip = Compression::Compress(Sample(100));
    gzip[gzip.size() - 1] = 0x7F; // the length in the trailer
    ExpectCodecError(gzip, Algorithm::GZIP, "forged gzip length");
    // In turn: no input, a header cut after four bytes, a property byte one past the largest valid
    // value (E1 is 225 = 9 * 5 * 5), and a size with top byte FE, which is huge but is not the
    // all-FF mark for unknown.
    for (const char* hex :
         {"", "5D 00 00 40", "E1 00 00 40 00 00 00 00 00 00 00 00 00 00", "5D 00 00 40 00 FF FF FF FF FF FF FF FE 00"})
        ExpectCodecError(FromHex(hex), Algorithm::LZMA, hex);
}

// Streams written by the gzip and xz tools and by python's zlib, including the header fields and
// damage that our own writer never produces.
class ToolStreams : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Dir = fs::temp_directory_path() / ("orvia-compression-" + std::to_string(::getpid()));
        fs::create_directories(s_Dir);
        WriteFile(s_Dir / "data.txt", Sample(20000, 9));
        // Flag byte 1e is 2 + 4 + 8 + 16: header checksum, extra field, name and comment are all
        // present. The header checksum is the low 16 bits of the CRC-32 of the header bytes before
        // it. Window bits of -15 give deflate data without a wrapper, so that header and trailer
        // can be joined on by hand. The bad gzip files each change one check field alone.
        std::string script = R"PY(
import struct, sys, zlib
d = sys.argv[1]
data = open(d + '/data.txt', 'rb').read()
def raw(b):
    c = zlib.compressobj(9, zlib.DEFLATED, -15)
    return c.compress(b) + c.flush()
def put(name, b):
    open(d + '/' + name, 'wb').write(b)
head = b'\x1f\x8b\x08' + bytes([0x1e]) + struct.pack('<I', 1700000000) + b'\x00\x03'
head += struct.pack('<H', 6) + b'AB\x02\x00xy' + b'name.txt\x00' + b'a comment\x00'
head += struct.pack('<H', zlib.crc32(head) & 0xffff)
trailer = struct.pack('<II', zlib.crc32(data), len(data) & 0xffffffff)
put('fields.gz', head + raw(data) + trailer)
put('badhcrc.gz', head[:-2] + b'\x00\x00' + raw(data) + trailer)
put('badcrc.gz', head + raw(data) + struct.pack('<II', zlib.crc32(data) ^ 1, len(data)))
put('badlen.gz', head + raw(data) + struct.pack('<II', zlib.crc32(data), len(data) + 1))
put('plain.zlib', zlib.compress(data))
put('best.zlib', zlib.compress(data, 9))
z = bytearray(zlib.compress(data)); z[-1] ^= 0xff
put('badadler.zlib', bytes(z))
c = zlib.compressobj(zdict=b'story scene Orvia dialogue choice')
put('dict.zlib', c.compress(data) + c.flush())
put('trailing.zlib', zlib.compress(data) + b'garbage')
)PY";
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before python runs it.
        std::ofstream(s_Dir / "make.py") << script;
        std::string d = s_Dir.string();
        ASSERT_EQ(std::system(("python3 " + d + "/make.py " + d).c_str()), 0);
        // The && chain makes a failing tool fail the setup. multi.gz joins two members, and
        // multiempty.gz puts empty members around a full one.
        ASSERT_EQ(std::system(("cd " + d +
                               " && gzip -c data.txt > named.gz && gzip -n -9 -c data.txt > bare.gz && "
                               "cat named.gz bare.gz > multi.gz && : | gzip -c > empty.gz && "
                               "cat empty.gz named.gz empty.gz > multiempty.gz && "
                               "cat named.gz > trailing.gz && printf garbage >> trailing.gz && "
                               "xz --format=lzma -c data.txt > tool.lzma")
                                  .c_str()),
                  0);
    }
    static void TearDownTestSuite() { fs::remove_all(s_Dir); }

    static Bytes File(const char* name) { return ReadFile(s_Dir / name); }
    static inline fs::path s_Dir;
};

TEST_F(ToolStreams, GoodStreamsDecode)
{
    Bytes data = File("data.txt");
    // Members of one gzip file decode to their contents joined in order, so multi.gz gives the
    // data twice, while the empty members of multiempty.gz add nothing.
    Bytes twice = data;
    twice.insert(twice.end(), data.begin(), data.end());
    const std::tuple<const char*, Algorithm, const Bytes*> cases[] = {
        {"fields.gz", Algorithm::GZIP, &data},     {"named.gz", Algorithm::GZIP, &data},
        {"bare.gz", Algorithm::GZIP, &data},       {"multi.gz", Algorithm::GZIP, &twice},
        {"multiempty.gz", Algorithm::GZIP, &data}, {"plain.zlib", Algorithm::ZLIB, &data},
        {"best.zlib", Algorithm::ZLIB, &data},     {"tool.lzma", Algorithm::LZMA, &data},
    };
    for (const auto& [name, algorithm, expected] : cases)
        EXPECT_EQ(Compression::Uncompress(File(name), algorithm), *expected) << name;
}

TEST_F(ToolStreams, DamagedStreamsFail)
{
    // dict.zlib needs a preset dictionary that Uncompress is not given, and the last two cases are
    // good streams read under the wrong algorithm, which must not be detected and accepted. Bytes
    // after the end of a stream are an error too.
    const std::pair<const char*, Algorithm> cases[] = {
        {"badhcrc.gz", Algorithm::GZIP},    {"badcrc.gz", Algorithm::GZIP},     {"badlen.gz", Algorithm::GZIP},
        {"trailing.gz", Algorithm::GZIP},   {"badadler.zlib", Algorithm::ZLIB}, {"dict.zlib", Algorithm::ZLIB},
        {"trailing.zlib", Algorithm::ZLIB}, {"plain.zlib", Algorithm::GZIP},    {"named.gz", Algorithm::ZLIB},
    };
    for (const auto& [name, algorithm] : cases)
        ExpectCodecError(File(name), algorithm, name);
}

TEST_F(ToolStreams, TruncationAtEveryOffsetFails)
{
    Bytes ours = Compression::Compress(Sample(3000), Algorithm::LZMA);
    const std::pair<Bytes, Algorithm> streams[] = {
        {File("fields.gz"), Algorithm::GZIP},
        {File("multi.gz"), Algorithm::GZIP},
        {File("plain.zlib"), Algorithm::ZLIB},
        {File("tool.lzma"), Algorithm::LZMA},
        {ours, Algorithm::LZMA},
    };
    // Cuts run from 0, the empty input, to one byte short of the whole. The binding must stay a
    // reference: the check for multi.gz compares addresses, which a copy would never match, and
    // its one valid cut would then be reported as a failure.
    for (const auto& [stream, algorithm] : streams)
        for (size_t cut = 0; cut < stream.size(); ++cut)
        {
            // A multi-member file cut exactly between members is a complete one-member file.
            if (&stream == &streams[1].first && cut == File("named.gz").size())
                continue;
            ExpectCodecError(Bytes(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(cut)), algorithm,
                             "cut at " + std::to_string(cut));
        }
}

TEST_F(ToolStreams, OurStreamsDecodeWithTheTools)
{
    Bytes data = File("data.txt");
    WriteFile(s_Dir / "ours.gz", Compression::Compress(data, Algorithm::GZIP));
    WriteFile(s_Dir / "ours.lzma", Compression::Compress(data, Algorithm::LZMA));
    WriteFile(s_Dir / "ours.zlib", Compression::Compress(data, Algorithm::ZLIB));
    std::string d = s_Dir.string();
    // The shell returns the status of cmp, the last command in the pipe, which is nonzero when
    // bytes differ or either side ends early.
    EXPECT_EQ(std::system(("cd " + d + " && gzip -dc ours.gz | cmp - data.txt").c_str()), 0);
    EXPECT_EQ(std::system(("cd " + d + " && xz --format=lzma -dc ours.lzma | cmp - data.txt").c_str()), 0);
    EXPECT_EQ(std::system(("cd " + d +
                           " && python3 -c \"import sys,zlib; sys.stdout.buffer.write(zlib.decompress("
                           "open('ours.zlib','rb').read()))\" | cmp - data.txt")
                              .c_str()),
              0);
}

} // namespace
