#pragma once
// A graphic that draws a screen effect over its rectangle (registered in CanvasRenderTest.cpp).

#include "platform/engine/render/ScreenEffects.h"
#include "platform/engine/ui/Graphic.h"

namespace UiTest
{

class EffectGraphic : public Engine::Graphic
{
    ENGINE_TYPE(EffectGraphic, Engine::Graphic, "Test.EffectGraphic")

public:
    Engine::ScreenEffect effect = Engine::ScreenEffect::None;
    float amount = 0;
    Engine::ScreenEffect GetScreenEffect(float& out) const override
    {
        out = amount;
        return effect;
    }
};

} // namespace UiTest
