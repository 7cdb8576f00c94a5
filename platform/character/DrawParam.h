#pragma once
// How a model is drawn beyond its own geometry: the base colour every vertex colour is
// multiplied by. Components are clamped to 0..1; non-finite values are ignored.

#include "platform/engine/Color.h"

namespace CharSdk
{

class DrawParam
{
public:
    // Argument order is alpha first, as the model's callers pass it.
    void SetBaseColor(float a, float r, float g, float b);
    Engine::Color GetBaseColor() const { return m_BaseColor; }

private:
    Engine::Color m_BaseColor = Engine::Color::White();
};

} // namespace CharSdk
