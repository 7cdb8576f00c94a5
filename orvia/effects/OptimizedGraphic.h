#pragma once
// A full-screen interface graphic drawn with an effect shader (sepia, blur) whose strength is one
// material input. It is on only while the costly effects are allowed (Optimized.supportBloom, read
// when it is created); when it starts it draws with its own material made from its shader, in
// fully transparent black so that only the shader's effect shows, and writes its value into it.

#include "platform/engine/render/Material.h"
#include "platform/engine/render/Shader.h"
#include "platform/engine/ui/Graphic.h"

#include <string>

namespace Orvia
{

class OptimizedGraphic : public Engine::Graphic
{
    ENGINE_TYPE(OptimizedGraphic, Engine::Graphic, "Orvia.OptimizedGraphic")

public:
    Engine::Ref<Engine::Shader> m_Shader;

    float value() const { return m_Value; }
    // Stored always; written into the material once the graphic has started.
    void SetValue(float value);
    bool IsInited() const { return m_IsInited; }
    // The material input the value goes to.
    virtual const char* PropertyName() const { return "_Value"; }

protected:
    explicit OptimizedGraphic(float value = 1.0f) : m_Value(value) {}
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    float m_Value;
    bool m_IsInited = false;

private:
    Engine::Ref<Engine::Material> m_Own;
};

class SepiaOptimized : public OptimizedGraphic
{
    ENGINE_TYPE(SepiaOptimized, OptimizedGraphic, "Orvia.SepiaOptimized")

public:
    SepiaOptimized() : OptimizedGraphic(1.0f) {}
    const char* PropertyName() const override { return "_Weight"; }
    Engine::ScreenEffect GetScreenEffect(float& amount) const override
    {
        amount = m_Value;
        return Engine::ScreenEffect::Sepia;
    }
};

class BlurOptimized : public OptimizedGraphic
{
    ENGINE_TYPE(BlurOptimized, OptimizedGraphic, "Orvia.BlurOptimized")

public:
    BlurOptimized() : OptimizedGraphic(2.0f) {}
    const char* PropertyName() const override { return "_Size"; }
    Engine::ScreenEffect GetScreenEffect(float& amount) const override
    {
        amount = m_Value;
        return Engine::ScreenEffect::Blur;
    }
};

} // namespace Orvia
