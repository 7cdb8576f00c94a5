#pragma once
// A fresh engine and tween engine per test, objects to tween, and a frame stepper that drives the
// tween engine the way the tween module does.

#include "orvia/runtime/OrviaTween.h"
#include "orvia/runtime/TweenModule.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/RectangleTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/tween/TweenManager.h"

#include <gtest/gtest.h>

#include <cmath>

class TweenFacadeFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Engine::FrameLoop::Reset();
        Orvia::OrviaTween::Manager().SetRandomSeed(7);
    }
    void TearDown() override
    {
        Orvia::OrviaTween::Clear();
        Engine::FrameLoop::Reset();
    }

    // `frames` frames of `dt` seconds each (normal, then late update).
    void Step(float dt, int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
        {
            Orvia::TweenModule::RunUpdate(dt, dt, m_Fixed);
            Orvia::TweenModule::RunLateUpdate(dt, dt);
        }
    }

    Engine::RectangleTransform* MakeRect(const char* name = "Rect")
    {
        return static_cast<Engine::RectangleTransform*>(Engine::SceneObject::CreateWithRectangle(name)->GetTransform());
    }

    double m_Fixed = 0.0;
};

inline bool Near(float a, float b, float eps = 1e-3f) { return std::fabs(a - b) <= eps; }
