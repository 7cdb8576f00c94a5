/*
 * Checks the text format of sound banks by parsing small banks held in strings. Good ones are read
 * back through Find and GetEvents, in both format versions, while damaged ones must fail with a
 * message that starts with the line number. The last test goes just past the limits on names,
 * events and file size.
 */
#include "platform/audio/SoundBank.h"

#include <gtest/gtest.h>

namespace
{

using Tarvo::SoundBank;

TEST(SoundBank, ReadsEventsWithLengthsLoopsAndMedia)
{
    SoundBank bank;
    std::string error;
    // The text mixes what editors leave behind: a byte order mark, a comment before the header,
    // both kinds of line end, a blank line, an indented line with a tab, and a last line without
    // an end.
    ASSERT_TRUE(SoundBank::Parse("\xEF\xBB\xBF# a bank\r\ntarvobank 1\r\n\n"
                                 "event Play_Title loop 123.wem 124.wem\n"
                                 "  event\tPlay_Click 0.25\n"
                                 "event Play_Zero 0",
                                 bank, error))
        << error;
    // Play_Zero counts too: a length of 0 is allowed.
    ASSERT_EQ(bank.GetEvents().size(), 3u);
    const SoundBank::Event* title = bank.Find("Play_Title");
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->loop);
    EXPECT_EQ(title->media, (std::vector<std::string>{"123.wem", "124.wem"}));
    const SoundBank::Event* click = bank.Find("Play_Click");
    ASSERT_NE(click, nullptr);
    EXPECT_FALSE(click->loop);
    EXPECT_DOUBLE_EQ(click->seconds, 0.25);
    EXPECT_TRUE(click->media.empty());
    EXPECT_EQ(bank.Find("Play_Missing"), nullptr);
}

TEST(SoundBank, VersionTwoReadsSettingsAndLengthsFromMedia)
{
    SoundBank bank;
    std::string error;
    // From version 2 on, words with an equals sign are settings and not media, and auto takes the
    // length from the media file.
    ASSERT_TRUE(SoundBank::Parse("tarvobank 2\n"
                                 "event Play_Music loop title.ogg bus=music fade=1.5 volume=0.5\n"
                                 "event Play_Line auto line.wav bus=voice pitch=1.25\n"
                                 "event Play_Click 0.1 click.wav\n",
                                 bank, error))
        << error;
    EXPECT_EQ(bank.GetVersion(), 2);
    const SoundBank::Event* music = bank.Find("Play_Music");
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->loop);
    EXPECT_EQ(music->bus, SoundBank::Bus::Music);
    EXPECT_FLOAT_EQ(music->fade, 1.5f);
    EXPECT_FLOAT_EQ(music->volume, 0.5f);
    EXPECT_EQ(music->media, std::vector<std::string>{"title.ogg"});
    const SoundBank::Event* line = bank.Find("Play_Line");
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->autoLength);
    EXPECT_EQ(line->bus, SoundBank::Bus::Voice);
    EXPECT_FLOAT_EQ(line->pitch, 1.25f);
    const SoundBank::Event* click = bank.Find("Play_Click");
    ASSERT_NE(click, nullptr);
    // Play_Click gives no settings, so it shows the defaults: the sfx bus and full volume.
    EXPECT_EQ(click->bus, SoundBank::Bus::Sfx);
    EXPECT_FLOAT_EQ(click->volume, 1.0f);

    // A bank written before settings existed reads as it always did: such words are media.
    ASSERT_TRUE(SoundBank::Parse("tarvobank 1\nevent Play_Old 1 volume=2.wem\n", bank, error)) << error;
    EXPECT_EQ(bank.Find("Play_Old")->media, std::vector<std::string>{"volume=2.wem"});
    // The word looked like a setting, but in version 1 it must not touch the volume.
    EXPECT_FLOAT_EQ(bank.Find("Play_Old")->volume, 1.0f);
}

TEST(SoundBank, RefusesDamagedText)
{
    struct Case
    {
        const char* text;
        const char* error; // beginning of the message
    };
    // The number is the line where reading stopped, and 0 for an empty text. Lengths are plain
    // decimals, so 1e3 is refused although C would read it as 1000, and 86401 is one second more
    // than a day. The word auto is no length in version 1, and in version 2 it needs a media file.
    const Case cases[] = {
        {"", "0: a bank file starts with"},
        {"# only a comment\n", "1: a bank file starts with"},
        {"tarvobank 3\n", "1: a bank file starts with"},
        {"event a 1\n", "1: a bank file starts with"},
        {"tarvobank 1\nsound a 1\n", "2: unknown statement 'sound'"},
        {"tarvobank 1\nevent a\n", "2: an event has a name and a length"},
        {"tarvobank 1\nevent a -1\n", "2: the length of 'a'"},
        {"tarvobank 1\nevent a 1e3\n", "2: the length of 'a'"},
        {"tarvobank 1\nevent a 1.2.3\n", "2: the length of 'a'"},
        {"tarvobank 1\nevent a 86401\n", "2: the length of 'a'"},
        {"tarvobank 1\nevent a nan\n", "2: the length of 'a'"},
        {"tarvobank 1\nevent a 1\nevent a 2\n", "3: event 'a' is listed twice"},
        {"tarvobank 1\nevent a\x01 1\n", "2: bad event name"},
        {"tarvobank 1\nevent a 1 m\x7f\n", "2: bad media file name"},
        {"tarvobank 1\nevent a auto m.wav\n", "2: the length of 'a'"},
        {"tarvobank 2\nevent a auto\n", "2: 'a' takes its length from media"},
        {"tarvobank 2\nevent a 1 m.wav volume=5\n", "2: volume of 'a' is not a number from 0 to 4"},
        {"tarvobank 2\nevent a 1 m.wav pitch=0\n", "2: pitch of 'a'"},
        {"tarvobank 2\nevent a 1 m.wav fade=-1\n", "2: fade of 'a'"},
        {"tarvobank 2\nevent a 1 m.wav bus=radio\n", "2: bus of 'a' is not music, sfx or voice"},
    };
    for (const Case& c : cases)
    {
        SoundBank bank;
        std::string error;
        EXPECT_FALSE(SoundBank::Parse(c.text, bank, error)) << c.text;
        // Searching backwards from position 0 can only match at the start, so this asks whether
        // the message begins with the expected text.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave: " << error;
        // A failed parse must not hand over the events read before the fault, such as the first of
        // the two named a.
        EXPECT_TRUE(bank.GetEvents().empty()) << c.text;
    }
}

TEST(SoundBank, EnforcesSizeLimits)
{
    SoundBank bank;
    std::string error;
    std::string longName(SoundBank::kMaxNameLength + 1, 'n');
    EXPECT_FALSE(SoundBank::Parse("tarvobank 1\nevent " + longName + " 1\n", bank, error));
    // Dropping one letter brings the name to exactly the limit, which is still allowed.
    EXPECT_TRUE(SoundBank::Parse("tarvobank 1\nevent " + longName.substr(1) + " 1\n", bank, error)) << error;

    std::string many = "tarvobank 1\n";
    // The loop includes the limit itself and so writes one event too many.
    for (size_t i = 0; i <= SoundBank::kMaxEvents; ++i)
        many += "event e" + std::to_string(i) + " 1\n";
    EXPECT_FALSE(SoundBank::Parse(many, bank, error));
    EXPECT_NE(error.find("at most 10000 events"), std::string::npos) << error;

    // The filler is a harmless comment line. It alone is as long as a file may be, so the 12
    // characters of the header push the text over the limit.
    EXPECT_FALSE(SoundBank::Parse("tarvobank 1\n" + std::string(SoundBank::kMaxFileSize, '#'), bank, error));
}

} // namespace
