/*
 * Packs a small source tree written to a temporary folder and checks what comes out: the bundles,
 * the index that describes them, the loose scripts and the stored list. Tests go through the
 * fixture's Pack, then look at the result with Read, or with Index, which decodes the manifest
 * record held in the index bundle. Others start the packer program as a separate process and judge
 * it by its exit status and its log. All paths hang from m_Root, which SetUp empties and refills,
 * so a test can call SetUp again to start from a known tree.
 */
#include "apps/pack/Packer.h"
#include "orvia/assets/AssetsManifest.h"
#include "platform/engine/AssetBundleFile.h"
#include "platform/luax/LuaX.h"

#include "tests/platform/audio/TestSounds.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <tuple>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;
using Orvia::Packer;

// Owns one temporary tree per test. Sources go in src and the tests choose output folders beside
// it, so a look at the root shows what a pack left behind.
class PackerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test name keep test programs running at the same time out of each
        // other's folders.
        m_Root = fs::temp_directory_path() / ("orvia-pack-" + std::to_string(getpid()) + "-" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removing a path that does not exist is no error, so this works on the first call, and it
        // also lets a test call SetUp again halfway through to drop the files it added.
        fs::remove_all(m_Root);
        // The reference to Common/Button crosses folders on purpose: it is what makes the bundle
        // for UI depend on the one for Common.
        Write("src/UI/Main.tmpl", "object Main {\n  template Common/Button\n}\n");
        Write("src/UI/Icon.png", "not really a png");
        Write("src/Common/Button.tmpl", "object Button {\n  Some.Game.Component {\n    field 1\n  }\n}\n");
        Write("src/Story/Intro.txt", "intro");
        Write("src/Scenes/Story.scene", "object A {\n}\n");
        Write("src/Shaders/My.shader", "My/Shader\n");
        Write("src/Lua/Main.lua", "print('hi')");
        // A dot file must not be packed; the count of stored files in the first test leaves no
        // room for it.
        Write("src/.hidden", "x");
    }
    void TearDown() override { fs::remove_all(m_Root); }

    // Creates the parent folders first, so a test may name a folder that does not exist yet. The
    // stream is a temporary and closes at the end of its statement, so the text is on disk before
    // a pack reads it.
    void Write(const std::string& rel, const std::string& text)
    {
        fs::create_directories((m_Root / rel).parent_path());
        std::ofstream(m_Root / rel, std::ios::binary) << text;
    }
    // A file that cannot be opened reads as an empty string, so a check for certain content fails
    // on a missing file, while a comparison of two missing files would pass.
    std::string Read(const std::string& rel)
    {
        std::ifstream in(m_Root / rel, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Packs src into the named folder under the root. The Result is dropped here; a test that
    // needs its warnings calls Packer::Pack itself.
    bool Pack(const std::string& out, std::string& error, Packer::Options options = {})
    {
        Packer::Result result;
        return Packer::Pack((m_Root / "src").string(), (m_Root / out).string(), options, result, error);
    }
    // Opens the index bundle from memory, takes out the entry that bears the bundle's own file
    // name and decodes that. It uses EXPECT because the ASSERT macros return without a value and
    // so cannot stand in a function that returns one.
    Orvia::AssetsManifest Index(const std::string& out)
    {
        auto data = std::make_shared<std::vector<uint8_t>>();
        std::string bytes = Read(out + "/OrviaAssetIndex.awb");
        data->assign(bytes.begin(), bytes.end());
        Engine::AssetBundleFile file;
        std::string error;
        EXPECT_TRUE(file.Open(data, "index", error)) << error;
        std::vector<uint8_t> record;
        EXPECT_TRUE(file.Read(*file.Find("OrviaAssetIndex.awb"), record, error)) << error;
        Orvia::AssetsManifest m;
        EXPECT_TRUE(Orvia::AssetsManifest::Decode(record, m, error)) << error;
        return m;
    }

    fs::path m_Root;
};

TEST_F(PackerTest, BundlesPerFolderWithDependenciesFromTemplateReferences)
{
    std::string error;
    ASSERT_TRUE(Pack("out", error)) << error;
    Orvia::AssetsManifest m = Index("out");
    std::vector<std::string> names;
    for (auto& b : m.bundles)
        names.push_back(b.name);
    // Each folder gives a bundle with its name in lower case, except that Shaders goes to
    // OrviaEngineShaders.awb and Lua to none. The order matters below, where bundles are picked by
    // position.
    EXPECT_EQ(names,
              (std::vector<std::string>{"OrviaEngineShaders.awb", "common.awb", "scenes.awb", "story.awb", "ui.awb"}));
    const auto& ui = m.bundles[4];
    // Dependencies are positions in the bundle list: 1 is common.awb, which holds the Button
    // template that UI/Main.tmpl refers to.
    EXPECT_EQ(ui.depends, std::vector<int32_t>{1});
    // The reverse count: only ui.awb refers to common.awb.
    EXPECT_EQ(m.bundles[1].dependents, 1);
    // A scene is listed by its bare name, without folder or extension.
    EXPECT_EQ(m.bundles[2].scenes, std::vector<std::string>{"Story"});
    ASSERT_EQ(ui.assets.size(), 2u);
    EXPECT_EQ(ui.assets[0].path, "UI/Icon.png");
    EXPECT_EQ(Read("out/Lua/Main.lua"), "print('hi')") << "scripts ship as loose files";
    std::string list = Read("out/TarvoPkgAssets.dat");
    EXPECT_NE(list.find("Lua/Main.lua\t/Lua/Main.lua\n"), std::string::npos);
    EXPECT_NE(list.find("ui.awb\t/ui.awb\n"), std::string::npos);
    std::vector<std::string> flat;
    ASSERT_TRUE(Packer::ParseStoredList(list, flat, error)) << error;
    // The parsed list is flat, two strings to a file. The seven files are the five bundles, the
    // index bundle and Lua/Main.lua.
    EXPECT_EQ(flat.size(), 2 * 7u);
}

// The two packs differ only in their output folder, so a path that found its way into the bytes,
// or an order that varied between runs, would show as a difference.
TEST_F(PackerTest, TheSameInputGivesTheSameBytes)
{
    std::string error;
    ASSERT_TRUE(Pack("a", error)) << error;
    ASSERT_TRUE(Pack("b", error)) << error;
    for (const char* f :
         {"ui.awb", "common.awb", "OrviaAssetIndex.awb", "TarvoPkgAssets.dat", "OrviaEngineShaders.awb"})
        EXPECT_EQ(Read(std::string("a/") + f), Read(std::string("b/") + f)) << f;
}

TEST_F(PackerTest, AManifestGroupsFolders)
{
    // Story is not named here, so it keeps its own story.awb, which the loop below uses as the
    // compressed counterpart.
    Write("src/pack.manifest", "# one bundle for the interface\nbundle interface.awb UI Common\nstore interface.awb\n");
    // 4000 equal letters deflate very well, so finding them uncompressed in interface.awb can only
    // come from the store line.
    const std::string longText(4000, 'a');
    Write("src/UI/Long.txt", longText);
    Write("src/Story/Long.txt", longText);
    std::string error;
    ASSERT_TRUE(Pack("out", error)) << error;
    Orvia::AssetsManifest m = Index("out");
    auto it = std::find_if(m.bundles.begin(), m.bundles.end(), [](auto& b) { return b.name == "interface.awb"; });
    ASSERT_NE(it, m.bundles.end());
    // Icon.png, Main.tmpl and Long.txt from UI, and Button.tmpl from Common.
    EXPECT_EQ(it->assets.size(), 4u);
    EXPECT_TRUE(it->depends.empty()) << "the reference stays inside the bundle";
    // "store" keeps a bundle's entries uncompressed; others are deflated where that shrinks them.
    for (auto [bundle, entry, mode] :
         {std::tuple{"interface.awb", "UI/Long.txt", Engine::AssetBundleFile::Compression::None},
          std::tuple{"story.awb", "Story/Long.txt", Engine::AssetBundleFile::Compression::Zlib}})
    {
        std::string bytes = Read(std::string("out/") + bundle);
        Engine::AssetBundleFile file;
        ASSERT_TRUE(file.Open(std::make_shared<std::vector<uint8_t>>(bytes.begin(), bytes.end()), bundle, error))
            << error;
        // Stops here if the entry is absent, because the next lines dereference the result of
        // Find.
        ASSERT_NE(file.Find(entry), nullptr) << bundle;
        EXPECT_EQ(file.Find(entry)->compression, mode) << bundle;
        std::string text;
        // Read gives back the original text whichever way the entry is stored.
        ASSERT_TRUE(file.Read(*file.Find(entry), text, error)) << error;
        EXPECT_EQ(text, longText);
    }
}

// Each case breaks one file of a good tree. The pack must fail, name that file and leave nothing
// behind; later parts repeat this over an existing pack and through the program.
TEST_F(PackerTest, BadInputFailsNamingTheFile)
{
    struct Case
    {
        std::string file, content, message;
    };
    const Case cases[] = {
        {"src/UI/Broken.tmpl", "object Broken {\n", "Broken.tmpl"},
        {"src/UI/Two.tmpl", "object A {\n}\nobject B {\n}\n", "Two.tmpl"},
        {"src/pack.manifest", "bundle ../x.awb UI\n", "pack.manifest:1"},
        {"src/pack.manifest", "group x\n", "pack.manifest:1"},
        {"src/pack.manifest", "bundle a.awb UI\nstore\n", "pack.manifest:2"},
        {"src/pack.manifest", "store ../a.awb\n", "pack.manifest:1"},
    };
    for (const Case& c : cases)
    {
        // Without a fresh tree the broken file of the previous case would still be there and could
        // be the one reported.
        SetUp();
        // A script is written out before the broken file is reached.
        Write("src/Lua/Main.lua", "return 1\n");
        Write(c.file, c.content);
        std::string error;
        EXPECT_FALSE(Pack("out", error)) << c.file;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // The message must speak of the user's own file, not of a path with .packing- in it.
        EXPECT_EQ(error.find(".packing-"), std::string::npos) << error;
        EXPECT_FALSE(std::filesystem::exists(m_Root / "out")) << c.file << ": no partial output";
        // A default directory iterator is the end marker, so this counts the entries in the root;
        // the one allowed is src.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_Root), {}), 1) << "nothing left beside src";
    }
    // Over an earlier good pack, a failed one changes nothing; a good one replaces its files and
    // keeps the ones it does not make.
    SetUp();
    Write("src/Lua/Main.lua", "return 1\n");
    std::string error;
    ASSERT_TRUE(Pack("out", error)) << error;
    // A file the packer does not make, put in the output by other means. It has to outlive both
    // the failed pack and the good one.
    Write("out/Audio/shipped.bnk", "bank");
    const std::string before = Read("out/Lua/Main.lua");
    Write("src/Lua/Main.lua", "return 2\n");
    Write("src/UI/Broken.tmpl", "object Broken {\n");
    EXPECT_FALSE(Pack("out", error));
    EXPECT_EQ(Read("out/Lua/Main.lua"), before);
    // With only the broken template gone, the changed script can now reach the output.
    std::filesystem::remove(m_Root / "src/UI/Broken.tmpl");
    ASSERT_TRUE(Pack("out", error)) << error;
    EXPECT_NE(Read("out/Lua/Main.lua"), before);
    EXPECT_EQ(Read("out/Audio/shipped.bnk"), "bank");
    // The program: a non-zero exit with the file name, plain lines when not on a terminal.
    SetUp();
    Write("src/Common/Button.tmpl", "object Button {\n}\n"); // the program knows no game types
    Write("src/UI/Broken.tmpl", "object Broken {\n");
    // Both output streams go to a file, so the program is not on a terminal, and the log can be
    // searched for the message afterwards.
    std::string command = std::string(ORVIA_PACK_TOOL) + " " + (m_Root / "src").string() + " " +
                          (m_Root / "out").string() + " > " + (m_Root / "log").string() + " 2>&1";
    EXPECT_NE(std::system(command.c_str()), 0);
    EXPECT_NE(Read("log").find("Broken.tmpl"), std::string::npos) << Read("log");
    // A carriage return would mean a progress line being redrawn in place, which only suits a
    // terminal.
    EXPECT_EQ(Read("log").find('\r'), std::string::npos);
}

TEST_F(PackerTest, EncipheredBundlesReadBackThroughTheRuntime)
{
    Packer::Options options;
    options.encipher = true;
    std::string error;
    if (ORVIA_SCRIPT_CIPHER_MODE == 0)
    {
        // Asked to encipher without a key: a failure, never plain files passed off as enciphered.
        EXPECT_FALSE(Pack("out", error, options));
        EXPECT_NE(error.find("cannot encipher"), std::string::npos) << error;
        return;
    }
    ASSERT_TRUE(Pack("out", error, options)) << error;
    // A plain bundle begins with these four letters, so their absence shows that the file on disk
    // was changed.
    EXPECT_NE(Read("out/ui.awb").substr(0, 4), "OAWB");
    // The runtime gets its mode and key from the same build constants that decide whether this
    // part runs, and it must have them before the file is read.
    luaX_initKey(ORVIA_SCRIPT_CIPHER_MODE, ORVIA_SCRIPT_KEY);
    int32_t length = 0;
    uint8_t* plain = luaX_getFileData((m_Root / "out/ui.awb").c_str(), 0, &length);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(plain), 4), "OAWB");
    // The buffer came from luaX, so it goes back through luaX_freeMemory rather than delete or
    // free.
    luaX_freeMemory(plain);
}

} // namespace

TEST_F(PackerTest, TheProgramRefusesUnknownComponentsFieldsAndValuesWithTheirLine)
{
    struct Case
    {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"object A {\n  Imag { }\n}\n", "A.tmpl:2: unknown component type 'Imag'"},
        {"object A {\n  Image {\n    colour 1 1 1 1\n  }\n}\n", "A.tmpl:3: unknown field 'colour' of Image"},
        {"object A {\n  RectangleTransform {\n    sizeDelta 10 ten\n  }\n}\n",
         "A.tmpl:3: RectangleTransform.sizeDelta: the value '10 ten' does not fit"},
        {"object A {\n  object B {\n    Image {\n      color 1 1\n    }\n  }\n}\n",
         "A.tmpl:4: Image.color: the value '1 1' does not fit"},
        {"object A {\n  Orvia.UITableView {\n    m_LongPressDelay soon\n  }\n}\n",
         "A.tmpl:3: Orvia.UITableView.m_LongPressDelay: the value 'soon' does not fit"},
        {"object A {\n  MeshRenderer {\n    sortingLayerName Two Words\n  }\n}\n",
         "A.tmpl:3: MeshRenderer.sortingLayerName: the value 'Two Words' does not fit"},
    };
    // Packs the folder alone instead of src, because the Button template from SetUp uses
    // Some.Game.Component, which the program does not know and would refuse first. Each run
    // overwrites the log.
    auto run = [this] {
        std::string command = std::string(ORVIA_PACK_TOOL) + " " + (m_Root / "alone").string() + " " +
                              (m_Root / "out").string() + " > " + (m_Root / "log").string() + " 2>&1";
        return std::system(command.c_str());
    };
    for (const Case& c : cases)
    {
        fs::remove_all(m_Root / "alone");
        Write("alone/UI/A.tmpl", c.text);
        EXPECT_NE(run(), 0) << c.text;
        EXPECT_NE(Read("log").find(c.message), std::string::npos) << Read("log");
    }
    // Values naming assets and objects are left to the run; good values pass.
    fs::remove_all(m_Root / "alone");
    // No UI/Star exists in this tree, and @B:Button points at an object that is declared further
    // down; neither may stop the pack.
    Write("alone/UI/A.tmpl", "object A {\n  Image {\n    color 1 0.5 0 1\n    sprite &UI/Star\n  }\n"
                             "  Orvia.UIComponentCollection {\n    components @B:Button\n  }\n"
                             "  object B {\n    Button { }\n  }\n"
                             // Sorting layers are named before the scripts list them.
                             "  object C {\n    Canvas {\n      sortingLayerName Dialogue\n    }\n  }\n"
                             "  object D {\n    MeshRenderer {\n      sortingLayerName Characters\n"
                             "      sortingOrder -2\n    }\n  }\n}\n");
    EXPECT_EQ(run(), 0) << Read("log");
}

namespace
{

// A bank index is packed only when the banks and media it names read: a damaged bank or a
// media file that does not decode stops the pack naming that file; absent ones are warnings.
TEST_F(PackerTest, ChecksTheBanksAndMediaTheIndexNames)
{
    // Play_Gone is listed here but not in the bank written below, and Later has no bank file at
    // all, so each gives one of the two warnings.
    Write("src/SoundAssets/SoundBanksInfo.asset",
          "soundbanks 1\nbank UI\nevent Play_Click\nevent Play_Gone\nmedia click.wav\nbank Later\nevent "
          "Play_Later\n");
    // The bank and its media go under the output folder, where the packer looks for them, not
    // under src. The event takes its length from the media, so click.wav has to be readable.
    Write("out/Audio/UI.bnk", "tarvobank 2\nevent Play_Click auto click.wav volume=0.5\n");
    Write("out/Audio/click.wav", TestSounds::Sine(0.1));
    Packer::Result result;
    std::string error;
    ASSERT_TRUE(Packer::Pack((m_Root / "src").string(), (m_Root / "out").string(), {}, result, error)) << error;
    // Looks for a part of the text in any warning, so the tests do not depend on the order or the
    // full wording.
    auto warned = [&](const std::string& part) {
        return std::any_of(result.warnings.begin(), result.warnings.end(),
                           [&](const std::string& w) { return w.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(warned("bank Later has no Later.bnk in Audio/"));
    EXPECT_TRUE(warned("event Play_Gone is not in"));

    struct Case
    {
        const char* file;
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {"out/Audio/UI.bnk", "tarvobank 2\nevent Play_Click auto click.wav volume=9\n",
         "UI.bnk:2: volume of 'Play_Click'"},
        {"out/Audio/click.wav", TestSounds::Sine(0.1).substr(0, 500), "click.wav: truncated"},
        {"out/Audio/click.wav", "RIFF but not sound", "click.wav: not a sound file"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        // The good content is put back after each case, so that only one file is damaged at a time
        // and the error can only be about that one.
        std::string before = Read(c.file);
        Write(c.file, c.text);
        EXPECT_FALSE(Pack("out", error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        Write(c.file, before);
    }
}

} // namespace
