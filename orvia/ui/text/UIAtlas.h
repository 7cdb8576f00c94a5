#pragma once
// A named set of sprites that images and localized images draw from: sprites authored with
// their names (stored fields "m_Sprites &PATH..." and "m_SpriteNames NAME..."), a folder to load
// sprites from by name ("m_DirectoryName", "m_ExtensionName"), and sprite paths loaded on demand
// by their file name ("m_SpritePaths PATH..."). A language pack can replace an atlas by another;
// GetSprite follows the replacements to the last atlas of the chain. Script name "Orvia.UIAtlas".

#include "platform/engine/Component.h"
#include "platform/engine/render/Sprite.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Orvia
{

class UIAtlas : public Engine::Component
{
    ENGINE_TYPE(UIAtlas, Engine::Component, "Orvia.UIAtlas")

public:
    UIAtlas() { SetReceivesFrameCalls(false); }

    // Not stored: set by a language pack (LocalizationController) or by scripts.
    Engine::Ref<UIAtlas> replacement;

    // The sprite of that name in the last atlas of the replacement chain: an authored sprite,
    // else one loaded through the asset manager from the folder or the registered path; null when
    // there is none. A chain that comes back to an atlas already passed is an error (logged) and
    // gives null.
    Engine::Sprite* GetSprite(std::string_view name);
    // Authored sprites plus sprite paths.
    int GetSpriteCount() const { return int(m_Sprites.size() + m_SpritePaths.size()); }

    // The authored data; setting it rebuilds the maps before the next look-up.
    void SetSprites(std::vector<Engine::Ref<Engine::Sprite>> sprites, std::vector<std::string> names);
    void SetDirectory(std::string directory, std::string extension);
    void SetDirectoryName(std::string directory) { m_DirectoryName = std::move(directory); }
    void SetExtensionName(std::string extension) { m_ExtensionName = std::move(extension); }
    void SetSpritePaths(std::vector<std::string> paths);
    const std::string& GetDirectory() const { return m_DirectoryName; }
    const std::string& GetExtension() const { return m_ExtensionName; }
    const std::vector<Engine::Ref<Engine::Sprite>>& GetSprites() const { return m_Sprites; }
    const std::vector<std::string>& GetSpriteNames() const { return m_SpriteNames; }

    // Builds the name and path maps from the authored data (done before the first look-up after
    // a change). False, logged, when the names and sprites differ in number; the atlas then has
    // no named sprites until its data is set again.
    bool RebuildMaps();

private:
    Engine::Sprite* FindOwn(std::string_view name);

    std::vector<Engine::Ref<Engine::Sprite>> m_Sprites;
    std::vector<std::string> m_SpriteNames;
    std::string m_DirectoryName;
    std::string m_ExtensionName;
    std::vector<std::string> m_SpritePaths;

    std::unordered_map<std::string, Engine::Ref<Engine::Sprite>> m_SpriteDict;
    std::unordered_map<std::string, std::string> m_SpritePathDict;
    bool m_MapsDirty = true;
};

} // namespace Orvia
