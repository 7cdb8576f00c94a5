/*
 * Checks the protobuf reader and writer against three sources: golden files, byte strings worked
 * out by hand, and libprotobuf's own coded streams. The golden table drives three helpers that
 * choose the read call, the write call and the field key from a type name, so each file is
 * decoded, encoded again and compared. The reader is a cursor that moves forward: a field header
 * comes first, then either the matching read or a skip by wire type, and many checks compare its
 * position to prove how many bytes were consumed. Truncated and forged input must end in an
 * exception.
 */
#include "orvia/net/ProtoReader.h"
#include "orvia/net/ProtoWriter.h"
#include "tests/net/NetTestUtil.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/wire_format_lite.h>

#include <fstream>
#include <iterator>
#include <random>
#include <variant>

using namespace Orvia;
using namespace OrviaTest;

namespace
{

// A file that cannot be opened records a failure but still returns empty bytes, so the caller goes
// on and fails at the first field header.
Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One golden file: its field type and the value it holds.
struct Golden
{
    // Path below the protobuf data folder, without the .pbf ending that the test adds.
    const char* file;
    // Must be spelled as ReadValue, WriteValue and KeyOf expect; they have no error for an unknown
    // name.
    const char* type;
    // Variants are equal only if they hold the same alternative, so int64_t{1} does not match
    // uint64_t{1}. Signed types use int64_t, unsigned ones uint64_t, float and double use double,
    // and string and bytes share std::string.
    std::variant<int64_t, uint64_t, double, std::string> value;
};

// Enums are read as int32 and bools as uint32, because all of them are varints. For bools this
// also keeps the values 2 and 2000, which ReadBoolean could not give back for the rewrite. The
// float rows widen a float literal: double{5.34f} equals what a float read yields, while the
// double 5.34 would not.
const Golden kGolden[] = {
    {"int32/data-zero", "int32", int64_t{0}},
    {"int32/data-pos", "int32", int64_t{1}},
    {"int32/data-pos200", "int32", int64_t{200}},
    {"int32/data-neg", "int32", int64_t{-1}},
    {"int32/data-neg200", "int32", int64_t{-200}},
    {"int32/data-max", "int32", int64_t{INT32_MAX}},
    {"int32/data-min", "int32", int64_t{INT32_MIN}},
    {"enum/data-black", "int32", int64_t{0}},
    {"enum/data-blue", "int32", int64_t{3}},
    {"enum/data-neg", "int32", int64_t{-1}},
    {"enum/data-max", "int32", int64_t{2147483647}}, // the folder README says 2147483646; the bytes hold 2^31-1
    {"enum/data-min", "int32", int64_t{-2147483647}},
    {"int64/data-zero", "int64", int64_t{0}},
    {"int64/data-pos", "int64", int64_t{1}},
    {"int64/data-pos200", "int64", int64_t{200}},
    {"int64/data-neg", "int64", int64_t{-1}},
    {"int64/data-neg200", "int64", int64_t{-200}},
    {"int64/data-max", "int64", int64_t{INT64_MAX}},
    {"int64/data-min", "int64", int64_t{INT64_MIN}},
    {"sint32/data-zero", "sint32", int64_t{0}},
    {"sint32/data-pos", "sint32", int64_t{1}},
    {"sint32/data-pos200", "sint32", int64_t{200}},
    {"sint32/data-neg", "sint32", int64_t{-1}},
    {"sint32/data-neg200", "sint32", int64_t{-200}},
    {"sint32/data-max", "sint32", int64_t{INT32_MAX}},
    {"sint32/data-min", "sint32", int64_t{INT32_MIN}},
    {"sint64/data-zero", "sint64", int64_t{0}},
    {"sint64/data-pos", "sint64", int64_t{1}},
    {"sint64/data-pos200", "sint64", int64_t{200}},
    {"sint64/data-neg", "sint64", int64_t{-1}},
    {"sint64/data-neg200", "sint64", int64_t{-200}},
    {"sint64/data-max", "sint64", int64_t{INT64_MAX}},
    {"sint64/data-min", "sint64", int64_t{INT64_MIN}},
    {"sfixed32/data-zero", "sfixed32", int64_t{0}},
    {"sfixed32/data-pos", "sfixed32", int64_t{1}},
    {"sfixed32/data-pos200", "sfixed32", int64_t{200}},
    {"sfixed32/data-neg", "sfixed32", int64_t{-1}},
    {"sfixed32/data-neg200", "sfixed32", int64_t{-200}},
    {"sfixed32/data-max", "sfixed32", int64_t{INT32_MAX}},
    {"sfixed32/data-min", "sfixed32", int64_t{INT32_MIN}},
    {"sfixed64/data-zero", "sfixed64", int64_t{0}},
    {"sfixed64/data-pos", "sfixed64", int64_t{1}},
    {"sfixed64/data-pos200", "sfixed64", int64_t{200}},
    {"sfixed64/data-neg", "sfixed64", int64_t{-1}},
    {"sfixed64/data-neg200", "sfixed64", int64_t{-200}},
    {"sfixed64/data-max", "sfixed64", int64_t{INT64_MAX}},
    {"sfixed64/data-min", "sfixed64", int64_t{INT64_MIN}},
    {"uint32/data-zero", "uint32", uint64_t{0}},
    {"uint32/data-pos", "uint32", uint64_t{1}},
    {"uint32/data-pos200", "uint32", uint64_t{200}},
    {"uint32/data-max", "uint32", uint64_t{UINT32_MAX}},
    {"bool/data-false", "uint32", uint64_t{0}},
    {"bool/data-true", "uint32", uint64_t{1}},
    {"bool/data-also-true", "uint32", uint64_t{2}},
    {"bool/data-still-true", "uint32", uint64_t{2000}},
    {"uint64/data-zero", "uint64", uint64_t{0}},
    {"uint64/data-pos", "uint64", uint64_t{1}},
    {"uint64/data-pos200", "uint64", uint64_t{200}},
    {"uint64/data-max", "uint64", uint64_t{UINT64_MAX}},
    {"fixed32/data-zero", "fixed32", uint64_t{0}},
    {"fixed32/data-pos", "fixed32", uint64_t{1}},
    {"fixed32/data-pos200", "fixed32", uint64_t{200}},
    {"fixed32/data-max", "fixed32", uint64_t{UINT32_MAX}},
    {"fixed64/data-zero", "fixed64", uint64_t{0}},
    {"fixed64/data-pos", "fixed64", uint64_t{1}},
    {"fixed64/data-pos200", "fixed64", uint64_t{200}},
    {"fixed64/data-max", "fixed64", uint64_t{UINT64_MAX}},
    {"float/data-zero", "float", 0.0},
    {"float/data-pos", "float", double{5.34f}},
    {"float/data-neg", "float", double{-1.71f}},
    {"double/data-zero", "double", 0.0},
    {"double/data-pos", "double", 4.893},
    {"double/data-neg", "double", -9232.33},
    {"string/data-empty", "string", std::string()},
    {"string/data-one", "string", std::string("x")},
    {"string/data-string", "string", std::string("foobar")},
    {"bytes/data-empty", "bytes", std::string()},
    {"bytes/data-one", "bytes", std::string("x")},
    {"bytes/data-string", "bytes", std::string("foobar")},
    {"bytes/data-binary", "bytes", std::string("\x01\x02\x03")},
};

// Reads field 1 of the given type and returns it in the table's form; writes it back likewise.
std::variant<int64_t, uint64_t, double, std::string> ReadValue(ProtoReader& r, const std::string& t)
{
    if (t == "int32")
        return int64_t{r.ReadInt32()};
    if (t == "int64")
        return r.ReadInt64();
    if (t == "sint32")
        return int64_t{r.ReadSInt32()};
    if (t == "sint64")
        return r.ReadSInt64();
    // The reader has one signed call for each fixed width; the unsigned types use the same calls
    // and cast the result.
    if (t == "sfixed32")
        return int64_t{r.ReadFixed32()};
    if (t == "sfixed64")
        return r.ReadFixed64();
    if (t == "uint32")
        return uint64_t{r.ReadUInt32()};
    if (t == "uint64")
        return r.ReadUInt64();
    // The cast to uint32_t has to come before the widening. UINT32_MAX is read as -1, and widening
    // that directly would give UINT64_MAX instead of 4294967295.
    if (t == "fixed32")
        return uint64_t{static_cast<uint32_t>(r.ReadFixed32())};
    if (t == "fixed64")
        return static_cast<uint64_t>(r.ReadFixed64());
    if (t == "float")
        return double{r.ReadFloat()};
    if (t == "double")
        return r.ReadDouble();
    if (t == "string")
        return r.ReadString();
    // Every name not matched above is read as bytes, so a misspelt type in the table ends up here.
    Bytes b = r.ReadBytes();
    return std::string(b.begin(), b.end());
}

// The inverse of ReadValue: narrows the table's wide value back to the type of the write call. The
// key is not written here; the caller writes it first. A row whose variant holds the wrong
// alternative makes std::get throw.
void WriteValue(ProtoWriter& w, const std::string& t, const std::variant<int64_t, uint64_t, double, std::string>& v)
{
    // These are lambdas so that std::get runs only in the branch that needs it. Fetching both
    // values up front would throw std::bad_variant_access on every row, since a variant holds one
    // alternative at a time.
    auto i = [&] { return std::get<int64_t>(v); };
    auto u = [&] { return std::get<uint64_t>(v); };
    if (t == "int32")
        w.WriteInt32(static_cast<int32_t>(i()));
    else if (t == "int64")
        w.WriteInt64(i());
    else if (t == "sint32")
        w.WriteSInt32(static_cast<int32_t>(i()));
    else if (t == "sint64")
        w.WriteSInt64(i());
    else if (t == "sfixed32")
        w.WriteFixed32(static_cast<int32_t>(i()));
    else if (t == "sfixed64")
        w.WriteFixed64(i());
    else if (t == "uint32")
        w.WriteUInt32(static_cast<uint32_t>(u()));
    else if (t == "uint64")
        w.WriteUInt64(u());
    else if (t == "fixed32")
        w.WriteFixed32(static_cast<int32_t>(static_cast<uint32_t>(u())));
    else if (t == "fixed64")
        w.WriteFixed64(static_cast<int64_t>(u()));
    else if (t == "float")
        w.WriteFloat(static_cast<float>(std::get<double>(v)));
    else if (t == "double")
        w.WriteDouble(std::get<double>(v));
    else if (t == "string")
        w.WriteString(std::get<std::string>(v));
    else
    {
        const std::string& s = std::get<std::string>(v);
        w.WriteBytes(Bytes(s.begin(), s.end()));
    }
}

// Builds the key of field 1: the field number shifted left by three, with the wire type in the low
// three bits. In the protobuf format this gives 8 for varints, 9 for 64-bit values, 10 for
// length-prefixed ones and 13 for 32-bit values.
uint32_t KeyOf(const std::string& t)
{
    if (t == "sfixed64" || t == "fixed64" || t == "double")
        return (1 << 3) | static_cast<uint32_t>(WireType::Fixed64);
    if (t == "sfixed32" || t == "fixed32" || t == "float")
        return (1 << 3) | static_cast<uint32_t>(WireType::Fixed32);
    if (t == "string" || t == "bytes")
        return (1 << 3) | static_cast<uint32_t>(WireType::String);
    return (1 << 3) | static_cast<uint32_t>(WireType::Variant);
}

TEST(Proto, GoldenFilesReadAndWriteBackByteForByte)
{
    for (const Golden& g : kGolden)
    {
        Bytes file = ReadFile(std::string(ORVIA_TESTDATA_DIR) + "/protobuf/" + g.file + ".pbf");
        ProtoReader r(file);
        uint32_t header = 0;
        // An ASSERT, because without a header the reader does not stand at a value; it ends the
        // whole test, not just this row.
        ASSERT_TRUE(r.TryReadFieldHeader(header)) << g.file;
        EXPECT_EQ(header, KeyOf(g.type)) << g.file;
        EXPECT_EQ(ReadValue(r, g.type), g.value) << g.file;
        // No further header means that the value read consumed the file exactly. At the end the
        // call also resets header to 0.
        EXPECT_FALSE(r.TryReadFieldHeader(header)) << g.file;
        EXPECT_EQ(header, 0u);

        ProtoWriter w;
        // A key is itself a varint, so it goes out through the ordinary uint32 call.
        w.WriteUInt32(KeyOf(g.type));
        WriteValue(w, g.type, g.value);
        // Compared as hex text so that a mismatch prints readable bytes.
        EXPECT_EQ(ToHex(w.GetBytes()), ToHex(file)) << g.file;

        // Skipping by the key's wire type lands on the same end.
        ProtoReader s(file);
        // The header must be read first, both to move past the key and to supply the wire type for
        // Skip.
        s.TryReadFieldHeader(header);
        s.Skip(static_cast<WireType>(header & 7));
        EXPECT_EQ(s.GetPosition(), static_cast<int32_t>(file.size())) << g.file;
    }
}

TEST(Proto, WriterEncodings)
{
    // 300 splits into the low seven bits 0x2C, sent as AC with the continuation bit, and then 02.
    // Negative int32 values are sign-extended to 64 bits, hence ten bytes for -1. The sint calls
    // use zigzag, which maps -1 to 1, 1 to 2 and INT64_MIN to UINT64_MAX. A string's length counts
    // bytes, so two Chinese characters give 06.
    const std::pair<std::function<void(ProtoWriter&)>, const char*> cases[] = {
        {[](ProtoWriter& w) { w.WriteUInt32(0); }, "00"},
        {[](ProtoWriter& w) { w.WriteUInt32(300); }, "AC 02"},
        {[](ProtoWriter& w) { w.WriteInt32(-1); }, "FF FF FF FF FF FF FF FF FF 01"},
        {[](ProtoWriter& w) { w.WriteInt32(INT32_MIN); }, "80 80 80 80 F8 FF FF FF FF 01"},
        {[](ProtoWriter& w) { w.WriteSInt32(-1); }, "01"},
        {[](ProtoWriter& w) { w.WriteSInt32(1); }, "02"},
        {[](ProtoWriter& w) { w.WriteSInt64(INT64_MIN); }, "FF FF FF FF FF FF FF FF FF 01"},
        {[](ProtoWriter& w) { w.WriteUInt64(1ull << 63); }, "80 80 80 80 80 80 80 80 80 01"},
        {[](ProtoWriter& w) { w.WriteInt64(-2); }, "FE FF FF FF FF FF FF FF FF 01"},
        {[](ProtoWriter& w) { w.WriteBoolean(true); }, "01"},
        {[](ProtoWriter& w) { w.WriteFixed32(1); }, "01 00 00 00"},
        {[](ProtoWriter& w) { w.WriteFixed64(-2); }, "FE FF FF FF FF FF FF FF"},
        {[](ProtoWriter& w) { w.WriteFloat(1.0f); }, "00 00 80 3F"},
        {[](ProtoWriter& w) { w.WriteString(""); }, "00"},
        {[](ProtoWriter& w) { w.WriteString("\xE4\xB8\xAD\xE6\x96\x87"); }, "06 E4 B8 AD E6 96 87"},
        {[](ProtoWriter& w) { w.WriteBytes(Bytes(200, 0)); }, nullptr},
    };
    for (const auto& [write, hex] : cases)
    {
        ProtoWriter w;
        write(w);
        Bytes out = w.GetBytes();
        // The entry without hex is the 200-byte array, for which only the length prefix is
        // compared: 200 is 0x48 with the continuation bit, C8, followed by 01.
        if (hex)
            EXPECT_EQ(ToHex(out), hex);
        else
            EXPECT_EQ(ToHex(Bytes(out.begin(), out.begin() + 2)), "C8 01");
    }
}

TEST(Proto, GetBytesCopiesAndTheWriterKeepsAppending)
{
    ProtoWriter w;
    w.WriteUInt32(1);
    // Two snapshots are taken so that changing one shows whether the other, or the writer itself,
    // shares its storage.
    Bytes a = w.GetBytes(), b = w.GetBytes();
    EXPECT_EQ(a, b);
    a[0] = 9;
    EXPECT_EQ(b[0], 1);
    for (int i = 0; i < 1000; ++i)
        w.WriteString("grows past several doublings");
    // The text has 28 characters and a one-byte length, so each string adds 29 bytes to the single
    // byte written at first.
    EXPECT_EQ(w.GetLength(), 1 + 1000 * 29);
    // Still 1 after a[0] was set to 9 and after the buffer grew, so earlier content is kept and
    // not shared with the copy.
    EXPECT_EQ(w.GetBytes()[0], 1);
}

TEST(Proto, ReaderDecodings)
{
    struct Case
    {
        const char* hex;
        std::function<int64_t(ProtoReader&)> read;
        // Unsigned results are converted to int64_t, so 2^63 is listed as INT64_MIN and UINT64_MAX
        // as -1.
        int64_t value;
        // The number of bytes consumed, which may be fewer than the input holds.
        int32_t position;
    };
    // ReadInt32 follows a varint to its end but keeps the low 32 bits: in FF FF FF FF FF 7F 55 it
    // stops after the 7F, at position 6, and gives -1. ReadUInt32 stops after five bytes even if
    // the varint goes on. In the last case the byte FF is ill-formed UTF-8 and is replaced by
    // U+FFFD.
    const Case cases[] = {
        {"FF FF FF FF FF FF FF FF FF 01", [](ProtoReader& r) { return r.ReadInt32(); }, -1, 10},
        // A uint32 read takes five bytes at most and keeps the low 32 bits.
        {"FF FF FF FF FF FF FF FF FF 01", [](ProtoReader& r) { return r.ReadUInt32(); }, 0xFFFFFFFF, 5},
        {"FF FF FF FF 0F", [](ProtoReader& r) { return r.ReadInt32(); }, -1, 5},
        {"FF FF FF FF FF 7F 55", [](ProtoReader& r) { return r.ReadInt32(); }, -1, 6},
        {"01", [](ProtoReader& r) { return r.ReadSInt32(); }, -1, 1},
        {"02", [](ProtoReader& r) { return r.ReadSInt32(); }, 1, 1},
        {"FE FF FF FF FF FF FF FF FF 01", [](ProtoReader& r) { return r.ReadInt64(); }, -2, 10},
        {"80 80 80 80 80 80 80 80 80 01", [](ProtoReader& r) { return r.ReadUInt64(); }, INT64_MIN, 10},
        // The tenth byte contributes only its lowest bit and ends the varint in any case.
        {"FF FF FF FF FF FF FF FF FF FF 00", [](ProtoReader& r) { return r.ReadUInt64(); }, -1, 10},
        {"AC 02", [](ProtoReader& r) { return r.ReadUInt64(); }, 300, 2},
        {"03", [](ProtoReader& r) { return r.ReadSInt64(); }, -2, 1},
        {"01", [](ProtoReader& r) { return r.ReadBoolean(); }, 1, 1},
        {"00", [](ProtoReader& r) { return static_cast<int64_t>(r.ReadString().size()); }, 0, 1},
        {"02 41 FF", [](ProtoReader& r) { return static_cast<int64_t>(r.ReadString() == "A\xEF\xBF\xBD"); }, 1, 3},
    };
    for (const Case& c : cases)
    {
        Bytes data = FromHex(c.hex);
        ProtoReader r(data);
        EXPECT_EQ(c.read(r), c.value) << c.hex;
        EXPECT_EQ(r.GetPosition(), c.position) << c.hex;
    }

    // A boolean has to be 0 or 1 on this call; 2 is refused with a message of its own.
    Bytes two = FromHex("02");
    ProtoReader b(two);
    try
    {
        b.ReadBoolean();
        ADD_FAILURE();
    }
    catch (const ProtoReader::FormatError& e)
    {
        EXPECT_STREQ(e.what(), "Unexpected boolean value");
    }
    // The two group types and the undefined value 7 cannot be skipped. The exception is a
    // FormatError with an empty message, and each type gets a fresh reader.
    for (auto type : {WireType::StartGroup, WireType::EndGroup, static_cast<WireType>(7)})
    {
        ProtoReader r(two);
        try
        {
            r.Skip(type);
            ADD_FAILURE();
        }
        catch (const ProtoReader::FormatError& e)
        {
            EXPECT_STREQ(e.what(), "");
        }
    }
}

TEST(Proto, SkipPassesOverEachWireType)
{
    // The values are written without keys, since Skip is told the wire type directly.
    ProtoWriter w;
    w.WriteUInt64(UINT64_MAX);
    w.WriteFixed64(1);
    w.WriteBytes(Bytes(200, 7));
    w.WriteFixed32(1);
    Bytes data = w.GetBytes();
    ProtoReader r(data);
    // The positions add up: ten bytes for the largest varint, eight more make 18, a two-byte
    // length with 200 bytes makes 220, and four more make 224.
    const std::pair<WireType, int32_t> steps[] = {
        {WireType::Variant, 10}, {WireType::Fixed64, 18}, {WireType::String, 220}, {WireType::Fixed32, 224}};
    for (auto [type, position] : steps)
    {
        r.Skip(type);
        EXPECT_EQ(r.GetPosition(), position);
    }
    // Starts at a value other than 0, so the check below proves that the failed call cleared it.
    uint32_t header = 5;
    EXPECT_FALSE(r.TryReadFieldHeader(header));
    EXPECT_EQ(header, 0u);
}

// A message cut at any byte either ends on a field boundary (and decodes as its first fields) or
// fails with the out-of-range error, both when read field by field and when skipped.
TEST(Proto, TruncationAtEveryOffsetFailsUnlessOnAFieldBoundary)
{
    ProtoWriter w;
    // Offsets at which a field ends, starting with 0 for the empty message. The index of an offset
    // is therefore the number of complete fields before it.
    std::vector<int32_t> boundaries{0};
    // Writes the key, lets the callback write the value and then records the end. The order
    // matters, because the length must be taken after the value.
    auto field = [&](uint32_t number, WireType type, auto write) {
        w.WriteUInt32(number << 3 | static_cast<uint32_t>(type));
        write();
        boundaries.push_back(w.GetLength());
    };
    field(1, WireType::Variant, [&] { w.WriteInt32(-5); });
    field(2, WireType::Fixed64, [&] { w.WriteDouble(2.5); });
    // 130 needs a two-byte length, so one of the cuts falls inside the length itself.
    field(3, WireType::String, [&] { w.WriteString(std::string(130, 'q')); });
    field(4, WireType::Fixed32, [&] { w.WriteFloat(1.5f); });
    field(5, WireType::Variant, [&] { w.WriteSInt64(-300); });
    field(6, WireType::String, [&] { w.WriteBytes(Bytes{1, 2, 3}); });
    // Field number 200 gives the key 1600, which takes two bytes, so a cut can also fall inside a
    // key.
    field(200, WireType::Variant, [&] { w.WriteUInt64(1ull << 40); });
    Bytes full = w.GetBytes();

    // Goes through the message until no header is left and returns the number of fields passed.
    // When it reads instead of skipping, the values are checked too, so a shortened message must
    // still decode its first fields correctly.
    auto readAll = [](ProtoReader& r, bool skip) {
        uint32_t header;
        int fields = 0;
        while (r.TryReadFieldHeader(header))
        {
            auto type = static_cast<WireType>(header & 7);
            if (skip)
                r.Skip(type);
            else
                switch (header >> 3)
                {
                case 1:
                    EXPECT_EQ(r.ReadInt32(), -5);
                    break;
                case 2:
                    EXPECT_EQ(r.ReadDouble(), 2.5);
                    break;
                case 3:
                    EXPECT_EQ(r.ReadString(), std::string(130, 'q'));
                    break;
                case 4:
                    EXPECT_EQ(r.ReadFloat(), 1.5f);
                    break;
                case 5:
                    EXPECT_EQ(r.ReadSInt64(), -300);
                    break;
                case 6:
                    EXPECT_EQ(r.ReadBytes(), (Bytes{1, 2, 3}));
                    break;
                // Only field 200 is left for this branch.
                default:
                    EXPECT_EQ(r.ReadUInt64(), 1ull << 40);
                    break;
                }
            ++fields;
        }
        return fields;
    };
    // The upper bound is inclusive, so the uncut message is covered as well.
    for (size_t cut = 0; cut <= full.size(); ++cut)
    {
        Bytes part(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
        auto boundary = std::find(boundaries.begin(), boundaries.end(), static_cast<int32_t>(cut));
        for (bool skip : {false, true})
        {
            ProtoReader r(part);
            // The fields end at 11, 20, 153 and so on. A cut at 20 must yield two fields; a cut at
            // 21 leaves the third key without its length and must throw.
            if (boundary != boundaries.end())
                EXPECT_EQ(readAll(r, skip), boundary - boundaries.begin()) << cut;
            else
                EXPECT_THROW(readAll(r, skip), std::out_of_range) << cut << (skip ? " skipped" : " read");
        }
    }
    // A length far beyond the data fails before any allocation is attempted.
    Bytes forged = FromHex("FF FF FF FF 0F 01");
    // The five bytes encode the length 4294967295, but only one byte follows them.
    ProtoReader r(forged);
    EXPECT_THROW(r.ReadBytes(), std::out_of_range);
}

// libprotobuf's coded streams as an independent oracle for the varint and fixed encodings.
TEST(Proto, AgreesWithTheReferenceCodedStreams)
{
    // A fixed seed gives the same values on every run, so a failure can be repeated.
    std::mt19937_64 random(42);
    // Chosen where the varint length changes: 127 takes one byte and 128 two, 16383 two and 16384
    // three. The largest values need ten.
    std::vector<uint64_t> values{0, 1, 127, 128, 16383, 16384, UINT32_MAX, UINT64_MAX, 1ull << 63};
    // The random shift of 0 to 63 bits spreads the magnitudes. Without it nearly all values would
    // be close to 64 bits long and the shorter encodings would hardly occur.
    for (int i = 0; i < 2000; ++i)
        values.push_back(random() >> (random() % 64));

    ProtoWriter w;
    std::string reference;
    {
        // The streams live in a block of their own because the coded stream buffers its output;
        // reference is complete only once they are destroyed. The coded stream is declared second
        // so that it goes first, while the stream below it still exists.
        google::protobuf::io::StringOutputStream stream(&reference);
        google::protobuf::io::CodedOutputStream out(&stream);
        for (uint64_t v : values)
        {
            // Each value goes through five encodings, on both sides in the same order, and the
            // read loop below must follow that order too.
            w.WriteUInt64(v);
            out.WriteVarint64(v);
            // The casts keep the low 32 bits, so 2^63 is written as 0 here and in the 32-bit fixed
            // form.
            w.WriteInt32(static_cast<int32_t>(v));
            out.WriteVarint32SignExtended(static_cast<int32_t>(v));
            w.WriteSInt64(static_cast<int64_t>(v));
            // The reference has no zigzag write on the stream, so the value is mapped first and
            // then sent as a plain varint.
            out.WriteVarint64(google::protobuf::internal::WireFormatLite::ZigZagEncode64(static_cast<int64_t>(v)));
            w.WriteFixed32(static_cast<int32_t>(v));
            out.WriteLittleEndian32(static_cast<uint32_t>(v));
            w.WriteFixed64(static_cast<int64_t>(v));
            out.WriteLittleEndian64(v);
        }
    }
    Bytes ours = w.GetBytes();
    // An ASSERT, since reading back bytes that already differ from the reference would only add
    // follow-on failures.
    ASSERT_EQ(std::string(ours.begin(), ours.end()), reference);

    ProtoReader r(ours);
    for (uint64_t v : values)
    {
        EXPECT_EQ(r.ReadUInt64(), v);
        EXPECT_EQ(r.ReadInt32(), static_cast<int32_t>(v));
        EXPECT_EQ(r.ReadSInt64(), static_cast<int64_t>(v));
        EXPECT_EQ(r.ReadFixed32(), static_cast<int32_t>(v));
        EXPECT_EQ(r.ReadFixed64(), static_cast<int64_t>(v));
    }
    // All bytes must be used up; equal values alone would not show a remainder.
    EXPECT_EQ(r.GetPosition(), static_cast<int32_t>(ours.size()));
}

} // namespace
