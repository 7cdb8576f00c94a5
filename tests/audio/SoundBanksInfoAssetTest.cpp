/*
 * Checks the text form of the bank index by writing one and parsing it back, and by feeding
 * damaged text to the parser. Accepted text replaces what the object held. Refused text leaves its
 * bank list empty and gives an error that begins with a line number.
 */
#include "orvia/audio/SoundBanksInfoAsset.h"

#include <gtest/gtest.h>

namespace
{

using Orvia::SoundBanksInfoAsset;

TEST(SoundBanksInfoAsset, WrittenIndexReadsBack)
{
    SoundBanksInfoAsset written;
    written.AddBankInfo("Music", {"Play_Title", "Play_Battle"}, {"123.wem"});
    written.AddBankInfo("UI", {"Play_Click"}, {});
    written.AddBankInfo("Empty", {}, {});
    SoundBanksInfoAsset read;
    std::string error;
    ASSERT_TRUE(read.Parse(written.ToText(), error)) << error;
    ASSERT_EQ(read.bankList().size(), 3u);
    EXPECT_EQ(read.bankList()[0]._bankName, "Music");
    EXPECT_EQ(read.bankList()[0]._eventNames, (std::vector<std::string>{"Play_Title", "Play_Battle"}));
    EXPECT_EQ(read.bankList()[0]._wemNames, std::vector<std::string>{"123.wem"});
    EXPECT_EQ(read.bankList()[1]._eventNames, std::vector<std::string>{"Play_Click"});
    EXPECT_TRUE(read.bankList()[2]._eventNames.empty());
    // Comparing the rewritten text also covers what is not checked field by field above, such as
    // the name of the second bank.
    EXPECT_EQ(read.ToText(), written.ToText());
    written.Clear();
    EXPECT_TRUE(written.bankList().empty());

    // Comments, blank lines, CRLF, a byte-order mark and indentation are fine.
    ASSERT_TRUE(read.Parse("\xEF\xBB\xBF# index\r\nsoundbanks 1\r\n\r\nbank A  # the first\r\n\tevent e\r\n", error))
        << error;
    // The same object held three banks before, so a size of 1 shows that parsing replaces the list
    // rather than adding to it.
    ASSERT_EQ(read.bankList().size(), 1u);
    EXPECT_EQ(read.bankList()[0]._eventNames, std::vector<std::string>{"e"});
}

TEST(SoundBanksInfoAsset, DamagedTextIsRefusedWhole)
{
    struct Case
    {
        const char* text;
        // Start of the expected error: the line number, then the message. Empty text has no line
        // to blame and reports 0.
        const char* error;
    };
    const Case cases[] = {
        {"", "0: a bank index starts with"},
        {"bank A\n", "1: a bank index starts with"},
        {"soundbanks 2\n", "1: a bank index starts with"},
        {"soundbanks 1\nevent e\n", "2: 'event' before the first bank"},
        {"soundbanks 1\nmedia m.wem\n", "2: 'media' before the first bank"},
        {"soundbanks 1\nbank A\nsound s\n", "3: unknown statement 'sound'"},
        {"soundbanks 1\nbank\n", "2: 'bank' needs a name"},
        {"soundbanks 1\nbank A B\n", "2: a statement is a keyword and one name"},
        {"soundbanks 1\nbank A\x01\n", "2: bad name"},
    };
    for (const Case& c : cases)
    {
        SoundBanksInfoAsset asset;
        // A bank from before the call, which a refused parse must not leave behind.
        asset.AddBankInfo("Old", {"e"}, {});
        std::string error;
        EXPECT_FALSE(asset.Parse(c.text, error)) << c.text;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave: " << error;
        EXPECT_TRUE(asset.bankList().empty()) << c.text;
    }
}

} // namespace
