/*
 * Checks how Orvia::Main picks the screen size, describes the device and carries a start through
 * its preload and launcher scripts. The plain tests call its static functions directly; the
 * startup tests write Lua files into a temporary game folder, add the component to a scene object
 * and step frames until the start has completed or failed. The startup status and the Lua state
 * outlive a component, so the restart tests can compare one start with the next.
 */
#include "tests/host/HostFixture.h"

#include "orvia/host/DontDestroyOnLoadScript.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"

#include <sstream>

namespace HostTest
{
namespace
{

struct ResolutionCase
{
    int width, height, expectedWidth, expectedHeight;
};

TEST(MainResolution, AdjustsAsShippedInSinglePrecision)
{
    // A short side of up to 800 is left alone. Above that the rows shrink to three quarters with
    // the longer side as the height, so 1920x1080 gives 810x1440, and 801x1280 gives 600.75,
    // rounded to 601. 1440x3200 would still be 2400 high at three quarters and comes out at 0.6
    // instead, 864x1920.
    const ResolutionCase cases[] = {
        {1080, 2340, 810, 1755},  {1440, 3200, 864, 1920}, {1440, 2560, 1080, 1920},
        {2048, 1536, 1152, 1536}, {720, 1280, 720, 1280},  {800, 1280, 800, 1280},
        {801, 1280, 601, 960},    {1280, 800, 1280, 800},  {1920, 1080, 810, 1440},
    };
    for (const auto& c : cases)
    {
        Engine::Resolution r = Orvia::Main::AdjustedResolution(c.width, c.height);
        EXPECT_EQ(r.width, c.expectedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(r.height, c.expectedHeight) << c.width << "x" << c.height;
    }
}

TEST(MainDeviceInfo, ListsEveryFactOnItsOwnLine)
{
    std::string info = Orvia::Main::DeviceInfo();
    // rfind from position 0 is a starts-with test. It is an ASSERT because the next line cuts the
    // heading off by its length, and substr throws on a string shorter than that.
    ASSERT_EQ(info.rfind("设备详情：\n", 0), 0u);
    std::istringstream lines(info.substr(std::string("设备详情：\n").size()));
    const char* labels[] = {"设备模型",          "设备名称",   "系统内存大小MB", "CPU名称",    "显卡名称",
                            "显卡类型",          "显卡供应商", "显卡版本号",     "显存大小MB", "显卡是否支持多线程渲染",
                            "支持的渲染目标数量"};
    std::string line;
    for (const char* label : labels)
    {
        ASSERT_TRUE(std::getline(lines, line)) << label;
        EXPECT_EQ(line.rfind(std::string(label) + ":", 0), 0u) << line;
    }
    // After the final line feed getline finds nothing more, so a successful read here means a fact
    // that the labels do not list.
    EXPECT_FALSE(std::getline(lines, line)) << "extra line: " << line;
    EXPECT_EQ(info.back(), '\n');
    EXPECT_TRUE(info.find("显卡是否支持多线程渲染:True\n") != std::string::npos ||
                info.find("显卡是否支持多线程渲染:False\n") != std::string::npos);
}

class MainStartup : public HostFixture
{
};

// Starting twice (the boot scene loaded again) must not shrink the screen a second time.
TEST_F(MainStartup, AdjustsFromTheNativeResolutionEachTime)
{
    Write("game/Resources/Game/Launch/Preload.lua.bytes", "Seen = (Seen or 0) + 1");
    Write("game/Resources/Game/Launch/Launcher.lua.bytes", "Launched = true");
    Engine::Screen::SetNative(1080, 2340);
    auto* first = Engine::SceneObject::Create("Boot")->AddComponent<Orvia::Main>();
    Frames(10);
    EXPECT_EQ(first->GetScreenWidth(), 1080);
    EXPECT_EQ(Engine::Screen::GetWidth(), 810);
    EXPECT_EQ(Engine::Screen::GetHeight(), 1755);
    EXPECT_EQ(Orvia::Main::GetStartupStatus(), Orvia::Main::StartupStatus::Completed);

    Engine::Object::DestroyImmediate(first->GetSceneObject());
    auto* second = Engine::SceneObject::Create("Boot")->AddComponent<Orvia::Main>();
    Frames(10);
    // The second component finds the screen already at 810. Scaling that again would give about
    // 608x1316, as 810 is still over the 800 limit, so the unchanged size below shows the native
    // resolution was used.
    EXPECT_EQ(second->GetScreenWidth(), 810);
    EXPECT_EQ(Engine::Screen::GetWidth(), 810);
    EXPECT_EQ(Engine::Screen::GetHeight(), 1755);
    // Both starts ran the preload on one Lua state; a new state would have begun counting again at
    // 1.
    EXPECT_EQ(Orvia::OrviaLua::G().Get<int>("Seen"), 2);
    EXPECT_EQ(Engine::Application::GetTargetFrameRate(), 60);
}

// A failed stage ends its callback: nothing after the missing preload runs, and the status
// tells the player.
TEST_F(MainStartup, MissingPreloadFailsTheStartup)
{
    Write("game/Resources/Game/Launch/Launcher.lua.bytes", "Launched = true");
    Engine::SceneObject::Create("Boot")->AddComponent<Orvia::Main>();
    Frames(5);
    EXPECT_EQ(Orvia::Main::GetStartupStatus(), Orvia::Main::StartupStatus::Failed);
    EXPECT_EQ(CountLog(Engine::LogLevel::Error, "Can't find Launch/Preload.lua"), 1);
    EXPECT_EQ(CountLog(Engine::LogLevel::Info, "lua precomplete."), 0);
    EXPECT_TRUE(Orvia::OrviaLua::G().Get<LuaBind::LuaValue>("Launched").IsNil());
}

} // namespace
} // namespace HostTest

namespace HostTest
{
namespace
{

TEST_F(MainStartup, DontDestroyOnLoadKeepsTheWholeHierarchy)
{
    auto* root = Engine::SceneObject::Create("Root");
    auto* child = Engine::SceneObject::Create("Child", root->GetTransform());
    EXPECT_FALSE(Engine::Object::IsSurvivingSceneChange(root));
    // No frame runs between this and the checks, so adding the component to the child is enough to
    // mark both objects.
    child->AddComponent<Orvia::DontDestroyOnLoadScript>();
    EXPECT_TRUE(Engine::Object::IsSurvivingSceneChange(root));
    EXPECT_TRUE(Engine::Object::IsSurvivingSceneChange(child));
}

} // namespace
} // namespace HostTest

namespace HostTest
{
namespace
{

// A start that failed in its preload leaves a state that never registered its classes: the next
// start runs the preload and the registration on it.
TEST_F(MainStartup, StartAgainAfterAFailedPreload)
{
    Write("game/Resources/Game/Launch/Launcher.lua.bytes", "Launched = (Launched or 0) + 1");
    auto* first = Engine::SceneObject::Create("Boot")->AddComponent<Orvia::Main>();
    Frames(5);
    ASSERT_EQ(Orvia::Main::GetStartupStatus(), Orvia::Main::StartupStatus::Failed);
    lua_State* L = Orvia::OrviaLua::G().L();

    Write("game/Resources/Game/Launch/Preload.lua.bytes", "Preloaded = true");
    Engine::Object::DestroyImmediate(first->GetSceneObject());
    Engine::SceneObject::Create("Boot")->AddComponent<Orvia::Main>();
    Frames(10);
    EXPECT_EQ(Orvia::Main::GetStartupStatus(), Orvia::Main::StartupStatus::Completed);
    EXPECT_EQ(Orvia::OrviaLua::G().L(), L);
    // The launcher counts its own runs, so 1 means that the failed start did not reach it.
    EXPECT_EQ(Orvia::OrviaLua::G().Get<int>("Launched"), 1);
    // Testing Orvia for nil first keeps the chunk from raising an error by indexing nil when the
    // classes are absent.
    EXPECT_EQ(Orvia::OrviaLua::G().doString("return Orvia ~= nil and Orvia.Scheduler ~= nil").AsBool(), true);
}

} // namespace
} // namespace HostTest
