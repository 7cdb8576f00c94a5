/*
 * Grows one JSON text in place: the constructor opens the object and writes the first pair, and
 * each later value appends a comma, its key and itself. The stored text stays unclosed, so Send
 * passes on a finished copy and leaves the builder usable.
 */
#include "platform/java/JavaMessage.h"

#include "platform/java/JavaVM.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace Java
{

JavaMessage::JavaMessage(std::string_view op)
{
    m_Json = "{\"op\":";
    AppendQuoted(m_Json, op);
}

void JavaMessage::Key(std::string_view key)
{
    // The comma can be unconditional because "op" is already there: op "a" with the integer 3
    // under "n" gives {"op":"a","n":3 before closing.
    m_Json += ',';
    AppendQuoted(m_Json, key);
    m_Json += ':';
}

JavaMessage& JavaMessage::Text(std::string_view key, std::string_view value)
{
    Key(key);
    AppendQuoted(m_Json, value);
    return *this;
}

JavaMessage& JavaMessage::Number(std::string_view key, int64_t value)
{
    Key(key);
    m_Json += std::to_string(value);
    return *this;
}

JavaMessage& JavaMessage::Number(std::string_view key, double value)
{
    Key(key);
    if (!std::isfinite(value))
    {
        m_Json += '0'; // JSON has no infinities
        return *this;
    }
    char buffer[64];
    // to_chars ignores the locale, so the decimal separator is a point, and it writes the shortest
    // text that reads back as the same double. It adds no terminator, hence the append by range.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    m_Json.append(buffer, ec == std::errc() ? end : buffer);
    return *this;
}

void JavaMessage::Send() const { JavaVM::SendToReceiver(Finish()); }

void JavaMessage::AppendQuoted(std::string& out, std::string_view text)
{
    out += '"';
    for (char ch : text)
    {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass the
        // control-character test below; unsigned, they are copied through unchanged.
        auto c = static_cast<unsigned char>(ch);
        switch (c)
        {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20)
            {
                char escape[8];
                std::snprintf(escape, sizeof(escape), "\\u%04x", c);
                out += escape;
            }
            else
            {
                out += ch;
            }
        }
    }
    out += '"';
}

} // namespace Java
