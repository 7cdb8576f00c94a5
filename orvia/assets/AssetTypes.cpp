/*
 * Decides which engine type a source file is stored as, and registers the loaders that turn the
 * stored bytes back into objects. TypeNameFor goes by the end of the lower-cased file name, and
 * IsScene recognises scenes apart from it. Register gives the engine its loaders, first for
 * bundles and then for the built-in resources. A bundle loader that cannot use its bytes returns
 * null and leaves the reason to the error text. Apart from the two data assets whose libraries
 * bring their own loader, a type named in TypeNameFor needs a loader in Register, so the two must
 * change together.
 */
#include "orvia/assets/AssetTypes.h"
#include "orvia/assets/AssetPath.h"

#include "orvia/assets/AssetsManifest.h"
#include "orvia/assets/SpriteBorder.h"

#include "platform/engine/AnimationClip.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/Log.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/TextAsset.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Shader.h"
#include "platform/engine/render/Sprite.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/ui/Font.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace Orvia
{

namespace
{

std::string Lower(std::string s)
{
    // std::tolower is undefined for negative values other than EOF, and char may be signed, so the
    // lambda takes an unsigned char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

Engine::Texture* MakeTexture(const std::vector<uint8_t>& bytes, std::string& error)
{
    auto* texture = Engine::Object::Create<Engine::Texture>(2, 2, Engine::TextureFormat::RGBA32);
    if (!texture->LoadImage(bytes, &error))
    {
        // Nothing else points to the new texture yet, so a failed decode has to destroy it here.
        Engine::Object::DestroyImmediate(texture);
        return nullptr;
    }
    return texture;
}

// A shader file names the shader on its first line; "grayscale" on the second makes it grey.
Engine::Shader* MakeShader(const std::string& text, std::string& error)
{
    // For "UI/Dim \r\ngrayscale\r\n" the name is cut to "UI/Dim". The second line keeps its "\r"
    // but still matches, because only its start is compared. A file of one line leaves the flag
    // empty, so the shader is not grey.
    std::istringstream in(text);
    std::string name, flag;
    std::getline(in, name);
    std::getline(in, flag);
    while (!name.empty() && (name.back() == '\r' || name.back() == ' '))
        name.pop_back();
    if (name.empty())
    {
        error = "a shader file starts with the shader's name";
        return nullptr;
    }
    return Engine::Shader::Register(name, flag.rfind("grayscale", 0) == 0);
}

std::string ReadFile(const std::string& path)
{
    // Binary mode keeps line ends and other bytes as they are. A file that cannot be opened yields
    // an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

std::string AssetTypes::TypeNameFor(const std::string& fileName)
{
    // Makes the match ignore case: "Hero.PNG" is tested as "hero.png".
    std::string f = Lower(fileName);
    // Language strings are a data asset of the text library, which registers its loader.
    if (AssetPath::EndsWith(f, ".lang.asset"))
        return "Localizable";
    // The sound bank index, a data asset of the audio library, which registers its loader.
    if (AssetPath::EndsWith(f, "soundbanksinfo.asset"))
        return "SoundBanksInfoAsset";
    // Tested before the plain picture extensions: "hero.sprite.png" also ends with ".png" and
    // would otherwise be stored as a texture.
    for (const char* e : {".sprite.png", ".sprite.jpg", ".sprite.jpeg"})
        if (AssetPath::EndsWith(f, e))
            return Engine::Sprite::StaticType().GetName();
    // A name such as "en.lang" becomes plain text here, while "en.lang.asset" was already answered
    // above.
    for (const char* e :
         {".bytes", ".txt", ".json", ".xml", ".csv", ".lua", ".html", ".htm", ".yaml", ".md", ".fnt", ".lang"})
        if (AssetPath::EndsWith(f, e))
            return Engine::TextAsset::StaticType().GetName();
    for (const char* e : {".png", ".jpg", ".jpeg"})
        if (AssetPath::EndsWith(f, e))
            return Engine::Texture::StaticType().GetName();
    if (AssetPath::EndsWith(f, ".mat"))
        return Engine::Material::StaticType().GetName();
    if (AssetPath::EndsWith(f, ".shader"))
        return Engine::Shader::StaticType().GetName();
    if (AssetPath::EndsWith(f, ".ttf") || AssetPath::EndsWith(f, ".otf"))
        return Engine::Font::StaticType().GetName();
    if (AssetPath::EndsWith(f, ".wav") || AssetPath::EndsWith(f, ".ogg") || AssetPath::EndsWith(f, ".mp3"))
        return Engine::AudioClip::StaticType().GetName();
    if (AssetPath::EndsWith(f, ".tmpl"))
        return Engine::ObjectTemplate::StaticType().GetName();
    if (AssetPath::EndsWith(f, ".clip"))
        return Engine::AnimationClip::StaticType().GetName();
    // A ".scene" file ends up here as well, so a caller needs IsScene to tell a scene from a file
    // that has no type.
    return "";
}

bool AssetTypes::IsScene(const std::string& fileName) { return AssetPath::EndsWith(Lower(fileName), ".scene"); }

// The bundle loaders are registered on every call, and Assets::EnsureSetUp calls again after a
// test reset. Only the resource loaders further down are limited to one registration.
void AssetTypes::Register()
{
    using Engine::AssetBundle;
    using Bytes = std::vector<uint8_t>;
    using Owned = std::string&&;
    // Text-like assets keep the entry's bytes as read: no copy on the way.
    AssetBundle::RegisterOwningLoader(Engine::TextAsset::StaticType(),
                                      [](Owned b, const std::string& name, std::string&) {
                                          return Engine::Object::Create<Engine::TextAsset>(name, std::move(b));
                                      });
    AssetBundle::RegisterLoader(Engine::Texture::StaticType(),
                                [](const Bytes& b, const std::string&, std::string& error) {
                                    return static_cast<Engine::Asset*>(MakeTexture(b, error));
                                });
    // The border is read from the same bytes as the picture, and before the texture is made, so a
    // failure there leaves nothing to destroy.
    AssetBundle::RegisterLoader(
        Engine::Sprite::StaticType(), [](const Bytes& b, const std::string&, std::string& error) {
            Engine::Vector4 border;
            if (!SpriteBorder::Read(b, border, error))
                return static_cast<Engine::Asset*>(nullptr);
            Engine::Texture* t = MakeTexture(b, error);
            if (!t)
                return static_cast<Engine::Asset*>(nullptr);
            // The sprite covers the whole picture: 64 by 32 pixels give the rectangle (0, 0, 64,
            // 32), with the pivot at its middle.
            Engine::Sprite* sprite = Engine::Sprite::Create(
                t, Engine::Rect(0, 0, float(t->GetWidth()), float(t->GetHeight())), {0.5f, 0.5f}, 100.0f, border);
            // The texture was made for this sprite and no other pointer to it is kept here, so the
            // sprite has to take ownership of it.
            sprite->SetOwnsTexture(true);
            return static_cast<Engine::Asset*>(sprite);
        });
    // A picture packed as a texture is also a sprite when asked for one (an atlas's folder of
    // ".png" pictures), as the built-in resources give it.
    AssetBundle::AllowLoadingAs(Engine::Texture::StaticType(), Engine::Sprite::StaticType());
    // The parameter b has a name, so it is passed on as an lvalue: the parser reads the bytes and
    // nothing is moved out of them. The text and audio loaders use std::move because their objects
    // keep the bytes.
    AssetBundle::RegisterOwningLoader(Engine::Material::StaticType(),
                                      [](Owned b, const std::string&, std::string& error) {
                                          return static_cast<Engine::Asset*>(Engine::Material::Parse(b, error));
                                      });
    AssetBundle::RegisterOwningLoader(
        Engine::Shader::StaticType(),
        [](Owned b, const std::string&, std::string& error) {
            return static_cast<Engine::Asset*>(MakeShader(b, error));
        },
        true);
    // FromMemory has no error parameter, so the reason for a null font is set here.
    AssetBundle::RegisterLoader(Engine::Font::StaticType(),
                                [](const Bytes& b, const std::string& name, std::string& error) {
                                    Engine::Font* f = Engine::Font::FromMemory(b, name);
                                    if (!f)
                                        error = "not a font";
                                    return static_cast<Engine::Asset*>(f);
                                });
    // Only a name ending in ".wav" is decompressed on load; ".ogg" and ".mp3" stream. The choice
    // matters later, because AssetBundleReference::UnloadUnusedBundle keeps the bundle of a
    // streaming clip open.
    AssetBundle::RegisterOwningLoader(
        Engine::AudioClip::StaticType(), [](Owned b, const std::string& name, std::string&) {
            std::string lower = Lower(name);
            auto type = AssetPath::EndsWith(lower, ".wav") ? Engine::AudioClipLoadType::DecompressOnLoad
                                                           : Engine::AudioClipLoadType::Streaming;
            return static_cast<Engine::Asset*>(Engine::Object::Create<Engine::AudioClip>(name, std::move(b), type));
        });
    AssetBundle::RegisterOwningLoader(
        Engine::ObjectTemplate::StaticType(), [](Owned b, const std::string& name, std::string& error) {
            return static_cast<Engine::Asset*>(Engine::ObjectTemplate::FromText(b, name, error));
        });
    AssetBundle::RegisterOwningLoader(
        Engine::AnimationClip::StaticType(), [](Owned b, const std::string& name, std::string& error) {
            return static_cast<Engine::Asset*>(Engine::AnimationClip::FromText(b, name, error));
        });
    // Makes the index record that Assets::Initialize reads. Decode fills the manifest inside the
    // object, so the object must exist first and be destroyed if decoding fails.
    AssetBundle::RegisterLoader(AssetsManifestAsset::StaticType(),
                                [](const Bytes& b, const std::string&, std::string& error) {
                                    auto* a = Engine::Object::Create<AssetsManifestAsset>();
                                    if (!AssetsManifest::Decode(b, a->manifest, error))
                                    {
                                        Engine::Object::DestroyImmediate(a);
                                        return static_cast<Engine::Asset*>(nullptr);
                                    }
                                    return static_cast<Engine::Asset*>(a);
                                });

    // Built-in resources of every type that bundles load, so that an asset can move between a
    // bundle and the game's resources and still load the same.
    static bool s_Resources = false;
    // The flag is never set back, not even by Assets::ResetForTests, so the resource loaders are
    // added once per process.
    if (s_Resources)
        return;
    s_Resources = true;
    // Pictures (as textures and sprites), materials and fonts: the engine's own loaders (the
    // canvas system adds them too).
    Engine::Texture::SetSpriteBorderReader(&SpriteBorder::Read);
    Engine::Texture::RegisterResourceLoader();
    Engine::Material::RegisterResourceLoader();
    Engine::Font::RegisterResourceLoader();
    // Resources are asked for without an extension, as ResourceName in Assets.cpp cuts it. Adding
    // ".tmpl" again gives the template a name of the same form as one from a bundle.
    Engine::Resources::RegisterLoader(Engine::ObjectTemplate::StaticType(), {".tmpl"},
                                      [](const std::string& path, const std::string& name) -> Engine::Asset* {
                                          std::string error;
                                          auto* t =
                                              Engine::ObjectTemplate::FromText(ReadFile(path), name + ".tmpl", error);
                                          // This kind of loader has no error parameter, so the
                                          // reason is logged before null is returned.
                                          if (!t)
                                              Engine::Log::Error(error);
                                          return t;
                                      });
    Engine::Resources::RegisterLoader(Engine::AudioClip::StaticType(), {".wav", ".ogg", ".mp3"},
                                      [](const std::string& path, const std::string& name) -> Engine::Asset* {
                                          // The file path decides the load type, as it carries the
                                          // extension; the rule is the same as for clips from
                                          // bundles.
                                          auto type = AssetPath::EndsWith(Lower(path), ".wav")
                                                          ? Engine::AudioClipLoadType::DecompressOnLoad
                                                          : Engine::AudioClipLoadType::Streaming;
                                          return Engine::Object::Create<Engine::AudioClip>(name, ReadFile(path), type);
                                      });
}

} // namespace Orvia
