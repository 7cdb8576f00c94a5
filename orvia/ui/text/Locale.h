#pragma once
// The string table of the game's texts: strings per language loaded from language files
// (".lang.asset" data assets or key=value text), the current language, and look-ups by key with
// optional formatting arguments (CompositeFormat). A missing key gives the key itself, so an
// untranslated text shows on screen as its key. Script name "Orvia.Locale". Main thread only.
//
// Switching the language raises onInternalLocalized (the framework's own listeners: localize
// components, open views) and then onLocalized (scripts).

#include "orvia/ui/text/CompositeFormat.h"
#include "orvia/ui/text/LanguageText.h"

#include "platform/engine/Delegate.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Orvia
{

class Locale
{
public:
    using Table = StringTable;
    using OnLocalized = Engine::Delegate<void()>;

    static Engine::Event<>& onInternalLocalized();
    static Engine::Event<>& onLocalized();

    // The current language code; none until first set.
    static const std::optional<std::string>& GetLanguage();
    // Switches the language: nothing when it is the current one. The language's strings become
    // the look-up table when loaded (else the previous table stays), the additional strings are
    // emptied and both events are raised.
    static void SetLanguage(const std::string& language);

    // Reads the files into a new table and installs it for the language. A damaged file (logged,
    // naming it) leaves everything as it was; missing files are skipped.
    static void Load(const std::string& language, const std::vector<std::string>& files);
    // Installs a table for the language (null: an empty one); when it is the current language
    // the table is used at once and both events are raised.
    static void Set(const std::string& language, std::shared_ptr<const Table> data);
    static void Set(const std::string& language, Table data);
    // Replaces the additional strings by those read from the files (no event); a damaged file
    // keeps the previous ones.
    static void LoadAddtional(const std::vector<std::string>& files);
    static void RemoveAdditional();

    // The language table first, then the additional strings; the key itself when neither has it.
    static std::string GetText(std::string_view key);
    // With arguments the found string is a composite format. One that cannot be formatted with
    // them is shown as it is and logged once per key.
    static std::string GetText(std::string_view key, std::span<const FormatArgument> args);
    // The string for a key, or null when neither table has it (valid until the next change).
    static const std::string* Find(std::string_view key);

    // Reads the files in order into `data`; a later definition of a key replaces an earlier one.
    // Paths ending in ".lang.asset" are data assets, anything else key=value text; paths that
    // load nothing are skipped. False (logged, naming the file) when a file is damaged.
    static bool LoadFiles(Table& data, const std::vector<std::string>& files);

    // Inspection: the strings installed for a language (null if none), the look-up table.
    static std::shared_ptr<const Table> GetLanguageTable(const std::string& language);
    static const Table& GetLookupTable();
    static const Table& GetAdditional();

    // Tests: no language, no tables, no listeners.
    static void ResetForTests();

private:
    static void Raise();
};

} // namespace Orvia
