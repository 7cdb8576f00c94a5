#include "orvia/host/FrameworkModules.h"

#include "orvia/assets/Assets.h"
#include "orvia/core/OrviaHelper.h"
#include "orvia/core/Scheduler.h"
#include "orvia/host/Main.h"
#include "orvia/host/NovelDebug.h"
#include "orvia/host/OrviaLua.h"
#include "orvia/runtime/OrviaTween.h"
#include "orvia/sdk/OrviaSDK.h"

namespace Orvia
{

namespace
{

void KillTweens() { OrviaTween::Clear(); }

using Rank = FrameworkReset::Rank;

// Bottom to top; a reset runs the top first (FrameworkReset's ranks are this order). The reload starts the scripts
// over: the old scripts' tweens die first, while the globals their kill actions may use are still there; the SDK's
// listeners and waiting callbacks of the old scripts go; the asset manager lets go of what it loaded; the script host
// clears its modules and globals; the scheduler's tasks go last (the reload step itself is one of them and finishes).
constexpr FrameworkModule s_Modules[] = {
    {"framework helper", nullptr, Rank::FrameworkHelper},
    {"display", nullptr, Rank::Display},
    {"time helper", nullptr, Rank::TimeHelper},
    {"tweens", &KillTweens, std::nullopt},
    {"sdk", &External::OrviaSDK::ReleaseScriptListeners, Rank::Sdk},
    {"assets", &Assets::UnloadAllAssets, Rank::Assets},
    {"sound", nullptr, Rank::Sound},
    {"text", nullptr, Rank::Text},
    {"effects", nullptr, Rank::Effects},
    {"script host", &OrviaLua::InternalReload, Rank::ScriptHost},
    {"scheduler", &Scheduler::RemoveAll, Rank::Scheduler},
    {"debug console", nullptr, Rank::DebugConsole},
    {"start-up", nullptr, Rank::StartUp},
};

void RunReloadSteps()
{
    for (const FrameworkModule& module : s_Modules)
    {
        if (module.reload)
            module.reload();
    }
}

const Engine::Action& ReloadListener()
{
    static const Engine::Action s_Listener(&RunReloadSteps);
    return s_Listener;
}

} // namespace

std::span<const FrameworkModule> FrameworkModules::List() { return s_Modules; }

void FrameworkModules::Install()
{
    OrviaHelper::onInternalReload().Remove(ReloadListener());
    OrviaHelper::onInternalReload().Add(ReloadListener());
}

void FrameworkModules::ResetForTests() { FrameworkReset::Run(); }

// The host's own reset steps; the other libraries add theirs beside their services.
ORVIA_RESET_STEP(ScriptHost, &OrviaLua::ShutdownForTests)
ORVIA_RESET_STEP(DebugConsole, &NovelDebug::ResetForTests)
ORVIA_RESET_STEP(StartUp, &Main::ResetForTests)

} // namespace Orvia
