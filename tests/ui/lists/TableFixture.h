#pragma once
// The scroller fixture with what recycled-cell lists also need: the scheduler and the tween
// engine driven every frame (as the framework object does in the player), cell templates built
// from template text, and small readers of the cells a list shows.

#include "orvia/core/Scheduler.h"
#include "orvia/reset/FrameworkReset.h"
#include "orvia/runtime/TweenModule.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/Time.h"
#include "platform/tween/TweenManager.h"
#include "tests/ui/lists/ScrollerFixture.h"

#include <string>
#include <vector>

namespace ListsTest
{

// Runs the scheduler's pass and the tween engine's updates, once per frame.
class FrameServices : public Engine::Component
{
    ENGINE_TYPE(FrameServices, Engine::Component, "Test.FrameServices")

protected:
    void Update() override
    {
        Orvia::Scheduler::OnFrame();
        Orvia::TweenModule::RunUpdate(Engine::Time::GetDeltaTime(), Engine::Time::GetUnscaledDeltaTime(), m_Fixed);
    }
    void LateUpdate() override
    {
        Orvia::TweenModule::RunLateUpdate(Engine::Time::GetDeltaTime(), Engine::Time::GetUnscaledDeltaTime());
    }

private:
    double m_Fixed = 0;
};

class TableFixture : public ScrollerFixture
{
protected:
    void SetUp() override
    {
        ScrollerFixture::SetUp();
        Orvia::FrameworkReset::Run();
        TweenEngine::TweenManager::Default().Clear();
        Engine::SceneObject::Create("Services")->AddComponent<FrameServices>();
    }
    void TearDown() override
    {
        TweenEngine::TweenManager::Default().Clear();
        Orvia::FrameworkReset::Run();
        for (Engine::ObjectTemplate* t : m_Templates)
            Engine::Object::DestroyImmediate(t);
        m_Templates.clear();
        ScrollerFixture::TearDown();
    }

    // A template from text; fails the test when it does not read.
    Engine::ObjectTemplate* Template(const std::string& text, const std::string& file = "test.tmpl")
    {
        std::string error;
        Engine::ObjectTemplate* t = Engine::ObjectTemplate::FromText(text, file, error);
        EXPECT_TRUE(t) << error;
        if (t)
            m_Templates.push_back(t);
        return t;
    }

    // A finger down and up again at once.
    void Tap(Vector2 p)
    {
        m_Events->PointerDown(p);
        m_Events->PointerUp(p);
    }

    std::vector<Engine::ObjectTemplate*> m_Templates;
};

} // namespace ListsTest
