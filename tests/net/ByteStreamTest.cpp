/*
 * Checks the binary encoding that ByteStream and ByteArray have in common, then the buffer
 * handling and line reading of ByteStream alone. The typed tests run once per class: they write
 * values, rewind where the class needs it, and read the values back or compare the raw bytes.
 * ByteStream appends at its end and reads from a separate position, while ByteArray uses one
 * position for both, and the Rewind and Seek helpers hide that difference. A read or an argument
 * that is refused must leave the stream as it was.
 */
#include "orvia/net/ByteStream.h"
#include "orvia/net/ByteArray.h"
#include "tests/net/NetTestUtil.h"

#include <cmath>
#include <limits>

using namespace Orvia;
using namespace OrviaTest;

namespace
{

// Both stream classes share every value encoding; ByteArray needs its position rewound to read
// what it wrote.
template <class S> void Rewind(S&) {}
template <> void Rewind(ByteArray& s) { s.SetPosition(0); }
// Does nothing for ByteStream, whose writes leave the read position alone; the ByteArray form
// below goes back to a position that writing has moved on from.
template <class S> void Seek(S&, int32_t) {}
template <> void Seek(ByteArray& s, int32_t position) { s.SetPosition(position); }

template <class S> class StreamCodec : public ::testing::Test
{
};
using StreamTypes = ::testing::Types<ByteStream, ByteArray>;
TYPED_TEST_SUITE(StreamCodec, StreamTypes);

TYPED_TEST(StreamCodec, EveryValueRoundTripsInBothByteOrders)
{
    for (Endian endian : {Endian::LITTLE_ENDIAN, Endian::BIG_ENDIAN})
    {
        TypeParam s;
        s.SetEndian(endian);
        const int16_t shorts[] = {0, 1, -1, 255, 256, INT16_MIN, INT16_MAX};
        const int32_t ints[] = {0, -1, 65536, 70000, -70000, INT32_MIN, INT32_MAX};
        const int64_t longs[] = {0, -1, 1LL << 40, INT64_MIN, INT64_MAX};
        // Negative zero compares equal to zero, so the loop that reads these back also compares
        // the sign bit.
        const float floats[] = {0.0f, -0.0f, 1.5f, -3.25e-20f, std::numeric_limits<float>::infinity()};
        const double doubles[] = {0.0, 1.0 / 3.0, -1e300, std::numeric_limits<double>::denorm_min()};
        for (auto v : shorts)
            s.WriteShort(v);
        for (auto v : ints)
            s.WriteInt(v);
        for (auto v : longs)
            s.WriteLong(v);
        for (auto v : floats)
            s.WriteFloat(v);
        for (auto v : doubles)
            s.WriteDouble(v);
        s.WriteBoolean(true);
        s.WriteBoolean(false);
        s.WriteByte(0xF0);
        // NaN is unequal to itself and would fail the comparison loop, so it is written apart and
        // checked with isnan.
        s.WriteFloat(std::numeric_limits<float>::quiet_NaN());
        Rewind(s);
        for (auto v : shorts)
            EXPECT_EQ(s.ReadShort(), v);
        for (auto v : ints)
            EXPECT_EQ(s.ReadInt(), v);
        for (auto v : longs)
            EXPECT_EQ(s.ReadLong(), v);
        for (auto v : floats)
        {
            float r = s.ReadFloat();
            EXPECT_EQ(r, v);
            EXPECT_EQ(std::signbit(r), std::signbit(v));
        }
        for (auto v : doubles)
            EXPECT_EQ(s.ReadDouble(), v);
        EXPECT_TRUE(s.ReadBoolean());
        EXPECT_FALSE(s.ReadBoolean());
        // ReadByte is signed: 0xF0 is 240, and 240 - 256 = -16.
        EXPECT_EQ(s.ReadByte(), -16);
        EXPECT_TRUE(std::isnan(s.ReadFloat()));
        // Nothing left over means that the reads took exactly as many bytes as the writes
        // produced.
        EXPECT_EQ(s.GetBytesAvailable(), 0);
    }
}

TYPED_TEST(StreamCodec, LayoutFollowsTheStreamByteOrder)
{
    struct Case
    {
        Endian endian;
        std::function<void(TypeParam&)> write;
        const char* hex;
    };
    // The byte order also applies to the two-byte length in front of WriteUTF text, but not to the
    // text: hi is 68 69 in both rows. The float 1.0 is 3F800000, stored from its low byte in
    // little endian.
    const Case cases[] = {
        {Endian::LITTLE_ENDIAN, [](TypeParam& s) { s.WriteInt(1); }, "01 00 00 00"},
        {Endian::BIG_ENDIAN, [](TypeParam& s) { s.WriteInt(1); }, "00 00 00 01"},
        {Endian::LITTLE_ENDIAN, [](TypeParam& s) { s.WriteShort(0x0102); }, "02 01"},
        {Endian::BIG_ENDIAN, [](TypeParam& s) { s.WriteLong(0x0102030405060708); }, "01 02 03 04 05 06 07 08"},
        {Endian::BIG_ENDIAN, [](TypeParam& s) { s.WriteDouble(1.0); }, "3F F0 00 00 00 00 00 00"},
        {Endian::LITTLE_ENDIAN, [](TypeParam& s) { s.WriteFloat(1.0f); }, "00 00 80 3F"},
        {Endian::BIG_ENDIAN, [](TypeParam& s) { s.WriteUTF("hi"); }, "00 02 68 69"},
        {Endian::LITTLE_ENDIAN, [](TypeParam& s) { s.WriteUTF("hi"); }, "02 00 68 69"},
        {Endian::LITTLE_ENDIAN, [](TypeParam& s) { s.WriteBoolean(true); }, "01"},
    };
    for (const Case& c : cases)
    {
        TypeParam s;
        // Checked on a fresh stream before the case sets its own order: little endian is the
        // default.
        EXPECT_EQ(s.GetEndian(), Endian::LITTLE_ENDIAN);
        s.SetEndian(c.endian);
        c.write(s);
        Rewind(s);
        Bytes out(static_cast<size_t>(s.GetBytesAvailable()));
        s.ReadBytes(out);
        EXPECT_EQ(ToHex(out), c.hex);
    }
}

TYPED_TEST(StreamCodec, UnsignedReadsReinterpretAndBooleansTakeAnyNonZero)
{
    TypeParam s;
    // The unsigned reads take 1 + 2 + 4 + 8 = 15 bytes of FF, which leaves 07 for the boolean.
    s.WriteBytes(FromHex("FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF 07"));
    Rewind(s);
    EXPECT_EQ(s.ReadUnsignedByte(), 0xFF);
    EXPECT_EQ(s.ReadUnsignedShort(), 0xFFFF);
    EXPECT_EQ(s.ReadUnsignedInt(), 0xFFFFFFFFu);
    EXPECT_EQ(s.ReadUnsignedLong(), UINT64_MAX);
    EXPECT_TRUE(s.ReadBoolean());
}

TYPED_TEST(StreamCodec, ShortReadsFailAndLeaveTheStreamAsItWas)
{
    // Each read asks for more than the three bytes present. ReadUTF is the hard one: its length
    // prefix can be read, and must be given back when the body turns out to be too short.
    const std::pair<const char*, std::function<void(TypeParam&)>> reads[] = {
        {"ReadInt", [](TypeParam& s) { s.ReadInt(); }},
        {"ReadLong", [](TypeParam& s) { s.ReadLong(); }},
        {"ReadDouble", [](TypeParam& s) { s.ReadDouble(); }},
        {"ReadUTFBytes", [](TypeParam& s) { s.ReadUTFBytes(4); }},
        {"ReadUTF", [](TypeParam& s) { s.ReadUTF(); }}, // length 0x0201 with one byte of body
        {"ReadBytes",
         [](TypeParam& s) {
             Bytes b(8);
             s.ReadBytes(b, 2, 6);
         }},
        {"ReadMultiByte", [](TypeParam& s) { s.ReadMultiByte(5, "utf-8"); }},
    };
    for (const auto& [name, read] : reads)
    {
        TypeParam s;
        s.WriteBytes(FromHex("01 02 03"));
        Rewind(s);
        try
        {
            read(s);
            ADD_FAILURE() << name << " did not fail";
        }
        catch (const OutOfMemoryException& e)
        {
            EXPECT_STREQ(e.what(), "bytesAvailable") << name;
        }
        EXPECT_EQ(s.GetBytesAvailable(), 3) << name;
        // The count alone could be right with the position wrong, so the first byte is read again
        // as well.
        EXPECT_EQ(s.ReadUnsignedByte(), 1) << name;
    }
}

TYPED_TEST(StreamCodec, ArgumentErrorsNameTheParameterAndChangeNothing)
{
    TypeParam s;
    s.WriteBytes(FromHex("01 02 03 04"));
    Rewind(s);
    Bytes eight(8);
    using OutOfRange = ArgumentOutOfRangeException;
    const char* neg = "ArgumentOutOfRange_NeedNonNegNum";
    // -1 is refused as a length too; it is no marker for the rest of the buffer, which is what
    // leaving the length out means.
    ExpectArgumentError<OutOfRange>([&] { s.ReadBytes(eight, -1, 1); }, "offset", neg);
    ExpectArgumentError<OutOfRange>([&] { s.ReadBytes(eight, 0, -1); }, "length", neg);
    // 6 + 3 = 9 runs past the eight bytes. In the next call the offset 9 alone does, although no
    // length is given.
    ExpectArgumentError<ArgumentException>([&] { s.ReadBytes(eight, 6, 3); }, "", "Argument_InvalidOffLen");
    ExpectArgumentError<ArgumentException>([&] { s.ReadBytes(eight, 9); }, "", "Argument_InvalidOffLen");
    ExpectArgumentError<OutOfRange>([&] { s.WriteBytes(eight, -1); }, "offset", neg);
    ExpectArgumentError<OutOfRange>([&] { s.WriteBytes(eight, 1, -2); }, "length", neg);
    ExpectArgumentError<ArgumentException>([&] { s.WriteBytes(eight, 4, 5); }, "", "Argument_InvalidOffLen");
    ExpectArgumentError<ArgumentException>([&] { s.WriteMultiByte("x", "shift_jis"); }, "encoding",
                                           "Encoding not supported: shift_jis");
    // The UTF-8 form of this text needs a longer length than 16 bits hold.
    ExpectArgumentError<OutOfRange>([&] { s.WriteUTF(std::string(65536, 'a')); }, "value",
                                    "Argument_StringTooLongForUTF");
    // The four bytes are still unread and nothing was added. 01 02 03 04 in little endian reads as
    // 0x04030201.
    EXPECT_EQ(s.GetBytesAvailable(), 4);
    EXPECT_EQ(s.ReadInt(), 0x04030201);
}

TYPED_TEST(StreamCodec, TextRoundTripsAndInvalidUtf8BecomesReplacement)
{
    TypeParam s;
    s.WriteUTF("\xE4\xB8\xAD\xE6\x96\x87"); // two characters, six bytes
    // As a signed 16-bit number this length would read back as -1.
    s.WriteUTF(std::string(65535, 'z'));    // the longest length, read back as unsigned
    s.WriteUTFBytes("ok");
    s.WriteMultiByte("\xC3\xA9", "UTF-8");
    s.WriteBytes(FromHex("41 FF C3 E2 82 41"));
    Rewind(s);
    // The terms follow the writes: a two-byte length with six bytes of text, another with 65535,
    // then 2, 2 and 6 bytes without a prefix.
    EXPECT_EQ(s.GetBytesAvailable(), 2 + 6 + 2 + 65535 + 2 + 2 + 6);
    EXPECT_EQ(s.ReadUTF(), "\xE4\xB8\xAD\xE6\x96\x87");
    EXPECT_EQ(s.ReadUTF().size(), 65535u);
    EXPECT_EQ(s.ReadUTFBytes(2), "ok");
    // The encoding name is matched without regard to case or the hyphen: UTF-8 wrote this text and
    // utf8 reads it.
    EXPECT_EQ(s.ReadMultiByte(2, "utf8"), "\xC3\xA9");
    // One replacement per maximal ill-formed part: FF, the lone lead C3, the truncated E2 82.
    EXPECT_EQ(s.ReadUTFBytes(6), "A\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
                                 "A");
}

TYPED_TEST(StreamCodec, ReadBytesCopiesWhatIsAvailable)
{
    TypeParam s;
    s.WriteBytes(FromHex("0A 0B 0C 0D"));
    Rewind(s);
    Bytes ten(10, 0xEE);
    // Without a length the read takes the smaller of what the buffer holds and what is available,
    // here 4 of 10, and leaves the rest at EE.
    s.ReadBytes(ten);
    EXPECT_EQ(ToHex(ten), "0A 0B 0C 0D EE EE EE EE EE EE");
    // An offset alone writes the rest of the buffer, 03 04. The next call adds 02 03, so 03 04 02
    // 03 now follows the four bytes already read.
    s.WriteBytes(FromHex("01 02 03 04"), 2);
    s.WriteBytes(FromHex("01 02 03 04"), 1, 2);
    s.WriteBytes(FromHex("01"), 0, 0); // a zero length writes nothing
    Seek(s, 4);
    Bytes four(4, 0xEE);
    // Three places remain after offset 1, so 03 04 02 is read, the first byte keeps its EE and one
    // 03 is left over.
    s.ReadBytes(four, 1);
    EXPECT_EQ(ToHex(four), "EE 03 04 02");
    s.ReadBytes(four, 0, 0); // a zero length reads nothing, even with nothing needed
    EXPECT_EQ(s.GetBytesAvailable(), 1);
    EXPECT_EQ(s.ReadByte(), 3);
}

TEST(ByteStream, CompactsBeforeGrowingAndGrowsInStepsOf256)
{
    ByteStream s(1024);
    s.WriteBytes(Bytes(100, 7));
    s.Skip(60);
    // 100 + 950 = 1050 would not fit in 1024 behind the read bytes, but 40 + 950 = 990 does once
    // they are dropped. Index 39 is then the last old byte and 40 the first new one.
    s.WriteBytes(Bytes(950, 8)); // 40 unread + 950 fit once the read bytes are dropped
    EXPECT_EQ(s.GetCapacity(), 1024);
    Bytes all = s.ToArray();
    ASSERT_EQ(all.size(), 990u);
    EXPECT_EQ(all[39], 7);
    EXPECT_EQ(all[40], 8);
    s.WriteBytes(Bytes(100, 9)); // 1090 do not fit: grows by 256
    EXPECT_EQ(s.GetCapacity(), 1280);

    struct Case
    {
        int32_t first, second, capacity;
    };
    // Growth adds the size of the new write, rounded up to a multiple of 256, to the present
    // capacity. In the first row one byte gives 256; 300 more do not fit and add 512, making 768,
    // although 301 bytes would fit in 512.
    for (Case c : {Case{1, 300, 768}, Case{256, 0, 256}, Case{257, 0, 512}, Case{1, 255, 256}, Case{0, 0, 0}})
    {
        ByteStream g;
        g.WriteBytes(Bytes(static_cast<size_t>(c.first)));
        g.WriteBytes(Bytes(static_cast<size_t>(c.second)));
        EXPECT_EQ(g.GetCapacity(), c.capacity) << c.first << "+" << c.second;
    }
    // A negative initial capacity counts as 0.
    EXPECT_EQ(ByteStream(-5).GetCapacity(), 0);
}

TEST(ByteStream, ToArrayKeepsReadBytesUntilCompactedAndClearEmpties)
{
    ByteStream s;
    s.WriteInt(0x01020304);
    // In little endian the first two bytes, 04 03, are the low half of the integer. ToArray below
    // still returns all four, as nothing has compacted the buffer.
    EXPECT_EQ(s.ReadShort(), 0x0304);
    EXPECT_EQ(ToHex(s.ToArray()), "04 03 02 01");
    // Only two bytes are left; skipping past them does not throw and leaves nothing available.
    s.Skip(100);
    EXPECT_EQ(s.GetBytesAvailable(), 0);
    // Both values of the flag must look the same from outside: an empty stream without capacity
    // that can be written again and starts at 256.
    for (bool cleanup : {false, true})
    {
        s.WriteByte(5);
        s.Clear(cleanup);
        EXPECT_EQ(s.GetBytesAvailable(), 0);
        EXPECT_EQ(s.GetCapacity(), 0);
        EXPECT_TRUE(s.ToArray().empty());
        s.WriteByte(6);
        EXPECT_EQ(s.GetCapacity(), 256);
        EXPECT_EQ(s.ReadByte(), 6);
    }
    EXPECT_THROW(s.Skip(-1), ArgumentOutOfRangeException);
}

TEST(ByteStream, FindCountsFromTheReadPosition)
{
    ByteStream s;
    EXPECT_EQ(s.Find(0), -1);
    s.WriteUTFBytes("a\nb\n");
    EXPECT_EQ(s.Find('\n'), 1);
    s.Skip(2);
    // The result is relative: this line feed is at byte 3, one past the read position of 2. The a
    // before that position is no longer found.
    EXPECT_EQ(s.Find('\n'), 1);
    EXPECT_EQ(s.Find('a'), -1);
}

TEST(ByteStream, ReadLineTakesCrLfAndBareLfLines)
{
    struct Case
    {
        const char* data;
        std::optional<std::string> line;
        int32_t left;
    };
    // Only one CR before the line feed is removed, so a CR CR LF keeps the first. Without a line
    // feed there is no line and all 12 bytes stay unread. An invalid byte comes back as the
    // replacement character.
    const Case cases[] = {
        {"HTTP/1.1 200 OK\r\nX", "HTTP/1.1 200 OK", 1},
        {"no line feed", std::nullopt, 12},
        {"bare\nnext", "bare", 4},
        {"\n", "", 0},
        {"\r\n", "", 0},
        {"a\r\r\n", "a\r", 0},
        {"\xFF\r\n", "\xEF\xBF\xBD", 0},
    };
    for (const Case& c : cases)
    {
        ByteStream s;
        s.WriteUTFBytes(c.data);
        EXPECT_EQ(InternalExtensionMethod::ReadLine(s), c.line) << c.data;
        EXPECT_EQ(s.GetBytesAvailable(), c.left) << c.data;
    }
    ByteStream lines;
    lines.WriteUTFBytes("one\r\ntwo\r\n\r\nbody");
    EXPECT_EQ(InternalExtensionMethod::ReadLine(lines), "one");
    EXPECT_EQ(InternalExtensionMethod::ReadLine(lines), "two");
    // An empty line is an empty string and not nullopt, so a caller can tell the blank line that
    // ends a header from a line that has not fully arrived.
    EXPECT_EQ(InternalExtensionMethod::ReadLine(lines), "");
    EXPECT_EQ(InternalExtensionMethod::ReadLine(lines), std::nullopt);
    // The failed ReadLine consumed nothing, so the body can still be read as plain bytes.
    EXPECT_EQ(lines.ReadUTFBytes(4), "body");
}

} // namespace
