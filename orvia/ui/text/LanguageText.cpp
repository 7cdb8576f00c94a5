/*
 * Reads key=value lines into a string table in one pass, and separately checks whether bytes are
 * text at all. Parse does no such check itself, so callers run IsText first if the source may be
 * binary.
 */
#include "orvia/ui/text/LanguageText.h"

#include "platform/base/Utf8.h"

#include <algorithm>

namespace Orvia
{

void LanguageText::Parse(std::string_view text, StringTable& into)
{
    size_t start = 0;
    // A text without a final line feed ends with start at size + 1, which stops the loop; one with
    // it yields a last empty line, skipped below.
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        size_t eq = line.find('=');
        if (line.empty() || eq == std::string_view::npos)
            continue;
        std::string value;
        value.reserve(line.size() - eq - 1);
        for (size_t i = eq + 1; i < line.size(); ++i)
        {
            if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == 'n')
            {
                value.push_back('\n');
                ++i;
            }
            else
                value.push_back(line[i]);
        }
        into.insert_or_assign(std::string(line.substr(0, eq)), std::move(value));
    }
}

bool LanguageText::IsText(std::string_view bytes, size_t* badOffset)
{
    size_t valid = Base::Utf8::ValidPrefix(bytes);
    // Without a NUL, find gives npos and min falls back to the valid length. Ten valid bytes with
    // a NUL at 4 give 4.
    size_t bad = std::min(bytes.substr(0, valid).find('\0'), valid);
    if (bad == bytes.size())
        return true;
    if (badOffset)
        *badOffset = bad;
    return false;
}

} // namespace Orvia
