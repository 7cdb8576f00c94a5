/*
 * Builds one JSON answer in a string that stays open: the constructor writes the brace and the
 * "op" pair, each value call appends one more pair, and the closing brace exists only in the copy
 * that Finish makes. Send hands that copy to JavaVM, which logs and posts it.
 */
#include "platform/java/JavaMessage.h"

#include "platform/base/Escapes.h"
#include "platform/java/JavaVM.h"

#include <charconv>
#include <cmath>

namespace Java
{

JavaMessage::JavaMessage(std::string_view op)
{
    m_Json = "{\"op\":";
    AppendQuoted(m_Json, op);
}

// The comma needs no check because the constructor has already written the "op" pair: with op "a",
// key "b" leaves {"op":"a","b": and the caller must append a value next.
void JavaMessage::Key(std::string_view key)
{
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
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    m_Json.append(buffer, ec == std::errc() ? end : buffer);
    return *this;
}

void JavaMessage::Send() const { JavaVM::SendToReceiver(Finish()); }

void JavaMessage::AppendQuoted(std::string& out, std::string_view text)
{
    // The SDK's own writer: the short escapes without \b and \f, other control characters as \u.
    static constexpr Base::Escapes kEscapes({{'"', '"'}, {'\\', '\\'}, {'\n', 'n'}, {'\r', 'r'}, {'\t', 't'}},
                                            Base::Escapes::Controls::Unicode);
    out += '"';
    kEscapes.Append(out, text);
    out += '"';
}

} // namespace Java
