// The JSON reader against JSONTestSuite: every file is read without a crash; every file a strict
// parser must accept gives the value nlohmann/json gives, mapped to our number classes; and the
// transform cases give the behaviour documented in docs/formats.md.

#include "orvia/net/JSON.h"
#include "tests/net/NetTestUtil.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace Orvia;
namespace fs = std::filesystem;

namespace
{

// Reads the raw bytes in binary mode, so line ends and ill-formed UTF-8 reach the parser
// unchanged. A path that cannot be opened gives an empty string and reports no failure here.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const fs::path kSuite = fs::path(ORVIA_TESTDATA_DIR) / "json";

// nlohmann's value in our value model: integers take the narrowest of int32, int64 and uint64;
// numbers written with a fraction or exponent are floats when they fit the float range.
JsonValue Mapped(const nlohmann::json& j)
{
    // Recurses through arrays and objects, so nested numbers are narrowed by the same rules as a
    // number at the top.
    switch (j.type())
    {
    case nlohmann::json::value_t::null:
        return JsonValue();
    case nlohmann::json::value_t::boolean:
        return j.get<bool>();
    case nlohmann::json::value_t::number_integer:
    {
        // nlohmann's parser uses this kind for integers written with a minus sign, so -5 arrives
        // here while 5 takes the unsigned case below.
        int64_t v = j.get<int64_t>();
        // -2147483648 still becomes an int32; -2147483649 is one below the range and becomes an
        // Int64.
        return v >= INT32_MIN && v <= INT32_MAX ? JsonValue(static_cast<int32_t>(v)) : JsonValue::Int64(v);
    }
    case nlohmann::json::value_t::number_unsigned:
        // No range check is made here: the kind that a small value such as 5 gets is left to the
        // uint64_t constructor.
        return JsonValue(j.get<uint64_t>());
    case nlohmann::json::value_t::number_float:
    {
        double d = j.get<double>();
        // The bound is the largest finite float written as a double. So 1e38 becomes a float,
        // rounded to float precision, and 1e39 stays a double instead of overflowing in the cast.
        return std::fabs(d) <= 3.4028234663852886e38 ? JsonValue(static_cast<float>(d)) : JsonValue(d);
    }
    case nlohmann::json::value_t::string:
        return j.get<std::string>();
    case nlohmann::json::value_t::array:
    {
        JsonValue::Array a;
        for (const auto& e : j)
            a.push_back(Mapped(e));
        return a;
    }
    case nlohmann::json::value_t::object:
    {
        // nlohmann walks its members sorted by key, not in the order of the text, so the order
        // built here can differ from that of our own reader. SameValue must therefore ignore
        // order.
        JsonObject o;
        for (const auto& [k, v] : j.items())
            o.Set(k, Mapped(v));
        return o;
    }
    default:
        // What remains are binary and discarded values, which a successful parse of JSON text does
        // not produce.
        return JSON::undefined;
    }
}

// Equal as JSON values: object members compared by key, whatever their order.
bool SameValue(const JsonValue& a, const JsonValue& b)
{
    if (a.IsObject() && b.IsObject())
    {
        // With equal sizes, looking up a's keys in b is enough. Without this check {"a":1} would
        // match {"a":1,"b":2}, since the extra member would never be visited.
        if (a.GetObject().Size() != b.GetObject().Size())
            return false;
        for (const auto& [k, v] : a.GetObject())
        {
            // The members recurse through SameValue and not ==, so objects nested at any depth are
            // compared without regard to order too.
            const JsonValue* other = b.Find(k);
            if (!other || !SameValue(v, *other))
                return false;
        }
        return true;
    }
    if (a.IsArray() && b.IsArray())
    {
        if (a.GetArray().size() != b.GetArray().size())
            return false;
        // Position counts in arrays: [1,2] and [2,1] differ.
        for (size_t i = 0; i < a.GetArray().size(); ++i)
            if (!SameValue(a.GetArray()[i], b.GetArray()[i]))
                return false;
        return true;
    }
    // Scalars end here, and so do mixed pairs such as an object against an array.
    return a == b;
}

TEST(JsonTestSuite, EveryFileParsesAndAcceptedFilesMatchAStrictParser)
{
    int accepted = 0, total = 0;
    for (const auto& entry : fs::directory_iterator(kSuite / "test_parsing"))
    {
        // The first letter of a suite file name holds the verdict: y must be accepted, n must be
        // refused, i is left to the implementation.
        std::string name = entry.path().filename().string();
        std::string text = ReadText(entry.path());
        ++total;
        JsonValue ours;
        try
        {
            // The round trip sits in the same try block, so a y file whose rewritten text cannot
            // be parsed again fails just like one that was refused at first.
            ours = JSON::Parse(text);
            // Whatever was read can be written again.
            JSON::Parse(JSON::Stringify(ours));
        }
        catch (const JSON::ParseError&)
        {
            EXPECT_NE(name[0], 'y') << name; // a valid text never fails
            continue;
        }
        // An n or i file that was read is no error here, because this reader is lenient; only the
        // values of y files are compared.
        if (name[0] != 'y')
            continue;
        ++accepted;
        JsonValue expected = Mapped(nlohmann::json::parse(text));
        EXPECT_TRUE(SameValue(ours, expected))
            << name << ": " << JSON::Stringify(ours) << " vs " << JSON::Stringify(expected);
    }
    // The fixed counts catch an empty or incomplete data folder, for which the loop alone would
    // pass without checking anything.
    EXPECT_EQ(total, 318);
    EXPECT_EQ(accepted, 95);
}

TEST(JsonTestSuite, TransformCasesGiveTheDocumentedValues)
{
    using Array = JsonValue::Array;
    // U+FFFD, the replacement character, as its three UTF-8 bytes.
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case
    {
        const char* file;
        JsonValue value;
    };
    // The numbers show the narrowing: 1.000000000000000005 rounds to 1.0f, 1e-999 underflows to
    // zero, and 10000000000000000999 exceeds INT64_MAX but fits a uint64. A repeated key leaves a
    // single member. The NUL case passes the length 3, because a plain C string would stop after
    // the A.
    const Case cases[] = {
        {"number_-9223372036854775808", Array{JsonValue::Int64(INT64_MIN)}},
        {"number_1.0", Array{1.0f}},
        {"number_1.000000000000000005", Array{1.0f}},
        {"number_1000000000000000", Array{JsonValue::Int64(1000000000000000)}},
        {"number_10000000000000000999", Array{JsonValue::UInt64(10000000000000000999ull)}},
        {"number_1e-999", Array{0.0f}},
        {"number_1e6", Array{1e6f}},
        {"number_9223372036854775807", Array{JsonValue::Int64(INT64_MAX)}},
        {"number_9223372036854775808", Array{JsonValue::UInt64(1ull << 63)}},
        // Keys are compared as bytes, without Unicode normalisation: two members.
        {"object_key_nfc_nfd", JsonObject{{"\xC3\xA9", "NFC"}, {"e\xCC\x81", "NFD"}}},
        {"object_key_nfd_nfc", JsonObject{{"e\xCC\x81", "NFD"}, {"\xC3\xA9", "NFC"}}},
        {"object_same_key_different_values", JsonObject{{"a", 2}}},
        {"object_same_key_same_value", JsonObject{{"a", 1}}},
        {"object_same_key_unclear_values", JsonObject{{"a", 0}}},
        // A lone surrogate escape is one U+FFFD; raw surrogate bytes are ill-formed UTF-8 and
        // give one U+FFFD per byte.
        {"string_1_escaped_invalid_codepoint", Array{fffd}},
        {"string_2_escaped_invalid_codepoints", Array{fffd + fffd}},
        {"string_3_escaped_invalid_codepoints", Array{fffd + fffd + fffd}},
        {"string_1_invalid_codepoint", Array{fffd + fffd + fffd}},
        {"string_2_invalid_codepoints", Array{fffd + fffd + fffd + fffd + fffd + fffd}},
        {"string_3_invalid_codepoints", Array{fffd + fffd + fffd + fffd + fffd + fffd + fffd + fffd + fffd}},
        {"string_with_escaped_NULL", Array{std::string("A\0B", 3)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JSON::Parse(ReadText(kSuite / "test_transform" / (std::string(c.file) + ".json"))), c.value)
            << c.file;
    // Below the 64-bit range: the integer error.
    EXPECT_THROW(JSON::Parse(ReadText(kSuite / "test_transform" / "number_-9223372036854775809.json")),
                 JSON::ParseError);
}

} // namespace

// Runs ParseStrict over the same files, where n files must now be refused as well. Names are
// gathered in two lists and compared with empty ones at the end, so one failure shows all the
// misjudged files together. Files starting with i may go either way.
TEST(JsonTestSuite, TheStrictReadingAcceptsTheValidFilesAndRefusesTheInvalidOnes)
{
    std::vector<std::string> wronglyRefused, wronglyAccepted;
    for (const auto& entry : fs::directory_iterator(kSuite / "test_parsing"))
    {
        std::string name = entry.path().filename().string();
        std::string text = ReadText(entry.path());
        bool refused = false;
        try
        {
            JSON::ParseStrict(text);
        }
        catch (const JSON::ParseError&)
        {
            refused = true;
        }
        if (name[0] == 'y' && refused)
            wronglyRefused.push_back(name);
        if (name[0] == 'n' && !refused)
            wronglyAccepted.push_back(name);
    }
    EXPECT_EQ(wronglyRefused, std::vector<std::string>{});
    EXPECT_EQ(wronglyAccepted, std::vector<std::string>{});
}

TEST(Json, StrictErrorsNameTheirLineAndColumn)
{
    struct Case
    {
        const char* text;
        // Both count from 1. In the second case below, the 3 follows two spaces on the third line,
        // hence 3, 3.
        int line, column;
        const char* what;
    };
    // The position is that of the offending character or the start of the token; "1e+" points one
    // past its end. The no-break space is not JSON whitespace, and its literal is split because
    // "\xA01" would take the 1 into the hex escape.
    const Case cases[] = {
        {"{\"a\": 1,}", 1, 8, "a comma before '}'"},
        {"[1,\n  2\n  3]", 3, 3, "',' or ']' was expected"},
        {"[,1]", 1, 2, "an element was expected"},
        {"\"tab\there\"", 1, 5, "a control character"},
        {"\"\\x\"", 1, 2, "an unknown escape"},
        {"-", 1, 1, "a digit was expected after '-'"},
        {"1.", 1, 2, "a digit was expected after '.'"},
        {"1e+", 1, 4, "a digit was expected in the exponent"},
        {"nul", 1, 1, "a value was expected"},
        {"\xC2\xA0"
         "1",
         1, 1, "a value was expected"},
        {"1e999", 1, 1, "a number too large for a double"},
    };
    for (const Case& c : cases)
    {
        try
        {
            JSON::ParseStrict(c.text);
            ADD_FAILURE() << c.text;
        }
        catch (const JSON::SyntaxError& e)
        {
            EXPECT_EQ(e.Line(), c.line) << c.text << ": " << e.what();
            EXPECT_EQ(e.Column(), c.column) << c.text << ": " << e.what();
            // Only a fragment of the message has to match, so the wording around it may change.
            EXPECT_NE(std::string(e.what()).find(c.what), std::string::npos) << c.text << ": " << e.what();
        }
    }
    // Parse gives floats for such numbers, as the transform cases show; the strict reader keeps a
    // double.
    EXPECT_EQ(JSON::ParseStrict("0.1").GetKind(), JsonValue::Kind::Double) << "reals keep every digit";
    EXPECT_EQ(JSON::ParseStrict("0.1").GetDouble(), 0.1);
    // Too small a number becomes zero, unlike 1e999 above, which is an error. The blanks around
    // the array are accepted.
    EXPECT_EQ(JSON::ParseStrict(" [1e-400] ").GetArray()[0].GetDouble(), 0.0);
    // The brackets balance, so it is the nesting depth of 600 that has to be refused.
    EXPECT_THROW(JSON::ParseStrict(std::string(600, '[') + std::string(600, ']')), JSON::SyntaxError);
}
