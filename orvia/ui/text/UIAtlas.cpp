/*
 * Loads an atlas from its stored fields and finds sprites by name. The field readers pass their
 * words to the setters, which mark the look-up maps as out of date where those depend on the data.
 * GetSprite goes to the end of the replacement chain and asks that atlas alone, through FindOwn,
 * which rebuilds the maps when needed and tries authored sprites before loading by path. Sprites
 * and names are paired by index, so both lists must have the same length by the time of a look-up.
 */
#include "orvia/ui/text/UIAtlas.h"

#include "orvia/ui/text/LocalizeFields.h"

#include "orvia/assets/Assets.h"

#include "platform/engine/Log.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/StoredFields.h"

#include <algorithm>

namespace Orvia
{

ENGINE_REGISTER_TYPE(UIAtlas)

namespace
{

// The words of a list field, or one empty string for `FIELD ""`.
using Words = std::vector<std::string>;

// The value is of no use in itself: initialising it runs the registrations before any template is
// read through them.
[[maybe_unused]] const bool s_Fields = [] {
    using Engine::StoredFields;
    const Engine::Type& t = UIAtlas::StaticType();
    StoredFields::Register(t, "m_Sprites", [](Engine::Component& c, const Words& value, std::string& error) {
        // Collected aside, so a malformed word leaves the atlas with the sprites it had.
        std::vector<Engine::Ref<Engine::Sprite>> sprites;
        for (const std::string& word : value)
        {
            if (word.size() < 2 || word[0] != '&')
            {
                error = "expected sprite references &PATH";
                return false;
            }
            // A sprite that does not load keeps its place, so that names and sprites still pair.
            Engine::Asset* a = Engine::ObjectTemplate::ResolveAsset(word.substr(1), Engine::Sprite::StaticType());
            sprites.emplace_back(a && a->GetType().IsA(Engine::Sprite::StaticType()) ? static_cast<Engine::Sprite*>(a)
                                                                                     : nullptr);
        }
        auto& atlas = static_cast<UIAtlas&>(c);
        // The two fields may come in either order: each keeps the other's list as it is. Their
        // lengths may differ in between, which does no harm until a look-up.
        atlas.SetSprites(std::move(sprites), atlas.GetSpriteNames());
        return true;
    });
    StoredFields::Register(t, "m_SpriteNames", [](Engine::Component& c, const Words& value, std::string&) {
        auto& atlas = static_cast<UIAtlas&>(c);
        atlas.SetSprites(atlas.GetSprites(), value);
        return true;
    });
    LocalizeFields::RegisterText<UIAtlas>("m_DirectoryName", &UIAtlas::SetDirectoryName);
    LocalizeFields::RegisterText<UIAtlas>("m_ExtensionName", &UIAtlas::SetExtensionName);
    StoredFields::Register(t, "m_SpritePaths", [](Engine::Component& c, const Words& value, std::string&) {
        static_cast<UIAtlas&>(c).SetSpritePaths(value);
        return true;
    });
    return true;
}();

// "UI/v1.2/star.on.png" gives "star.on": the folder goes first, so a dot in its name does not
// count, and only the last extension is cut.
std::string FileNameWithoutExtension(const std::string& path)
{
    size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

} // namespace

void UIAtlas::SetSprites(std::vector<Engine::Ref<Engine::Sprite>> sprites, std::vector<std::string> names)
{
    m_Sprites = std::move(sprites);
    m_SpriteNames = std::move(names);
    m_MapsDirty = true;
}

// The maps stay valid, as FindOwn reads the folder and extension directly.
void UIAtlas::SetDirectory(std::string directory, std::string extension)
{
    m_DirectoryName = std::move(directory);
    m_ExtensionName = std::move(extension);
}

void UIAtlas::SetSpritePaths(std::vector<std::string> paths)
{
    m_SpritePaths = std::move(paths);
    m_MapsDirty = true;
}

bool UIAtlas::RebuildMaps()
{
    // Cleared before the check, so a mismatch is logged once and not at each look-up.
    m_MapsDirty = false;
    m_SpriteDict.clear();
    m_SpritePathDict.clear();
    if (m_Sprites.size() != m_SpriteNames.size())
    {
        Engine::Log::Error("UIAtlas " + GetName() + ": there are " + std::to_string(m_SpriteNames.size()) +
                           " keys and " + std::to_string(m_Sprites.size()) +
                           " values after deserialization. Make sure that both key and value types are serializable.");
        // Both maps are empty now, registered paths included; only loading from the folder still
        // works.
        return false;
    }
    // From the last to the first, so that for a repeated name the first sprite wins.
    for (size_t i = m_Sprites.size(); i-- > 0;)
        m_SpriteDict[m_SpriteNames[i]] = m_Sprites[i];
    // Here the last one wins: after "a/x.png" and "b/x.png", "x" stands for "b/x.png".
    for (const std::string& path : m_SpritePaths)
        m_SpritePathDict[FileNameWithoutExtension(path)] = path;
    return true;
}

Engine::Sprite* UIAtlas::FindOwn(std::string_view name)
{
    if (m_MapsDirty)
        RebuildMaps();
    std::string key(name);
    // A name whose sprite is null goes on to the folder or path below.
    if (auto it = m_SpriteDict.find(key); it != m_SpriteDict.end() && it->second)
        return it->second.Get();
    std::string path;
    // With a folder set, the registered paths are not consulted. The extension has to bring its
    // own dot: "UI/Flags", "fr" and ".png" give "UI/Flags/fr.png".
    if (!m_DirectoryName.empty())
        path = m_DirectoryName + "/" + key + m_ExtensionName;
    else if (auto p = m_SpritePathDict.find(key); p != m_SpritePathDict.end())
        path = p->second;
    if (path.empty())
        return nullptr;
    return Assets::LoadAsset<Engine::Sprite>(path);
}

Engine::Sprite* UIAtlas::GetSprite(std::string_view name)
{
    // Scripts set replacements, so a chain may loop; stop when an atlas comes round again.
    std::vector<UIAtlas*> passed{this};
    UIAtlas* atlas = this;
    // Each round adds an atlas not seen before, so the walk ends.
    while (UIAtlas* next = atlas->replacement.Get())
    {
        if (std::find(passed.begin(), passed.end(), next) != passed.end())
        {
            Engine::Log::Error("UIAtlas " + GetName() + ": its replacements form a loop; no sprite for \"" +
                               std::string(name) + "\"");
            return nullptr;
        }
        passed.push_back(next);
        atlas = next;
    }
    // A name missing here is not sought in the atlases passed on the way.
    return atlas->FindOwn(name);
}

} // namespace Orvia
