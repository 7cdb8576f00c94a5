/*
 * Exercises save slots on a real folder, mostly by comparing what the slot calls report with the
 * files that are on disk afterwards. Each test gets an empty data path, and slot files lie in its
 * "saves" subfolder. The tests bring about interrupted writes, damaged files, oversized values and
 * bad names, and check that the earlier content is still there in some form. The beforeRename hook
 * and the log hook are shared static state, so they have to be cleared after each test.
 */
#include "orvia/save/SaveSlots.h"
#include "orvia/net/JSON.h"
#include "orvia/net/JsonObject.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace Orvia;
namespace fs = std::filesystem;

namespace
{
class SaveSlotsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folder. Anything left there by an earlier process with the same id is removed first.
        m_Data = fs::temp_directory_path() / ("orvia-save-" + std::to_string(::getpid()));
        fs::remove_all(m_Data);
        fs::create_directories(m_Data);
        Engine::Application::SetPersistentDataPath(m_Data.string());
        Engine::Log::SetHook([this](Engine::LogLevel, std::string_view m) {
            m_Log.emplace_back(m);
            return true;
        });
    }
    void TearDown() override
    {
        // A test that stops early may leave its throwing hook set, which would break writes in
        // later tests.
        SaveSlots::beforeRename = nullptr;
        Engine::Log::SetHook(nullptr);
        fs::remove_all(m_Data);
    }
    fs::path Saves() const { return m_Data / "saves"; }
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(Saves()))
            names.push_back(e.path().filename().string());
        // Directory iteration has no defined order, so the names are sorted before tests compare
        // them with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }
    void WriteFile(const std::string& name, const std::string& text) const
    {
        // Binary mode stops line-ending conversion, so the file holds exactly the given bytes.
        std::ofstream(Saves() / name, std::ios::binary) << text;
    }

    fs::path m_Data;
    std::vector<std::string> m_Log;
};
} // namespace

TEST_F(SaveSlotsTest, ACrashBetweenWriteAndRenameLeavesTheOldSlot)
{
    SaveSlots::Write("story", JsonObject{{"chapter", 1}});
    // The hook runs when the temporary file exists but has not yet taken the slot's name. Throwing
    // there imitates a crash at the moment when both the old and the new version are on disk.
    SaveSlots::beforeRename = [](const std::string& temp) {
        EXPECT_TRUE(fs::exists(temp));
        throw std::runtime_error("the process dies here");
    };
    EXPECT_THROW(SaveSlots::Write("story", JsonObject{{"chapter", 2}}), std::runtime_error);
    SaveSlots::beforeRename = nullptr;

    std::optional<JsonValue> read = SaveSlots::Read("story");
    ASSERT_TRUE(read);
    EXPECT_EQ(JSON::Stringify(*read), "{\"chapter\":1}") << "the old slot, whole";
    EXPECT_EQ(SaveSlots::List(), std::vector<std::string>{"story"}) << "the half-done write is no slot";
    ASSERT_EQ(Files().size(), 2u) << "the cut-short file is still there";

    // The third write must go through although the leftover of the second is still in the folder,
    // and only story.json may remain.
    SaveSlots::Write("story", JsonObject{{"chapter", 3}});
    EXPECT_EQ(Files(), std::vector<std::string>{"story.json"}) << "the next write clears the leftover";
    EXPECT_EQ(JSON::Stringify(*SaveSlots::Read("story")), "{\"chapter\":3}");
}

TEST_F(SaveSlotsTest, UnreadableSlotsAreMovedAsideNeverReplacedInSilence)
{
    // The damaged files are planted by hand before any Write, so the folder has to be made here.
    fs::create_directories(Saves());
    struct Case
    {
        const char* text;
        const char* why;
    };
    // The rows are cut-off JSON, JSON of the wrong shape, an unknown format number and an empty
    // file. The first text has 28 characters, so its end is reported as column 29.
    const Case cases[] = {
        {"{\"format\": 1, \"value\": [1, 2", "is not JSON (line 1, column 29: the text ends inside an array)"},
        {"[1, 2]", "is not a save slot file"},
        {"{\"format\": 9, \"value\": 1}", "has format 9, which this version cannot read"},
        {"", "is not JSON (line 1, column 1"},
    };
    for (const Case& c : cases)
    {
        WriteFile("slot.json", c.text);
        try
        {
            SaveSlots::Read("slot");
            ADD_FAILURE() << c.text;
        }
        catch (const SaveSlots::Error& e)
        {
            EXPECT_NE(std::string(e.what()).find(std::string("slot 'slot' ") + c.why), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("it was kept as "), std::string::npos) << e.what();
        }
        // The first Read throws and renames the file, so a second Read finds no file and returns
        // empty without throwing.
        EXPECT_FALSE(SaveSlots::Read("slot")) << "moved aside: the slot is empty now";
    }
    // Every row used the same slot name, so the kept copies are numbered from the second one on
    // and none overwrites another.
    EXPECT_EQ(Files(), (std::vector<std::string>{"slot.json.damaged", "slot.json.damaged-2", "slot.json.damaged-3",
                                                 "slot.json.damaged-4"}));
    std::ifstream kept(Saves() / "slot.json.damaged");
    std::stringstream text;
    text << kept.rdbuf();
    EXPECT_EQ(text.str(), cases[0].text) << "kept as it was";

    // A write over a damaged slot keeps the damaged file and says so.
    WriteFile("other.json", "not json");
    // Unlike Read, Write does not throw over a damaged file: it moves the file aside, logs the
    // reason and stores the new value.
    SaveSlots::Write("other", JsonValue(true));
    EXPECT_TRUE(fs::exists(Saves() / "other.json.damaged"));
    ASSERT_FALSE(m_Log.empty());
    EXPECT_NE(m_Log.back().find("slot 'other' is not JSON"), std::string::npos) << m_Log.back();
    EXPECT_EQ(JSON::Stringify(*SaveSlots::Read("other")), "true");
}

TEST_F(SaveSlotsTest, AValueTooLargeForASlotIsRefusedAndTheSlotKept)
{
    SaveSlots::Write("big", JsonValue("small"));
    // The characters alone fill the limit, so the quotes and the wrapper around the value push the
    // file over it.
    std::string huge(SaveSlots::kMaxFileSize, 'x');
    try
    {
        SaveSlots::Write("big", JsonValue(huge));
        ADD_FAILURE();
    }
    catch (const SaveSlots::Error& e)
    {
        EXPECT_NE(std::string(e.what()).find("more than the 64 MiB a slot holds; the slot is unchanged"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(JSON::Stringify(*SaveSlots::Read("big")), "\"small\"");
    EXPECT_EQ(Files(), std::vector<std::string>{"big.json"});
}

TEST_F(SaveSlotsTest, SlotNamesStayInsideTheFolder)
{
    // Covers path separators of both kinds, the empty name, leading dots, a space and a control
    // character. All three calls must refuse each name, not only the check itself.
    for (const char* name : {"../x", "a/b", "a\\b", "", ".hidden", "..", "a b", "nul\x01"})
    {
        EXPECT_FALSE(SaveSlots::IsValidName(name)) << name;
        EXPECT_THROW(SaveSlots::Write(name, 1), SaveSlots::Error) << name;
        EXPECT_THROW(SaveSlots::Read(name), SaveSlots::Error) << name;
        EXPECT_THROW(SaveSlots::Delete(name), SaveSlots::Error) << name;
    }
    // The length limit is 64: 65 characters are refused here, and exactly 64 are accepted below.
    EXPECT_FALSE(SaveSlots::IsValidName(std::string(65, 'a')));
    for (const std::string& name : std::vector<std::string>{"a", "Auto-Save_2", "chapter.3", std::string(64, 'z')})
        EXPECT_TRUE(SaveSlots::IsValidName(name)) << name;
    EXPECT_FALSE(fs::exists(m_Data.parent_path() / "x.json"));
}
