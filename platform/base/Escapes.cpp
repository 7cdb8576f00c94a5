#include "platform/base/Escapes.h"
#include "platform/base/Hex.h"

namespace Base
{

void Escapes::Append(std::string& out, std::string_view text) const
{
    for (char c : text)
    {
        if (char letter = Letter(c))
        {
            out += '\\';
            out += letter;
        }
        else if (m_Controls == Controls::Unicode && static_cast<unsigned char>(c) < 0x20)
        {
            // Write4 fills the last four places; there is no terminator, hence the explicit length
            // of 6 below.
            char unit[6] = {'\\', 'u'};
            Hex::Write4(unit + 2, static_cast<unsigned char>(c));
            out.append(unit, 6);
        }
        else
            out += c;
    }
}

std::string Escapes::Quote(std::string_view text) const
{
    std::string out = "\"";
    Append(out, text);
    out += '"';
    return out;
}

bool Escapes::Unescape(std::string_view text, std::string& out) const
{
    out.clear();
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '\\')
        {
            out += text[i];
            continue;
        }
        if (++i == text.size())
            return false;
        int raw = Read(text[i]);
        if (raw < 0)
            return false;
        out += static_cast<char>(raw);
    }
    return true;
}

// Unlike Unescape, this appends to `out` without clearing it.
Escapes::QuotedEnd Escapes::ReadQuoted(std::string_view text, size_t& i, std::string& out) const
{
    while (i < text.size())
    {
        char c = text[i++];
        if (c == '"')
            return QuotedEnd::Closed;
        if (c != '\\')
        {
            out += c;
            continue;
        }
        if (i >= text.size())
            break;
        int raw = Read(text[i++]);
        if (raw < 0)
            return QuotedEnd::UnknownEscape;
        out += static_cast<char>(raw);
    }
    return QuotedEnd::Unclosed;
}

} // namespace Base
