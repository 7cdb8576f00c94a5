#pragma once
// The engine's frame loop. Each RunFrame() runs these stages in order:
//
//   Input          time advances, queued input and posted messages are applied, then hooks
//   Start          Start() of components enabled since the last start stage
//   FixedUpdate    once per fixed step due (Time::GetFixedDeltaTime of scaled time each; none
//                  in a short frame or while the time scale is 0, several after a long one):
//                  FixedUpdate() of started components, then hooks
//   Update         Update() of started components (framework modules live here), then hooks
//   Routines       routines waiting for a frame, time, condition, operation or routine
//   LateUpdate     LateUpdate(), then hooks
//   CanvasLayout   hooks only (the canvas's layout rebuild)
//   CanvasGraphics hooks only (the canvas's graphics rebuild)
//   Render         hooks only, and only when rendering was asked for this frame
//   EndOfFrame     OnEndOfFrame(), routines waiting for the end of the frame, then hooks
//   Destroy        deferred destroys, then hooks
//
// Components enabled during a frame start in the next frame's start stage. Every call into a
// component, routine or hook is guarded: an exception is logged at error level and the frame
// goes on. Iterating components allocates nothing in steady state.

#include "platform/engine/Object.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Engine
{

class Component;

enum class FrameStage
{
    Input,
    Start,
    FixedUpdate,
    Update,
    Routines,
    LateUpdate,
    CanvasLayout,
    CanvasGraphics,
    Render,
    EndOfFrame,
    Destroy,
};

class FrameLoop
{
public:
    // One frame. Returns false when a quit was requested (Application::Quit) during it.
    static bool RunFrame();
    // Frames until quit or maxFrames (0 = no limit); paced to the target frame rate unless a
    // fixed step is set. Returns the number of frames run. Does not shut down.
    static int64_t Run(int64_t maxFrames = 0);

    // Reproducible runs: each frame advances time by exactly `seconds` (0 = real time).
    static void SetFixedStep(double seconds);
    static double GetFixedStep();
    // Render stage on every frame (the player's capture) or only for the next frame
    // (screenshots); without either it is skipped.
    static void SetRenderEveryFrame(bool render);
    static void RequestRender();
    static bool IsRenderingThisFrame();
    static FrameStage GetCurrentStage();
    static bool IsInFrame();

    // Hooks run at the end of their stage in ascending `order`, ties in the order added.
    // Returns an id for RemoveHook; removing during a frame takes effect at once.
    static int AddHook(FrameStage stage, std::string name, std::function<void()> hook, int order = 0);
    static void RemoveHook(int id);
    static void RemoveAllHooks();
    // Whether a hook of that id is still installed (RemoveAllHooks removes every one).
    static bool HasHook(int id);

    // Application quit: OnApplicationQuit on components and Application's quit event, the
    // settings store saved, then every object destroyed. Later calls do nothing until Reset.
    static void Shutdown();
    // A fresh engine for tests: destroys every object and routine, resets time, input, screen,
    // application state and scenes. Hooks stay (RemoveAllHooks clears them).
    static void Reset();

    // The send-message facility for other threads (the Java bridge): from any thread, delivered
    // in order in the next frame's input stage to the active object of that name or path
    // (SceneObject::SendMessage). A missing object or an unhandled method is logged as a warning
    // that names the object and method, never the argument (it may carry account data).
    static void PostMessage(std::string objectName, std::string method, std::string argument);

    // Whether the calling thread is the engine's main thread (the thread that started the
    // process, or the last one that called SetMainThread).
    static bool IsMainThread();
    static void SetMainThread();

    // Engine-internal: lifecycle bookkeeping used by SceneObject and Component.
    static void ComponentEnabled(Component* component);
    static void ComponentDisabled(Component* component);
    static void ComponentRemoved(Component* component);
    static void QueueDestroy(class Object* object);
    static void RaisePause(bool paused);
    static void RaiseFocus(bool focused);
    // Guards one call into a component: logs an exception naming `what`, type and object.
    static void Guard(Component* component, const char* what, void (Component::*callback)());
    // The same guard around any call into a component (what = the moment, e.g. "OnClick").
    template <class C, class F> static void GuardCall(C* component, const char* what, F&& call)
    {
        // The identity, not the pointer, names it afterwards: the call may have destroyed it.
        ObjectId id = GetObjectId(static_cast<const Object*>(component));
        Object::FreeLaterScope keep;
        try
        {
            call();
        }
        catch (...)
        {
            LogComponentException(id, what);
        }
    }
    // Logs the exception being handled (call only inside a catch block) at error level.
    static void LogComponentException(ObjectId component, const char* what);
    static size_t UpdatingCount();
};

} // namespace Engine
