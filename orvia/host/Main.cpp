#include "orvia/host/Main.h"

#include "orvia/audio/SoundPlayer.h"
#include "orvia/core/OrviaHelper.h"
#include "orvia/host/FrameworkModules.h"
#include "orvia/host/OrviaLua.h"
#include "orvia/sdk/OrviaSDKUtil.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/SystemInfo.h"
#include "platform/luax/LuaX.h"

#include <cmath>
#include <utility>

// The cipher setting comes from the build (ORVIA_SCRIPT_CIPHER_MODE / ORVIA_SCRIPT_KEY in the
// CMake cache); it is handed to the runtime and never written anywhere.
#if !defined(ORVIA_SCRIPT_CIPHER_MODE) || !defined(ORVIA_SCRIPT_KEY)
#error "the script cipher setting is missing: link orvia_script_key"
#endif

namespace Orvia
{

ENGINE_REGISTER_TYPE(Main)

Engine::Resolution Main::AdjustedResolution(int width, int height)
{
    int shortSide = width < height ? width : height;
    int longSide = width < height ? height : width;
    // For example, 1200 x 2400 gives a long side of 1800 and, at ratio 2, a short side of 900.
    // With 1600 x 3200 the long side would be 2400, is capped at 1920, and the short side becomes
    // 960. The result is in portrait order even for a landscape input, except when the size is
    // returned unchanged here.
    if (shortSide <= kShortSideThreshold)
        return {width, height};
    float newLong = std::ceil(static_cast<float>(longSide) * kLongSideScale);
    if (newLong > static_cast<float>(kLongSideCap))
        newLong = static_cast<float>(kLongSideCap);
    float ratio = static_cast<float>(longSide) / static_cast<float>(shortSide);
    float newShort = std::ceil(newLong / ratio);
    return {static_cast<int>(newShort), static_cast<int>(newLong)};
}

void Main::AdjustResolution()
{
    // The display's own mode, not the render size: starting again must not shrink it twice.
    Engine::Resolution native = Engine::Screen::GetCurrentResolution();
    Engine::Resolution adjusted = AdjustedResolution(native.width, native.height);
    if (adjusted.width == native.width && adjusted.height == native.height)
        return;
    Engine::Screen::SetResolution(adjusted.width, adjusted.height, Engine::Screen::IsFullScreen());
}

void Main::Awake()
{
    // Taken before Start adjusts the resolution, so App.screenWidth and App.screenHeight hold the
    // size from before that change.
    m_ScreenWidth = Engine::Screen::GetWidth();
    m_ScreenHeight = Engine::Screen::GetHeight();
}

void Main::Start()
{
    try
    {
        StartUp();
    }
    catch (...)
    {
        s_Status = StartupStatus::Failed;
        throw;
    }
}

void Main::StartUp()
{
    s_Status = StartupStatus::Launching;
    FrameworkModules::Install();
    AdjustResolution();
    Engine::Application::SetTargetFrameRate(kTargetFrameRate);
    SoundPlayer::Startup();
    luaX_initKey(ORVIA_SCRIPT_CIPHER_MODE, ORVIA_SCRIPT_KEY);
    OrviaHelper::onReload().Add(Engine::Action::Member(this, &Main::OnReload));
    OrviaLua::setRootPath(OrviaHelper::assetsPath() + "/Lua");
    OrviaLua::AddPackagePath("Game");
    Launch();
}

void Main::Launch()
{
    Engine::Ref<Main> self(this);
    OrviaLua::Run("Launch.Launcher", Engine::Action([self] {
                      if (Main* main = self.Get())
                          main->OnPreload();
                  }),
                  Engine::Delegate<void(int)>([](int percent) { s_RegistrationPercent = percent; }),
                  Engine::Action([] { Engine::Log::Info("lua precomplete."); }), Engine::Action([] {
                      Engine::Log::Info("lua completed.");
                      if (s_Status == StartupStatus::Launching)
                          s_Status = StartupStatus::Completed;
                  }));
}

void Main::InitAppCodeVersion() { OrviaLua::G().Set("__VERCODE", kAppCodeVersion); }

void Main::OnPreload()
{
    // Anything that raises here ends the preload: the stages after it do not run.
    try
    {
        const LuaBind::LuaState& G = OrviaLua::G();
        G.Set("__FINAL", true);
        G.Set("__USESDK", true);
        G.Set("__SIMSTORY", true);
        InitAppCodeVersion();
        // The table has to exist before the dotted names below can be set in it.
        G.doString("App = {}", "App");
        G.Set("App.version", Engine::Application::GetVersion());
        G.Set("App.dataPath", OrviaHelper::dataPath());
        G.Set("App.assetsPath", OrviaHelper::assetsPath());
        G.Set("App.staticAssetsPath", OrviaHelper::staticAssetsPath());
        G.Set("App.persistentDataPath", OrviaHelper::persistentDataPath());
        G.Set("App.obbPath", External::OrviaSDKUtil::GetObbPath());
        G.Set("App.screenWidth", m_ScreenWidth);
        G.Set("App.screenHeight", m_ScreenHeight);
        Engine::Log::Info("lua preload.");
        // Runs last, so that the preload script finds all the globals set above.
        G.doFile("Launch.Preload");
    }
    catch (...)
    {
        s_Status = StartupStatus::Failed;
        throw;
    }
}

void Main::OnReload()
{
    Engine::Log::Info("Reload");
    // A reload runs only this script; the launcher and the preload stage are not repeated.
    OrviaLua::G().doFile("Main");
}

void Main::OnEndOfFrame() { SoundPlayer::DoUpdate(); }

void Main::OnApplicationPause(bool paused) { SoundPlayer::TogglePauseStatus(paused); }

void Main::OnDestroy()
{
    // A destroyed start-up component must not be called back by a later reload.
    OrviaHelper::onReload().Remove(Engine::Action::Member(this, &Main::OnReload));
    SoundPlayer::Shutdown();
}

std::string Main::DeviceInfo()
{
    using Engine::SystemInfo;
    std::string text = "设备详情：\n";
    // Adds one "label:value" line, so a memory size of 4096 reads "系统内存大小MB:4096".
    auto line = [&](const char* label, const std::string& value) { text += std::string(label) + ":" + value + "\n"; };
    line("设备模型", SystemInfo::GetDeviceModel());
    line("设备名称", SystemInfo::GetDeviceName());
    line("系统内存大小MB", std::to_string(SystemInfo::GetSystemMemorySize()));
    line("CPU名称", SystemInfo::GetProcessorType());
    line("显卡名称", SystemInfo::GetGraphicsDeviceName());
    line("显卡类型", SystemInfo::GraphicsDeviceTypeName(SystemInfo::GetGraphicsDeviceType()));
    line("显卡供应商", SystemInfo::GetGraphicsDeviceVendor());
    line("显卡版本号", SystemInfo::GetGraphicsDeviceVersion());
    line("显存大小MB", std::to_string(SystemInfo::GetGraphicsMemorySize()));
    line("显卡是否支持多线程渲染", SystemInfo::GetGraphicsMultiThreaded() ? "True" : "False");
    line("支持的渲染目标数量", std::to_string(SystemInfo::GetSupportedRenderTargetCount()));
    return text;
}

} // namespace Orvia
