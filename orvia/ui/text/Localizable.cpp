/*
 * Converts between key/value records and their line-based text form, and makes assets from that
 * text for the bundle and resource loaders. Both loaders end in FromText, which runs Parse and
 * stores a failure on the new asset instead of returning none. Parse cuts the text into lines and
 * has ReadWord take at most two words from each. ToText goes the other way, and its quoting
 * decision must stay in step with what ReadWord and Parse accept, or written files would not read
 * back to the same records.
 */
#include "orvia/ui/text/Localizable.h"

#include "orvia/ui/text/LanguageText.h"

#include "platform/base/Escapes.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/Resources.h"

#include <fstream>
#include <sstream>

namespace Orvia
{

ENGINE_REGISTER_TYPE(Localizable)

namespace
{

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// Quoted words: a quote, a backslash and the line ends and tab are escaped.
constexpr Base::Escapes kEscapes({{'"', '"'}, {'\\', '\\'}, {'\n', 'n'}, {'\r', 'r'}, {'\t', 't'}});

// One word at `i`: bare or quoted. False with `error` when it is malformed.
bool ReadWord(std::string_view line, size_t& i, std::string& word, std::string& error)
{
    // The caller must have skipped the blanks, so that `i` is inside the line. On success `i`
    // stands just past the word, where the caller goes on.
    word.clear();
    if (line[i] != '"')
    {
        // Only a space, a tab or the line end closes a bare word, so a '#' inside it is ordinary
        // text: a#b is one word.
        while (i < line.size() && !IsSpace(line[i]))
        {
            if (line[i] == '"')
            {
                error = "a '\"' inside a bare word (quote the whole word)";
                return false;
            }
            word.push_back(line[i++]);
        }
        return true;
    }
    ++i;
    switch (kEscapes.ReadQuoted(line, i, word))
    {
    case Base::Escapes::QuotedEnd::Closed:
        break;
    case Base::Escapes::QuotedEnd::UnknownEscape:
        // Relies on ReadQuoted stopping just past the letter of the unknown escape, so that line[i
        // - 1] is that letter.
        error = std::string("an unknown escape \\") + line[i - 1];
        return false;
    case Base::Escapes::QuotedEnd::Unclosed:
        error = "an unclosed quoted string";
        return false;
    }
    // After the closing quote only a blank, a '#' or the line end may follow: "a"#note is a word
    // and a comment, while "a"b is refused rather than split into two words.
    if (i < line.size() && !IsSpace(line[i]) && line[i] != '#')
    {
        error = "a word right after a quoted string (put a space between them)";
        return false;
    }
    return true;
}

// Tells whether a word would be read back differently if written bare: an empty one would vanish,
// one starting with '#' would become a comment, and one with a blank would split in two. A '#'
// further in needs no quotes.
bool NeedsQuotes(const std::string& word)
{
    // A byte-order mark at the start of a file is dropped when read back.
    if (word.empty() || word[0] == '#' || word.rfind("\xEF\xBB\xBF", 0) == 0)
        return true;
    for (char c : word)
        if (IsSpace(c) || kEscapes.Changes(c))
            return true;
    return false;
}

std::string Quoted(const std::string& word) { return NeedsQuotes(word) ? kEscapes.Quote(word) : word; }

// Binary mode hands the bytes to Parse unchanged, without line-end translation. A file that cannot
// be opened gives an empty text.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

// Appends to `out` without clearing it, so records already there stay in front. The encoding is
// checked before any line is read; that error names a byte instead of a line.
bool Localizable::Parse(std::string_view text, const std::string& file, std::vector<KeyValue>& out, std::string& error)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    if (size_t bad = 0; !LanguageText::IsText(text, &bad))
    {
        error = file + ": not UTF-8 text (byte " + std::to_string(bad) + ")";
        return false;
    }
    int lineNumber = 0;
    size_t start = 0;
    while (start < text.size())
    {
        // A last line without a line end runs to the end of the text. For "a b", end is 3 and
        // start becomes 4, which ends the loop; a text that does end in '\n' yields no extra empty
        // line.
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        auto fail = [&](const std::string& message) {
            error = file + ":" + std::to_string(lineNumber) + ": " + message;
            return false;
        };
        size_t i = 0;
        std::string words[2];
        int count = 0;
        std::string problem;
        // Each round skips blanks, stops at the line end or a '#', then reads one word. The count
        // is tested before reading, so words[2] is never touched: in title Hello world, the start
        // of "world" finds count at 2 and fails.
        while (true)
        {
            while (i < line.size() && IsSpace(line[i]))
                ++i;
            if (i >= line.size() || line[i] == '#')
                break;
            if (count == 2)
                return fail("more than a key and a value on one line (quote a value with spaces)");
            if (!ReadWord(line, i, words[count], problem))
                return fail(problem);
            ++count;
        }
        if (count == 0)
            continue;
        if (count == 1)
            return fail("the key \"" + words[0] + "\" has no value (write \"\" for an empty one)");
        out.push_back({std::move(words[0]), std::move(words[1])});
    }
    return true;
}

std::string Localizable::ToText(const std::vector<KeyValue>& records)
{
    std::string out;
    for (const auto& r : records)
        out += Quoted(r.key) + " " + Quoted(r.value) + "\n";
    return out;
}

// Records read before a fault stay in the asset's strings, so callers must ask IsDamaged before
// using them.
Localizable* Localizable::FromText(std::string_view text, const std::string& file)
{
    auto* asset = Engine::Object::Create<Localizable>();
    asset->SetName(file);
    std::string error;
    if (!Parse(text, file, asset->strings, error))
        asset->m_Error = error;
    return asset;
}

void Localizable::RegisterLoaders()
{
    static bool s_Registered = false;
    if (s_Registered)
        return;
    s_Registered = true;
    // The loader's own error parameter is left unused: damage is reported through the asset.
    Engine::AssetBundle::RegisterLoader(
        StaticType(), [](const std::vector<uint8_t>& bytes, const std::string& name, std::string&) -> Engine::Asset* {
            return FromText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), name);
        });
    // Built-in resources: "Lang/en.lang.asset" is the resource "Lang/en.lang".
    Engine::Resources::RegisterLoader(StaticType(), {".asset"},
                                      [](const std::string& path, const std::string& name) -> Engine::Asset* {
                                          // The name arrives without its extension; adding it back
                                          // makes error messages show the full file name.
                                          return FromText(ReadFile(path), name + ".asset");
                                      });
}

namespace
{
// Registers the loaders during static initialization; the constant exists only to run the call.
[[maybe_unused]] const bool s_Loaders = [] {
    Localizable::RegisterLoaders();
    return true;
}();
} // namespace

} // namespace Orvia
