/*
 * Checks the sound files that one bank index refers to. The index is parsed, each bank it names is
 * looked up and read, and media files named by the bank's events or by the index are decoded as a
 * trial, with nothing kept. Files that are absent add warnings and the check goes on; the first
 * file that cannot be read or decoded ends it with an error.
 */
#include "apps/pack/SoundCheck.h"

#include "orvia/assets/AssetPath.h"
#include "orvia/audio/SoundBanksInfoAsset.h"
#include "platform/audio/SoundBank.h"
#include "platform/audio/mix/Sound.h"
#include "platform/engine/FileRead.h"

#include <set>

namespace fs = std::filesystem;

namespace Orvia
{

namespace
{

// The shipped file Audio/NAME: in the output first (what the game reads), then the source,
// then the game folder's StaticAssets beside the source (GAME/Assets packed, GAME/StaticAssets
// shipped as they are).
fs::path Find(const fs::path& source, const fs::path& output, const std::string& name)
{
    std::error_code ec;
    // "GAME/Assets/" has no file name, so its parent would be Assets itself and not GAME; the step
    // below drops the trailing slash first.
    fs::path game = fs::absolute(source, ec).lexically_normal();
    if (!game.has_filename())
        game = game.parent_path();
    for (const fs::path& root : {output, source, game.parent_path() / "StaticAssets"})
        if (fs::is_regular_file(root / "Audio" / name, ec))
            return root / "Audio" / name;
    // An empty path means not found, and callers turn it into a warning.
    return {};
}

} // namespace

bool SoundCheck::Check(const std::string& index, const std::string& indexPath, const fs::path& source,
                       const fs::path& output, std::vector<std::string>& warnings, std::string& error)
{
    SoundBanksInfoAsset info;
    if (!info.Parse(index, error))
    {
        error = indexPath + ":" + error;
        return false;
    }
    std::set<std::string> checkedMedia;
    auto checkMedia = [&](const std::string& media, const std::string& from) {
        // The name is recorded before the lookup, so a file shared by several events is decoded
        // once, and a missing one is warned about once, for the first place that named it.
        if (!AssetPath::IsPlainRelative(media) || !checkedMedia.insert(media).second)
            return true;
        fs::path path = Find(source, output, media);
        if (path.empty())
        {
            warnings.push_back(from + ": media file " + media + " is not in Audio/");
            return true;
        }
        std::string why;
        if (!Audio::Sound::Load(Audio::MediaSource::File(path.string()), why))
        {
            error = from + ": " + why;
            return false;
        }
        return true;
    };
    for (const SoundBanksInfoAsset::BankData& bank : info.bankList())
    {
        std::string file = bank._bankName + ".bnk";
        if (!AssetPath::IsPlainRelative(file))
            continue; // the sound player refuses it, with its events
        fs::path path = Find(source, output, file);
        if (path.empty())
        {
            warnings.push_back(indexPath + ": bank " + bank._bankName + " has no " + file + " in Audio/");
            continue;
        }
        std::string text;
        // ReadWholeFile fills in the error itself, also for a file over the size limit.
        if (Engine::ReadWholeFile(path.string(), text, Tarvo::SoundBank::kMaxFileSize, error) !=
            Engine::FileReadStatus::Ok)
            return false;
        Tarvo::SoundBank contents;
        std::string why;
        if (!Tarvo::SoundBank::Parse(text, contents, why))
        {
            error = path.string() + ":" + why;
            return false;
        }
        for (const std::string& event : bank._eventNames)
            if (!contents.Find(event))
                warnings.push_back(indexPath + ": event " + event + " is not in " + path.string());
        // Goes through the bank's own events, including any that the index does not list.
        for (const Tarvo::SoundBank::Event& e : contents.GetEvents())
            for (const std::string& media : e.media)
                if (!checkMedia(media, path.string() + ": event " + e.name))
                    return false;
        // Media already seen through an event are skipped by the shared set.
        for (const std::string& media : bank._wemNames)
            if (!checkMedia(media, indexPath))
                return false;
    }
    return true;
}

} // namespace Orvia
