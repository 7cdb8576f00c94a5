#pragma once
// The asset index records: every bundle with its assets, scenes and dependencies, and the
// directory prefixes of asset names. Stored in "OrviaAssetIndex.awb" as one entry of the type
// "Orvia.AssetsManifest" (docs/formats.md, "Asset index").

#include "platform/engine/Asset.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Orvia
{

struct AssetsManifest
{
    struct Asset
    {
        std::string path;  // relative to the asset root, with extension
        int32_t index = 0; // 0, or k >= 1: the name in the bundle is directories[k - 1] + path
        bool operator==(const Asset&) const = default;
    };
    struct Bundle
    {
        std::string name; // logical file name of the bundle file
        std::vector<Asset> assets;
        std::vector<std::string> scenes; // scene names
        std::vector<int32_t> depends;    // bundle indices loaded before this one
        int32_t dependents = 0;          // bundles that depend on this one
        bool operator==(const Bundle&) const = default;
    };

    std::vector<Bundle> bundles;
    std::vector<std::string> directories;
    bool operator==(const AssetsManifest&) const = default;

    static constexpr const char* kTypeName = "Orvia.AssetsManifest";

    std::vector<uint8_t> Encode() const;
    // False with `error` for anything malformed: truncated data, an index or dependency out of
    // range, a bundle depending on itself, an invalid asset path.
    static bool Decode(std::span<const uint8_t> data, AssetsManifest& out, std::string& error);
};

// Builds index records for the packer.
class AssetsManifestProxy
{
public:
    std::vector<std::string> directories;
    std::vector<AssetsManifest::Bundle> bundles;

    // Appends `other`: new directories at the end, its bundles with `depends` shifted by the
    // bundles already here and directory numbers translated to this list.
    void CopyFrom(const AssetsManifest& other);
    AssetsManifest ToManifest() const;
};

// The index as an asset inside a bundle.
class AssetsManifestAsset : public Engine::Asset
{
    ENGINE_TYPE(AssetsManifestAsset, Engine::Asset, "Orvia.AssetsManifest")

public:
    AssetsManifest manifest;
};

} // namespace Orvia
