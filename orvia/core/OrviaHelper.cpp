#include "orvia/core/OrviaHelper.h"

#include "orvia/core/OrviaBehaviour.h"
#include "orvia/core/Scheduler.h"
#include "orvia/core/SchedulerModule.h"
#include "orvia/reset/FrameworkReset.h"
#include "platform/engine/Application.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"

#include <filesystem>
#include <system_error>

namespace Orvia
{

struct OrviaHelper::State
{
    bool m_SetUp = false;
    bool m_SettingUp = false;
    Engine::Ref<Engine::SceneObject> m_OrviaObject;
    Engine::Ref<OrviaBehaviour> m_OrviaBehaviour;

    Engine::Event<> m_OnReload;
    Engine::Event<> m_OnInternalReload;
    Engine::Event<> m_OnAppQuit;
    Engine::Event<bool> m_OnAppPause;
    Engine::Event<bool> m_OnAppFocus;
    Engine::Event<bool> m_OnBackButtonPressed;
    Engine::Event<int, int> m_OnScreenSizeChanged;

    BackButtonHandler m_BackButtonHandler;
    // One action for every Reload(): the scheduler keeps one task per action, so a second
    // Reload() before the step ran finds the task already there.
    Engine::Action m_ReloadStep{[] { OrviaHelper::ReloadStep(); }};
};

namespace
{

// The scheduler's one-time set-up: its per-frame module on the framework object, made at the
// scheduler's first use. (Its remove-all on a reload is a step of the host's module list.)
void SetUpScheduler() { OrviaHelper::CreateModule<SchedulerModule>(); }

[[maybe_unused]] const bool s_SchedulerHooked = (Scheduler::SetSetUpHook(&SetUpScheduler), true);

// The engine's quit destroys the scene objects and built-in resources, not the bundles the asset
// manager left open nor what was loaded from them: they go once the quit listeners have run.
void CloseBundlesAtQuit() { Engine::AssetBundle::Reset(); }

void MakeFolder(const std::string& path)
{
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec)
        Engine::Log::Error("OrviaHelper: cannot create the folder " + path + ": " + ec.message());
}

} // namespace

OrviaHelper::State& OrviaHelper::GetState()
{
    static State state;
    return state;
}

OrviaHelper::State& OrviaHelper::Use()
{
    State& state = GetState();
    if (!state.m_SetUp && !state.m_SettingUp)
        EnsureSetUp();
    return state;
}

void OrviaHelper::EnsureSetUp()
{
    State& state = GetState();
    if (state.m_SetUp || state.m_SettingUp)
        return;
    state.m_SettingUp = true;
    static bool s_QuitHooked = false;
    if (!s_QuitHooked)
    {
        Engine::Application::quitting.Add(&CloseBundlesAtQuit);
        s_QuitHooked = true;
    }

    // Without a persistent folder the paths would point at the file system's root.
    if (!Engine::Application::GetPersistentDataPath().empty())
    {
        MakeFolder(dataPath());
        MakeFolder(assetsPath());
    }
    else
    {
        Engine::Log::Warning("OrviaHelper: no persistent data folder is set; data and assets folders not created");
    }

    // The engine has no stored object templates yet, so the framework object starts empty.
    Engine::SceneObject* object = Engine::SceneObject::Create(FrameworkObjectName);
    Engine::Object::MarkSurviveSceneChange(object);
    state.m_OrviaObject = object;
    state.m_SetUp = true;
    state.m_SettingUp = false;
    state.m_OrviaBehaviour = CreateModule<OrviaBehaviour>();
}

void OrviaHelper::ResetForTests()
{
    State& state = GetState();
    if (Engine::SceneObject* object = state.m_OrviaObject.Get())
        Engine::Object::DestroyImmediate(object);
    state.m_OrviaObject.Reset();
    state.m_OrviaBehaviour.Reset();
    state.m_OnReload.Clear();
    state.m_OnInternalReload.Clear();
    state.m_OnAppQuit.Clear();
    state.m_OnAppPause.Clear();
    state.m_OnAppFocus.Clear();
    state.m_OnBackButtonPressed.Clear();
    state.m_OnScreenSizeChanged.Clear();
    state.m_BackButtonHandler = nullptr;
    state.m_SetUp = false;
    state.m_SettingUp = false;
    // A scheduler already in use sets itself up again at once, on the fresh framework object.
    Scheduler::SetSetUpHook(&SetUpScheduler);
}

std::string OrviaHelper::persistentDataPath()
{
    Use();
    return Engine::Application::GetPersistentDataPath();
}

std::string OrviaHelper::dataPath() { return persistentDataPath() + "/data"; }
std::string OrviaHelper::assetsPath() { return persistentDataPath() + "/assets"; }

std::string OrviaHelper::staticAssetsPath()
{
    Use();
    return Engine::Application::GetStaticAssetsPath();
}

std::string OrviaHelper::staticAssetsIndexPath() { return staticAssetsPath() + "/TarvoPkgAssets.dat"; }

Engine::Event<>& OrviaHelper::onReload() { return Use().m_OnReload; }
Engine::Event<>& OrviaHelper::onInternalReload() { return Use().m_OnInternalReload; }
Engine::Event<>& OrviaHelper::onAppQuit() { return Use().m_OnAppQuit; }
Engine::Event<bool>& OrviaHelper::onAppPause() { return Use().m_OnAppPause; }
Engine::Event<bool>& OrviaHelper::onAppFocus() { return Use().m_OnAppFocus; }
Engine::Event<bool>& OrviaHelper::onBackButtonPressed() { return Use().m_OnBackButtonPressed; }
Engine::Event<int, int>& OrviaHelper::onScreenSizeChanged() { return Use().m_OnScreenSizeChanged; }

void OrviaHelper::Reload() { Scheduler::Timeout(Use().m_ReloadStep); }

void OrviaHelper::ReloadStep()
{
    State& state = GetState();
    if (state.m_OnInternalReload.HasListeners())
        state.m_OnInternalReload.Invoke();
    if (state.m_OnReload.HasListeners())
        state.m_OnReload.Invoke();
}

Engine::SceneObject* OrviaHelper::GetFrameworkObject() { return Use().m_OrviaObject.Get(); }

Engine::RoutineHandle OrviaHelper::StartRoutine(Engine::Routine routine)
{
    OrviaBehaviour* behaviour = Use().m_OrviaBehaviour.Get();
    if (!behaviour)
        return {};
    return behaviour->StartRoutine(std::move(routine));
}

void OrviaHelper::StopRoutine(const Engine::RoutineHandle& handle)
{
    if (OrviaBehaviour* behaviour = Use().m_OrviaBehaviour.Get())
        behaviour->StopRoutine(handle);
}

void OrviaHelper::SetLayer(Engine::SceneObject* go, int layer)
{
    if (!go)
        return;
    go->SetLayer(layer);
    Engine::Transform* transform = go->GetTransform();
    for (int i = 0; i < transform->GetChildCount(); ++i)
        SetLayer(transform->GetChild(i)->GetSceneObject(), layer);
}

void OrviaHelper::SetBackButtonHandler(BackButtonHandler handler) { Use().m_BackButtonHandler = std::move(handler); }

bool OrviaHelper::OfferBackButton()
{
    State& state = Use();
    return state.m_BackButtonHandler ? state.m_BackButtonHandler() : false;
}

ORVIA_RESET_STEP(FrameworkHelper, &OrviaHelper::ResetForTests)

} // namespace Orvia
