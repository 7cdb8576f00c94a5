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
    Write("data/assets/Lua/Damaged.lua", std::string("OVXE\x01\x01\0\0", 8) + std::string(40, 'x'));
    Write("data/outside.txt", "secret");
    auto text = [](const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); };

    EXPECT_EQ(text(Assets::LoadBytes(Data() + "/assets/Lua/A.lua")), "plain");
    EXPECT_TRUE(Assets::LoadBytes(Data() + "/assets/Lua/Empty.lua").empty());
    EXPECT_TRUE(Assets::LoadBytes(Data() + "/assets/Lua/Missing.lua").empty());
    EXPECT_TRUE(Assets::LoadBytes(Data() + "/assets/../outside.txt").empty());
    EXPECT_EQ(CountLog(Engine::LogLevel::Error, "outside the assets folders"), 1);
    try
    {
        Assets::LoadBytes(Data() + "/assets/Lua/Damaged.lua");
        FAIL() << "a damaged file read as content";
    }
    catch (const Orvia::AssetReadError& e)
    {
        EXPECT_NE(std::string(e.what()).find("Damaged.lua"), std::string::npos) << e.what();
    }
}

TEST_F(AssetsReadTest, LoadAssetServesBuiltInTextAssets)
{
    Write("game/Resources/Game/Launch/Preload.lua.bytes", "print('x')");
    Engine::TextAsset* asset = Assets::LoadAsset("Game/Launch/Preload.lua.bytes");
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->GetBytes(), "print('x')");
    EXPECT_EQ(Assets::LoadAsset("Game/Launch/None.lua.bytes"), nullptr);
    EXPECT_TRUE(Assets::LoadTextAssetBytes("Game/Launch/None.lua.bytes").empty());
}

} // namespace
} // namespace AssetsTest
