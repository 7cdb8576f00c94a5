/*
 * Creates materials: copies, shared defaults and ones read from ".mat" text. Parse gathers
 * everything in local variables and makes the object only when the whole text was accepted, so a
 * bad line leaves no half-filled material. RegisterResourceLoader connects Parse to Resources,
 * with ImageFile reading the bytes. The default materials are made on first request and kept for
 * later ones.
 */
#include "platform/engine/render/Material.h"

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/render/ImageFile.h"
#include "platform/engine/render/Shader.h"
#include "platform/engine/render/Texture.h"

#include <sstream>

namespace Engine
{

ENGINE_REGISTER_TYPE(Material)

Material* Material::CreateCopy(const Material& source)
{
    Material* m = Object::Create<Material>(source.GetShader());
    // The block stores its textures as references, so the copy uses the same texture objects as
    // the source.
    m->m_Properties = source.m_Properties;
    m->m_RenderQueue = source.m_RenderQueue;
    m->m_Blend = source.m_Blend;
    m->SetName(source.GetName());
    return m;
}

std::string Material::GetShaderName() const
{
    Shader* s = GetShader();
    return s ? s->GetName() : std::string();
}

namespace
{
// `slot` is a static owned by the calling getter. While it is filled the same object is returned,
// so a change made to a default material shows for all who use it.
Material* Shared(Ref<Material>& slot, const char* shader, const char* name)
{
    if (!slot)
    {
        Material* m = Object::Create<Material>(Shader::Find(shader));
        m->SetName(name);
        Resources::KeepShared(m);
        slot = m;
    }
    return slot.Get();
}
} // namespace

Material* Material::GetDefaultUI()
{
    static Ref<Material> s_Material;
    return Shared(s_Material, Shader::UIDefault, "Default UI Material");
}

Material* Material::GetDefaultSprite()
{
    static Ref<Material> s_Material;
    return Shared(s_Material, Shader::SpritesDefault, "Sprites-Default");
}

Material* Material::Parse(std::string_view text, std::string& error)
{
    std::istringstream in{std::string(text)};
    std::string line;
    int number = 0;
    Shader* shader = nullptr;
    MaterialPropertyBlock props;
    // Queue and blend start at the same values as the members in Material.h, so a text that leaves
    // them out matches a material built in code.
    int queue = 3000;
    BlendMode blend = BlendMode::Alpha;
    while (std::getline(in, line))
    {
        // Counted before blank lines and comments are skipped, so the number in an error matches
        // the line in the file.
        ++number;
        // getline splits at the line feed only, so text with CRLF line ends would keep a carriage
        // return in the last word.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#')
            continue;
        std::istringstream words(line.substr(start));
        std::string key;
        words >> key;
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return nullptr;
        };
        if (key == "shader")
        {
            std::string name;
            // Takes the rest of the line, so a shader name may contain spaces; the names read
            // below end at the first space.
            std::getline(words >> std::ws, name);
            shader = Shader::Find(name);
            if (!shader)
                return fail("unknown shader '" + name + "'");
        }
        else if (key == "color" || key == "vector")
        {
            std::string name;
            float v[4] = {0, 0, 0, 1};
            words >> name >> v[0] >> v[1] >> v[2];
            if (!words)
                return fail("expected '" + key + " NAME x y z [w]'");
            // The fourth number is optional, so its failure is not checked. When the line ends
            // after z, v[3] keeps its 1: "color _Color 1 0 0" gives (1, 0, 0, 1).
            words >> v[3];
            if (key == "color")
                props.SetColor(name, Color(v[0], v[1], v[2], v[3]));
            else
                props.SetVector(name, Vector4(v[0], v[1], v[2], v[3]));
        }
        else if (key == "float")
        {
            std::string name;
            float v = 0;
            words >> name >> v;
            if (!words)
                return fail("expected 'float NAME value'");
            props.SetFloat(name, v);
        }
        else if (key == "texture")
        {
            std::string name, resource;
            words >> name >> resource;
            // Reading a missing word leaves the string empty, so this catches a line that stops
            // after the name.
            if (resource.empty())
                return fail("expected 'texture NAME resource'");
            Texture* t = Resources::Load<Texture>(resource);
            if (!t)
                return fail("texture '" + resource + "' not found");
            props.SetTexture(name, t);
        }
        else if (key == "blend")
        {
            std::string name;
            words >> name;
            if (!ParseBlendMode(name, blend))
                return fail("expected 'blend alpha|premultiplied|additive|multiply|screen'");
        }
        else if (key == "queue")
        {
            words >> queue;
            if (!words)
                return fail("expected 'queue NUMBER'");
        }
        else
            return fail("unknown key '" + key + "'");
    }
    // Reached by empty text too: the shader line is the one required line, and it may stand
    // anywhere.
    if (!shader)
    {
        error = "no shader line";
        return nullptr;
    }
    Material* m = Object::Create<Material>(shader);
    m->m_Properties = props;
    m->m_RenderQueue = queue;
    m->m_Blend = blend;
    return m;
}

void Material::RegisterResourceLoader()
{
    // Both the canvas system and the asset manager ask for these loaders: they are added once.
    static bool s_Registered = false;
    if (s_Registered)
        return;
    s_Registered = true;
    Resources::RegisterLoader(StaticType(), {".mat"}, [](const std::string& path, const std::string& name) -> Asset* {
        std::vector<uint8_t> bytes;
        std::string error;
        if (!ImageFile::ReadFile(path, bytes, error))
        {
            Log::Error("Material: " + error);
            return nullptr;
        }
        // The view points into `bytes`, which is enough because Parse copies the text into its own
        // stream.
        Material* m = Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
        if (!m)
        {
            Log::Error("Material " + path + ": " + error);
            return nullptr;
        }
        // The format has no key for a name, so it comes from the resource.
        m->SetName(name);
        return m;
    });
}

} // namespace Engine
