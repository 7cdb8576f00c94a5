#pragma once
// orvia-pack's check of a game's sounds: each bank index it packs (a SoundBanksInfo.asset) names
// banks, events and media files; the banks and media are shipped beside the bundles in Audio/
// (the output's, the source's own, or the StaticAssets folder beside the source). Every bank file found there
// must read as a bank, and every media file its events or the index name must decode; either failing stops
// the pack with an error naming the file. A bank or media file that is not there is only a warning: it may be
// downloaded later. An event of the index that its bank does not hold is a warning too.

#include <filesystem>
#include <string>
#include <vector>

namespace Orvia
{

class SoundCheck
{
public:
    // `index` is the text of a bank index found at `indexPath` in the source.
    static bool Check(const std::string& index, const std::string& indexPath, const std::filesystem::path& source,
                      const std::filesystem::path& output, std::vector<std::string>& warnings, std::string& error);
};

} // namespace Orvia
