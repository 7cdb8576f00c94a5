#pragma once
// The static hub of the framework: the installation folders, the persistent framework object
// "__ORVIA__" that carries the framework's per-frame modules, the application lifecycle events,
// and small utilities for scripts and views (routines that outlive scene changes, layers). Grey
// mode and screenshots, which need the renderer, are OrviaDisplay's (orvia/display).
//
// The first use of any member runs the one-time set-up: the data and assets folders are made,
// the framework object is created and marked to survive scene changes, and the OrviaBehaviour
// module is added to it. Everything runs on the main thread.

#include "platform/engine/Delegate.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneObject.h"

#include <functional>
#include <string>
#include <vector>

namespace Orvia
{

class OrviaBehaviour;

class OrviaHelper
{
public:
    static constexpr const char* version = "3.3.1";
    static constexpr const char* OrviaAssetExtension = ".awb";
    static constexpr const char* OrviaAssetIndexName = "OrviaAssetIndex.awb";
    static constexpr const char* OrviaEngineShadersName = "OrviaEngineShaders.awb";
    static constexpr const char* FrameworkObjectName = "__ORVIA__";

    // Folders. persistentDataPath is the engine's writable per-game folder; the others hang
    // below it, except the shipped assets, which live in the game package.
    static std::string persistentDataPath();
    static std::string dataPath();
    static std::string assetsPath();
    static std::string staticAssetsPath();
    static std::string staticAssetsIndexPath();

    // Lifecycle events; listeners run in the order they were added.
    static Engine::Event<>& onReload();
    // Framework-internal first step of a reload (not visible to scripts).
    static Engine::Event<>& onInternalReload();
    static Engine::Event<>& onAppQuit();
    static Engine::Event<bool>& onAppPause();
    static Engine::Event<bool>& onAppFocus();
    static Engine::Event<bool>& onBackButtonPressed();
    // Offered to scripts; the framework itself never raises it.
    static Engine::Event<int, int>& onScreenSizeChanged();

    // Schedules a reload for the next frame's scheduler pass: onInternalReload, then onReload.
    // Calling it again before then adds nothing.
    static void Reload();

    // Adds a component of type T to the framework object (null if that object is gone).
    template <class T> static T* CreateModule()
    {
        Engine::SceneObject* object = GetFrameworkObject();
        return object ? object->AddComponent<T>() : nullptr;
    }

    // Routines on the framework object, so that they outlive scene changes. Both do nothing
    // (the first returns an empty handle) when the framework object is gone.
    static Engine::RoutineHandle StartRoutine(Engine::Routine routine);
    static void StopRoutine(const Engine::RoutineHandle& handle);

    // The layer of the object and of every descendant, inactive ones included.
    static void SetLayer(Engine::SceneObject* go, int layer);
    // The framework object (made by the one-time set-up); null once it has been destroyed.
    static Engine::SceneObject* GetFrameworkObject();

    // The view root's handling of the back key: offered the press first, it tells whether a
    // view took it. Until the view root exists nothing takes it.
    using BackButtonHandler = std::function<bool()>;
    static void SetBackButtonHandler(BackButtonHandler handler);
    static bool OfferBackButton();

    // Runs the one-time set-up if it has not run (every member above does this itself).
    static void EnsureSetUp();
    // Tests: forgets the set-up, the listeners and the framework object, so that the next use
    // sets up again on a fresh engine.
    static void ResetForTests();

private:
    struct State;
    static State& GetState();
    static State& Use();
    static void ReloadStep();
};

} // namespace Orvia
