/*
 * Keeps shaders in one process-wide list and hands out the same object for the same name. Find
 * looks there first, then creates a built-in on demand through Register and sets its alpha flags
 * from the table. Any other name gives null from Find until Register has added it.
 */
#include "platform/engine/render/Shader.h"

#include "platform/engine/Resources.h"

#include <vector>

namespace Engine
{

ENGINE_REGISTER_TYPE(Shader)

namespace
{
std::vector<Ref<Shader>>& Known()
{
    static std::vector<Ref<Shader>> s_Known;
    return s_Known;
}

// Skips references whose shader has been destroyed, so a dead entry counts as unknown and the name
// can be registered again.
Shader* Lookup(std::string_view name)
{
    for (const Ref<Shader>& s : Known())
        if (s && s->GetName() == name)
            return s.Get();
    return nullptr;
}

struct BuiltIn
{
    const char* name;
    bool gray, alphaTexture, alphaOnly;
};

const BuiltIn s_BuiltIns[] = {
    {Shader::UIDefault, false, false, false},    {Shader::UIDefaultETC1, false, true, false},
    {Shader::UIDefaultGray, true, false, false}, {Shader::UIDefaultGrayETC1, true, true, false},
    {Shader::UIText, false, false, true},        {Shader::SpritesDefault, false, false, false},
    {"Unlit/Transparent", false, false, false},
};
} // namespace

Shader* Shader::Find(std::string_view name)
{
    if (Shader* s = Lookup(name))
        return s;
    // Built-ins come back after a fresh engine destroyed them.
    for (const BuiltIn& b : s_BuiltIns)
        if (name == b.name)
        {
            Shader* s = Register(name, b.gray);
            s->m_AlphaTexture = b.alphaTexture;
            s->m_AlphaOnly = b.alphaOnly;
            return s;
        }
    return nullptr;
}

// An existing shader is returned as it is: `grayscale` matters only when the name is new.
Shader* Shader::Register(std::string_view name, bool grayscale)
{
    if (Shader* s = Lookup(name))
        return s;
    // Dead entries go before the new one is added, so the list does not fill with them.
    std::erase_if(Known(), [](const Ref<Shader>& s) { return !s; });
    Shader* s = Object::Create<Shader>();
    s->SetName(std::string(name));
    s->m_Grayscale = grayscale;
    // Known by name for the whole run, whoever asked first (a bundle's shaders included).
    Resources::KeepShared(s);
    Known().push_back(s);
    return s;
}

} // namespace Engine
