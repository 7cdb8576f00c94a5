#include "orvia/net/JSON.h"

#include "platform/base/Escapes.h"
#include "platform/base/Hex.h"
#include "platform/base/Utf8.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace Orvia
{

// Differs from null: a reviver or replacer that returns it removes the object member, while in an
// array or at the top it is written as null.
const JsonValue JSON::undefined = JsonValue::MakeUndefined();

namespace
{

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// White space beyond ASCII that the reader skips between tokens.
bool IsWideSpace(char32_t cp)
{
    return cp == 160 || cp == 5760 || cp == 6158 || (cp >= 8192 && cp <= 8202) || cp == 8239 || cp == 8287 ||
           cp == 12288 || cp == 65279;
}

// The longest text a std::string holds without heap memory.
const size_t kShortCapacity = std::string().capacity();

class Parser
{
public:
    Parser(std::string_view text, const JSON::Reviver* reviver, bool strict = false)
        : m_Begin(text.data()), m_P(text.data()), m_End(text.data() + text.size()), m_Reviver(reviver),
          m_Strict(strict), m_Arena(JsonArena::Create(text.size()))
    {
        if (m_Reviver)
            m_Arena->NoteHeapOwned(); // its values may be anything
    }
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;
    ~Parser()
    {
        // The values made so far are released before the arena is: the stacks first.
        m_Members.clear();
        m_Values.clear();
        m_Arena->Seal();
        m_Arena->Unref();
    }

    JsonValue ParseDocument()
    {
        JsonValue result = ParseValue();
        if (m_TooDeep)
            return JsonValue();
        if (m_Strict)
        {
            SkipWhite();
            if (m_P < m_End)
                Fail(m_P, "text after the value");
        }
        if (m_Reviver)
            result = (*m_Reviver)(std::string(), result);
        return result;
    }

private:
    void SkipWhite()
    {
        while (m_P < m_End)
        {
            char c = *m_P;
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || (!m_Strict && (c == 11 || c == 12)))
            {
                ++m_P;
                continue;
            }
            if (!m_Strict && static_cast<unsigned char>(c) >= 0xC2)
            {
                const char* q = m_P;
                if (IsWideSpace(Base::Utf8::Decode(q, m_End)))
                {
                    m_P = q;
                    continue;
                }
            }
            return;
        }
    }

    // Consumes the word when it follows in full, else only the letters that match (at least the
    // first): a misspelt literal is no value.
    bool Literal(std::string_view word)
    {
        size_t n = 0;
        while (n < word.size() && m_P + n < m_End && m_P[n] == word[n])
            ++n;
        if (m_Strict && n != word.size())
            Fail(m_P, "a value was expected");
        m_P += n;
        return n == word.size();
    }

    // Strict reading: the error at `at`, with its line and column (both from 1, columns in bytes).
    [[noreturn]] void Fail(const char* at, const std::string& what) const
    {
        int line = 1, column = 1;
        for (const char* p = m_Begin; p < at && p < m_End; ++p)
        {
            if (*p == '\n')
            {
                ++line;
                column = 1;
            }
            else
            {
                ++column;
            }
        }
        throw JSON::SyntaxError(line, column, what);
    }

    JsonValue ParseValue()
    {
        SkipWhite();
        if (m_P >= m_End)
        {
            if (m_Strict)
                Fail(m_P, "the text ends where a value was expected");
            return JsonValue();
        }
        switch (*m_P)
        {
        case '{':
            return ParseObject();
        case '[':
            return ParseArray();
        case '"':
            return ParseString();
        case 't':
            return Literal("true") ? JsonValue(true) : JsonValue();
        case 'f':
            return Literal("false") ? JsonValue(false) : JsonValue();
        case 'n':
            Literal("null");
            return JsonValue();
        default:
            if (*m_P == '-' || IsDigit(*m_P))
                return ParseNumber();
            if (m_Strict)
                Fail(m_P, "a value was expected");
            Base::Utf8::Decode(m_P, m_End); // one character, no value
            return JsonValue();
        }
    }

    bool Enter()
    {
        if (++m_Depth > JSON::kMaxDepth)
            m_TooDeep = true;
        if (m_TooDeep && m_Strict)
            Fail(m_P - 1, "nested more than " + std::to_string(JSON::kMaxDepth) + " deep");
        return !m_TooDeep;
    }

    // Members and elements are gathered on stacks shared by every level and moved into a vector
    // of the exact size when their container closes, in the document's arena with the container
    // itself: no heap allocation per container, none of the regrowth a vector filled element by
    // element would do.
    JsonValue ParseObject()
    {
        ++m_P;
        if (!Enter())
            return JsonValue();
        size_t base = m_Members.size();
        bool wantComma = false;
        for (;;)
        {
            SkipWhite();
            if (m_P >= m_End)
            {
                if (m_Strict)
                    Fail(m_P, "the text ends inside an object");
                return Leave(m_Members, base);
            }
            char c = *m_P;
            if (m_Strict)
                StrictSeparator(c, '}', wantComma, m_Members.size() == base, "a member");
            if (c == ',')
            {
                ++m_P;
                continue;
            }
            if (c == '}')
            {
                ++m_P;
                --m_Depth;
                JsonObject::Members members(std::make_move_iterator(m_Members.begin() + base),
                                            std::make_move_iterator(m_Members.end()),
                                            JsonAllocator<JsonObject::Member>(m_Arena));
                m_Members.erase(m_Members.begin() + static_cast<ptrdiff_t>(base), m_Members.end());
                return JsonArenaValues::Object(*m_Arena, JsonObject::FromMembers(std::move(members)));
            }
            if (c != '"')
            {
                if (m_Strict)
                    Fail(m_P, "a member name in double quotes was expected");
                return Leave(m_Members, base);
            }
            // The name is read in place; the value's own members come and go above it.
            size_t at = m_Members.size();
            m_Members.emplace_back();
            if (!ReadString(m_Members[at].first))
                return Leave(m_Members, base);
            if (m_Members[at].first.capacity() > kShortCapacity)
                m_Arena->NoteHeapOwned();
            SkipWhite();
            if (m_P >= m_End || *m_P != ':')
            {
                if (m_Strict)
                    Fail(m_P, "':' was expected after the member name");
                return Leave(m_Members, base);
            }
            ++m_P;
            JsonValue value = ParseValue();
            if (m_TooDeep)
                return Leave(m_Members, base);
            wantComma = true;
            if (m_Reviver)
            {
                value = (*m_Reviver)(m_Members[at].first, value);
                if (value.IsUndefined())
                {
                    m_Members.pop_back();
                    continue;
                }
            }
            m_Members[at].second = std::move(value);
        }
    }

    JsonValue ParseArray()
    {
        ++m_P;
        if (!Enter())
            return JsonValue();
        size_t base = m_Values.size();
        bool wantComma = false;
        for (;;)
        {
            SkipWhite();
            if (m_P >= m_End)
            {
                if (m_Strict)
                    Fail(m_P, "the text ends inside an array");
                return Leave(m_Values, base);
            }
            char c = *m_P;
            if (m_Strict)
                StrictSeparator(c, ']', wantComma, m_Values.size() == base, "an element");
            if (c == ',')
            {
                ++m_P;
                continue;
            }
            if (c == ']')
            {
                ++m_P;
                --m_Depth;
                JsonValue::Array array(std::make_move_iterator(m_Values.begin() + base),
                                       std::make_move_iterator(m_Values.end()), JsonAllocator<JsonValue>(m_Arena));
                m_Values.erase(m_Values.begin() + static_cast<ptrdiff_t>(base), m_Values.end());
                return JsonArenaValues::Array(*m_Arena, std::move(array));
            }
            JsonValue value = ParseValue();
            if (m_TooDeep)
                return Leave(m_Values, base);
            wantComma = true;
            if (m_Reviver)
                value = (*m_Reviver)(std::to_string(m_Values.size() - base), value);
            m_Values.push_back(std::move(value));
        }
    }

    // Between the members or elements of a strict object or array: after one, a comma or the
    // closing bracket; at the start, one or the bracket; after a comma, one.
    void StrictSeparator(char c, char close, bool& wantComma, bool empty, const char* what)
    {
        if (wantComma)
        {
            if (c == ',')
            {
                wantComma = false;
                m_LastComma = m_P;
            }
            else if (c != close)
            {
                Fail(m_P, std::string("',' or '") + close + "' was expected");
            }
            return;
        }
        if (c == ',')
            Fail(m_P, std::string(what) + " was expected");
        if (c == close && !empty)
            Fail(m_LastComma, std::string("a comma before '") + close + "'");
    }

    // A malformed container is no value; what it gathered so far is dropped. Inner containers
    // always clear their own part of the stacks, so only this level's part is left to cut.
    template <class Stack> JsonValue Leave(Stack& stack, size_t base)
    {
        --m_Depth;
        stack.erase(stack.begin() + static_cast<ptrdiff_t>(base), stack.end());
        return JsonValue();
    }

    // Whether fewer than n characters (UTF-16 code units) remain, counting what a \u escape
    // would need when the bytes after it are not all ASCII.
    bool FewerCharactersThan(int n) const
    {
        const char* p = m_P;
        int units = 0;
        while (p < m_End && units < n)
            units += Base::Utf8::Decode(p, m_End) >= 0x10000 ? 2 : 1;
        return units < n;
    }

    // Pending high surrogate of a \u pair, written as U+FFFD when no low half follows.
    void FlushSurrogate(std::string& out, char32_t& high)
    {
        if (high)
        {
            Base::Utf8::Append(out, Base::Utf8::Replacement);
            high = 0;
        }
    }

    void AppendUnit(std::string& out, char32_t& high, char32_t unit)
    {
        if (high && unit >= 0xDC00 && unit <= 0xDFFF)
        {
            Base::Utf8::Append(out, 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
            high = 0;
            return;
        }
        FlushSurrogate(out, high);
        if (unit >= 0xD800 && unit <= 0xDBFF)
            high = unit;
        else
            Base::Utf8::Append(out, unit); // a lone low half becomes U+FFFD there
    }

    JsonValue ParseString()
    {
        std::string out;
        if (!ReadString(out))
            return JsonValue();
        return JsonArenaValues::String(*m_Arena, std::move(out));
    }

    // Reads a string token into out; false when it is malformed (no value).
    bool ReadString(std::string& out)
    {
        ++m_P; // the opening quote
        char32_t high = 0;
        bool illFormed = false; // raw text that is not UTF-8 is repaired once the string is complete
        const char* run = m_P;
        while (m_P < m_End)
        {
            // Eight plain bytes at a time: no quote, no backslash, no control character, no high
            // bit. The tests may flag a plain byte too, but only above a byte that is special,
            // so the lowest flag is the first special byte (in memory order on little-endian
            // machines) and the scan goes straight to it.
            while (m_End - m_P >= 8)
            {
                uint64_t word;
                std::memcpy(&word, m_P, 8);
                constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
                uint64_t quote = word ^ (ones * '"'), backslash = word ^ (ones * '\\');
                uint64_t special = (((quote - ones) & ~quote) | ((backslash - ones) & ~backslash) |
                                    ((word - ones * 0x20) & ~word) | word) &
                                   highs;
                if (special)
                {
                    if constexpr (std::endian::native == std::endian::little)
                        m_P += std::countr_zero(special) >> 3;
                    break;
                }
                m_P += 8;
            }
            if (m_P >= m_End)
                break;
            unsigned char c = static_cast<unsigned char>(*m_P);
            if (m_Strict && c < 0x20)
                Fail(m_P, "a control character inside a string (write it as an escape)");
            if (c >= 0x80)
            {
                size_t n = Base::Utf8::SequenceLength(m_P, m_End);
                illFormed |= n == 0;
                m_P += n ? n : 1;
                continue;
            }
            if (c != '"' && c != '\\')
            {
                ++m_P;
                continue;
            }
            if (m_P > run)
            {
                FlushSurrogate(out, high);
                out.append(run, m_P);
            }
            ++m_P;
            if (c == '"')
            {
                FlushSurrogate(out, high);
                if (illFormed)
                    out = Base::Utf8::Sanitize(out);
                return true;
            }
            if (m_P >= m_End)
                break;
            char e = *m_P++;
            if (int raw = Base::JsonEscapes.Read(e); raw >= 0)
            {
                AppendUnit(out, high, static_cast<char32_t>(raw));
                run = m_P;
                continue;
            }
            switch (e)
            {
            case 'u':
            {
                if (m_End - m_P < 4)
                {
                    if (m_Strict)
                        Fail(m_P - 2, "the text ends inside a \\u escape");
                    m_P = m_End;
                    return false;
                }
                char32_t unit = 0;
                for (int i = 0; i < 4; ++i)
                {
                    int h = Base::Hex::Digit(m_P[i]);
                    if (h < 0 && m_Strict)
                        Fail(m_P - 2, "a \\u escape needs four hexadecimal digits");
                    if (h < 0 && FewerCharactersThan(4))
                    {
                        m_P = m_End; // the text ends inside the escape: no value
                        return false;
                    }
                    if (h < 0)
                        throw JSON::ParseError("Bad \\u escape in JSON string");
                    unit = unit << 4 | static_cast<char32_t>(h);
                }
                m_P += 4;
                AppendUnit(out, high, unit);
                break;
            }
            default:
                if (m_Strict)
                    Fail(m_P - 2, "an unknown escape in a string");
                // Any other escaped character is dropped, with the rest of its UTF-8 sequence.
                FlushSurrogate(out, high);
                --m_P;
                Base::Utf8::Decode(m_P, m_End);
                break;
            }
            run = m_P;
        }
        if (m_Strict)
            Fail(m_P, "the text ends inside a string");
        return false; // no closing quote
    }

    // Decimal exponent of the leading digit of the number text, to tell an overflow from an
    // underflow when the conversion reports the value out of range.
    static int64_t MagnitudeOf(const char* p, const char* end)
    {
        if (*p == '-')
            ++p;
        int64_t integerDigits = 0, lead = 0;
        int64_t leadIndex = -1;
        bool found = false;
        for (; p < end && IsDigit(*p); ++p, ++integerDigits)
            if (!found && *p != '0')
            {
                found = true;
                leadIndex = integerDigits;
            }
        // The leading digit of "250" has exponent 3 - 0 - 1 = 2, and that of "0.004" has -3. A
        // written exponent is added at the end, so "1e400" gives 400 and "0.004e-400" gives -403.
        if (found)
            lead = integerDigits - leadIndex - 1;
        if (p < end && *p == '.')
            for (int64_t k = 1; ++p < end && IsDigit(*p); ++k)
                if (!found && *p != '0')
                {
                    found = true;
                    lead = -k;
                }
        if (!found)
            return 0;
        int64_t exponent = 0;
        if (p < end && (*p == 'e' || *p == 'E'))
        {
            ++p;
            bool negative = p < end && *p == '-';
            if (p < end && (*p == '-' || *p == '+'))
                ++p;
            // Capped at 2^40, so a very long exponent can't overflow the 64-bit arithmetic.
            for (; p < end && IsDigit(*p); ++p)
                exponent = std::min<int64_t>(exponent * 10 + (*p - '0'), INT64_C(1) << 40);
            if (negative)
                exponent = -exponent;
        }
        return lead + exponent;
    }

    JsonValue ParseNumber()
    {
        const char* start = m_P;
        bool negative = *m_P == '-';
        if (negative)
            ++m_P;
        if (m_P >= m_End || !IsDigit(*m_P))
        {
            if (m_Strict)
                Fail(start, "a digit was expected after '-'");
            return JsonValue(); // a lone minus
        }
        if (*m_P == '0')
        {
            ++m_P; // "0123" is the number 0, then 123
            if (m_Strict && m_P < m_End && IsDigit(*m_P))
                Fail(start, "a number cannot start with 0 followed by digits");
        }
        else
            while (m_P < m_End && IsDigit(*m_P))
                ++m_P;
        bool real = false, exponentSeen = false;
        if (m_End - m_P >= 2 && *m_P == '.' && IsDigit(m_P[1]))
        {
            m_P += 2;
            while (m_P < m_End && IsDigit(*m_P))
                ++m_P;
            real = true;
        }
        else if (m_Strict && m_P < m_End && *m_P == '.')
        {
            Fail(m_P, "a digit was expected after '.'");
        }
        if (m_P < m_End && (*m_P == 'e' || *m_P == 'E'))
        {
            const char* q = m_P + 1;
            if (q < m_End && (*q == '+' || *q == '-'))
                ++q;
            if (q < m_End && IsDigit(*q))
            {
                m_P = q;
                while (m_P < m_End && IsDigit(*m_P))
                    ++m_P;
                real = exponentSeen = true;
            }
            else if (m_Strict)
            {
                Fail(q, "a digit was expected in the exponent");
            }
        }
        if (m_Strict && real)
            return StrictReal(start);
        return real ? RealNumber(start, exponentSeen) : IntegerNumber(start, negative);
    }

    // A strict reading keeps every real number as a double: nothing is lost on the way back.
    JsonValue StrictReal(const char* start)
    {
        double d = 0.0;
        auto result = std::from_chars(start, m_P, d);
        if (result.ec == std::errc::result_out_of_range)
        {
            if (MagnitudeOf(start, m_P) > 0)
                Fail(start, "a number too large for a double");
            d = *start == '-' ? -0.0 : 0.0;
        }
        return JsonValue(d);
    }

    JsonValue IntegerNumber(const char* start, bool negative)
    {
        const char* digits = start + (negative ? 1 : 0);
        // 18 digits always fit into int64_t, so this path needs no overflow check. The smallest
        // fitting kind is chosen: 2147483647 becomes an Int32, 2147483648 an Int64.
        if (m_P - digits <= 18)
        {
            int64_t v = 0;
            for (const char* d = digits; d < m_P; ++d)
                v = v * 10 + (*d - '0');
            if (negative)
                v = -v;
            if (v >= INT32_MIN && v <= INT32_MAX)
                return JsonValue(static_cast<int32_t>(v));
            return JsonValue::Int64(v);
        }
        int64_t v;
        if (std::from_chars(start, m_P, v).ec == std::errc())
            return v >= INT32_MIN && v <= INT32_MAX ? JsonValue(static_cast<int32_t>(v)) : JsonValue::Int64(v);
        // Reached for 19 digits or more that don't fit a signed value. 9223372036854775808 becomes
        // a UInt64, while a negative number below the int64_t range throws.
        uint64_t u;
        if (!negative && std::from_chars(start, m_P, u).ec == std::errc())
            return JsonValue::UInt64(u);
        throw JSON::ParseError("JSON integer outside the 64-bit range: " + std::string(start, m_P));
    }

    JsonValue RealNumber(const char* start, bool exponent)
    {
        // Without an exponent, 38 digits before the point always fit the float range.
        if (!exponent && std::find(start, m_P, '.') - start <= 38)
        {
            float f;
            if (std::from_chars(start, m_P, f).ec == std::errc())
                return JsonValue(f);
        }
        double d = 0.0;
        auto result = std::from_chars(start, m_P, d);
        if (result.ec == std::errc::result_out_of_range)
        {
            // from_chars reports both extremes with the same code and leaves d unchanged, so the
            // size of the number decides: "1e400" becomes infinity, "1e-400" becomes 0, each with
            // its sign.
            bool overflow = MagnitudeOf(start, m_P) > 0;
            d = overflow ? HUGE_VAL : 0.0;
            if (*start == '-')
                d = -d;
        }
        // The limit is the largest finite float. Anything within it is stored as a Float, even if
        // that loses digits; only larger values, such as 1e39, stay Double.
        if (std::fabs(d) <= 3.4028234663852886e38)
        {
            // Converted again from the text instead of from d, so that it is rounded only once.
            // The cast serves values too small for from_chars to accept as a float.
            float f;
            if (std::from_chars(start, m_P, f).ec != std::errc())
                f = static_cast<float>(d);
            return JsonValue(f);
        }
        return JsonValue(d);
    }

    const char* m_Begin;
    const char* m_P;
    const char* m_End;
    const JSON::Reviver* m_Reviver;
    bool m_Strict = false;
    const char* m_LastComma = nullptr;
    int m_Depth = 0;
    bool m_TooDeep = false;
    JsonArena* m_Arena;
    std::vector<JsonObject::Member> m_Members;
    JsonValue::Array m_Values;
};

// Output text in a buffer grown with realloc (large blocks move by remapping, not copying) and
// written through a raw pointer: the writer appends a few bytes at a time, and std::string's
// per-append checks cost more than the copying itself.
class Output
{
public:
    Output() = default;
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    ~Output() { std::free(m_Data); }

    char* Reserve(size_t n)
    {
        if (m_Size + n > m_Capacity)
        {
            size_t capacity = std::max(m_Capacity * 2, m_Size + n + 4096);
            char* data = static_cast<char*>(std::realloc(m_Data, capacity));
            if (!data)
                throw std::bad_alloc();
            m_Data = data;
            m_Capacity = capacity;
        }
        return m_Data + m_Size;
    }
    void Commit(char* end) { m_Size = static_cast<size_t>(end - m_Data); }
    void Put(char c)
    {
        *Reserve(1) = c;
        ++m_Size;
    }
    void Put(const char* text, size_t n)
    {
        std::memcpy(Reserve(n), text, n);
        m_Size += n;
    }
    void Put(std::string_view text) { Put(text.data(), text.size()); }
    std::string Take() const { return std::string(m_Data, m_Size); }

private:
    char* m_Data = nullptr;
    size_t m_Size = 0;
    size_t m_Capacity = 0;
};

// Bytes a string can copy as they are: printable ASCII other than the quote and the backslash.
constexpr auto kPlainBytes = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x80; ++c)
        plain[static_cast<size_t>(c)] = c != '"' && c != '\\';
    return plain;
}();

class Writer
{
public:
    Writer(const JSON::Replacer* replacer, const std::vector<std::string>* filter, std::string indent)
        : m_Replacer(replacer), m_Filter(filter), m_Indent(std::move(indent))
    {
    }

    std::string Run(const JsonValue& value)
    {
        if (m_Replacer)
        {
            JsonValue replaced = (*m_Replacer)(std::string(), value);
            WriteBare(replaced);
        }
        else
            WriteBare(value);
        return m_Out.Take();
    }

private:
    void WriteBare(const JsonValue& value)
    {
        switch (value.GetKind())
        {
        case JsonValue::Kind::None:
        case JsonValue::Kind::Undefined:
            m_Out.Put("null");
            break;
        case JsonValue::Kind::Bool:
            m_Out.Put(value.GetBool() ? std::string_view("true") : std::string_view("false"));
            break;
        case JsonValue::Kind::Int32:
            Number(value.GetInt32());
            break;
        case JsonValue::Kind::Int64:
            Number(value.GetInt64());
            break;
        case JsonValue::Kind::UInt64:
            Number(value.GetUInt64());
            break;
        case JsonValue::Kind::Float:
            Number(value.GetFloat());
            break;
        case JsonValue::Kind::Double:
            Number(value.GetDouble());
            break;
        case JsonValue::Kind::String:
            String(value.GetString());
            break;
        case JsonValue::Kind::Array:
            WriteArray(value.GetArray());
            break;
        case JsonValue::Kind::Object:
            WriteObject(value.GetObject());
            break;
        }
    }

    template <class T> void Number(T v)
    {
        if constexpr (std::is_floating_point_v<T>)
            if (!std::isfinite(v))
            {
                // Infinity and NaN have no JSON form; ECMAScript writes null too.
                m_Out.Put("null");
                return;
            }
        char* at = m_Out.Reserve(64);
        char* end = std::to_chars(at, at + 64, v).ptr;
        if constexpr (std::is_floating_point_v<T>)
        {
            // The shortest form of a whole value is its digits alone, which read back as an
            // integer; beyond the 64-bit integers that is a number no reader takes, so those
            // values keep an exponent and read back as the real number they are.
            if (std::find_if(at, end, [](char c) { return c == '.' || c == 'e'; }) == end &&
                (v >= T(18446744073709551616.0) || v < T(-9223372036854775808.0)))
                end = std::to_chars(at, at + 64, v, std::chars_format::scientific).ptr;
        }
        m_Out.Commit(end);
    }

    static char* Escape(char* at, char32_t unit)
    {
        at[0] = '\\';
        at[1] = 'u';
        return Base::Hex::Write4(at + 2, unit);
    }

    void String(std::string_view s)
    {
        const char* p = s.data();
        const char* end = p + s.size();
        // Room for the worst case, six bytes per input byte plus the quotes, so the loop never
        // checks the space it writes to.
        char* at = m_Out.Reserve(s.size() * 6 + 2);
        *at++ = '"';
        while (p < end)
        {
            const char* run = p;
            while (p < end && kPlainBytes[static_cast<unsigned char>(*p)])
                ++p;
            std::memcpy(at, run, static_cast<size_t>(p - run));
            at += p - run;
            if (p >= end)
                break;
            unsigned char c = static_cast<unsigned char>(*p);
            if (c >= 0x80)
            {
                char32_t cp = Base::Utf8::Decode(p, end);
                if (cp >= 0x10000)
                {
                    at = Escape(at, 0xD800 + ((cp - 0x10000) >> 10));
                    at = Escape(at, 0xDC00 + ((cp - 0x10000) & 0x3FF));
                }
                else
                    at = Escape(at, cp);
                continue;
            }
            // Other control characters take a \u escape: raw ones are not valid JSON.
            char short_ = Base::JsonEscapes.Letter(static_cast<char>(c));
            if (short_)
            {
                *at++ = '\\';
                *at++ = short_;
            }
            else
                at = Escape(at, c);
            ++p;
        }
        *at++ = '"';
        m_Out.Commit(at);
    }

    // Opens the container on its first member and separates the later ones.
    void Separate(bool& any, char open)
    {
        m_Out.Put(any ? ',' : open);
        any = true;
        if (!m_Indent.empty())
        {
            m_Out.Put('\n');
            m_Out.Put(m_Gap);
        }
    }

    void Close(bool any, size_t outer, const char* empty, char close)
    {
        if (!any)
        {
            m_Out.Put(empty, 2);
            return;
        }
        if (!m_Indent.empty())
        {
            m_Out.Put('\n');
            m_Out.Put(m_Gap.data(), outer);
        }
        m_Out.Put(close);
    }

    void WriteArray(const JsonValue::Array& array)
    {
        size_t outer = m_Gap.size();
        m_Gap += m_Indent;
        bool any = false;
        for (size_t i = 0; i < array.size(); ++i)
        {
            Separate(any, '[');
            if (m_Replacer)
                WriteBare((*m_Replacer)(std::to_string(i), array[i]));
            else
                WriteBare(array[i]);
        }
        Close(any, outer, "[]", ']');
        m_Gap.resize(outer);
    }

    void Member(bool& any, const std::string& key, const JsonValue& value)
    {
        if (m_Replacer)
        {
            JsonValue replaced = (*m_Replacer)(key, value);
            WriteMember(any, key, replaced);
        }
        else
            WriteMember(any, key, value);
    }

    void WriteMember(bool& any, const std::string& key, const JsonValue& value)
    {
        if (value.IsUndefined())
            return;
        Separate(any, '{');
        String(key);
        if (m_Indent.empty())
            m_Out.Put(':');
        else
            m_Out.Put(": ", 2);
        WriteBare(value);
    }

    void WriteObject(const JsonObject& object)
    {
        size_t outer = m_Gap.size();
        m_Gap += m_Indent;
        bool any = false;
        if (m_Filter)
        {
            for (const std::string& key : *m_Filter)
                if (const JsonValue* v = object.Find(key))
                    Member(any, key, *v);
        }
        else
            for (const auto& [key, v] : object)
                Member(any, key, v);
        Close(any, outer, "{}", '}');
        m_Gap.resize(outer);
    }

    const JSON::Replacer* m_Replacer;
    const std::vector<std::string>* m_Filter;
    std::string m_Indent;
    std::string m_Gap;
    Output m_Out;
};

} // namespace

// Negative widths give no indentation, and widths above 10 give 10 spaces.
JSON::Indent::Indent(int spaces) : m_Text(static_cast<size_t>(std::clamp(spaces, 0, 10)), ' ') {}

JSON::Indent::Indent(std::string_view text)
{
    const char* p = text.data();
    const char* end = p + text.size();
    for (int n = 0; n < 10 && p < end; ++n)
        Base::Utf8::Decode(p, end);
    m_Text.assign(text.data(), p);
}

JsonValue JSON::Parse(std::string_view text, const Reviver& reviver)
{
    // The character 0 ends the input.
    const void* nul = text.empty() ? nullptr : std::memchr(text.data(), 0, text.size());
    if (nul)
        text = text.substr(0, static_cast<size_t>(static_cast<const char*>(nul) - text.data()));
    // An empty callback is passed on as a null pointer, so the parser tests only the pointer
    // before each call.
    Parser parser(text, reviver ? &reviver : nullptr);
    return parser.ParseDocument();
}

JSON::SyntaxError::SyntaxError(int line, int column, const std::string& what)
    : ParseError("line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what), m_Line(line),
      m_Column(column)
{
}

JsonValue JSON::ParseStrict(std::string_view text)
{
    Parser parser(text, nullptr, true);
    return parser.ParseDocument();
}

std::string JSON::Stringify(const JsonValue& value, const Replacer& replacer, const std::vector<std::string>* filter,
                            const Indent& space)
{
    Writer writer(replacer ? &replacer : nullptr, filter, space.GetText());
    return writer.Run(value);
}

} // namespace Orvia
