#include "orvia/net/JSON.h"
#include "platform/base/Utf8.h"
#include "tests/net/NetTestUtil.h"

#include <cmath>
#include <limits>
#include <random>
#include <thread>
#include <utility>

using namespace Orvia;

namespace
{

using Array = JsonValue::Array;

// An integer takes the first class that holds it: 2147483647 is Int32, -2147483649 needs Int64 and
// 2^63 needs UInt64. A number with a fraction or exponent is a float, even the whole 1E2, and
// becomes a double when its magnitude is past the float range: 3.4e38 is a float, 3.5e38 a double.
// 1e-400 underflows to a float zero.
TEST(Json, ParseGivesThePartsNumberClassesAndValues)
{
    struct Case
    {
        std::string text;
        JsonValue value;
    };
    // A failed container gives up at the bad token, and its parent reads on from there. In
    // [[1,{"a":[2,3],"b" 4],5] the object fails where the colon should be and leaves a null, and 4
    // becomes the next element of the array around it. In [{"a":1,{2}],{"b":2}] the second { ends
    // the first object and opens another, which fails on 2; then 2 is an element, } is a malformed
    // null, and ] closes the array.
    const Case cases[] = {
        {R"({"a":1,"b":[true,null,2.5],"c":"x\u00e9"})",
         JsonObject{{"a", 1}, {"b", Array{true, nullptr, 2.5f}}, {"c", "x\xC3\xA9"}}},
        {"3000000000", JsonValue::Int64(3000000000)},
        {"-5", -5},
        {"2147483647", INT32_MAX},
        {"-2147483649", JsonValue::Int64(-2147483649LL)},
        {"9223372036854775808", JsonValue::UInt64(1ull << 63)},
        {"18446744073709551615", JsonValue::UInt64(UINT64_MAX)},
        {"-9223372036854775808", JsonValue::Int64(INT64_MIN)},
        {"1e400", std::numeric_limits<double>::infinity()},
        {"-1e400", -std::numeric_limits<double>::infinity()},
        {"1e-400", 0.0f},
        {"3.5e38", 3.5e38},
        {"3.4e38", 3.4e38f},
        {"0.1", 0.1f},
        {"-0.0", -0.0f},
        {"1E2", 100.0f},
        {"[1,,2]", Array{1, 2}},
        {"[1,2,]", Array{1, 2}},
        {"{\"a\":1", JsonValue()},
        {"[1,2", JsonValue()},
        {"\"open", JsonValue()},
        {"0123", 0},
        {"[0123]", Array{0, 123}},
        {"[-]", Array{JsonValue()}},
        {"[1.]", Array{1, JsonValue()}}, // the point is no part of the number
        {"[1e]", Array{1, JsonValue()}},
        {"[tru]", Array{JsonValue()}},
        {"[x, 1]", Array{JsonValue(), 1}},
        {"{\"a\" 1}", JsonValue()},
        {"{1:2}", JsonValue()},
        // The value after the colon is missing: the closing brace is read as that (malformed)
        // value, and the object then runs off the end of the text.
        {"{\"a\":}", JsonValue()},
        {"{\"a\":,\"b\":1}", JsonObject{{"a", nullptr}, {"b", 1}}},
        {"{\"a\":1,\"a\":2,\"b\":3}", JsonObject{{"a", 2}, {"b", 3}}},
        {"\xEF\xBB\xBF\xC2\xA0\xE3\x80\x80\x0B[true]", Array{true}},
        {std::string("[1]\0[2]", 7), Array{1}},
        {std::string("[1,\0 2]", 7), JsonValue()},
        {" [1] trailing garbage", Array{1}},
        {"\"a\\qb\\/c\\\"\"", "ab/c\""},
        {"\"\\u12\"", JsonValue()},
        {"\"\\u1\xC3\xA9\"", JsonValue()}, // three characters (four bytes) left after the \u
        {"\"\\ud83d\\ude00 \\ud83d \\ude00\"", "\xF0\x9F\x98\x80 \xEF\xBF\xBD \xEF\xBF\xBD"},
        {"\"A\\u0000B\"", std::string("A\0B", 3)},
        {"\"\xFF\"", "\xEF\xBF\xBD"},
        {"", JsonValue()},
        {"}", JsonValue()},
        // A malformed container inside another is one missing value there; what it had read
        // does not leak into its parent or the next container.
        {"[[1,{\"a\":[2,3],\"b\" 4],5]", Array{Array{1, JsonValue(), 4}, 5}},
        {"[{\"a\":1,{2}],{\"b\":2}]", Array{JsonValue(), JsonValue(), 2, JsonValue()}},
        {"{\"a\":[1,2,{\"x\":1}],\"b\":[[],{}]}",
         JsonObject{{"a", Array{1, 2, JsonObject{{"x", 1}}}}, {"b", Array{Array{}, JsonObject{}}}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JSON::Parse(c.text), c.value) << c.text;
}

TEST(Json, RepeatedKeysKeepTheirFirstPlaceAndLastValueAtEverySize)
{
    for (int members : {2, 32, 33, 300})
    {
        SCOPED_TRACE(members);
        std::string text = "{";
        JsonObject expected;
        for (int i = 0; i < members; ++i)
        {
            text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
            expected.Set("k" + std::to_string(i), i);
        }
        // Each member above ends in a comma, so the repeated k0 can follow directly. With 2
        // members the text is {"k0":0,"k1":1,"k0":"last"}, which must give k0 first with "last",
        // then k1, and a size of 2.
        text += "\"k0\":\"last\"}";
        expected.Set("k0", "last");
        JsonValue parsed = JSON::Parse(text);
        ASSERT_TRUE(parsed.IsObject());
        EXPECT_EQ(parsed, JsonValue(expected));
        EXPECT_EQ(parsed.GetObject().begin()->first, "k0");
        EXPECT_EQ(parsed.GetObject().Size(), static_cast<size_t>(members));
    }
}

TEST(Json, BadEscapesAndOutOfRangeIntegersThrow)
{
    for (const char* text : {"\"\\u12G4\"", "\"\\u1\xC3\xA9\"x", "[\"\\uZZZZ\"]", "18446744073709551616",
                             "-9223372036854775809", "{\"k\":123456789012345678901234567890}"})
        EXPECT_THROW(JSON::Parse(text), JSON::ParseError) << text;
}

TEST(Json, NestingBeyondTheLimitIsMalformed)
{
    auto nested = [](int depth, const char* open, const char* close, const char* inner) {
        std::string s;
        for (int i = 0; i < depth; ++i)
            s += open;
        s += inner;
        for (int i = 0; i < depth; ++i)
            s += close;
        return s;
    };
    // Exactly kMaxDepth levels still parse; the loop steps down through each of them to the 7.
    JsonValue ok = JSON::Parse(nested(JSON::kMaxDepth, "[", "]", "7"));
    const JsonValue* v = &ok;
    for (int i = 0; i < JSON::kMaxDepth; ++i)
    {
        ASSERT_TRUE(v->IsArray());
        v = &v->GetArray()[0];
    }
    EXPECT_EQ(*v, 7);
    // One level more makes the whole document null, whereas other malformed containers become one
    // null inside their parent.
    EXPECT_EQ(JSON::Parse(nested(JSON::kMaxDepth + 1, "[", "]", "7")), JsonValue());
    EXPECT_EQ(JSON::Parse(nested(JSON::kMaxDepth + 1, "{\"k\":", "}", "7")), JsonValue());
    EXPECT_EQ(JSON::Parse("[1," + nested(100000, "[", "", "")), JsonValue());
    // Depth is nesting, not count: many siblings at a shallow depth are fine.
    std::string wide = "[";
    for (int i = 0; i < 2000; ++i)
        wide += "[[]],";
    EXPECT_EQ(JSON::Parse(wide + "0]").GetArray().size(), 2001u);
}

TEST(Json, ReviverSeesEveryKeyAndCanDropMembers)
{
    std::vector<std::string> keys;
    // The reviver runs on children before their container: array elements come under their index
    // as text, and the root comes last under an empty key. Returning undefined removes the member,
    // and the Int32 test lets the containers pass through unchanged.
    JsonValue v = JSON::Parse(R"({"keep":[10,20],"drop":1,"n":2})",
                              [&](const std::string& key, const JsonValue& value) -> JsonValue {
                                  keys.push_back(key);
                                  if (key == "drop")
                                      return JSON::undefined;
                                  if (value.GetKind() == JsonValue::Kind::Int32)
                                      return value.GetInt32() * 2;
                                  return value;
                              });
    EXPECT_EQ(keys, (std::vector<std::string>{"0", "1", "keep", "drop", "n", ""}));
    EXPECT_EQ(v, (JsonObject{{"keep", Array{20, 40}}, {"n", 4}}));
}

TEST(Json, StringifyLayoutAndEscapes)
{
    struct Case
    {
        JsonValue value;
        JSON::Indent indent;
        const char* text;
    };
    const Case cases[] = {
        {JsonObject{{"a", Array{1, 2}}}, 2, "{\n  \"a\": [\n    1,\n    2\n  ]\n}"},
        {JsonObject{{"a", Array{1, 2}}}, {}, "{\"a\":[1,2]}"},
        {JsonObject{{"a", JsonObject{}}, {"b", Array{}}}, "\t", "{\n\t\"a\": {},\n\t\"b\": []\n}"},
        {"\xC3\xA9\n", {}, "\"\\u00e9\\n\""},
        {"q\"b\\s/\b\f\r\t", {}, "\"q\\\"b\\\\s/\\b\\f\\r\\t\""},
        {std::string("\x01\x1F\x7F\0", 4), {}, "\"\\u0001\\u001f\x7F\\u0000\""},
        {"\xF0\x9F\x98\x80\xFF", {}, "\"\\ud83d\\ude00\\ufffd\""},
        {'x', {}, "\"x\""},
        {Array{std::numeric_limits<float>::infinity(), std::nan(""), -std::numeric_limits<double>::infinity()},
         {},
         "[null,null,null]"},
        {Array{2.5f, 0.1f, 0.1, 1e300, -0.0f}, {}, "[2.5,0.1,0.1,1e+300,-0]"},
        // Whole reals beyond the 64-bit integers keep an exponent: their digits alone would not
        // read back. Within that range the digits are the shortest form and read as integers.
        {Array{77777777777777770496.0, -1e19, 18446744073709551616.0f, 9e18, 18446744073709549568.0},
         {},
         "[7.777777777777777e+19,-1e+19,1.8446744e+19,9e+18,18446744073709549568]"},
        {Array{JsonValue::Int64(INT64_MIN), JsonValue::UInt64(UINT64_MAX), INT32_MIN, uint8_t{200}},
         {},
         "[-9223372036854775808,18446744073709551615,-2147483648,200]"},
        {Array{true, false, nullptr, JSON::undefined}, {}, "[true,false,null,null]"},
        {JsonObject{{"u", JSON::undefined}, {"k", 1}}, {}, "{\"k\":1}"},
        {JsonObject{{"u", JSON::undefined}}, 4, "{}"},
        {JSON::undefined, {}, "null"},
        {Array{1}, 20, "[\n          1\n]"},
        {Array{1}, -3, "[1]"},
        {Array{1}, "abcdefghijklmn", "[\nabcdefghij1\n]"},
        {Array{1}, "", "[1]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JSON::Stringify(c.value, c.indent), c.text) << c.text;
}

TEST(Json, ReplacerAndKeyFilter)
{
    JsonValue doc = JsonObject{{"a", JsonObject{{"a", 1}, {"b", 2}}}, {"b", Array{1, 2, 3}}, {"c", 4}};
    std::vector<std::string> seen;
    auto replacer = [&](const std::string& key, const JsonValue& value) -> JsonValue {
        seen.push_back(key);
        if (key == "c" || key == "1")
            return JSON::undefined;
        return value;
    };
    EXPECT_EQ(JSON::Stringify(doc, replacer), "{\"a\":{\"a\":1,\"b\":2},\"b\":[1,null,3]}");
    // Unlike the reviver, the replacer sees a container before its children, and the root first.
    // This check must come before the later call with the same replacer, which adds more keys to
    // seen.
    EXPECT_EQ(seen, (std::vector<std::string>{"", "a", "a", "b", "b", "0", "1", "2", "c"}));
    // A key list sets both the choice and the order of members at each depth, hence c before a,
    // and no b inside a; zz is not in the document and is skipped.
    EXPECT_EQ(JSON::Stringify(doc, std::vector<std::string>{"c", "a", "zz"}), "{\"c\":4,\"a\":{\"a\":1}}");
    EXPECT_EQ(JSON::Stringify(doc, [](const std::string&, const JsonValue&) { return JsonValue("x"); }), "\"x\"");
    std::vector<std::string> filter{"b"};
    EXPECT_EQ(JSON::Stringify(doc, replacer, &filter, 1), "{\n \"b\": [\n  1,\n  null,\n  3\n ]\n}");
}

// Random documents written and read back give the same value, kinds included. Floats carry a
// fraction (a whole-valued float is written without a point and reads back as an integer).
TEST(Json, StringifyThenParseRoundTrips)
{
    std::mt19937 random(7);
    std::function<JsonValue(int)> make = [&](int depth) -> JsonValue {
        // Cases 7 and 8 are the containers; leaving them out once depth is above 3 ends the
        // recursion, with at most four containers nested.
        switch (random() % (depth > 3 ? 7 : 9))
        {
        case 0:
            return nullptr;
        case 1:
            return random() % 2 == 0;
        case 2:
            return static_cast<int32_t>(random());
        case 3:
            return JsonValue::Int64(static_cast<int64_t>(random()) << 33 | 1);
        case 4:
            return static_cast<float>(random() % 100000) + 0.25f;
        case 5:
            return 1e39 * (random() % 1000 + 1);
        case 6:
        {
            std::string s;
            for (int i = random() % 12; i > 0; --i)
            {
                // One option for each UTF-8 length from one to four bytes. The third starts at
                // U+E000, above the surrogates, since a lone surrogate would read back as U+FFFD.
                char32_t options[] = {static_cast<char32_t>(random() % 0x80),
                                      static_cast<char32_t>(0x80 + random() % 0x780),
                                      static_cast<char32_t>(0xE000 + random() % 0x1000),
                                      static_cast<char32_t>(0x10000 + random() % 0xFFFFF)};
                Base::Utf8::Append(s, options[random() % 4]);
            }
            return s;
        }
        case 7:
        {
            Array a;
            for (int i = random() % 5; i > 0; --i)
                a.push_back(make(depth + 1));
            return a;
        }
        default:
        {
            JsonObject o;
            for (int i = random() % 5; i > 0; --i)
                o.Set("k" + std::to_string(random() % 8), make(depth + 1));
            return o;
        }
        }
    };
    for (int i = 0; i < 300; ++i)
    {
        JsonValue v = make(0);
        std::string compact = JSON::Stringify(v), pretty = JSON::Stringify(v, 3);
        for (unsigned char c : compact)
            ASSERT_TRUE(c >= 0x20 && c < 0x80) << compact;
        EXPECT_EQ(JSON::Parse(compact), v) << compact;
        EXPECT_EQ(JSON::Parse(pretty), v) << pretty;
    }
}

TEST(Json, ObjectsKeepInsertionOrderAndStayFastWhenLarge)
{
    JsonObject o;
    // 7919 and 5000 have no common factor, so i * 7919 % 5000 takes each value from 0 to 4999
    // once: 5000 distinct keys in scattered order, with key0 first.
    for (int i = 0; i < 5000; ++i)
        o.Set("key" + std::to_string(i * 7919 % 5000), i);
    ASSERT_EQ(o.Size(), 5000u);
    EXPECT_EQ(o.begin()->first, "key0");
    o.Set("key0", "again");
    EXPECT_EQ(*o.Find("key0"), "again");
    EXPECT_EQ(o.begin()->first, "key0");
    EXPECT_TRUE(o.Remove("key3"));
    EXPECT_FALSE(o.Contains("key3"));
    EXPECT_TRUE(o.Contains("key4"));
    EXPECT_EQ(o.Size(), 4999u);
    o["new"] = 5;
    EXPECT_EQ((--o.end())->first, "new");
    // Starts at 1 because key0 now holds a string, and leaves out key3, which was removed.
    // Checking the rest shows that lookups still reach the right members after the removal.
    for (int i = 1; i < 5000; ++i)
    {
        if (i * 7919 % 5000 != 3)
        {
            EXPECT_EQ(o.Find("key" + std::to_string(i * 7919 % 5000))->GetInt32(), i);
        }
    }
}

// A parsed document keeps its values in one arena; whatever is taken out of it, by copy, move,
// swap or assignment, must stay whole after the document is gone (ASan sees the rest).
TEST(Json, ValuesTakenOutOfADocumentOutliveIt)
{
    const std::string text = R"({"list":["a string longer than the short buffer", {"k": "v"}, [1, 2]],
        "object": {"name": "another string long enough for the heap", "n": 5}, "s": "short"})";
    const JsonValue expected = JSON::Parse(text);
    const JsonValue& list = *expected.Find("list");
    const JsonValue& object = *expected.Find("object");
    struct Case
    {
        const char* name;
        std::function<JsonValue(JsonValue& document)> take;
        JsonValue result;
    };
    const Case cases[] = {
        {"copy", [](JsonValue& d) { return JsonValue(*d.Find("list")); }, list},
        {"move of a value", [](JsonValue& d) { return std::move(d.GetObject()["object"]); }, object},
        {"move of an array", [](JsonValue& d) { return JsonValue(Array(std::move(d.GetObject()["list"].GetArray()))); },
         list},
        {"move of an object",
         [](JsonValue& d) { return JsonValue(JsonObject(std::move(d.GetObject()["object"].GetObject()))); }, object},
        {"move of a string", [](JsonValue& d) { return JsonValue(std::move(d.GetObject()["s"].GetString())); },
         "short"},
        {"swap with a new array",
         [](JsonValue& d) {
             Array mine{1};
             mine.swap(d.GetObject()["list"].GetArray());
             return JsonValue(std::move(mine));
         },
         list},
        {"move assignment",
         [](JsonValue& d) {
             JsonValue mine = "mine";
             mine = std::move(d.GetObject()["list"]);
             return mine;
         },
         list},
        {"grown after parsing",
         [](JsonValue& d) {
             Array& a = d.GetObject()["list"].GetArray();
             // 100 more elements force the list of three to grow, and erasing from index 3 leaves
             // those three, so it must equal the original list again. shrink_to_fit then asks for
             // one more move of the storage.
             for (int i = 0; i < 100; ++i)
                 a.push_back("element number " + std::to_string(i) + " of the grown list");
             a.erase(a.begin() + 3, a.end());
             a.shrink_to_fit();
             return std::move(d.GetObject()["list"]);
         },
         list},
        {"assigned into another document",
         [](JsonValue& d) {
             // Mixes values of two documents: a copy of the first one's object goes into the
             // second, which then moves into the first. other ends with this lambda and the
             // document soon after, yet the result must stay whole.
             JsonValue other = JSON::Parse(R"({"x": ["a second document's string, long", 7]})");
             other.GetObject()["x"] = d.GetObject()["object"];
             d.GetObject()["list"] = std::move(other);
             return std::move(d.GetObject()["list"]);
         },
         JsonObject{{"x", object}}},
    };
    for (const Case& c : cases)
    {
        // The document lives in a unique_ptr so that reset can destroy it before the comparison; a
        // taken value that still pointed into freed memory would then be read too late.
        auto document = std::make_unique<JsonValue>(JSON::Parse(text));
        JsonValue taken = c.take(*document);
        document.reset();
        EXPECT_EQ(taken, c.result) << c.name;
        EXPECT_EQ(JSON::Stringify(taken), JSON::Stringify(c.result)) << c.name;
    }
}

// A document only ever read is released whole, unless something else still holds its arena.
TEST(Json, AnAllocatorTakenFromADocumentKeepsItsArena)
{
    JsonValue document = JSON::Parse(R"({"list":[1,2,3]})");
    // as_const selects the const accessors, so nothing here asks to change the document. mine
    // takes the allocator but no elements, and its first allocation comes only after the document
    // has been replaced.
    Array mine(std::as_const(document).Find("list")->GetArray().get_allocator());
    document = JsonValue();
    mine.push_back(4);
    mine.push_back("an element longer than the short buffer");
    EXPECT_EQ(JsonValue(mine), JsonValue(Array{4, "an element longer than the short buffer"}));
}

// A document of many arena blocks changed after reading: its lists move to the heap as they
// grow, and releasing it frees exactly those (ASan and LeakSanitizer see a wrong guess).
TEST(Json, ListsOfALargeDocumentGrowOnTheHeapAfterReading)
{
    std::string text = "[";
    for (int i = 0; i < 4000; ++i)
        text += (i ? "," : "") + std::string(R"({"id":)") + std::to_string(i) + R"(,"tags":["a","b"],"o":{"k":1}})";
    text += "]";
    JsonValue document = JSON::Parse(text);
    JsonValue copy = document;
    for (JsonValue* d : {&document, &copy})
        for (JsonValue& element : d->GetArray())
        {
            // Growing an inner list does not move the elements of the outer array, so the loop's
            // reference stays valid. The parsed document and its copy get the same changes and
            // must stay equal.
            element.GetObject()["tags"].GetArray().push_back("c, grown after reading");
            element.GetObject()["o"].GetObject().Set("added", Array{1, 2, 3});
        }
    EXPECT_EQ(document, copy);
    EXPECT_EQ(JSON::Stringify(document), JSON::Stringify(copy));
    EXPECT_EQ(document.GetArray()[3999].Find("tags")->GetArray().size(), 3u);
}

// Parts of one document may end up on several threads and be released there at once.
TEST(Json, PartsOfOneDocumentAreReleasedOnSeveralThreads)
{
    std::string text = "[";
    for (int i = 0; i < 64; ++i)
        text += (i ? "," : "") + std::string(R"({"name":"the part of one thread, long enough","v":[1,2,3]})");
    text += "]";
    for (int round = 0; round < 20; ++round)
    {
        JsonValue document = JSON::Parse(text);
        std::vector<std::thread> threads;
        // The init-capture moves each part on this thread before the part's own thread starts, so
        // no two threads touch the same value. mutable lets the thread reset its part.
        for (JsonValue& part : document.GetArray())
            threads.emplace_back([taken = std::move(part)]() mutable {
                EXPECT_EQ(taken.Find("name")->GetString(), "the part of one thread, long enough");
                taken = JsonValue();
            });
        // The parent goes while threads may still be reading or releasing their parts, so the
        // arena must last until its final user lets go.
        document = JsonValue();
        for (std::thread& t : threads)
            t.join();
    }
}

} // namespace
