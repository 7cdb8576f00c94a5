/*
 * Loads assets from a throwaway game folder on disk and checks naming, choice of loader, caching
 * and reloading. Names are looked up below the Resources folder without the last extension, and
 * the requested type decides which file and loader serve them. Loaded assets are cached and keep
 * their identity until they are unloaded, dropped as changed or cleared by an engine reset; Ref
 * handles reveal when that happens. The fixture must write its files and set the game path before
 * the first load.
 */
#include "EngineFixture.h"

#include "platform/engine/Application.h"
#include "platform/engine/Resources.h"
#include "platform/engine/TextAsset.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace Engine;
using namespace EngineTest;
namespace fs = std::filesystem;

namespace
{
// Keeps only the file's size, enough to tell which file its loader was given.
class Blob : public Asset
{
    ENGINE_TYPE(Blob, Asset, "Test.Blob")

public:
    size_t size = 0;
};
} // namespace

class ResourcesTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        // The process id keeps test processes running at the same time out of each other's
        // folders; anything left under a reused id is removed next.
        m_Game = fs::temp_directory_path() / ("orvia-resources-" + std::to_string(::getpid()));
        fs::remove_all(m_Game);
        Put("Game/Launch/Launcher.lua.bytes", "\xEF\xBB\xBFreturn 1");
        Put("Game/Launch/Preload.lua.bytes", "preload");
        Put("Config.json", "{}");
        Put("Icons/star.blob", "12345");
        Put("Icons/star.txt", "a star");
        Put("NoExtension", "plain");
        Application::SetGamePath(m_Game.string());
    }
    void TearDown() override
    {
        // The engine is torn down first, while its folder still exists; then the path is reset and
        // the files are deleted.
        EngineFixture::TearDown();
        Application::SetGamePath(".");
        fs::remove_all(m_Game);
    }
    // Creates missing folders and replaces an existing file. The temporary stream closes at the
    // end of its statement, so the data is on disk when this returns, and binary mode writes the
    // bytes unchanged.
    void Put(const std::string& relative, const std::string& data)
    {
        fs::path p = m_Game / "Resources" / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << data;
    }
    fs::path m_Game;
};

TEST_F(ResourcesTest, NamesArePathsWithoutTheLastExtension)
{
    EXPECT_EQ(Resources::GetRoot(), (m_Game / "Resources").string());
    struct Case
    {
        const char* name;
        const char* text; // null: not found
    } cases[] = {
        {"Game/Launch/Launcher.lua", "return 1"}, // byte-order mark left out of the text
        {"Game/Launch/Preload.lua", "preload"},
        {"Config", "{}"},
        {"NoExtension", nullptr}, // no extension: no text loader claims it
        {"Icons/star", "a star"},
        {"Game/Launch/Launcher", nullptr},
        {"Game/Launch/Launcher.lua.bytes", nullptr},
        {"Missing", nullptr},
    };
    for (const Case& c : cases)
    {
        TextAsset* t = Resources::Load<TextAsset>(c.name);
        if (!c.text)
        {
            EXPECT_EQ(t, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(t, nullptr) << c.name;
        EXPECT_EQ(t->GetText(), c.text) << c.name;
        EXPECT_EQ(t->GetName(), c.name);
    }
    TextAsset* launcher = Resources::Load<TextAsset>("Game/Launch/Launcher.lua");
    // The raw bytes keep the byte-order mark that the text leaves out: 3 + 8 = 11.
    EXPECT_EQ(launcher->GetBytes().size(), 11u);
    EXPECT_EQ(Resources::Load<TextAsset>("Game/Launch/Launcher.lua"), launcher); // cached
    // Asking for the base type finds the same cached asset instead of loading a second one.
    EXPECT_EQ(Resources::Load<Asset>("Game/Launch/Launcher.lua"), launcher);
    Ref<TextAsset> ref(launcher);
    // Unloading destroys the asset, so launcher dangles from here on and only the handle may be
    // asked.
    Resources::Unload(launcher);
    EXPECT_FALSE(ref);
    EXPECT_NE(Resources::Load<TextAsset>("Game/Launch/Launcher.lua"), nullptr);

    // Steps to a parent folder, absolute paths, the empty name and an empty path segment are each
    // refused with one error. Names that are merely missing do not log this error, so the count is
    // exactly 5.
    for (const char* bad : {"../secret", "/etc/passwd", "Game/../../x", "", "a//b"})
        EXPECT_EQ(Resources::Load<TextAsset>(bad), nullptr) << bad;
    EXPECT_EQ(CountLog(LogLevel::Error, "Invalid resource name"), 5);
}

TEST_F(ResourcesTest, LoadersByTypeRegistrationAndAsync)
{
    // A .blob and a .txt file share the name "Icons/star"; the type asked for picks between them.
    Resources::RegisterLoader(Blob::StaticType(), {".blob"}, [](const std::string& path, const std::string&) -> Asset* {
        auto* b = Object::Create<Blob>();
        b->size = fs::file_size(path);
        return b;
    });
    Blob* blob = Resources::Load<Blob>("Icons/star");
    ASSERT_NE(blob, nullptr);
    EXPECT_EQ(blob->size, 5u);
    EXPECT_EQ(Resources::Load<TextAsset>("Icons/star")->GetText(), "a star");
    // The name exists, but only as .json, which the Blob loader does not claim.
    EXPECT_EQ(Resources::Load<Blob>("Config"), nullptr);

    auto* fixture = Object::Create<TextAsset>("", "registered");
    // A registered asset is served under its name with no file behind it.
    Resources::Register("Virtual/Thing", fixture);
    EXPECT_EQ(Resources::Load<TextAsset>("Virtual/Thing"), fixture);

    auto request = Resources::LoadAsync("Game/Launch/Preload.lua", TextAsset::StaticType());
    // The request is already complete when LoadAsync returns; no frame has to run.
    EXPECT_TRUE(request->IsDone());
    ASSERT_NE(request->GetAsset(), nullptr);
    EXPECT_EQ(static_cast<TextAsset*>(request->GetAsset())->GetText(), "preload");

    auto all = Resources::LoadAll("Game", TextAsset::StaticType());
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->GetName(), "Game/Launch/Launcher.lua");

    // A fresh engine destroys what was loaded.
    Ref<Blob> blobRef(blob);
    FrameLoop::Reset();
    EXPECT_FALSE(blobRef);
}

TEST_F(ResourcesTest, AnEditedFileIsReadAgainAfterDroppingChangedFiles)
{
    // Returns a copy of the text, because the asset itself may be destroyed by a later drop.
    auto text = [](const char* name) {
        TextAsset* a = Resources::Load<TextAsset>(name);
        return a ? std::string(a->GetText()) : std::string("(none)");
    };
    EXPECT_EQ(text("Game/Launch/Preload.lua"), "preload");
    EXPECT_EQ(text("Config"), "{}");
    Put("Game/Launch/Preload.lua.bytes", "preload, edited");
    EXPECT_EQ(text("Game/Launch/Preload.lua"), "preload") << "cached until asked to look again";

    Ref<Asset> unchanged(Resources::Load<TextAsset>("Config"));
    // The result is the number of assets dropped. Both files are cached by now, but only the
    // edited one counts.
    EXPECT_EQ(Resources::DropChangedFiles(), 1);
    EXPECT_EQ(text("Game/Launch/Preload.lua"), "preload, edited");
    EXPECT_TRUE(unchanged) << "an unchanged file keeps its asset";

    fs::remove(m_Game / "Resources" / "Config.json");
    EXPECT_EQ(Resources::DropChangedFiles(), 1);
    EXPECT_FALSE(unchanged) << "a removed file's asset goes";
    EXPECT_EQ(text("Config"), "(none)");
    // The removed file's asset is already gone and the failed load cached nothing to drop, so
    // nothing is left to count.
    EXPECT_EQ(Resources::DropChangedFiles(), 0);
}
