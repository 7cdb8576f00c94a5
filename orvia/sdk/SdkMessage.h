#pragma once
// How the fields of one SDK answer (a parsed JSON object) are read. The publisher's SDK writes
// most values as JSON strings and some as numbers, so every reading takes either form.
//
// The strict readings throw SdkMessage::Abandoned, which drops the whole message: the receiver
// logs the op and the key, never a value (answers carry session tokens, e-mail addresses and
// order data). The lenient ones give the empty value for a missing key.

#include "orvia/net/JsonObject.h"
#include "orvia/net/JsonValue.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Orvia::External
{

class SdkMessage
{
public:
    class Abandoned : public std::runtime_error
    {
    public:
        // what(): "\"key\" <reason>", e.g. "\"isNew\" is not \"true\" or \"false\"".
        Abandoned(std::string_view key, std::string_view reason);
        const std::string& Key() const { return m_Key; }

    private:
        std::string m_Key;
    };

    // The value's text form: a string as itself, a number or boolean as its JSON text, an array
    // or object as its JSON text. A missing key or null reads as nothing.
    static std::optional<std::string> TextForm(const JsonValue* value);

    // "text": a missing key or null abandons the message.
    static std::string Text(const JsonObject& message, std::string_view key);
    // "text or empty": a missing key or null gives "".
    static std::string TextOrEmpty(const JsonObject& message, std::string_view key);
    // "int": a number rounded to the nearest (ties to even), decimal text (surrounding blanks
    // and a sign allowed), a boolean as 1 or 0; missing or null gives 0. Anything else, or a
    // value outside 32 bits, abandons the message.
    static int32_t Int(const JsonObject& message, std::string_view key);
    // "long": the same within 64 bits.
    static int64_t Long(const JsonObject& message, std::string_view key);
    // "float": a number or decimal text as a 32-bit float (finite); missing or null gives 0.
    static float Float(const JsonObject& message, std::string_view key);
    // "parsed int": a number (rounded to the nearest) or decimal text (an optional sign, then
    // digits only) within 32 bits; missing or anything else abandons the message.
    static int32_t ParsedInt(const JsonObject& message, std::string_view key);
    // "parsed bool": the text "true" or "false" in any letter case (surrounding blanks
    // allowed); missing or anything else abandons the message.
    static bool ParsedBool(const JsonObject& message, std::string_view key);
    // "flag": true when the value's text is exactly "1" (the number 1 too); missing is false.
    static bool Flag(const JsonObject& message, std::string_view key);
    // A boolean conversion: true/false, the text "true"/"false" in any letter case, a number
    // (non-zero is true); missing or null gives false; other text abandons the message.
    static bool Boolean(const JsonObject& message, std::string_view key);

    // An SDK-chosen name (an op, a key) fit for a log line: quoted, control and non-ASCII
    // characters escaped, cut after 64 characters.
    static std::string Quoted(std::string_view name);
};

} // namespace Orvia::External
