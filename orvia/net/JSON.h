#pragma once
// The framework's JSON reader and writer, shaped after the ECMAScript JSON object.
//
// Parse is lenient: malformed input raises no syntax error, the malformed object, array or
// string reads as no value instead (callers test the kind of the result). Only a \u escape with
// non-hexadecimal digits and an integer outside the 64-bit range throw ParseError. Nesting deeper
// than kMaxDepth makes the whole text malformed (no value) instead of exhausting the stack.
//
// Stringify writes compact or indented JSON; every character of 128 and above, and every control
// character, is written as a \u escape, and non-finite numbers as null, so the output is plain
// ASCII that any JSON reader accepts.

#include "orvia/net/JsonObject.h"
#include "orvia/net/JsonValue.h"
#include "platform/base/DataError.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Orvia
{

class JSON
{
public:
    // Bad JSON text (Base::DataError, the readers' one type for bad input).
    class ParseError : public Base::DataErrorOf<std::runtime_error>
    {
    public:
        using DataErrorOf::DataErrorOf;
    };
    // A strict reading's error: "line 2, column 7: ',' or '}' was expected".
    class SyntaxError : public ParseError
    {
    public:
        SyntaxError(int line, int column, const std::string& what);
        int Line() const { return m_Line; }
        int Column() const { return m_Column; }

    private:
        int m_Line;
        int m_Column;
    };

    // (key, value) → the value to use. Keys are member names, array indexes as decimal text, or
    // "" for the whole text. Returning JSON::undefined drops an object member.
    using Reviver = std::function<JsonValue(const std::string& key, const JsonValue& value)>;
    using Replacer = Reviver;

    // The indentation unit: a number of spaces (clamped to 0 ... 10) or the first ten characters
    // of a text; none or empty means compact output.
    class Indent
    {
    public:
        Indent() = default;
        Indent(int spaces);
        Indent(std::string_view text);
        Indent(const char* text) : Indent(std::string_view(text)) {}
        const std::string& GetText() const { return m_Text; }

    private:
        std::string m_Text;
    };

    static const JsonValue undefined;
    static constexpr int kMaxDepth = 512;

    static JsonValue Parse(std::string_view text) { return Parse(text, nullptr); }
    static JsonValue Parse(std::string_view text, const Reviver& reviver);
    // The standard grammar only (no leniency: the first departure throws SyntaxError with its
    // position), and every number with a fraction or an exponent read as a double. For text
    // that must come back exactly as it was written, such as saved data.
    static JsonValue ParseStrict(std::string_view text);

    static std::string Stringify(const JsonValue& value) { return Stringify(value, nullptr, nullptr, Indent()); }
    static std::string Stringify(const JsonValue& value, const Indent& space)
    {
        return Stringify(value, nullptr, nullptr, space);
    }
    static std::string Stringify(const JsonValue& value, const Replacer& replacer, const Indent& space = Indent())
    {
        return Stringify(value, replacer, nullptr, space);
    }
    // Only the filter's keys, in the filter's order, at every depth.
    static std::string Stringify(const JsonValue& value, const std::vector<std::string>& filter,
                                 const Indent& space = Indent())
    {
        return Stringify(value, nullptr, &filter, space);
    }
    static std::string Stringify(const JsonValue& value, const Replacer& replacer,
                                 const std::vector<std::string>* filter, const Indent& space);
};

} // namespace Orvia
