// The script byte array: byte orders, widths, strings and reads past the end.

#include "LuaTestFixture.h"

namespace
{

// Runs short scripts that write values to a ByteArray, rewind it and read them back, then checks
// the bytes, the position and the values from C++. Reads and writes share one position, so a
// script has to set it to 0 before it reads what it wrote.
class LuaByteArrayTest : public LuaTestFixture
{
protected:
    void SetUp() override
    {
        LuaTestFixture::SetUp();
        // The scripts here use no registered classes, so the registration is empty. The plus sign
        // turns the lambda into a plain function pointer.
        Register(+[](LuaBind::LuaRegistrar&) {});
    }
};

TEST_F(LuaByteArrayTest, WritesReadBackInBothByteOrders)
{
    struct Case
    {
        const char* write;
        const char* read;
        const char* bigEndianHex;
    };
    // 4000000000 is beyond the signed 32-bit range and is stored as ee6b2800. WriteUTF puts a
    // two-byte length first that counts bytes, not characters: h and the two bytes of é give 0003.
    const Case cases[] = {
        {"WriteByte(-2)", "ReadByte()", "fe"},
        {"WriteByte(200)", "ReadUnsignedByte()", "c8"},
        {"WriteShort(-300)", "ReadShort()", "fed4"},
        {"WriteShort(65535)", "ReadUnsignedShort()", "ffff"},
        {"WriteInt(-1)", "ReadInt()", "ffffffff"},
        {"WriteInt(4000000000)", "ReadUnsignedInt()", "ee6b2800"},
        {"WriteLong(math.mininteger)", "ReadLong()", "8000000000000000"},
        {"WriteFloat(1.5)", "ReadFloat()", "3fc00000"},
        {"WriteDouble(-0.25)", "ReadDouble()", "bfd0000000000000"},
        {"WriteBoolean(true)", "ReadBoolean()", "01"},
        {"WriteUTF('hé')", "ReadUTF()", "000368c3a9"},
        {"WriteBytes('\\0a')", "ReadBytes(2)", "0061"},
    };
    for (const auto& c : cases)
    {
        for (bool little : {false, true})
        {
            // The hex text is taken before the rewind. bytesAvailable is taken after the read, so
            // 0 shows that the read used exactly as many bytes as the write made.
            std::string code = std::string("local b = ByteArray() b.littleEndian = ") + (little ? "true" : "false") +
                               " b:" + c.write +
                               " local hex = b:ToBytes():gsub('.', function(ch) "
                               "return string.format('%02x', ch:byte()) end) b.position = 0 "
                               "local v = b:" +
                               c.read +
                               " local again = ByteArray() again.littleEndian = b.littleEndian "
                               "again:" +
                               c.write +
                               " return hex, b.bytesAvailable, again:ToBytes() == b:ToBytes(), "
                               "tostring(v)";
            auto list = Run(code).AsList();
            // The table lists the bytes of one order only; the checks after this one hold for
            // both.
            if (!little)
            {
                EXPECT_EQ(list[0].AsString(), c.bigEndianHex) << c.write;
            }
            EXPECT_EQ(list[1].AsInteger(), 0) << c.write;
            EXPECT_TRUE(list[2].AsBool()) << c.write;
        }
    }
    auto values = Run("local b = ByteArray() b.littleEndian = true b:WriteInt(-5) b:WriteDouble(2.5) b:WriteUTF('x') "
                      "b.position = 0 return b:ReadInt(), b:ReadDouble(), b:ReadUTF(), b:ToBytes():byte(1)")
                      .AsList();
    EXPECT_EQ(values[0].AsInteger(), -5);
    EXPECT_EQ(values[1].AsNumber(), 2.5);
    EXPECT_EQ(values[2].AsString(), "x");
    EXPECT_EQ(values[3].AsInteger(), 0xfb); // little-endian: low byte first
}

TEST_F(LuaByteArrayTest, ReadingPastTheEndIsAnErrorAndReadsNothing)
{
    EXPECT_CONTAINS(Fail("local b = ByteArray('\\1\\2') b:ReadInt()"), "end of data (need 4 bytes, 2 available)");
    // The length says 9 but two bytes follow. The position must return to 0, not stay behind the
    // length already read.
    EXPECT_EQ(Run("local b = ByteArray('\\0\\9ab') local ok = pcall(b.ReadUTF, b) return b.position").AsInteger(), 0);
    EXPECT_EQ(Run("local b = ByteArray('abcdef') b.position = 4 b.length = 2 return b.position, b:ToBytes()")
                  .AsList()[1]
                  .AsString(),
              "ab");
    // 70000 bytes exceed 65535, the largest count that a two-byte length can hold.
    EXPECT_CONTAINS(Fail("ByteArray():WriteUTF(string.rep('x', 70000))"), "too long for WriteUTF");
}

} // namespace
