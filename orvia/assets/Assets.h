#pragma once
// The asset manager, as far as the script host needs it today: raw bytes of a stored file and
// text assets from the built-in resources. Bundles, the asset index and asynchronous loads
// come with the asset manager proper; until then LoadAsset serves built-in text assets only.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace Engine
{
class TextAsset;
}

namespace Orvia
{

class Assets
{
public:
    // The content of a stored file, read (and deciphered) through the script runtime. `path` is
    // absolute, or relative to the downloaded-assets folder; it must lie inside that folder or
    // the shipped static-assets folder, compared on whole path components after resolving "."
    // and "..": anything else is refused (logged, empty). Empty for a missing or empty file.
    // A file that exists but cannot be read or deciphered throws AssetReadError naming it.
    static std::vector<uint8_t> LoadBytes(const std::string& path);

    // A text asset by its asset path, served from the built-in resources: the resource name is
    // the path without its last extension ("Game/Launch/Preload.lua.bytes" is the resource
    // "Game/Launch/Preload.lua"). Null when there is none.
    static Engine::TextAsset* LoadAsset(const std::string& path);
    // The bytes of that text asset; empty when there is none.
    static std::vector<uint8_t> LoadTextAssetBytes(const std::string& path);

    // The folders LoadBytes may read.
    static std::string GetAssetsFolder();
    static std::string GetStaticAssetsFolder();
    // The absolute, normalised form of `path` if it lies inside one of those folders; "" if not.
    static std::string ResolveInside(const std::string& path);
};

class AssetReadError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace Orvia
