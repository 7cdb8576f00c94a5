/*
 * Turns loosely typed JSON fields into C++ values. A reading looks up its key, decides what a
 * missing or null value means, and then converts according to the kind of value found. The helpers
 * report failure as an empty optional, and the reading that called them turns it into Abandoned
 * with the key and a reason. The text readings, the flag and the parsed boolean all go through
 * TextForm, so they see numbers and booleans as their JSON text. No state is kept between calls,
 * so fields can be read in any order.
 */
#include "orvia/sdk/SdkMessage.h"

#include "orvia/net/JSON.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace Orvia::External
{
namespace
{

// Returns a view into the caller's text, which must outlive it. " 12\n" becomes "12"; text of
// blanks only becomes empty.
std::string_view Trim(std::string_view text)
{
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool IsMissing(const JsonValue* value) { return !value || value->IsNone() || value->IsUndefined(); }

// Decimal digits with an optional sign, all of the text.
template <class I> std::optional<I> ParseDecimal(std::string_view text)
{
    // std::from_chars accepts a minus sign but no plus, so the plus is removed here. A lone "+"
    // leaves empty text and is refused.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || text.front() == '+')
        return std::nullopt;
    I out = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    // Both tests are needed: "3000000000" fails as an int32_t by overflow, while "12a" parses as
    // 12 but stops before the end.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return out;
}

template <class I> std::optional<I> FromDouble(double d)
{
    // The upper bound is written as the negated minimum because that power of two is exact in a
    // double. The largest int64_t is not: it would round up to 2^63 and let a value through that
    // the cast can't hold. For 32 bits, 2147483647.0 passes and 2147483648.0 does not.
    if (!std::isfinite(d) || d < static_cast<double>(std::numeric_limits<I>::min()) ||
        d >= -static_cast<double>(std::numeric_limits<I>::min()))
        return std::nullopt;
    return static_cast<I>(d);
}

// The "int" and "long" conversions.
template <class I> I Integer(const JsonObject& message, std::string_view key, const char* what)
{
    const JsonValue* value = message.Find(key);
    if (IsMissing(value))
        return 0;
    // Stays empty for each value that can't be converted, including arrays and objects, and the
    // check after the switch then abandons the message.
    std::optional<I> out;
    switch (value->GetKind())
    {
    case JsonValue::Kind::Bool:
        out = value->GetBool() ? 1 : 0;
        break;
    case JsonValue::Kind::Int32:
    case JsonValue::Kind::Int64:
    {
        int64_t v = value->ToInt64();
        if (v >= std::numeric_limits<I>::min() && v <= std::numeric_limits<I>::max())
            out = static_cast<I>(v);
        break;
    }
    // Rounding comes before the range check: 2.5 gives 2 and 3.5 gives 4, but 2147483647.5 rounds
    // to 2147483648 and is refused for 32 bits.
    case JsonValue::Kind::Float:
    case JsonValue::Kind::Double:
        // The default rounding mode rounds ties to even.
        out = FromDouble<I>(std::nearbyint(value->ToDouble()));
        break;
    case JsonValue::Kind::String:
        // Text must be a whole number: "2.6" abandons the message although the number 2.6 gives 3.
        // Empty text abandons it too, unlike a missing key.
        out = ParseDecimal<I>(Trim(value->GetString()));
        break;
    default:
        break;
    }
    if (!out)
        throw SdkMessage::Abandoned(key, what);
    return *out;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    // std::tolower is undefined for negative values, hence the casts to unsigned char.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The empty result means neither word was found, which lets callers tell a real false from
// unreadable text.
std::optional<bool> TrueOrFalse(std::string_view text)
{
    text = Trim(text);
    if (EqualsIgnoringCase(text, "true"))
        return true;
    if (EqualsIgnoringCase(text, "false"))
        return false;
    return std::nullopt;
}

} // namespace

// The message holds the key quoted and shortened, while m_Key keeps it whole.
SdkMessage::Abandoned::Abandoned(std::string_view key, std::string_view reason)
    : std::runtime_error(Quoted(key) + " " + std::string(reason)), m_Key(key)
{
}

std::optional<std::string> SdkMessage::TextForm(const JsonValue* value)
{
    if (IsMissing(value))
        return std::nullopt;
    // Stringify would add quotes and escapes to a string, so strings are returned directly.
    if (value->IsString())
        return value->GetString();
    return JSON::Stringify(*value);
}

std::string SdkMessage::Text(const JsonObject& message, std::string_view key)
{
    std::optional<std::string> text = TextForm(message.Find(key));
    if (!text)
        throw Abandoned(key, "is missing");
    return std::move(*text);
}

std::string SdkMessage::TextOrEmpty(const JsonObject& message, std::string_view key)
{
    return TextForm(message.Find(key)).value_or(std::string());
}

int32_t SdkMessage::Int(const JsonObject& message, std::string_view key)
{
    return Integer<int32_t>(message, key, "is not a 32-bit integer");
}

int64_t SdkMessage::Long(const JsonObject& message, std::string_view key)
{
    return Integer<int64_t>(message, key, "is not a 64-bit integer");
}

float SdkMessage::Float(const JsonObject& message, std::string_view key)
{
    const JsonValue* value = message.Find(key);
    if (IsMissing(value))
        return 0.0f;
    // NaN marks "not converted". Kinds without a branch below keep it and fail the final check.
    double d = std::numeric_limits<double>::quiet_NaN();
    if (value->IsNumber())
        d = value->ToDouble();
    else if (value->IsBool())
        d = value->GetBool() ? 1.0 : 0.0;
    else if (value->IsString())
    {
        std::string_view text = Trim(value->GetString());
        if (!text.empty() && text.front() == '+')
            text.remove_prefix(1);
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), d);
        // "1.5x" has already stored 1.5 in `d`, so the marker must be put back.
        if (error != std::errc() || end != text.data() + text.size())
            d = std::numeric_limits<double>::quiet_NaN();
    }
    auto f = static_cast<float>(d);
    // Both are tested because 1e39 is finite as a double but too large for a float.
    if (!std::isfinite(d) || !std::isfinite(f))
        throw Abandoned(key, "is not a finite number");
    return f;
}

int32_t SdkMessage::ParsedInt(const JsonObject& message, std::string_view key)
{
    const JsonValue* value = message.Find(key);
    std::optional<int32_t> out;
    // std::round takes halves away from zero, so 2.5 gives 3 here but 2 in Int. Text is not
    // trimmed either: " 7" is refused.
    if (value && value->IsNumber())
        out = FromDouble<int32_t>(std::round(value->ToDouble()));
    else if (value && value->IsString())
        out = ParseDecimal<int32_t>(value->GetString());
    if (!out)
        throw Abandoned(key, "is not a decimal number");
    return *out;
}

bool SdkMessage::ParsedBool(const JsonObject& message, std::string_view key)
{
    // A JSON true arrives as the text "true" and is accepted; the number 1 arrives as "1" and is
    // refused.
    std::optional<std::string> text = TextForm(message.Find(key));
    std::optional<bool> out = text ? TrueOrFalse(*text) : std::nullopt;
    if (!out)
        throw Abandoned(key, "is not \"true\" or \"false\"");
    return *out;
}

bool SdkMessage::Flag(const JsonObject& message, std::string_view key)
{
    // A missing key gives an empty optional, which never equals "1", so nothing is thrown.
    return TextForm(message.Find(key)) == std::optional<std::string>("1");
}

bool SdkMessage::Boolean(const JsonObject& message, std::string_view key)
{
    const JsonValue* value = message.Find(key);
    if (IsMissing(value))
        return false;
    std::optional<bool> out;
    if (value->IsBool())
        out = value->GetBool();
    else if (value->IsNumber())
        out = value->ToDouble() != 0.0;
    else if (value->IsString())
        out = TrueOrFalse(value->GetString());
    // Text "1" ends here and abandons the message, although the number 1 reads as true.
    if (!out)
        throw Abandoned(key, "is not a boolean");
    return *out;
}

std::string SdkMessage::Quoted(std::string_view name)
{
    constexpr size_t kMax = 64;
    bool cut = name.size() > kMax;
    // Cutting before escaping keeps an escape sequence from being split.
    std::string quoted = JSON::Stringify(JsonValue(name.substr(0, kMax)));
    // The dots go in before the closing quote.
    if (cut)
        quoted.insert(quoted.size() - 1, "...");
    return quoted;
}

} // namespace Orvia::External
