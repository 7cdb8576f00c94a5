/*
 * Drives a key/value store from setting values through Save to a file and back through Reload,
 * then feeds it interrupted writes, damaged files, links and a folder it cannot create. The store
 * is reached through static calls, so its folder, log hook and simulated crash outlive a test; the
 * fixture sets up the first two before each body and resets the hook and the crash afterwards.
 * Reads made after Reload prove what reached the disk, while reads made without it only show
 * memory.
 */
#include "platform/engine/SettingsStore.h"
#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace Engine;
namespace fs = std::filesystem;

namespace
{
std::string ReadFile(const fs::path& p)
{
    // A file that cannot be opened reads as an empty string, so a missing file and an empty one
    // look the same here.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
void WriteFile(const fs::path& p, const std::string& data)
{
    // The parent folder must already exist, since ofstream creates none. Binary mode keeps the
    // bytes as given, which the damaged-file cases depend on.
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << data;
}
} // namespace

class SettingsStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test name together keep test processes running at the same time
        // out of each other's files.
        m_Dir = fs::temp_directory_path() / ("orvia-settings-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so a folder left by a run that ended early may already
        // have this name.
        fs::remove_all(m_Dir);
        // The hook captures this fixture, so it must be gone before the fixture is destroyed;
        // TearDown removes it. Messages below or above Warning are not collected.
        Log::SetHook([this](LogLevel level, std::string_view message) {
            if (level == LogLevel::Warning)
                m_Warnings.emplace_back(message);
            return true;
        });
        SettingsStore::SetFolder((m_Dir / "nested").string()); // a folder that does not exist yet
    }
    void TearDown() override
    {
        Log::SetHook(nullptr);
        // A test that stops at a failed ASSERT may leave a cut set, which would otherwise carry
        // over into the next test's save.
        SettingsStore::SimulateCrashDuringNextSave(-1);
        fs::remove_all(m_Dir);
    }
    fs::path File() const { return SettingsStore::GetFilePath(); }

    fs::path m_Dir;
    std::vector<std::string> m_Warnings;
};

TEST_F(SettingsStoreTest, ValuesRoundTripThroughTheFile)
{
    SettingsStore::SetInt("coins", -42);
    SettingsStore::SetFloat("volume", 0.1f);
    // Tab and newline separate fields and entries in the file, and the backslash starts an escape,
    // so this value only survives if all three are escaped on writing and restored on reading.
    SettingsStore::SetString("name", "tab\there\nnew line \\ back");
    SettingsStore::SetString("", "empty key");
    SettingsStore::SetString("emoji 🎮", "");
    SettingsStore::SetInt("replaced", 1);
    // The second set changes the kind of the entry as well as its value. After the reload the
    // integer read of this key falls back to 7, so no integer entry is left beside the text.
    SettingsStore::SetString("replaced", "now text");
    ASSERT_TRUE(SettingsStore::Save());
    // From here on the reads are answered from the file, not from the values set above.
    SettingsStore::Reload();
    EXPECT_EQ(SettingsStore::GetInt("coins"), -42);
    // Exact equality is meant: nine significant digits, as in 0.100000001, are enough to give back
    // the same float.
    EXPECT_EQ(SettingsStore::GetFloat("volume"), 0.1f);
    EXPECT_EQ(SettingsStore::GetString("name"), "tab\there\nnew line \\ back");
    EXPECT_EQ(SettingsStore::GetString(""), "empty key");
    // The stored value is empty, so the test asks for the key's presence instead of its text.
    EXPECT_TRUE(SettingsStore::HasKey("emoji 🎮"));
    EXPECT_EQ(SettingsStore::GetString("replaced"), "now text");
    // The wrong kind or a missing key reads as the default.
    EXPECT_EQ(SettingsStore::GetInt("replaced", 7), 7);
    // The key holds the integer -42, and it is not converted: the float read gives 2.5, not -42.0.
    EXPECT_EQ(SettingsStore::GetFloat("coins", 2.5f), 2.5f);
    EXPECT_EQ(SettingsStore::GetString("missing", "d"), "d");

    SettingsStore::DeleteKey("coins");
    EXPECT_FALSE(SettingsStore::HasKey("coins"));
    // Without this save the file would still hold the key, and the reload would bring it back.
    SettingsStore::Save();
    SettingsStore::Reload();
    EXPECT_FALSE(SettingsStore::HasKey("coins"));
    SettingsStore::DeleteAll();
    SettingsStore::Save();
    SettingsStore::Reload();
    EXPECT_FALSE(SettingsStore::HasKey("name"));
    EXPECT_TRUE(m_Warnings.empty());
}

TEST_F(SettingsStoreTest, CrashMidWriteKeepsThePreviousFile)
{
    SettingsStore::SetInt("level", 3);
    ASSERT_TRUE(SettingsStore::Save());
    std::string before = ReadFile(File());
    // Cut 0 leaves nothing written and cut 10 stops inside the header line. The last cut lies past
    // the old file's length but still inside the new one, because the entry with 100 x's adds over
    // 100 bytes.
    for (int64_t cut : {int64_t(0), int64_t(10), int64_t(before.size() + 20)})
    {
        // Set again in every pass, because the reload at the end of the pass before went back to
        // level 3 and dropped the other key.
        SettingsStore::SetInt("level", 4);
        SettingsStore::SetString("more", std::string(100, 'x'));
        SettingsStore::SimulateCrashDuringNextSave(cut);
        EXPECT_FALSE(SettingsStore::Save());
        EXPECT_EQ(ReadFile(File()), before) << cut;
        // The restarted process sees the last good save, and the leftover is swept away.
        SettingsStore::Reload();
        EXPECT_EQ(SettingsStore::GetInt("level"), 3);
        EXPECT_FALSE(SettingsStore::HasKey("more"));
        EXPECT_FALSE(fs::exists(File().string() + ".tmp"));
    }
    EXPECT_TRUE(m_Warnings.empty());
}

// A save that cannot write says why to its caller and logs nothing; the values stay unsaved.
TEST_F(SettingsStoreTest, AFailedSaveGivesItsCallerTheReason)
{
    fs::create_directories(m_Dir);
    // A plain file stands where a parent folder is needed, so creating the folder fails whatever
    // rights the test runs with.
    WriteFile(m_Dir / "plain", "a file, not a folder");
    SettingsStore::SetFolder((m_Dir / "plain" / "below").string());
    int logged = 0;
    // Replaces the fixture's hook and counts messages of every level, not only warnings.
    Log::SetHook([&](LogLevel, std::string_view) { return ++logged, true; });
    SettingsStore::SetInt("coins", 9);
    std::string error;
    EXPECT_FALSE(SettingsStore::Save(&error));
    EXPECT_NE(error.find("Cannot save settings to " + (m_Dir / "plain" / "below").string()), std::string::npos)
        << error;
    EXPECT_EQ(logged, 0);
    EXPECT_EQ(SettingsStore::GetInt("coins"), 9);
}

// The load that finds the file damaged says why to its caller and logs nothing itself.
TEST_F(SettingsStoreTest, DamagedFilesGiveTheirCallerAnErrorAndAnEmptyStore)
{
    SettingsStore::SetInt("a", 1);
    SettingsStore::SetString("b", "two");
    ASSERT_TRUE(SettingsStore::Save());
    const std::string good = ReadFile(File());
    std::string flipped = good;
    // The text keeps its length and the entry stays well formed, so only the sum in the last line
    // can reveal the change.
    flipped[flipped.find("two")] = 'T';
    std::string badInt = good;
    // The leading tab makes the search hit the value of a, not the 1 that ends the header line,
    // which follows a space.
    badInt.replace(badInt.find("\t1\n"), 3, "\t1x\n");
    // Each case breaks one good file in its own way. The noise starts with a zero byte, so its
    // length is given outright; the 12 bytes include the literal's closing zero.
    struct Case
    {
        const char* what;
        std::string data;
    } cases[] = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"missing last newline", good.substr(0, good.size() - 1)},
        {"a changed byte", flipped},
        {"empty", ""},
        {"binary noise", std::string("\x00\xff\x10garbage\n", 12)},
        {"other header", "settings 2\n" + good.substr(good.find('\n') + 1)},
        {"entry after the end", good + "i\tz\t1\n"},
        {"a changed number", badInt},
    };
    for (const Case& c : cases)
    {
        // The pass before moved the file aside, so it is written anew each time.
        WriteFile(File(), c.data);
        std::string error;
        EXPECT_FALSE(SettingsStore::Reload(&error)) << c.what;
        // Nothing is kept from a damaged file, even where the entry for this key is itself still
        // intact, as in the case with an entry after the end.
        EXPECT_FALSE(SettingsStore::HasKey("a")) << c.what;
        EXPECT_NE(error.find("damaged"), std::string::npos) << c.what;
        EXPECT_NE(error.find(File().string() + ".corrupt"), std::string::npos) << error;
        EXPECT_EQ(SettingsStore::GetLoadError(), error);
        EXPECT_TRUE(m_Warnings.empty()) << c.what;
        // The bytes are kept unchanged under the new name, replacing the copy left by the pass
        // before.
        EXPECT_EQ(ReadFile(File().string() + ".corrupt"), c.data) << c.what;
        EXPECT_FALSE(fs::exists(File())) << c.what;
    }
    // A store that started empty saves normally again.
    SettingsStore::SetInt("fresh", 5);
    EXPECT_TRUE(SettingsStore::Save());
    EXPECT_TRUE(SettingsStore::Reload());
    EXPECT_EQ(SettingsStore::GetLoadError(), "");
    EXPECT_EQ(SettingsStore::GetInt("fresh"), 5);
}

TEST_F(SettingsStoreTest, TheDocumentedExampleReads)
{
    // The example of docs/formats.md, byte for byte.
    const std::string example = "OrviaSettings 1\ni\tcoins\t-42\ns\tname\tfirst line\\nsecond line\n"
                                "f\tvolume\t0.100000001\nend\t3\te4397b067c211e0c\n";
    ASSERT_TRUE(SettingsStore::LoadFromText(example));
    EXPECT_EQ(SettingsStore::GetInt("coins"), -42);
    EXPECT_EQ(SettingsStore::GetFloat("volume"), 0.1f);
    EXPECT_EQ(SettingsStore::GetString("name"), "first line\nsecond line");
    ASSERT_TRUE(SettingsStore::Save());
    // Equality of the whole file fixes the order of the entries, the digits of the float and the
    // closing line, not just the values.
    EXPECT_EQ(ReadFile(File()), example);
    std::string why;
    // The header takes 16 bytes and the coins entry 12, so 40 bytes end right after the word
    // "first" in the name entry.
    EXPECT_FALSE(SettingsStore::LoadFromText(example.substr(0, 40), &why));
    EXPECT_EQ(why, "truncated");
    EXPECT_EQ(SettingsStore::GetInt("coins"), -42); // unchanged by the refused text

    // The same store summed from the offset basis with a digit missing, as older saves were,
    // still reads; the next save writes the standard sum.
    std::string legacy = example;
    // The text ends in 16 digits and a newline, so the sum starts 17 bytes before the end.
    legacy.replace(legacy.size() - 17, 16, "4886a2e7d56970d2");
    WriteFile(File(), legacy);
    SettingsStore::Reload();
    EXPECT_EQ(SettingsStore::GetString("name"), "first line\nsecond line");
    ASSERT_TRUE(SettingsStore::Save());
    EXPECT_EQ(ReadFile(File()), example);
    EXPECT_TRUE(m_Warnings.empty());
}

TEST_F(SettingsStoreTest, ALinkUnderTheTemporaryNameIsNotWrittenThrough)
{
    fs::create_directories(File().parent_path());
    WriteFile(m_Dir / "outside", "keep");
    // Opening this name for writing in the ordinary way would follow the link and overwrite the
    // file outside.
    fs::create_symlink(m_Dir / "outside", File().string() + ".tmp");
    SettingsStore::SetInt("coins", 3);
    ASSERT_TRUE(SettingsStore::Save());
    EXPECT_EQ(ReadFile(m_Dir / "outside"), "keep");
    SettingsStore::Reload();
    EXPECT_EQ(SettingsStore::GetInt("coins"), 3);
}

TEST_F(SettingsStoreTest, AStoreThatIsNoFileOrTooLargeIsSetAsideUnread)
{
    // A link to an endless device, a folder, and a (sparse) file far larger than any store:
    // each is judged damaged at once and moved aside, and the store starts empty.
    fs::create_directories(File().parent_path());
    for (const char* what : {"device", "folder", "huge"})
    {
        // Cleared so that the check below can only be met by this pass's move.
        fs::remove_all(File().string() + ".corrupt");
        // The pass before ended with a successful save, and neither a link nor a folder can be
        // made over that file. For a link, remove_all removes the link and leaves its target.
        fs::remove_all(File());
        if (std::string(what) == "device")
            fs::create_symlink("/dev/zero", File());
        else if (std::string(what) == "folder")
            fs::create_directory(File());
        else
        {
            WriteFile(File(), "");
            fs::resize_file(File(), 64u << 20);
        }
        std::string error;
        EXPECT_FALSE(SettingsStore::Reload(&error)) << what;
        EXPECT_NE(error.find("damaged"), std::string::npos) << what;
        EXPECT_TRUE(m_Warnings.empty()) << what;
        // symlink_status looks at the moved link itself; a plain exists would follow it and answer
        // for the device.
        EXPECT_TRUE(fs::exists(fs::symlink_status(File().string() + ".corrupt"))) << what;
        SettingsStore::SetInt("after", 1);
        EXPECT_TRUE(SettingsStore::Save()) << what;
    }
}
