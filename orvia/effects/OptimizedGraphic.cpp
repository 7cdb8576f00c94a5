/*
 * Registers the sepia and blur graphics with the engine, makes the strength and the shader
 * settable from stored text, and ties one material to the life of each graphic. A value travels
 * from the stored field through SetValue into m_Value, and from there into the material, either in
 * Start or directly once Start has run. The shader has to be in place before Start, because the
 * material is built from it there.
 */
#include "orvia/effects/OptimizedGraphic.h"

#include "orvia/effects/Optimized.h"

#include "platform/engine/StoredFields.h"

namespace Orvia
{

ENGINE_REGISTER_TYPE(SepiaOptimized)
ENGINE_REGISTER_TYPE(BlurOptimized)

namespace
{
// The bool exists only so that its initialiser runs the registrations during static
// initialisation.
const bool s_Fields = [] {
    Engine::StoredFields::Register(OptimizedGraphic::StaticType(), "m_Value",
                                   [](Engine::Component& c, const std::vector<std::string>& value, std::string& error) {
                                       float v;
                                       if (value.size() != 1 || !Engine::StoredFields::ParseFloat(value[0], v))
                                       {
                                           error = "expected one number";
                                           return false;
                                       }
                                       // Goes through SetValue, so a value applied after Start
                                       // reaches the material too.
                                       static_cast<OptimizedGraphic&>(c).SetValue(v);
                                       return true;
                                   });
    // The shader by name, as shaders are found.
    Engine::StoredFields::Register(OptimizedGraphic::StaticType(), "m_Shader",
                                   [](Engine::Component& c, const std::vector<std::string>& value, std::string& error) {
                                       std::string name;
                                       Engine::Shader* shader = nullptr;
                                       if (Engine::StoredFields::ParseString(value, name))
                                           shader = Engine::Shader::Find(name);
                                       // Covers both unreadable text and an unknown name; m_Shader
                                       // keeps its previous value in either case.
                                       if (!shader)
                                       {
                                           error = "expected the name of a known shader";
                                           return false;
                                       }
                                       static_cast<OptimizedGraphic&>(c).m_Shader = shader;
                                       return true;
                                   });
    return true;
}();
} // namespace

void OptimizedGraphic::SetValue(float value)
{
    // Skipping an equal value loses nothing, since Start writes whatever m_Value holds by then.
    if (value == m_Value)
        return;
    m_Value = value;
    if (m_IsInited && m_Own)
        m_Own->SetFloat(PropertyName(), m_Value);
}

void OptimizedGraphic::Awake()
{
    Graphic::Awake();
    SetEnabled(Optimized::supportBloom());
}

void OptimizedGraphic::Start()
{
    Graphic::Start();
    m_Own = Engine::Object::Create<Engine::Material>(m_Shader.Get());
    SetMaterial(m_Own.Get());
    SetColor(Engine::Color(0, 0, 0, 0));
    m_Own->SetFloat(PropertyName(), m_Value);
    // Set last, so SetValue touches the material only after it is fully set up.
    m_IsInited = true;
}

void OptimizedGraphic::OnDestroy()
{
    // The material is this graphic's own: it goes with it.
    Engine::Object::DestroyImmediate(m_Own.Get());
    Graphic::OnDestroy();
}

} // namespace Orvia
