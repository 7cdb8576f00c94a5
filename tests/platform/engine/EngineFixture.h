/*
 * Gives engine tests one ordered record of what happened. Probe's overrides append to the Journal
 * list, tests may append to it from their own hooks and routines, and Take hands the entries over
 * and empties it. Log messages go separately into m_Log through a hook, where CountLog searches
 * them. SetUp and TearDown both reset the frame loop, so that one test's state does not carry over
 * into the next.
 */
#pragma once
// A fresh engine per test, the log captured, and a probe component that records its lifecycle.

#include "platform/engine/Component.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace EngineTest
{

inline std::vector<std::string>& Journal()
{
    // A local static in an inline function is one list for the whole program, built on first use.
    // It outlives each test, so SetUp has to clear it.
    static std::vector<std::string> s_Journal;
    return s_Journal;
}

// Records "<object>.<moment>" for every lifecycle call; `onUpdate` etc. let a test act inside.
class Probe : public Engine::Component
{
    ENGINE_TYPE(Probe, Engine::Component, "Test.Probe")

public:
    std::function<void(Probe&)> onAwake, onStart, onUpdate, onEndOfFrame, onDestroy, onDisable;

    static void Record(const Probe& p, const std::string& moment) { Journal().push_back(p.GetName() + "." + moment); }

protected:
    void Awake() override { Step("Awake", onAwake); }
    void OnEnable() override { Record(*this, "OnEnable"); }
    void Start() override { Step("Start", onStart); }
    void Update() override { Step("Update", onUpdate); }
    void LateUpdate() override { Record(*this, "LateUpdate"); }
    void OnEndOfFrame() override { Step("OnEndOfFrame", onEndOfFrame); }
    void OnDisable() override { Step("OnDisable", onDisable); }
    void OnDestroy() override { Step("OnDestroy", onDestroy); }
    void OnApplicationPause(bool paused) override { Record(*this, paused ? "Pause(true)" : "Pause(false)"); }
    void OnApplicationFocus(bool focused) override { Record(*this, focused ? "Focus(true)" : "Focus(false)"); }
    void OnApplicationQuit() override { Record(*this, "Quit"); }
    void OnTransformParentChanged() override { Record(*this, "ParentChanged"); }
    void OnTransformChildrenChanged() override { Record(*this, "ChildrenChanged"); }
    void OnRectangleTransformDimensionsChanged() override { Record(*this, "DimensionsChanged"); }

private:
    void Step(const char* moment, std::function<void(Probe&)>& action)
    {
        // Recorded before the action runs, so entries that the action causes come after this one.
        Record(*this, moment);
        if (action)
        {
            // Assigning to a std::function destroys the callable it held, captures included, so
            // the running one must not be the member.
            auto copy = action; // the action may replace itself
            copy(*this);
        }
    }
};

class EngineFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Engine::FrameLoop::Reset();
        Engine::FrameLoop::SetFixedStep(0.1);
        Journal().clear();
        // The hook captures this, so TearDown must take it off before the fixture is destroyed.
        // The message arrives as a view and is copied to be kept.
        Engine::Log::SetHook([this](Engine::LogLevel level, std::string_view message) {
            m_Log.push_back({level, std::string(message)});
            return true;
        });
    }
    void TearDown() override
    {
        // The reset comes first, while the log hook still writes into a live m_Log.
        Engine::FrameLoop::Reset();
        Engine::FrameLoop::RemoveAllHooks();
        Engine::Log::SetHook(nullptr);
    }

    // Journal entries after `from`, and then forgets them.
    std::vector<std::string> Take()
    {
        auto out = Journal();
        Journal().clear();
        return out;
    }
    int CountLog(Engine::LogLevel level, const std::string& part) const
    {
        int n = 0;
        // Counts from the start of the test, since Take does not empty m_Log.
        for (auto& [l, m] : m_Log)
            if (l == level && m.find(part) != std::string::npos)
                ++n;
        return n;
    }
    static Probe* AddProbe(const std::string& name, Engine::Transform* parent = nullptr)
    {
        return Engine::SceneObject::Create(name, parent)->AddComponent<Probe>();
    }

    std::vector<std::pair<Engine::LogLevel, std::string>> m_Log;
};

} // namespace EngineTest
