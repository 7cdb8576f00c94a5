#pragma once
// Builds one SDK answer: a JSON object whose first key is "op". Values are written as JSON
// strings or numbers, the way the SDK writes them; texts are escaped, so nothing a caller put in
// a value can end the string or add keys.

#include <cstdint>
#include <string>
#include <string_view>

namespace Java
{

class JavaMessage
{
public:
    explicit JavaMessage(std::string_view op);

    JavaMessage& Text(std::string_view key, std::string_view value);
    JavaMessage& Number(std::string_view key, int64_t value);
    JavaMessage& Number(std::string_view key, double value);

    const std::string& Json() const { return m_Json; }
    // The text with its closing brace; the builder can go on adding keys afterwards.
    std::string Finish() const { return m_Json + "}"; }
    // Sends it to the receiver object (JavaVM::SendToReceiver).
    void Send() const;

    static void AppendQuoted(std::string& out, std::string_view text);

private:
    void Key(std::string_view key);
    std::string m_Json;
};

} // namespace Java
