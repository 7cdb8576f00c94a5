#pragma once
// The bank index: which events each sound bank holds and which media files it uses. Stored in
// the game's assets at "SoundAssets/SoundBanksInfo.asset" (a bundle entry of this type, or a
// built-in resource file), as UTF-8 text, one statement per line, two words each; blank lines
// and lines starting with '#' are skipped:
//
//     soundbanks 1
//     bank Music              # a bank: its file is Music.bnk
//     event Play_Title_Music  # events and media files belong to the last bank
//     media 123.wem
//
// The header "soundbanks 1" comes first. Names are at most 255 bytes without spaces or control
// characters; at most 4 MiB, 10000 banks and 100000 names in all. Bank and media names are file
// names below the game's "Audio/" folder; the sound player refuses any that could lead out of it.

#include "platform/engine/Asset.h"

#include <string>
#include <string_view>
#include <vector>

namespace Orvia
{

class SoundBanksInfoAsset : public Engine::Asset
{
    ENGINE_TYPE(SoundBanksInfoAsset, Engine::Asset, "SoundBanksInfoAsset")

public:
    static constexpr size_t kMaxFileSize = 4u << 20;
    static constexpr size_t kMaxBanks = 10000;
    static constexpr size_t kMaxNames = 100000;
    static constexpr size_t kMaxNameLength = 255;

    struct BankData
    {
        std::string _bankName; // without ".bnk"
        std::vector<std::string> _eventNames;
        std::vector<std::string> _wemNames;
    };

    const std::vector<BankData>& bankList() const { return _bankList; }
    void Clear() { _bankList.clear(); }
    // Appends a record with copies of both name lists.
    void AddBankInfo(const std::string& bankName, const std::vector<std::string>& eventNames,
                     const std::vector<std::string>& wemNames);

    // False with "LINE: message" in `error` when the text is not an index; the list is then
    // left empty.
    bool Parse(std::string_view text, std::string& error);
    // The stored text form of the list (what Parse reads back).
    std::string ToText() const;

    // The bundle and built-in resource (".asset") loaders; safe to call again.
    static void RegisterLoaders();

private:
    std::vector<BankData> _bankList;
};

} // namespace Orvia
