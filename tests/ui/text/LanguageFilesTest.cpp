/*
 * Feeds literal text to two parsers and compares what comes out, without touching the disk. The
 * first reads key=value lines into a table, where a repeated key keeps its last value, and has a
 * separate check that the bytes are text at all. The second reads quoted or bare words into a list
 * of records, so order and repeated keys survive, and it reports a fault as a message with file
 * and line. A writer for that second format is checked by parsing its output again.
 */
#include "orvia/ui/text/LanguageText.h"
#include "orvia/ui/text/Localizable.h"

#include <gtest/gtest.h>

#include <vector>

using Orvia::LanguageText;
using Orvia::Localizable;
using Orvia::StringTable;

namespace
{

// A line is split at its first "=", so "a=b=c" gives key "a" and value "b=c", and a line without
// "=" adds nothing. Spaces and a carriage return are kept as part of the key or value. Only the
// two characters \n become a line break: \t stays as written, and a backslash at the end of a line
// does not join it to the next.
TEST(LanguageTextTest, LinesOfKeyEqualsValue)
{
    StringTable table;
    LanguageText::Parse("title=Hello\\nWorld\n"
                        "a=b=c\n"
                        "note\n"
                        "\n"
                        "=empty key\n"
                        " spaced = kept \n"
                        "crlf=value\r\n"
                        "twice=first\n"
                        "twice=second\n"
                        "back=slash\\t\\\n"
                        "last=no newline",
                        table);
    const StringTable expected = {
        {"title", "Hello\nWorld"}, {"a", "b=c"},        {"", "empty key"},      {" spaced ", " kept "},
        {"crlf", "value\r"},       {"twice", "second"}, {"back", "slash\\t\\"}, {"last", "no newline"},
    };
    EXPECT_EQ(table, expected);
}

// The offset is that of the byte where the first bad sequence starts, not of the byte that proves
// it bad: "cut=" is 4 bytes long, so its unfinished character is reported at 4. The last three
// cases have well-shaped bytes but forbidden values: an overlong "/", the surrogate U+D800 and
// U+110000, one past the last code point.
TEST(LanguageTextTest, OnlyUtf8WithoutNulIsText)
{
    struct Case
    {
        std::string bytes;
        bool text;
        size_t offset;
    };
    // The case with a NUL needs the explicit length 5, since a string built from the bare literal
    // would end at the NUL and pass as "a=b".
    const std::vector<Case> cases = {
        {"plain=ascii", true, 0},
        {"ja=\xE6\x97\xA5\xE6\x9C\xAC", true, 0},
        {"emoji=\xF0\x9F\x98\x80", true, 0},
        {std::string("a=b\0c", 5), false, 3},
        {"bad=\xFF", false, 4},
        {"cut=\xE6\x97", false, 4},
        {"overlong=\xC0\xAF", false, 9},
        {"surrogate=\xED\xA0\x80", false, 10},
        {"beyond=\xF4\x90\x80\x80", false, 7},
    };
    for (const auto& c : cases)
    {
        size_t offset = 0;
        EXPECT_EQ(LanguageText::IsText(c.bytes, &offset), c.text) << c.bytes;
        if (!c.text)
        {
            EXPECT_EQ(offset, c.offset) << c.bytes;
        }
    }
}

// The byte-order mark, blank lines, indentation, comments and CRLF endings leave no trace in the
// records. A "#" inside quotes is ordinary text, and both "title" records are kept, unlike in the
// key=value format.
TEST(LocalizableTest, ReadsRecordsInFileOrder)
{
    std::vector<Localizable::KeyValue> records;
    std::string error;
    ASSERT_TRUE(Localizable::Parse("\xEF\xBB\xBF# The title screen\r\n"
                                   "title   \"Hello\"   # greeting\r\n"
                                   "\n"
                                   "   menu.start \"Start the story\"\n"
                                   "\"two words\" \"Line one\\nLine two \\\"quoted\\\" \\\\ \\t\"\n"
                                   "empty \"\"\n"
                                   "title \"Again\"\n"
                                   "hash \"#not a comment\"",
                                   "Lang/en.lang.asset", records, error))
        << error;
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"title", "Hello"},
        {"menu.start", "Start the story"},
        {"two words", "Line one\nLine two \"quoted\" \\ \t"},
        {"empty", ""},
        {"title", "Again"},
        {"hash", "#not a comment"},
    };
    ASSERT_EQ(records.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(records[i].key, expected[i].first);
        EXPECT_EQ(records[i].value, expected[i].second);
    }
}

// Lines count from 1. Bad encoding is a fault of the whole text, so it comes with a byte offset in
// place of a line: in the last case the bytes before \xFF are a, space and quote, which makes it
// byte 3.
TEST(LocalizableTest, FaultsNameTheFileAndLine)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ok \"1\"\nalone\n", "x.lang.asset:2: the key \"alone\" has no value"},
        {"a b c", "x.lang.asset:1: more than a key and a value"},
        {"a \"open", "x.lang.asset:1: an unclosed quoted string"},
        {"a \"x\\q\"", "x.lang.asset:1: an unknown escape \\q"},
        {"a \"x\"y", "x.lang.asset:1: a word right after a quoted string"},
        {"a b\"c", "x.lang.asset:1: a '\"' inside a bare word"},
        {"a \"\xFF\"", "x.lang.asset: not UTF-8 text (byte 3)"},
    };
    for (const auto& [text, message] : cases)
    {
        std::vector<Localizable::KeyValue> records;
        std::string error;
        EXPECT_FALSE(Localizable::Parse(text, "x.lang.asset", records, error)) << text;
        // Finding the message at position 0 is a prefix test, so an error may say more after the
        // expected words.
        EXPECT_EQ(error.rfind(message, 0), 0u) << error;
    }
}

// Each record has something a bare word could not carry back, apart from the plain one: an empty
// key, a leading "#" that would read as a comment, spaces, quotes, backslashes and line breaks.
TEST(LocalizableTest, WrittenTextReadsBackTheSameRecords)
{
    // First: a key that starts like a byte-order mark, where the file starts.
    const std::vector<Localizable::KeyValue> records = {
        {"\xEF\xBB\xBFkey", "bom"},
        {"plain", "word"},
        {"", ""},
        {"#hash", "a \"b\" \\ c"},
        {"multi line", "one\ntwo\r\n\tthree"},
    };
    std::vector<Localizable::KeyValue> back;
    std::string error;
    ASSERT_TRUE(Localizable::Parse(Localizable::ToText(records), "f", back, error)) << error;
    ASSERT_EQ(back.size(), records.size());
    for (size_t i = 0; i < records.size(); ++i)
    {
        EXPECT_EQ(back[i].key, records[i].key);
        EXPECT_EQ(back[i].value, records[i].value);
    }
}

} // namespace
