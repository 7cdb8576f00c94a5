/*
 * Holds the strings of each language, picks the table of the current one and tells listeners when
 * it changes. Files are read into a temporary table that is installed only if none of them is
 * damaged; look-ups then try the language's table, next the additional one, and finally fall back
 * to the key itself. All of it works on one shared state without locking, so calls from several
 * threads need outside ordering.
 */
#include "orvia/ui/text/Locale.h"

#include "orvia/ui/text/Localizable.h"

#include "orvia/assets/Assets.h"
#include "orvia/reset/FrameworkReset.h"
#include "orvia/ui/text/Localize.h"

#include "platform/engine/Log.h"
#include "platform/engine/TextAsset.h"

#include <algorithm>
#include <unordered_set>

namespace Orvia
{

namespace
{

struct LocaleState
{
    // Empty until the first SetLanguage, so even a language named "" counts as a change then.
    std::optional<std::string> m_Language;
    std::unordered_map<std::string, std::shared_ptr<const Locale::Table>> m_LangDict;
    // Shares its table with m_LangDict once a language is installed. It is never null: it starts
    // as an empty table and Set replaces a null one, so look-ups dereference it unchecked.
    std::shared_ptr<const Locale::Table> m_LangKeyDict = std::make_shared<const Locale::Table>();
    Locale::Table m_AdditionalDict;
    Engine::Event<> onInternalLocalized;
    Engine::Event<> onLocalized;
    // Keys whose text failed to format, so that a text drawn every frame is reported once.
    std::unordered_set<std::string, StringHash, std::equal_to<>> m_Reported;
};

LocaleState& S()
{
    static LocaleState s;
    return s;
}

bool IsLanguageAsset(std::string_view path)
{
    constexpr std::string_view suffix = ".lang.asset";
    if (path.size() < suffix.size())
        return false;
    // Only the path's character is lowered, as the suffix is lower case already: "Menu.LANG.ASSET"
    // matches. The cast is needed because tolower is undefined for negative char values.
    return std::equal(suffix.begin(), suffix.end(), path.end() - suffix.size(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

} // namespace

Engine::Event<>& Locale::onInternalLocalized() { return S().onInternalLocalized; }
Engine::Event<>& Locale::onLocalized() { return S().onLocalized; }

const std::optional<std::string>& Locale::GetLanguage() { return S().m_Language; }

void Locale::Raise()
{
    // Cleared before the events, so that listeners fetching texts again get failures in the new
    // strings reported. Internal listeners run ahead of the public ones.
    S().m_Reported.clear();
    S().onInternalLocalized.Invoke();
    S().onLocalized.Invoke();
}

void Locale::SetLanguage(const std::string& language)
{
    LocaleState& s = S();
    if (s.m_Language == language)
        return;
    s.m_Language = language;
    // Without strings of its own the language keeps showing the last loaded ones until Load or
    // Set installs its strings.
    if (auto it = s.m_LangDict.find(language); it != s.m_LangDict.end())
        s.m_LangKeyDict = it->second;
    // Additional strings last only until the language changes; whoever needs them must load them
    // again afterwards. They are already gone when the listeners run.
    s.m_AdditionalDict.clear();
    Raise();
}

void Locale::Set(const std::string& language, std::shared_ptr<const Table> data)
{
    LocaleState& s = S();
    if (!data)
        data = std::make_shared<const Table>();
    s.m_LangDict[language] = data;
    // A table for another language, or one set before any language is chosen, is just stored;
    // SetLanguage picks it up later without loading.
    if (s.m_Language == language)
    {
        s.m_LangKeyDict = std::move(data);
        Raise();
    }
}

void Locale::Set(const std::string& language, Table data)
{
    Set(language, std::make_shared<const Table>(std::move(data)));
}

void Locale::Load(const std::string& language, const std::vector<std::string>& files)
{
    Table data;
    if (!LoadFiles(data, files))
    {
        Engine::Log::Error("Locale.Load: the strings of \"" + language + "\" are kept as they were");
        return;
    }
    Set(language, std::move(data));
}

void Locale::LoadAddtional(const std::vector<std::string>& files)
{
    Table data;
    if (!LoadFiles(data, files))
    {
        Engine::Log::Error("Locale.LoadAddtional: the additional strings are kept as they were");
        return;
    }
    // Replaces the earlier additional strings as a whole and raises no event, so listeners are not
    // told to fetch their texts again.
    S().m_AdditionalDict = std::move(data);
}

void Locale::RemoveAdditional() { S().m_AdditionalDict.clear(); }

// Later files win over earlier ones for the same key. On failure `data` may already hold the
// strings of earlier files, so callers must discard it.
bool Locale::LoadFiles(Table& data, const std::vector<std::string>& files)
{
    for (const std::string& path : files)
    {
        if (IsLanguageAsset(path))
        {
            auto* asset = Assets::LoadAsset<Localizable>(path);
            // An asset that does not load is skipped rather than failing the whole list; if none
            // loads, the result is an empty table and still a success.
            if (!asset)
                continue;
            if (asset->IsDamaged())
            {
                Engine::Log::Error("Locale: the language file " + path + " is damaged: " + asset->GetError());
                return false;
            }
            for (const auto& record : asset->strings)
                data.insert_or_assign(record.key, record.value);
            continue;
        }
        auto* text = Assets::LoadAsset<Engine::TextAsset>(path);
        if (!text)
            continue;
        std::string_view content = text->GetText();
        if (size_t bad = 0; !LanguageText::IsText(content, &bad))
        {
            Engine::Log::Error("Locale: the language file " + path + " is damaged: not UTF-8 text (byte " +
                               std::to_string(bad) + ")");
            return false;
        }
        LanguageText::Parse(content, data);
    }
    return true;
}

// Additional strings only fill gaps and cannot override the language's own. The pointer leads into
// a table, so use it before anything replaces or clears the tables.
const std::string* Locale::Find(std::string_view key)
{
    LocaleState& s = S();
    if (auto it = s.m_LangKeyDict->find(key); it != s.m_LangKeyDict->end())
        return &it->second;
    if (auto it = s.m_AdditionalDict.find(key); it != s.m_AdditionalDict.end())
        return &it->second;
    return nullptr;
}

std::string Locale::GetText(std::string_view key)
{
    const std::string* found = Find(key);
    return found ? *found : std::string(key);
}

std::string Locale::GetText(std::string_view key, std::span<const FormatArgument> args)
{
    const std::string* found = Find(key);
    if (!found)
        return std::string(key);
    // Without arguments the text is not run through the formatter, so "{{" stays two braces here
    // but becomes one when arguments are given.
    if (args.empty())
        return *found;
    std::string out;
    std::string error;
    if (CompositeFormat::Format(*found, args, out, error))
        return out;
    LocaleState& s = S();
    // One report per key until the next Raise, whatever the arguments were. The set can be
    // searched with the string_view, so a repeated failure makes no string for this test.
    if (s.m_Reported.find(key) == s.m_Reported.end())
    {
        s.m_Reported.emplace(key);
        Engine::Log::Error("Locale.GetText: the text of \"" + std::string(key) + "\" cannot be formatted with " +
                           std::to_string(args.size()) + " argument(s): " + error + "; it is shown as it is");
    }
    return *found;
}

std::shared_ptr<const Locale::Table> Locale::GetLanguageTable(const std::string& language)
{
    auto it = S().m_LangDict.find(language);
    return it == S().m_LangDict.end() ? nullptr : it->second;
}

// This may still be the previous language's table when the current one has no strings yet.
const Locale::Table& Locale::GetLookupTable() { return *S().m_LangKeyDict; }
const Locale::Table& Locale::GetAdditional() { return S().m_AdditionalDict; }

// Assigning a fresh state also drops the listeners of both events, so they must subscribe again.
void Locale::ResetForTests() { S() = LocaleState(); }

namespace
{

void ResetText()
{
    Locale::ResetForTests();
    Localize::ResetForTests();
}

} // namespace

ORVIA_RESET_STEP(Text, &ResetText)

} // namespace Orvia
