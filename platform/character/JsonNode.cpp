/*
 * Parses JSON text into a tree of JsonNode by recursive descent, and looks up members in the
 * result. JsonNode::Parse runs a JsonParser, whose Value method picks a reader by the first
 * character; Array and Object call Value again for their contents. All readers share one position
 * in the text, and the first failure stops the parse with a reason and the offset reached. The
 * grammar is strict: comments, trailing commas and leading zeros are refused.
 */
#include "platform/character/JsonNode.h"

#include "platform/base/Escapes.h"
#include "platform/base/Hex.h"
#include "platform/base/Utf8.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace CharSdk
{

// Each reader is entered with m_Pos on the first character of its construct and, on success,
// leaves it just past the last one. Each returns false on failure, and its callers pass that up at
// once, so m_Pos still shows where reading stopped.
class JsonParser
{
public:
    explicit JsonParser(std::string_view text) : m_Text(text) {}

    bool Run(JsonNode& out, std::string& error)
    {
        if (m_Text.size() > JsonNode::kMaxText)
            return Fail(error, "the text is too long");
        SkipSpace();
        if (!Value(out, 0))
            return Fail(error, m_Reason);
        SkipSpace();
        if (m_Pos != m_Text.size())
            return Fail(error, "unexpected text after the value");
        return true;
    }

private:
    bool Fail(std::string& error, const std::string& reason)
    {
        error = "offset " + std::to_string(m_Pos) + ": " + reason;
        return false;
    }
    // Keeps the reason for Run, which adds the offset once the recursion has unwound.
    bool Bad(const char* reason)
    {
        m_Reason = reason;
        return false;
    }
    void SkipSpace()
    {
        while (m_Pos < m_Text.size())
        {
            char c = m_Text[m_Pos];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                break;
            ++m_Pos;
        }
    }
    // substr shortens itself at the end of the text, so a cut-off word simply compares unequal.
    // Only the word is matched: in "truex" the 'x' is refused by whoever reads on after the value.
    bool Literal(std::string_view word)
    {
        if (m_Text.substr(m_Pos, word.size()) != word)
            return Bad("unknown literal");
        m_Pos += word.size();
        return true;
    }

    bool Value(JsonNode& out, int depth)
    {
        // The root has depth 0 and each array or object adds one. Checking before descending
        // bounds the recursion, so deeply nested input gives an error instead of exhausting the
        // stack.
        if (depth > JsonNode::kMaxDepth)
            return Bad("nesting too deep");
        if (m_Pos >= m_Text.size())
            return Bad("a value is missing");
        char c = m_Text[m_Pos];
        switch (c)
        {
        case '{':
            return Object(out, depth);
        case '[':
            return Array(out, depth);
        case '"':
            // The kind is set before the content is read, so a failure leaves a half-filled node;
            // Parse clears the whole tree in that case.
            out.m_Kind = JsonNode::Kind::String;
            return String(out.m_String);
        case 't':
            out.m_Kind = JsonNode::Kind::Bool;
            out.m_Bool = true;
            return Literal("true");
        case 'f':
            out.m_Kind = JsonNode::Kind::Bool;
            out.m_Bool = false;
            return Literal("false");
        case 'n':
            out.m_Kind = JsonNode::Kind::Null;
            return Literal("null");
        default:
            if (c == '-' || (c >= '0' && c <= '9'))
                return Number(out);
            return Bad("unexpected character");
        }
    }

    // Checks JSON's number grammar by hand and only then converts, because from_chars is laxer and
    // would accept forms such as "01".
    bool Number(JsonNode& out)
    {
        size_t start = m_Pos;
        if (m_Text[m_Pos] == '-')
            ++m_Pos;
        auto digits = [&] {
            size_t from = m_Pos;
            while (m_Pos < m_Text.size() && m_Text[m_Pos] >= '0' && m_Text[m_Pos] <= '9')
                ++m_Pos;
            return m_Pos > from;
        };
        size_t first = m_Pos;
        if (!digits())
            return Bad("a number needs digits");
        // `first` lies after the sign, so "-01" is refused like "01", while "0" and "-0.5" pass.
        if (m_Text[first] == '0' && m_Pos - first > 1)
            return Bad("a number must not start with 0");
        if (m_Pos < m_Text.size() && m_Text[m_Pos] == '.')
        {
            ++m_Pos;
            if (!digits())
                return Bad("a number needs digits after the point");
        }
        if (m_Pos < m_Text.size() && (m_Text[m_Pos] == 'e' || m_Text[m_Pos] == 'E'))
        {
            ++m_Pos;
            if (m_Pos < m_Text.size() && (m_Text[m_Pos] == '+' || m_Text[m_Pos] == '-'))
                ++m_Pos;
            if (!digits())
                return Bad("a number needs digits in its exponent");
        }
        double v = 0.0;
        // from_chars takes the exact range, needs no terminator and ignores the locale. A value
        // too large for a double, such as 1e999, sets ec.
        auto [end, ec] = std::from_chars(m_Text.data() + start, m_Text.data() + m_Pos, v);
        if (ec != std::errc() || end != m_Text.data() + m_Pos || !std::isfinite(v))
            return Bad("a number out of range");
        out.m_Kind = JsonNode::Kind::Number;
        out.m_Number = v;
        return true;
    }

    bool Hex4(uint32_t& out)
    {
        // m_Pos never exceeds the text's size, so the subtraction cannot wrap.
        if (m_Text.size() - m_Pos < 4)
            return Bad("a \\u escape needs four hexadecimal digits");
        out = 0;
        for (int i = 0; i < 4; ++i)
        {
            int digit = Base::Hex::Digit(m_Text[m_Pos++]);
            if (digit < 0)
                return Bad("a \\u escape needs four hexadecimal digits");
            out = out << 4 | uint32_t(digit);
        }
        return true;
    }

    bool String(std::string& out)
    {
        ++m_Pos; // opening quote
        out.clear();
        while (true)
        {
            if (m_Pos >= m_Text.size())
                return Bad("a string is not closed");
            char c = m_Text[m_Pos++];
            if (c == '"')
                return true;
            // Compared as unsigned, since a plain char may be negative for bytes from 0x80 up, and
            // those belong to UTF-8 characters that are copied as they stand.
            if (static_cast<unsigned char>(c) < 0x20)
                return Bad("a control character inside a string");
            if (c != '\\')
            {
                out += c;
                continue;
            }
            if (m_Pos >= m_Text.size())
                return Bad("a string is not closed");
            char e = m_Text[m_Pos++];
            // The table has no entry for 'u', so that letter gives -1 and falls through to the
            // switch.
            if (int raw = Base::JsonEscapes.Read(e); raw >= 0)
            {
                out += static_cast<char>(raw);
                continue;
            }
            switch (e)
            {
            case 'u':
            {
                uint32_t cp = 0;
                if (!Hex4(cp))
                    return false;
                // A low surrogate is valid only as the second half of a pair, which the branch
                // below consumes; one met here has no partner.
                if (cp >= 0xDC00 && cp <= 0xDFFF)
                    return Bad("a lone low surrogate");
                if (cp >= 0xD800 && cp <= 0xDBFF)
                {
                    uint32_t low = 0;
                    if (m_Text.substr(m_Pos, 2) != "\\u")
                        return Bad("a high surrogate without its pair");
                    m_Pos += 2;
                    if (!Hex4(low))
                        return false;
                    if (low < 0xDC00 || low > 0xDFFF)
                        return Bad("a high surrogate without its pair");
                    // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                    // U+1F600.
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                Base::Utf8::Append(out, cp);
                break;
            }
            default:
                return Bad("an unknown escape");
            }
        }
    }

    bool Array(JsonNode& out, int depth)
    {
        ++m_Pos;
        out.m_Kind = JsonNode::Kind::Array;
        SkipSpace();
        // The empty array is settled before the loop, which demands a value on every pass; that is
        // why "[1,]" fails at the bracket.
        if (m_Pos < m_Text.size() && m_Text[m_Pos] == ']')
        {
            ++m_Pos;
            return true;
        }
        while (true)
        {
            SkipSpace();
            // The item is added first and filled in place. The reference stays valid because
            // nested values grow the item's own list, not this one.
            out.m_Items.emplace_back();
            if (!Value(out.m_Items.back(), depth + 1))
                return false;
            SkipSpace();
            if (m_Pos >= m_Text.size())
                return Bad("an array is not closed");
            char c = m_Text[m_Pos++];
            if (c == ']')
                return true;
            if (c != ',')
                return Bad("expected ',' or ']' in an array");
        }
    }

    bool Object(JsonNode& out, int depth)
    {
        ++m_Pos;
        out.m_Kind = JsonNode::Kind::Object;
        SkipSpace();
        if (m_Pos < m_Text.size() && m_Text[m_Pos] == '}')
        {
            ++m_Pos;
            return true;
        }
        while (true)
        {
            SkipSpace();
            if (m_Pos >= m_Text.size() || m_Text[m_Pos] != '"')
                return Bad("expected a key in an object");
            std::string key;
            if (!String(key))
                return false;
            SkipSpace();
            if (m_Pos >= m_Text.size() || m_Text[m_Pos] != ':')
                return Bad("expected ':' after a key");
            ++m_Pos;
            SkipSpace();
            // Members keep the order of the text, and a repeated key is stored again rather than
            // replaced.
            out.m_Members.emplace_back(std::move(key), JsonNode());
            if (!Value(out.m_Members.back().second, depth + 1))
                return false;
            SkipSpace();
            if (m_Pos >= m_Text.size())
                return Bad("an object is not closed");
            char c = m_Text[m_Pos++];
            if (c == '}')
                return true;
            if (c != ',')
                return Bad("expected ',' or '}' in an object");
        }
    }

    // A view, not a copy: the text must outlive the parser.
    std::string_view m_Text;
    size_t m_Pos = 0;
    std::string m_Reason;
};

// `out` is emptied before reading, so `text` must not point into a string it holds. It is emptied
// again on failure, and callers never see a partial tree; `error` is written only then.
bool JsonNode::Parse(std::string_view text, JsonNode& out, std::string& error)
{
    out = JsonNode();
    JsonParser parser(text);
    if (parser.Run(out, error))
        return true;
    out = JsonNode();
    return false;
}

// A linear search in which the first of several equal keys wins. A node without members gives
// null, and the pointer leads into this node, so it lasts only as long as the member does.
const JsonNode* JsonNode::Find(std::string_view key) const
{
    for (const auto& [k, v] : m_Members)
        if (k == key)
            return &v;
    return nullptr;
}

const char* JsonNode::KindName(Kind kind)
{
    switch (kind)
    {
    case Kind::Null:
        return "null";
    case Kind::Bool:
        return "a boolean";
    case Kind::Number:
        return "a number";
    case Kind::String:
        return "a string";
    case Kind::Array:
        return "an array";
    case Kind::Object:
        return "an object";
    }
    // Reached only by a value outside the enumeration.
    return "?";
}

} // namespace CharSdk
