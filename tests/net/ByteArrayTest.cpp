/*
 * Pins down ByteArray as a growable buffer with one position shared by reads and writes, and a
 * length and capacity kept apart from it. The tests write known bytes, move the position or the
 * length, and compare the contents as hex text. They cover overwriting, growth, zeroed gaps,
 * overlapping moves and copies between two arrays, and check that a rejected argument leaves the
 * data unchanged.
 */
#include "orvia/net/ByteArray.h"
#include "tests/net/NetTestUtil.h"

using namespace Orvia;
using namespace OrviaTest;

namespace
{

// The buffer can be longer than the data, so only the first GetLength bytes count as contents.
Bytes Contents(const ByteArray& a)
{
    auto buffer = a.GetBuffer();
    return Bytes(buffer.begin(), buffer.begin() + a.GetLength());
}

TEST(ByteArray, WriteInTheMiddleOverwritesAndKeepsTheBytesAfterIt)
{
    ByteArray a;
    a.WriteBytes(FromHex("00 01 02 03 04 05 06 07 08 09"));
    a.SetPosition(2);
    a.SetEndian(Endian::BIG_ENDIAN);
    // -1 is FF FF in either byte order. It replaces bytes 2 and 3, so the position moves to 4 and
    // 10 - 4 = 6 bytes remain.
    a.WriteShort(-1);
    EXPECT_EQ(a.GetPosition(), 4);
    EXPECT_EQ(a.GetLength(), 10);
    EXPECT_EQ(a.GetBytesAvailable(), 6);
    EXPECT_EQ(ToHex(Contents(a)), "00 01 FF FF 04 05 06 07 08 09");
    a.SetPosition(8);
    a.WriteInt(0x0A0B0C0D); // runs past the end: the length follows
    EXPECT_EQ(a.GetLength(), 12);
    EXPECT_EQ(ToHex(Contents(a)), "00 01 FF FF 04 05 06 07 0A 0B 0C 0D");
}

TEST(ByteArray, GrowsToTheLargestOfNeed256AndTwiceTheCapacity)
{
    ByteArray a;
    EXPECT_EQ(a.GetCapacity(), 0);
    a.WriteByte(1);
    EXPECT_EQ(a.GetCapacity(), 256);
    // 301 bytes are needed, but twice the capacity is 512 and wins. The 5000 asked for below
    // exceeds both 256 and 1024 and is taken exactly.
    a.WriteBytes(Bytes(300));
    EXPECT_EQ(a.GetCapacity(), 512);
    a.SetLength(5000);
    EXPECT_EQ(a.GetCapacity(), 5000);
    EXPECT_EQ(a.GetLength(), 5000);
    EXPECT_EQ(a.GetPosition(), 301);
    EXPECT_EQ(a.GetBuffer()[0], 1);
    // A negative length counts as 0. The position stays at 301, and the available count stops at 0
    // instead of going negative.
    a.SetLength(-3);
    EXPECT_EQ(a.GetLength(), 0);
    EXPECT_EQ(a.GetBytesAvailable(), 0); // the position lies past the end
    a.Clear();
    EXPECT_EQ(a.GetCapacity(), 0);
    EXPECT_EQ(a.GetPosition(), 0);
}

TEST(ByteArray, GapsLeftBehindReadAsZero)
{
    ByteArray a;
    a.WriteBytes(Bytes(8, 0xAB));
    a.SetLength(2);
    a.SetLength(6); // bytes 2..5 once held AB
    a.SetPosition(10);
    a.WriteByte(0xCD); // bytes 6..9 were never written
    a.SetPosition(-4);
    EXPECT_EQ(a.GetPosition(), 0);
    EXPECT_EQ(ToHex(Contents(a)), "AB AB 00 00 00 00 00 00 00 00 CD");
    // Skip may pass the end, here byte 11, without failing; it is the next read that throws.
    a.Skip(20);
    EXPECT_EQ(a.GetPosition(), 20);
    EXPECT_EQ(a.GetBytesAvailable(), 0);
    EXPECT_THROW(a.ReadByte(), OutOfMemoryException);
}

TEST(ByteArray, MoveCopiesOverlappingRangesAndSetsTheLength)
{
    struct Case
    {
        int32_t src, dst, length;
        const char* after;
    };
    // The new length is dst + length: 2 + 4 = 6 in the first row, 0 + 4 = 4 in the second. Copying
    // the first row byte by byte from the front would reread moved bytes and end in 01 02 01 02 01
    // 02.
    const Case cases[] = {
        {0, 2, 4, "01 02 01 02 03 04"},             // forward overlap
        {2, 0, 4, "03 04 05 06"},                   // backward overlap: the compaction idiom
        {4, 8, 2, "01 02 03 04 05 06 00 00 05 06"}, // past the end: the gap is zeroed
        {6, 0, 0, ""},
    };
    for (const Case& c : cases)
    {
        ByteArray a;
        a.WriteBytes(FromHex("01 02 03 04 05 06"));
        a.Move(c.src, c.dst, c.length);
        EXPECT_EQ(ToHex(Contents(a)), c.after);
    }
    ByteArray a;
    a.WriteBytes(FromHex("01 02 03"));
    const char* neg = "ArgumentOutOfRange_NeedNonNegNum";
    ExpectArgumentError<ArgumentOutOfRangeException>([&] { a.Move(-1, 0, 1); }, "srcOffset", neg);
    ExpectArgumentError<ArgumentOutOfRangeException>([&] { a.Move(0, -1, 1); }, "dstOffset", neg);
    ExpectArgumentError<ArgumentOutOfRangeException>([&] { a.Move(0, 0, -1); }, "length", neg);
    // 2 + 2 runs past the length of 3. The fault lies in the pair and not in one parameter, so the
    // name is empty.
    ExpectArgumentError<ArgumentException>([&] { a.Move(2, 0, 2); }, "", "Argument_InvalidOffLen");
    EXPECT_EQ(ToHex(Contents(a)), "01 02 03");
}

TEST(ByteArray, ReadAndWriteByteArray)
{
    ByteArray source;
    source.WriteBytes(FromHex("01 02 03 04 05"));
    source.SetPosition(1);

    ByteArray target;
    target.WriteBytes(FromHex("AA BB CC DD EE FF"));
    target.SetPosition(3);
    // The bytes come from the source's position, which advances from 1 to 3, and land at offset 1
    // of the target, whose own position does not move.
    source.ReadByteArray(&target, 1, 2);
    EXPECT_EQ(ToHex(Contents(target)), "AA 02 03 DD EE FF");
    EXPECT_EQ(target.GetPosition(), 3);
    EXPECT_EQ(source.GetPosition(), 3);
    source.ReadByteArray(&target, 8); // the two bytes left, past the target's end
    EXPECT_EQ(ToHex(Contents(target)), "AA 02 03 DD EE FF 00 00 04 05");
    EXPECT_THROW(source.ReadByteArray(&target, 0, 1), OutOfMemoryException);

    ByteArray out;
    // Unlike ReadByteArray, this ignores the source's position, which is at the end by now, and
    // counts the offset from the start of its data.
    out.WriteByteArray(&source);
    out.WriteByteArray(&source, 3);
    out.WriteByteArray(&source, 1, 1);
    EXPECT_EQ(ToHex(Contents(out)), "01 02 03 04 05 04 05 02");
    out.WriteByteArray(&out); // its own data, across a growth
    EXPECT_EQ(out.GetLength(), 16);
    // Each byte takes three characters in the hex text, two digits and a space, so byte 8 starts
    // at character 24.
    EXPECT_EQ(ToHex(Contents(out)).substr(24), "01 02 03 04 05 04 05 02");

    ExpectArgumentError<ArgumentNullException>([&] { source.ReadByteArray(nullptr); }, "bytes", "ArgumentNull_Buffer");
    ExpectArgumentError<ArgumentNullException>([&] { out.WriteByteArray(nullptr, 0, 0); }, "bytes",
                                               "ArgumentNull_Buffer");
    ExpectArgumentError<ArgumentOutOfRangeException>([&] { out.WriteByteArray(&source, -1); }, "offset",
                                                     "ArgumentOutOfRange_NeedNonNegNum");
    ExpectArgumentError<ArgumentException>([&] { out.WriteByteArray(&source, 4, 2); }, "", "Argument_InvalidOffLen");
    EXPECT_EQ(out.GetLength(), 16);
}

} // namespace
