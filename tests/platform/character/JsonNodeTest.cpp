/*
 * Checks the JSON parser from both sides: one test walks the tree read from a well-formed text,
 * the other runs a table of damaged texts and checks the message and the node that each refusal
 * leaves behind.
 */
#include "platform/character/JsonNode.h"

#include <gtest/gtest.h>

using CharSdk::JsonNode;

TEST(JsonNodeTest, ReadsNestedValuesEscapesAndUnicode)
{
    JsonNode n;
    std::string error;
    ASSERT_TRUE(
        JsonNode::Parse(R"( {"a": [1, -2.5e1, true, null], "s": "q\"\\\/\n\u00e9\ud83d\ude00", "o": {}} )", n, error))
        << error;
    ASSERT_TRUE(n.IsObject());
    const JsonNode* a = n.Find("a");
    ASSERT_TRUE(a && a->IsArray());
    ASSERT_EQ(a->GetItems().size(), 4u);
    EXPECT_EQ(a->GetItems()[0].GetNumber(), 1.0);
    EXPECT_EQ(a->GetItems()[1].GetNumber(), -25.0);
    EXPECT_TRUE(a->GetItems()[2].GetBool());
    EXPECT_TRUE(a->GetItems()[3].IsNull());
    EXPECT_EQ(n.Find("s")->GetString(), "q\"\\/\n\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_TRUE(n.Find("o")->IsObject());
    EXPECT_EQ(n.Find("missing"), nullptr);
}

TEST(JsonNodeTest, RefusesDamagedTextWithItsOffset)
{
    struct Case
    {
        std::string text;
        std::string reason;
    };
    const Case cases[] = {
        {"", "a value is missing"},          {"{\"a\":1", "an object is not closed"},
        {"[1 2]", "expected ',' or ']'"},    {"{\"a\" 1}", "expected ':'"},
        {"{1:2}", "expected a key"},         {"\"abc", "a string is not closed"},
        {"\"\\x\"", "an unknown escape"},    {"\"\\u12\"", "four hexadecimal digits"},
        {"\"\\ud800\"", "without its pair"}, {"\"\\udc00\"", "lone low surrogate"},
        {"01", "must not start with 0"},     {"1.", "digits after the point"},
        {"-", "a number needs digits"},      {"1e999", "out of range"},
        {"tru", "unknown literal"},          {"[1] x", "unexpected text after the value"},
        {"\"a\nb\"", "control character"},   {std::string(JsonNode::kMaxDepth + 2, '['), "nesting too deep"},
    };
    for (const Case& c : cases)
    {
        JsonNode n;
        std::string error;
        EXPECT_FALSE(JsonNode::Parse(c.text, n, error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " gave: " << error;
        // With a start position of 0, rfind can match only at index 0, so the message has to begin
        // with the offset.
        EXPECT_EQ(error.rfind("offset ", 0), 0u) << error;
        // The node was fresh, so this shows that a failed parse leaves no partial tree in it.
        EXPECT_TRUE(n.IsNull());
    }
}
