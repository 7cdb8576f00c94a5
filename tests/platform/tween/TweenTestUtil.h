#pragma once
// A manager driven by hand and a float that tweens write into, for the tween tests.

#include "platform/tween/TweenManager.h"

#include <string>
#include <vector>

namespace TweenTesting
{

struct Fixture
{
    TweenEngine::TweenManager manager;
    float value = 0.0f;
    int sets = 0;
    std::vector<std::string> log;

    TweenEngine::Tweener Float(float end, float duration)
    {
        return manager.To<float>([this] { return value; },
                                 [this](float v) {
                                     value = v;
                                     ++sets;
                                 },
                                 end, duration);
    }
    // A callback that records its name.
    Engine::Action Note(std::string name)
    {
        return [this, name] { log.push_back(name); };
    }
    void Step(float dt, int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
            manager.Update(TweenEngine::UpdateType::Normal, dt, dt);
    }
};

} // namespace TweenTesting
