/*
 * Feeds frame time to the tween manager, either through the component callbacks or through
 * RunUpdate and RunLateUpdate for an owner with its own loop. Ensure attaches a module to the
 * framework object and remembers it in the reference behind Module, which Get reads. Both routes
 * end in the same default manager, so using them together would advance tweens twice per frame.
 */
#include "orvia/runtime/TweenModule.h"

#include "platform/engine/Ref.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/tween/TweenManager.h"

#include <string_view>

namespace Orvia
{

ENGINE_REGISTER_TYPE(TweenModule)

namespace
{
// The framework helper's persistent object; it lives among the objects that survive scene
// changes (the runtime sits below the host, so it finds the object by its fixed name).
constexpr std::string_view kFrameworkObjectName = "__ORVIA__";

Engine::Ref<TweenModule>& Module()
{
    static Engine::Ref<TweenModule> module;
    return module;
}

Engine::SceneObject* FindFrameworkObject()
{
    for (Engine::SceneObject* root : Engine::Scene::GetSurvivors().GetRootObjects())
        if (root && root->GetName() == kFrameworkObjectName && !root->IsDestroyRequested())
            return root;
    return nullptr;
}
} // namespace

void TweenModule::Ensure()
{
    if (Module())
        return;
    Engine::SceneObject* object = FindFrameworkObject();
    if (!object)
        return;
    // A module already on the object is adopted, so a reference that was reset does not lead to a
    // second module updating the same tweens.
    TweenModule* module = object->GetComponent<TweenModule>();
    Module() = module ? module : object->AddComponent<TweenModule>();
}

TweenModule* TweenModule::Get() { return Module().Get(); }

void TweenModule::RunUpdate(float deltaTime, float unscaledDeltaTime, double& fixedAccumulator)
{
    TweenEngine::TweenManager& manager = TweenEngine::TweenManager::Default();
    // With a delta of 0 no fixed step runs and the accumulator keeps its remainder, while the
    // normal update below still gets the unscaled delta.
    if (deltaTime > 0.0f)
    {
        fixedAccumulator += deltaTime;
        if (fixedAccumulator > kMaxFixedTime)
            fixedAccumulator = kMaxFixedTime;
        // From an empty accumulator, 0.05 s runs two steps and leaves about 0.01 for the next
        // call; 1 s is cut to 1/3 s, so 16 steps.
        while (fixedAccumulator >= kFixedStep)
        {
            fixedAccumulator -= kFixedStep;
            manager.Update(TweenEngine::UpdateType::Fixed, kFixedStep, kFixedStep);
        }
    }
    manager.Update(TweenEngine::UpdateType::Normal, deltaTime, unscaledDeltaTime);
}

void TweenModule::RunLateUpdate(float deltaTime, float unscaledDeltaTime)
{
    TweenEngine::TweenManager::Default().Update(TweenEngine::UpdateType::Late, deltaTime, unscaledDeltaTime);
}

void TweenModule::FixedUpdate()
{
    float step = Engine::Time::GetFixedDeltaTime();
    TweenEngine::TweenManager::Default().Update(TweenEngine::UpdateType::Fixed, step, step);
}

void TweenModule::Update()
{
    TweenEngine::TweenManager::Default().Update(TweenEngine::UpdateType::Normal, Engine::Time::GetDeltaTime(),
                                                Engine::Time::GetUnscaledDeltaTime());
}

void TweenModule::LateUpdate() { RunLateUpdate(Engine::Time::GetDeltaTime(), Engine::Time::GetUnscaledDeltaTime()); }

} // namespace Orvia
