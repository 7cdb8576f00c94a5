#include "orvia/assets/Assets.h"

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/TextAsset.h"
#include "platform/luax/LuaX.h"

#include <filesystem>
#include <memory>
#include <system_error>

namespace fs = std::filesystem;

namespace Orvia
{

namespace
{

bool IsWithin(const fs::path& path, const fs::path& folder)
{
    if (folder.empty())
        return false;
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p)
    {
        // A trailing separator of the folder shows up as an empty last component.
        if (f->empty() && std::next(f) == folder.end())
            break;
        if (p == path.end() || *p != *f)
            return false;
    }
    return true;
}

fs::path Normalise(const fs::path& path)
{
    std::error_code ec;
    fs::path absolute = path.is_absolute() ? path : fs::absolute(path, ec);
    return absolute.lexically_normal();
}

} // namespace

std::string Assets::GetAssetsFolder()
{
    const std::string& data = Engine::Application::GetPersistentDataPath();
    return data.empty() ? std::string() : data + "/assets";
}

std::string Assets::GetStaticAssetsFolder()
{
    return Engine::Application::GetGamePath().empty() ? std::string() : Engine::Application::GetStaticAssetsPath();
}

std::string Assets::ResolveInside(const std::string& path)
{
    if (path.empty())
        return {};
    std::string assets = GetAssetsFolder();
    fs::path candidate = fs::path(path);
    if (candidate.is_relative())
    {
        if (assets.empty())
            return {};
        candidate = fs::path(assets) / candidate;
    }
    candidate = Normalise(candidate);
    for (const std::string& folder : {assets, GetStaticAssetsFolder()})
    {
        if (!folder.empty() && IsWithin(candidate, Normalise(folder)))
            return candidate.string();
    }
    return {};
}

std::vector<uint8_t> Assets::LoadBytes(const std::string& path)
{
    std::string resolved = ResolveInside(path);
    if (resolved.empty())
    {
        Engine::Log::Error("Assets.LoadBytes: refused " + path + ": outside the assets folders");
        return {};
    }
    std::error_code ec;
    if (!fs::is_regular_file(resolved, ec))
        return {};
    int32_t length = 0;
    uint8_t* buffer = luaX_getFileData(resolved.c_str(), 0, &length);
    if (!buffer)
        throw AssetReadError("Assets.LoadBytes: cannot read " + resolved +
                             " (unreadable, or stored enciphered under another key or damaged)");
    std::unique_ptr<uint8_t, void (*)(void*)> owned(buffer, &luaX_freeMemory);
    return std::vector<uint8_t>(buffer, buffer + length);
}

Engine::TextAsset* Assets::LoadAsset(const std::string& path)
{
    fs::path name(path);
    std::string resource = name.has_extension() ? name.replace_extension().generic_string() : path;
    return Engine::Resources::Load<Engine::TextAsset>(resource);
}

std::vector<uint8_t> Assets::LoadTextAssetBytes(const std::string& path)
{
    Engine::TextAsset* asset = LoadAsset(path);
    if (!asset)
        return {};
    const std::string& bytes = asset->GetBytes();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

} // namespace Orvia
