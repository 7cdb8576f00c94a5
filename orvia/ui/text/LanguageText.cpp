/*
 * Reads key=value text into a string table and tests whether bytes are valid UTF-8 without NUL.
 * The two are independent: Parse does no checking of its own, so Locale calls IsText on a file's
 * content first and parses it only if that succeeds.
 */
#include "orvia/ui/text/LanguageText.h"

namespace Orvia
{

void LanguageText::Parse(std::string_view text, StringTable& into)
{
    size_t start = 0;
    // With <=, a text ending in a line feed gives one last empty line, which is skipped; start
    // then passes the size and the loop ends.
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
            // No other escape exists. In two backslashes followed by n, the first stays and the
            // second joins the n to make a line feed.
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
    // The offset reported is that of the sequence's first byte, even when a later byte is the bad
    // one.
    auto fail = [&](size_t at) {
        if (badOffset)
            *badOffset = at;
        return false;
    };
    size_t i = 0;
    while (i < bytes.size())
    {
        auto c = static_cast<unsigned char>(bytes[i]);
        if (c == 0)
            return fail(i);
        if (c < 0x80)
        {
            ++i;
            continue;
        }
        // Bytes 0x80 to 0xC1 cannot start a sequence: they are continuation bytes or leads of
        // overlong two-byte forms.
        size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
        if (length == 0 || c > 0xF4 || i + length > bytes.size())
            return fail(i);
        // Keeps the lead byte's payload bits. For E2 82 AC that is 2, then 0x82, then 0x20AC.
        uint32_t cp = c & (0xFF >> (length + 1));
        for (size_t k = 1; k < length; ++k)
        {
            auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return fail(i);
            cp = (cp << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and code points beyond U+10FFFF.
        if ((length == 3 && cp < 0x800) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return fail(i);
        i += length;
    }
    return true;
}

} // namespace Orvia
