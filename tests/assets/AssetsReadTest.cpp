/*
 * Checks which paths the asset reader accepts and what it reports for each kind of file. The tests
 * write into the fixture's temporary data and game folders and then call Assets directly. Nothing
 * is packed and no stored-file list is given, so the outcome depends on the path and the file
 * alone.
 */
#include "tests/assets/AssetsFixture.h"

#include "orvia/assets/Assets.h"
#include "platform/engine/TextAsset.h"

namespace AssetsTest
{
namespace
{

using Orvia::Assets;

class AssetsReadTest : public AssetsFixture
{
};

TEST_F(AssetsReadTest, ReadsOnlyInsideTheAssetsFolders)
{
    const std::string assets = Data() + "/assets";
    const std::string shipped = Game() + "/StaticAssets";
    // Each pair is a path and what it resolves to, an empty result meaning refusal. Relative paths
    // start in the data assets folder. Dot segments are resolved before the folder check, so
    // Lua/../Lua stays inside while assets/../settings.store does not.
    const std::pair<std::string, std::string> cases[] = {
        {assets + "/Lua/A.lua", assets + "/Lua/A.lua"},
        {"Lua/A.lua", assets + "/Lua/A.lua"},
        {assets + "/Lua/../Lua/./A.lua", assets + "/Lua/A.lua"},
        {shipped + "/x.awb", shipped + "/x.awb"},
        {assets + "/../settings.store", ""},
        {"../settings.store", ""},
        {Data() + "/assetsX/a.lua", ""}, // a sibling that merely shares the prefix
        {Game() + "/Resources/a.bytes", ""},
        {"/etc/passwd", ""},
        {"", ""},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(Assets::ResolveInside(path), expected) << path;
}

TEST_F(AssetsReadTest, LoadBytesOfStoredAndDamagedFiles)
{
    Write("data/assets/Lua/A.lua", "plain");
    Write("data/assets/Lua/Empty.lua", "");
    // The explicit length of 8 keeps the two zero bytes, which would otherwise end the string
    // early.
    Write("data/assets/Lua/Damaged.lua", std::string("OVXE\x01\x01\0\0", 8) + std::string(40, 'x'));
    Write("data/outside.txt", "secret");
    using Status = Orvia::LoadedBytes::Status;
    // A null errorNames means the error text must be empty; otherwise the text has to contain it.
    struct Case
    {
        std::string path;
        Status status;
        std::string bytes;
        const char* errorNames;
    };
    // An empty file is Found with no bytes, so the status, not the size, tells it from a missing
    // one.
    const Case cases[] = {
        {Data() + "/assets/Lua/A.lua", Status::Found, "plain", nullptr},
        {Data() + "/assets/Lua/Empty.lua", Status::Found, "", nullptr},
        {Data() + "/assets/Lua/Missing.lua", Status::Missing, "", nullptr},
        {Data() + "/assets/../outside.txt", Status::Refused, "", "outside the assets folders"},
        {Data() + "/assets/Lua/Damaged.lua", Status::Failed, "", "Damaged.lua"},
    };
    for (const Case& c : cases)
    {
        Orvia::LoadedBytes loaded = Assets::LoadBytes(c.path);
        EXPECT_EQ(loaded.status, c.status) << c.path;
        EXPECT_EQ(std::string(loaded.bytes.begin(), loaded.bytes.end()), c.bytes) << c.path;
        if (c.errorNames)
            EXPECT_NE(loaded.error.find(c.errorNames), std::string::npos) << loaded.error;
        else
            EXPECT_EQ(loaded.error, "") << c.path;
    }
    // The reader reports; it is the caller's to log.
    EXPECT_EQ(CountLog(Engine::LogLevel::Error, "outside the assets folders"), 0);
}

TEST_F(AssetsReadTest, LoadAssetServesBuiltInTextAssets)
{
    Write("game/Resources/Game/Launch/Preload.lua.bytes", "print('x')");
    Engine::TextAsset* asset = Assets::LoadAsset("Game/Launch/Preload.lua.bytes");
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->GetBytes(), "print('x')");
    // A missing asset gives a null pointer here and an empty result below, with no exception.
    EXPECT_EQ(Assets::LoadAsset("Game/Launch/None.lua.bytes"), nullptr);
    EXPECT_TRUE(Assets::LoadTextAssetBytes("Game/Launch/None.lua.bytes").empty());
}

} // namespace
} // namespace AssetsTest
