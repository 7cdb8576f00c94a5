#pragma once
// Language strings as plain text: lines of key=value. The text is split at line feeds; empty
// lines are skipped; the first '=' separates the key from the value; a line without '=' is
// ignored; "\n" (a backslash and n) in a value becomes a line feed. Nothing is trimmed, so a
// carriage return before the line feed stays at the end of the value and a line starting with
// '=' defines the empty key. A later definition of a key replaces an earlier one.

#include <string>
#include <string_view>
#include <unordered_map>

namespace Orvia
{

// Lets the string tables be probed with a string_view, without making a string per look-up.
struct StringHash
{
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};

using StringTable = std::unordered_map<std::string, std::string, StringHash, std::equal_to<>>;

class LanguageText
{
public:
    static void Parse(std::string_view text, StringTable& into);
    // Whether the bytes can be language text at all: UTF-8 without NUL bytes. Anything else is
    // a damaged or mistaken file (a binary asset under a text name).
    static bool IsText(std::string_view bytes, size_t* badOffset = nullptr);
};

} // namespace Orvia
