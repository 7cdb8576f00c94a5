/*
 * Reads and writes a line-based text index of sound banks, each with its event and media names.
 * Parse fills the bank list from text and ToText produces the same format. RegisterLoaders hooks
 * the parser into asset bundles and resource files; both routes go through FromText, which yields
 * either a fully parsed asset or null with an error that starts with a line number.
 */
#include "orvia/audio/SoundBanksInfoAsset.h"

#include "platform/engine/AssetBundle.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace Orvia
{

ENGINE_REGISTER_TYPE(SoundBanksInfoAsset)

namespace
{

bool ValidName(std::string_view name)
{
    if (name.empty() || name.size() > SoundBanksInfoAsset::kMaxNameLength)
        return false;
    // The bytes are read as unsigned so that UTF-8 bytes from 0x80 up pass; as signed chars they
    // could be negative and count as control characters.
    for (unsigned char c : name)
        if (c <= 0x20 || c == 0x7f)
            return false;
    return true;
}

// The asset belongs to the caller on success. On failure the half-made object is destroyed here,
// and only the error text goes back.
SoundBanksInfoAsset* FromText(std::string_view text, std::string& error)
{
    auto* asset = Engine::Object::Create<SoundBanksInfoAsset>();
    if (!asset->Parse(text, error))
    {
        Engine::Object::DestroyImmediate(asset);
        return nullptr;
    }
    return asset;
}

} // namespace

// Names are stored unchecked. For ToText's output to be read back they have to meet the rules of
// ValidName and the limits in Parse.
void SoundBanksInfoAsset::AddBankInfo(const std::string& bankName, const std::vector<std::string>& eventNames,
                                      const std::vector<std::string>& wemNames)
{
    _bankList.push_back({bankName, eventNames, wemNames});
}

bool SoundBanksInfoAsset::Parse(std::string_view text, std::string& error)
{
    _bankList.clear();
    auto fail = [&](size_t line, const std::string& message) {
        error = std::to_string(line) + ": " + message;
        _bankList.clear();
        return false;
    };
    if (text.size() > kMaxFileSize)
        return fail(0, "a bank index holds at most 4 MiB");
    // A UTF-8 byte order mark would otherwise stick to the first word and make the header check
    // fail.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    bool header = false;
    size_t line = 0, names = 0;
    while (!text.empty())
    {
        ++line;
        size_t end = text.find('\n');
        std::string_view l = text.substr(0, end);
        // The last line may lack a newline: find then gives npos, substr takes the rest, and the
        // whole text is removed so that the loop ends.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!l.empty() && l.back() == '\r')
            l.remove_suffix(1);
        std::string_view words[3];
        size_t count = 0, i = 0;
        // Splitting stops at three words, which is enough to tell a comment from a surplus word.
        // "bank ui #menu" passes, while "bank ui menu" is refused below.
        while (i < l.size() && count < 3)
        {
            while (i < l.size() && (l[i] == ' ' || l[i] == '\t'))
                ++i;
            size_t start = i;
            while (i < l.size() && l[i] != ' ' && l[i] != '\t')
                ++i;
            if (i > start)
                words[count++] = l.substr(start, i - start);
        }
        // The count is tested first because words[0] is empty on a blank line and has no first
        // character to read.
        if (count == 0 || words[0][0] == '#')
            continue;
        if (count == 3 && words[2][0] != '#')
            return fail(line, "a statement is a keyword and one name");
        if (count == 1)
            return fail(line, "'" + std::string(words[0].substr(0, 64)) + "' needs a name");
        // Only blank lines and comments may come before the header. A second "soundbanks 1"
        // further down is refused as an unknown statement.
        if (!header)
        {
            if (words[0] != "soundbanks" || words[1] != "1")
                return fail(line, "a bank index starts with \"soundbanks 1\"");
            header = true;
            continue;
        }
        if (!ValidName(words[1]))
            return fail(line, "bad name");
        // Banks, events and media share this one count, so the limit bounds the whole index and
        // not a single bank.
        if (++names > kMaxNames)
            return fail(line, "a bank index holds at most 100000 names");
        if (words[0] == "bank")
        {
            if (_bankList.size() >= kMaxBanks)
                return fail(line, "a bank index holds at most 10000 banks");
            _bankList.push_back({std::string(words[1]), {}, {}});
        }
        else if (words[0] == "event" || words[0] == "media")
        {
            if (_bankList.empty())
                return fail(line, "'" + std::string(words[0]) + "' before the first bank");
            // Names go to the latest bank: "bank a", "event x", "bank b", "event y" gives x to a
            // and y to b. Repeated names are kept, in file order.
            auto& list = words[0] == "event" ? _bankList.back()._eventNames : _bankList.back()._wemNames;
            list.emplace_back(words[1]);
        }
        else
            return fail(line, "unknown statement '" + std::string(words[0].substr(0, 64)) + "'");
    }
    // Reached without a header when the text is empty or holds only blank lines and comments.
    if (!header)
        return fail(line, "a bank index starts with \"soundbanks 1\"");
    return true;
}

// Events are written before media within each bank, so a text that mixed them comes back
// regrouped, and its comments are gone.
std::string SoundBanksInfoAsset::ToText() const
{
    std::string text = "soundbanks 1\n";
    for (const BankData& b : _bankList)
    {
        text += "bank " + b._bankName + "\n";
        for (const std::string& e : b._eventNames)
            text += "event " + e + "\n";
        for (const std::string& m : b._wemNames)
            text += "media " + m + "\n";
    }
    return text;
}

void SoundBanksInfoAsset::RegisterLoaders()
{
    static bool s_Registered = false;
    if (s_Registered)
        return;
    // Set before registering, so later calls do not add the loaders again.
    s_Registered = true;
    Engine::AssetBundle::RegisterLoader(
        StaticType(), [](const std::vector<uint8_t>& bytes, const std::string&, std::string& error) {
            return static_cast<Engine::Asset*>(
                FromText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error));
        });
    Engine::Resources::RegisterLoader(
        StaticType(), {".asset"}, [](const std::string& path, const std::string&) -> Engine::Asset* {
            std::error_code ec;
            // The size is checked before the file is opened, so an oversized file is not read into
            // memory just to be refused. A file whose size cannot be read sets ec and ends here
            // too.
            auto size = std::filesystem::file_size(path, ec);
            if (ec || size > kMaxFileSize)
            {
                Engine::Log::Error(path + (ec ? ": cannot read the file" : ": a bank index holds at most 4 MiB"));
                return nullptr;
            }
            std::ifstream in(path, std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            std::string error;
            SoundBanksInfoAsset* asset = FromText(text.str(), error);
            if (!asset)
                Engine::Log::Error(path + ":" + error);
            return asset;
        });
}

} // namespace Orvia
