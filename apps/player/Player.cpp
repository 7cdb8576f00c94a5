#include "apps/player/Player.h"

#include "apps/player/AudioOut.h"
#include "apps/player/FrameCapture.h"
#include "apps/player/RedrawCheck.h"
#include "apps/player/WatchReload.h"
#include "apps/player/WindowPlayer.h"

#include "orvia/core/OrviaHelper.h"
#include "orvia/host/Main.h"
#include "orvia/host/NovelDebug.h"
#include "orvia/host/OrviaLua.h"
#include "platform/engine/Application.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/SettingsStore.h"
#include "platform/engine/lua/ApplicationQuit.h"
#include "platform/engine/render/FrameRenderer.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/ScriptedInput.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UISystem.h"
#include "platform/java/JavaVM.h"
#include "platform/java/SimulatedPublisherSdk.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>

namespace fs = std::filesystem;

namespace Orvia::Player
{

namespace
{
constexpr double kFixedStep = 1.0 / 60.0;
constexpr int32_t kFixedSeed = 20261223;

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The game's shipped files: its own StaticAssets folder when that holds packed bundles, else the
// copy the build packed for a game of that name (the source tree keeps only the game's sources).
std::string StaticAssetsOf(const fs::path& game)
{
    std::error_code ec;
    fs::path own = game / "StaticAssets";
#ifdef ORVIA_PACKED_GAMES_DIR
    if (!fs::exists(own / OrviaHelper::OrviaAssetIndexName, ec))
    {
        fs::path packed = fs::path(ORVIA_PACKED_GAMES_DIR) / game.filename() / "StaticAssets";
        if (fs::exists(packed / OrviaHelper::OrviaAssetIndexName, ec))
            return packed.string();
    }
#endif
    return own.string();
}
} // namespace

int RunGame(const PlayerOptions& options)
{
    std::error_code ec;
    fs::path game = fs::absolute(options.game, ec).lexically_normal();
    if (ec || !fs::is_directory(game, ec))
    {
        std::fprintf(stderr, "orvia-player: %s is not a game folder\n", options.game.c_str());
        return 2;
    }
    if (game.filename().empty())
        game = game.parent_path();
    if (!fs::is_directory(game / "Resources", ec))
        Engine::Log::Warning("orvia-player: " + game.string() + " has no Resources folder");

    std::string error;
    if (options.window && !Engine::WindowPresenter::MayHaveDisplay(error))
    {
        std::fprintf(stderr, "orvia-player: --window: %s\n", error.c_str());
        return 2;
    }
    std::string data = options.ResolveDataDir(Env("XDG_DATA_HOME"), Env("HOME"), error);
    if (data.empty())
    {
        std::fprintf(stderr, "orvia-player: %s\n", error.c_str());
        return 2;
    }
    fs::create_directories(data, ec);
    if (ec)
    {
        std::fprintf(stderr, "orvia-player: cannot create the data folder %s: %s\n", data.c_str(),
                     ec.message().c_str());
        return 2;
    }
    data = fs::absolute(data, ec).lexically_normal().string();

    Engine::Application::SetProductName(options.GameName());
    Engine::Application::SetGamePath(game.string());
    Engine::Application::SetStaticAssetsPath(StaticAssetsOf(game));
    Engine::Application::SetPersistentDataPath(data);
    Engine::Resources::SetRoot((game / "Resources").string());
    if (std::string error; !Engine::SettingsStore::SetFolder(data, &error))
        Engine::Log::Warning(error);
    if (options.screenWidth > 0)
        Engine::Screen::SetNative(options.screenWidth, options.screenHeight);
    if (options.fixedStep)
    {
        // Reproducible runs: the same frames and the same random draws every time.
        Engine::FrameLoop::SetFixedStep(kFixedStep);
        Engine::Random::InitState(kFixedSeed);
    }

    if (options.storeDeclines)
    {
        // The phone is made first, so that its store keeps the setting for the whole run.
        Java::JavaVM::IsAvailable();
        std::lock_guard lock(Java::JavaVM::Lock());
        Java::SimulatedPublisherSdk::State().declinePurchases = true;
    }

    // Read before anything runs: a bad input file stops the player like a bad option.
    Engine::ScriptedInput input;
    if (!options.inputFile.empty() && !input.LoadFile(options.inputFile, error))
    {
        std::fprintf(stderr, "orvia-player: %s\n", error.c_str());
        return 2;
    }
    FrameCapture capture;
    RedrawCheck redrawCheck;
    Engine::FrameRenderer::SetThreadCount(options.renderThreads);
    Engine::FrameRenderer::SetRedrawChangedOnly(!options.redrawAll);
    if (!options.captureDir.empty() &&
        !capture.Start(options.captureDir, options.captureEvery, error, options.captureLevel))
    {
        std::fprintf(stderr, "orvia-player: %s\n", error.c_str());
        return 2;
    }
    // The window first: without a display the player stops here, before anything started.
    std::unique_ptr<WindowPlayer> window;
    if (options.window)
    {
        window = std::make_unique<WindowPlayer>();
        if (!window->Open(options, error))
        {
            std::fprintf(stderr, "orvia-player: --window: %s\n", error.c_str());
            return 2;
        }
    }
    WatchReload watch;
    if (options.watch && !watch.Start(game.string(), error))
    {
        std::fprintf(stderr, "orvia-player: %s\n", error.c_str());
        return 2;
    }
    if (window)
        watch.beforeReload = [&window] { window->ClearBanner(); };
    // The sound file is opened before anything plays, so an unwritable one stops the player.
    AudioOut audio;
    if (!options.audioOut.empty() && !audio.Start(options.audioOut, options.fixedStep, error))
    {
        std::fprintf(stderr, "orvia-player: %s\n", error.c_str());
        return 2;
    }
    Engine::UISystem::Install();
    if (options.checkRedraw)
        redrawCheck.Start();

    // The boot scene: the start-up component and the debug overlay scripts write to.
    Engine::SceneObject* boot = Engine::SceneObject::Create("Boot");
    boot->AddComponent<Main>();
    Engine::SceneObject* overlay = Engine::SceneObject::CreateWithRectangle("DebugOverlay", boot->GetTransform());
    overlay->AddComponent<Engine::Text>();
    overlay->AddComponent<NovelDebug>();
    // Touches and keys reach canvases through the pointer event system.
    Engine::SceneObject::Create("EventSystem", boot->GetTransform())->AddComponent<Engine::EventSystem>();
    if (!options.inputFile.empty())
        input.Attach();

    int64_t frames = window ? window->Run(options.frames) : Engine::FrameLoop::Run(options.frames);
    bool quit = Engine::Application::IsQuitRequested();
    Main::StartupStatus status = Main::GetStartupStatus();
    if (Engine::Text* label = NovelDebug::GetLabel(); label && !label->GetText().empty())
        Engine::Log::Info("NovelDebug overlay:\n" + label->GetText());
    input.Detach();
    capture.Stop();
    watch.Stop();
    if (window)
        window->Close();
    if (options.checkRedraw)
    {
        redrawCheck.Stop();
        Engine::Log::Info("orvia-player: redraw check: " + std::to_string(redrawCheck.GetCheckedCount()) +
                          " frame(s) checked, " + std::to_string(redrawCheck.GetDifferingCount()) + " differing");
    }
    if (!options.captureDir.empty())
        Engine::Log::Info("orvia-player: wrote " + std::to_string(capture.GetWrittenCount()) + " frame(s) to " +
                          options.captureDir);
    Engine::FrameLoop::Shutdown();
    bool audioWritten = audio.Stop(error);
    if (!audioWritten)
        Engine::Log::Error("orvia-player: " + error);
    else if (!options.audioOut.empty())
        Engine::Log::Info("orvia-player: wrote " + std::to_string(audio.GetSamplesWritten()) + " frames of sound to " +
                          options.audioOut);
    // Before the program's statics go: what the scripts still hold lets go of them on the way.
    OrviaLua::Shutdown();
    // The default font, materials and frame are made on demand and outlive the objects.
    Engine::UISystem::ReleaseSharedAssets();

    int scriptCode = quit ? Engine::ApplicationQuit::GetExitCode() : 0;
    // The system keeps the low byte only: a failure code such as 256 must not read as success.
    if (scriptCode < 0 || scriptCode > 255)
        scriptCode = 255;
    if (!audioWritten)
        return 2;
    // A frame that differs from its plain drawing fails the run, whatever the scripts said.
    if (options.checkRedraw && redrawCheck.GetDifferingCount() > 0)
        return 3;
    if (status == Main::StartupStatus::Completed)
        return scriptCode;
    if (status == Main::StartupStatus::Failed)
        Engine::Log::Error("orvia-player: start-up failed");
    else
        Engine::Log::Error("orvia-player: start-up did not complete (stopped after " + std::to_string(frames) +
                           " frames, with the script classes " + std::to_string(Main::GetRegistrationPercent()) +
                           "% registered; see \"How many frames start-up needs\" in docs/player.md)");
    return scriptCode != 0 ? scriptCode : 1;
}

} // namespace Orvia::Player
