#include "orvia/host/FrameworkModules.h"

#include "orvia/assets/Assets.h"
#include "orvia/audio/AudioEngineDLL.h"
#include "orvia/audio/AudioManager.h"
#include "orvia/audio/SoundPlayer.h"
#include "orvia/core/OrviaHelper.h"
#include "orvia/core/Scheduler.h"
#include "orvia/effects/Optimized.h"
#include "orvia/host/Main.h"
#include "orvia/host/NovelDebug.h"
#include "orvia/host/OrviaLua.h"
#include "orvia/runtime/OrviaTween.h"
#include "orvia/runtime/TimeHelper.h"
#include "orvia/sdk/OrviaSDK.h"
#include "orvia/ui/text/Locale.h"
#include "orvia/ui/text/Localize.h"

namespace Orvia
{

namespace
{

void KillTweens() { OrviaTween::Clear(); }

void ResetSound()
{
    SoundPlayer::ResetForTests();
    AudioEngineDLL::ResetForTests();
    AudioManager::ResetForTests();
}

void ResetText()
{
    Locale::ResetForTests();
    Localize::ResetForTests();
}

// Bottom to top. The reload starts the scripts over: the old scripts' tweens die first, while the
// globals their kill actions may use are still there; the SDK's listeners and waiting callbacks
// of the old scripts go; the asset manager lets go of what it loaded; the script host clears its
// modules and globals; the scheduler's tasks go last (the reload step itself is one of them and
// finishes).
constexpr FrameworkModule s_Modules[] = {
    {"framework helper", nullptr, &OrviaHelper::ResetForTests},
    {"time helper", nullptr, &TimeHelper::ResetForTests},
    {"tweens", &KillTweens, nullptr},
    {"sdk", &External::OrviaSDK::ReleaseScriptListeners, &External::OrviaSDK::ResetForTests},
    {"assets", &Assets::UnloadAllAssets, &Assets::ResetForTests},
    {"sound", nullptr, &ResetSound},
    {"text", nullptr, &ResetText},
    {"effects", nullptr, &Optimized::ResetForTests},
    {"script host", &OrviaLua::InternalReload, &OrviaLua::ShutdownForTests},
    {"scheduler", &Scheduler::RemoveAll, &Scheduler::RemoveAll},
    {"debug console", nullptr, &NovelDebug::ResetForTests},
    {"start-up", nullptr, &Main::ResetForTests},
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

void FrameworkModules::ResetForTests()
{
    for (auto it = std::rbegin(s_Modules); it != std::rend(s_Modules); ++it)
    {
        if (it->reset)
            it->reset();
    }
}

} // namespace Orvia
