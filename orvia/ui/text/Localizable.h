#pragma once
// A language file stored as a data asset (".lang.asset"): an ordered list of key/value
// records. Its text form, written by hand or by tools (docs/formats.md, "Language assets"):
//
//     # The title screen, English
//     title        "Hello"
//     menu.start   "Start the story"
//     "two words"  "Line one\nLine two"
//
// One record per line: a key and a value, each a bare word (no spaces, no '"', not starting
// with '#') or a double-quoted string with the escapes \" \\ \n \r \t. Blank lines and lines
// starting with '#' are skipped; '#' after the value starts a comment. A UTF-8 byte-order mark
// at the start and a carriage return at the end of a line are ignored.
//
// A file that breaks these rules still loads, marked damaged with the reason ("FILE:LINE:
// message"), so that a reader can tell a damaged file from a missing one; Locale refuses damaged
// files and keeps what it had.

#include "platform/engine/Asset.h"

#include <string>
#include <string_view>
#include <vector>

namespace Orvia
{

class Localizable : public Engine::Asset
{
    ENGINE_TYPE(Localizable, Engine::Asset, "Localizable")

public:
    struct KeyValue
    {
        std::string key;
        std::string value;
    };

    std::vector<KeyValue> strings;

    bool IsDamaged() const { return !m_Error.empty(); }
    const std::string& GetError() const { return m_Error; }

    // Reads the text form into `out` (records up to the first fault stay); false with
    // "FILE:LINE: message" in `error` when the text breaks the rules.
    static bool Parse(std::string_view text, const std::string& file, std::vector<KeyValue>& out, std::string& error);
    // The text form of records (what Parse reads back to the same list).
    static std::string ToText(const std::vector<KeyValue>& records);
    // A new asset from the text form (never null; damaged when the text is).
    static Localizable* FromText(std::string_view text, const std::string& file);

    // The bundle and built-in resource loaders of this type; safe to call again.
    static void RegisterLoaders();

private:
    std::string m_Error;
};

} // namespace Orvia
