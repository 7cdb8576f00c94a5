/*
 * Exercises the string tables behind translated text, using language files written into a
 * temporary game folder or packed into bundles. Tables are stored per language, and lookups go to
 * the current language's table first and then to the additional strings. A change that affects the
 * current language raises an internal event and then a script event, which the tests record to see
 * both the order and the number of changes. Failed loads must leave the earlier strings in place,
 * and a key that is not found comes back as its own text.
 */
#include "tests/ui/text/LocaleFixture.h"

#include "orvia/ui/text/Language.h"

#include <set>

using Orvia::FormatArgument;
using Orvia::Locale;

namespace LocaleTest
{
namespace
{

class LocaleTest : public LocaleFixture
{
protected:
    // The base set-up has to come first, because it prepares the folder that Resource writes into.
    void SetUp() override
    {
        LocaleFixture::SetUp();
        Resource("Lang/en.lang.asset", "title \"Hello\"\ngreet \"Hi, {0}!\"\n");
        Resource("Lang/en_extra.txt", "title=Hello again\nextra=More\n");
        Resource("Lang/fr.txt", "title=Bonjour\ngreet=Salut, {0} !\n");
        Resource("Lang/damaged.lang.asset", "title \"Broken\nnext \"line\"\n");
        // The length 9 is the 6 bytes of "title=" plus three control bytes. Without it the string
        // would end at the NUL, which sits at byte 6, the offset the damage message is expected to
        // name.
        Resource("Lang/binary.txt", std::string("title=\0\1\2", 9));
        Resource("Lang/add.txt", "shop=Shop\ntitle=not used: the language table comes first\n");
    }
};

// Files that do not exist are passed over without an error, and the rest still load. The events
// are raised once for the whole call, not once per file.
TEST_F(LocaleTest, LoadsFilesInOrderAndLooksKeysUp)
{
    // The language is set before recording starts, so that only the events of the load are
    // counted.
    Locale::SetLanguage("en");
    RecordEvents();
    Locale::Load("en", {"Lang/en.lang.asset", "Lang/missing.txt", "Lang/en_extra.txt", "Lang/missing.lang.asset"});
    EXPECT_EQ(Locale::GetText("title"), "Hello again"); // a later file replaces a key
    EXPECT_EQ(Locale::GetText("greet"), "Hi, {0}!");    // no arguments: braces stay
    EXPECT_EQ(Locale::GetText("extra"), "More");
    EXPECT_EQ(Locale::GetText("nothing.here"), "nothing.here");
    EXPECT_EQ(m_Events, (std::vector<std::string>{"internal", "script"}));
    EXPECT_EQ(CountLog(Engine::LogLevel::Error, ""), 0);
}

// Loading a table and making its language current are separate steps, and either may come first.
// Between SetLanguage and the matching Load, the strings shown last stay in use, so the screen
// does not fall back to bare keys.
TEST_F(LocaleTest, SwitchingKeepsTheLastLoadedStringsUntilTheLanguageIsLoaded)
{
    Locale::Load("en", {"Lang/en.lang.asset"});
    EXPECT_FALSE(Locale::GetLanguage().has_value());
    EXPECT_EQ(Locale::GetText("title"), "title"); // loaded, but not the current language
    Locale::SetLanguage("en");
    EXPECT_EQ(Locale::GetText("title"), "Hello");
    // Additional strings only fill gaps: "shop" is new, while "title" still comes from the
    // language table. They belong to the current language and are dropped when it changes.
    Locale::LoadAddtional({"Lang/add.txt"});
    EXPECT_EQ(Locale::GetText("shop"), "Shop");
    EXPECT_EQ(Locale::GetText("title"), "Hello");

    RecordEvents();
    Locale::SetLanguage("fr");
    EXPECT_EQ(*Locale::GetLanguage(), "fr");
    EXPECT_EQ(Locale::GetText("title"), "Hello"); // French is not loaded yet
    EXPECT_EQ(Locale::GetText("shop"), "shop");   // the additional strings went
    EXPECT_EQ(m_Events, (std::vector<std::string>{"internal", "script"}));

    Locale::SetLanguage("fr"); // the current language again: nothing
    EXPECT_EQ(m_Events.size(), 2u);

    Locale::Load("fr", {"Lang/fr.txt"});
    EXPECT_EQ(Locale::GetText("title"), "Bonjour");
    // Two events from the switch to French and two from loading it make four. The repeated
    // SetLanguage in between added none.
    EXPECT_EQ(m_Events.size(), 4u);

    Locale::SetLanguage("en"); // loaded before: its table is used again
    EXPECT_EQ(Locale::GetText("title"), "Hello");
}

// Passing a null table leaves an empty table stored for the language, so GetLanguageTable still
// returns one and lookups give the key back. Both calls for "de" raise the two events, hence four
// in all.
TEST_F(LocaleTest, SetInstallsATableAndNoneIsEmpty)
{
    Locale::SetLanguage("de");
    RecordEvents();
    Locale::Set("en", Locale::Table{{"title", "Hello"}});
    EXPECT_TRUE(m_Events.empty()); // not the current language
    Locale::Set("de", Locale::Table{{"title", "Hallo"}});
    EXPECT_EQ(Locale::GetText("title"), "Hallo");
    Locale::Set("de", nullptr);
    EXPECT_EQ(Locale::GetText("title"), "title");
    ASSERT_NE(Locale::GetLanguageTable("de"), nullptr);
    EXPECT_TRUE(Locale::GetLanguageTable("de")->empty());
    EXPECT_EQ(m_Events.size(), 4u);
}

// A load takes effect as a whole or not at all. Here fr.txt is good and comes first in the list,
// yet "title" stays "Hello" because the second file is damaged. No event is raised, since nothing
// changed.
TEST_F(LocaleTest, DamagedFilesAreNamedAndKeepWhatWasLoaded)
{
    Locale::SetLanguage("en");
    Locale::Load("en", {"Lang/en.lang.asset"});
    Locale::LoadAddtional({"Lang/add.txt"});
    RecordEvents();
    for (const char* damaged : {"Lang/damaged.lang.asset", "Lang/binary.txt"})
    {
        // Clearing the log on each pass makes the count of 1 cover this load alone. It also means
        // that only the entries of the last file, binary.txt, are left after the loop.
        m_Log.clear();
        Locale::Load("en", {"Lang/fr.txt", damaged});
        EXPECT_EQ(Locale::GetText("title"), "Hello") << damaged;
        EXPECT_EQ(CountLog(Engine::LogLevel::Error, damaged), 1) << damaged;
        Locale::LoadAddtional({damaged});
        EXPECT_EQ(Locale::GetText("shop"), "Shop") << damaged;
    }
    // Once for the load, once for the additional strings.
    EXPECT_EQ(CountLog(Engine::LogLevel::Error, "Lang/binary.txt is damaged: not UTF-8 text (byte 6)"), 2);
    EXPECT_TRUE(m_Events.empty());
    m_Log.clear();
    Locale::Load("en", {"Lang/damaged.lang.asset"});
    EXPECT_EQ(CountLog(Engine::LogLevel::Error, "Lang/damaged.lang.asset:1: an unclosed quoted string"), 1);
}

TEST_F(LocaleTest, FormattingArgumentsAndFailuresShownAsTheText)
{
    Locale::Set("en",
                Locale::Table{{"greet", "Hi, {0}!"}, {"score", "{0:N0} points, {1:P0}"}, {"broken", "{0} and {2}"}});
    Locale::SetLanguage("en");
    const std::vector<FormatArgument> ann = {FormatArgument::Of("Ann")};
    EXPECT_EQ(Locale::GetText("greet", ann), "Hi, Ann!");
    const std::vector<FormatArgument> score = {FormatArgument::Of(12345), FormatArgument::Of(0.5)};
    EXPECT_EQ(Locale::GetText("score", score), "12,345 points, 50 %");
    EXPECT_EQ(Locale::GetText("missing {0}", ann), "missing {0}"); // a missing key is not formatted

    // {2} needs a third argument and only one is given, so the unformatted text is returned. The
    // lookup is repeated as a label drawn each frame would do it, and the error must be logged
    // once, not three times.
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(Locale::GetText("broken", ann), "{0} and {2}");
    EXPECT_EQ(CountLog(Engine::LogLevel::Error, "\"broken\" cannot be formatted with 1 argument(s)"), 1);
}

// The same relative paths and both file formats work when the files come out of bundles, once the
// asset manager has been initialized with them.
TEST_F(LocaleTest, FilesFromBundles)
{
    Write("src/Lang/en.lang.asset", "title \"Packed\"\n");
    Write("src/Lang/en.txt", "more=Packed text\n");
    ASSERT_TRUE(Orvia::Assets::Initialize(Pack()));
    Locale::SetLanguage("en");
    Locale::Load("en", {"Lang/en.lang.asset", "Lang/en.txt"});
    EXPECT_EQ(Locale::GetText("title"), "Packed");
    EXPECT_EQ(Locale::GetText("more"), "Packed text");
}

TEST(LanguageTest, CodesAreUniqueAndKeepTheirUnusualForms)
{
    const auto& all = Orvia::Language::All();
    EXPECT_EQ(all.size(), 91u);
    std::set<std::string> codes;
    // Inserting into a set reports false for a value it already holds, so a repeated code fails
    // here and is printed.
    for (const auto& entry : all)
        EXPECT_TRUE(codes.insert(entry.second).second) << entry.second;
    // Some of these differ from today's ISO 639-1 codes, such as "iw" where the standard has "he"
    // and "jw" where it has "jv". "pa", the standard code for Punjabi, is unknown here because the
    // list uses "ma".
    EXPECT_STREQ(Orvia::Language::Hebrew, "iw");
    EXPECT_STREQ(Orvia::Language::Javanese, "jw");
    EXPECT_STREQ(Orvia::Language::Filipino, "tl");
    EXPECT_STREQ(Orvia::Language::Punjabi, "ma");
    EXPECT_STREQ(Orvia::Language::Sudanese, "su");
    EXPECT_STREQ(Orvia::Language::ChineseTraditional, "zh-TW");
    EXPECT_TRUE(Orvia::Language::IsKnown("hmn"));
    EXPECT_FALSE(Orvia::Language::IsKnown("pa"));
}

} // namespace
} // namespace LocaleTest
