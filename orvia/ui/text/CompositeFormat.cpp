/*
 * Expands templates with items such as {0,8:F2} into text, in the manner of .NET composite
 * formatting. Format scans the template and passes each item to FormatValue, which sends numbers
 * on to FormatNumber; there a letter with optional digits selects a standard form and anything
 * else is read as a custom pattern. Most numeric forms work on Decimal, a string of digits with an
 * exponent, so rounding and placing the point are text operations. Failures return false with a
 * message in `error`, and the output receives text only once the whole piece has succeeded.
 */
#include "orvia/ui/text/CompositeFormat.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Orvia
{

FormatArgument FormatArgument::Of(bool v)
{
    FormatArgument a;
    a.kind = Kind::Boolean;
    a.boolean = v;
    return a;
}

FormatArgument FormatArgument::Of(int64_t v)
{
    FormatArgument a;
    a.kind = Kind::Integer;
    a.integer = v;
    return a;
}

FormatArgument FormatArgument::Of(double v)
{
    FormatArgument a;
    a.kind = Kind::Number;
    a.number = v;
    return a;
}

FormatArgument FormatArgument::Of(std::string v)
{
    FormatArgument a;
    a.kind = Kind::String;
    a.text = std::move(v);
    return a;
}

namespace
{

// A number as decimal digits: value = 0.d1d2d3... x 10^exponent. No leading or trailing zeros
// are kept in `digits`; zero has none.
struct Decimal
{
    // Kept even when the value is or becomes zero, so code that prints a minus also tests IsZero.
    bool negative = false;
    std::string digits;
    // When positive, the number of digits before the point: 1234.5 is "12345" with exponent 4, and
    // 0.05 is "5" with exponent -1.
    int exponent = 0;

    bool IsZero() const { return digits.empty(); }
};

// Removing a leading zero moves the point, so the exponent drops with it; removing a trailing zero
// does not. "0050" with exponent 4 becomes "5" with exponent 2, still 50. All zeros become the one
// form of zero: no digits, exponent 0.
void Trim(Decimal& d)
{
    size_t lead = d.digits.find_first_not_of('0');
    if (lead == std::string::npos)
    {
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    d.digits.erase(0, lead);
    d.exponent -= int(lead);
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
}

Decimal FromInteger(int64_t v)
{
    Decimal d;
    d.negative = v < 0;
    // Negated as unsigned because the magnitude of the smallest int64_t, 9223372036854775808, does
    // not fit in int64_t.
    uint64_t magnitude = d.negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    d.digits = std::to_string(magnitude);
    // Set before Trim, which drops trailing zeros only from the digits: 1200 becomes "12" with
    // exponent 4.
    d.exponent = int(d.digits.size());
    Trim(d);
    return d;
}

// "d.ddd...e+XX" as printed by printf or to_chars.
Decimal FromScientific(const char* text, bool negative)
{
    Decimal d;
    d.negative = negative;
    const char* e = std::strchr(text, 'e');
    // Takes digits only, so the decimal separator is skipped whichever character the C locale
    // makes printf use.
    for (const char* p = text; p != e && *p; ++p)
        if (*p >= '0' && *p <= '9')
            d.digits.push_back(*p);
    int exponent = e ? std::atoi(e + 1) : 0;
    // Scientific notation has one digit before the point and Decimal has none, hence the extra
    // one: "1.25e+02" becomes "125" with exponent 3.
    d.exponent = exponent + 1;
    Trim(d);
    return d;
}

// Enough digits that rounding at any precision we accept decides as the exact value would.
Decimal FromDouble(double v)
{
    char buffer[192];
    // Prints 121 significant digits, so the binary value decides the rounding: 2.675 is stored
    // slightly below that, and two decimals give 2.67. The sign is passed separately, which also
    // keeps it for -0.0.
    std::snprintf(buffer, sizeof buffer, "%.*e", 120, std::fabs(v));
    return FromScientific(buffer, std::signbit(v));
}

// The fewest digits that read back as the same double.
Decimal Shortest(double v)
{
    char buffer[64];
    // to_chars writes no terminator, so one byte is held back for the zero that FromScientific
    // needs.
    auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, std::fabs(v), std::chars_format::scientific);
    *result.ptr = '\0';
    return FromScientific(buffer, std::signbit(v));
}

// Keeps `keep` significant digits, rounding half away from zero.
void Round(Decimal& d, int keep)
{
    if (keep >= int(d.digits.size()))
        return;
    // The first digit lies beyond the place that decides the rounding, so the value is under half
    // a unit: 0.004 at one decimal has keep = -2 + 1 = -1 and becomes zero. With keep 0 the first
    // digit itself decides, and 0.05 at one decimal becomes 0.1.
    if (keep < 0)
    {
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    bool up = d.digits[size_t(keep)] >= '5';
    d.digits.resize(size_t(keep));
    if (up)
    {
        // Carries through nines; the dropped ones are zeros that the exponent already implies. If
        // nothing is left the value gains a place: 9.96 at one decimal keeps "99", loses both and
        // becomes "1" with exponent 2, which is 10.
        while (!d.digits.empty() && d.digits.back() == '9')
            d.digits.pop_back();
        if (d.digits.empty())
        {
            d.digits = "1";
            d.exponent += 1;
        }
        else
            d.digits.back() = char(d.digits.back() + 1);
    }
    Trim(d);
}

// Turns a count of decimals into a count of significant digits. "12345" with exponent 2 is 12.345;
// two decimals keep 2 + 2 = 4 digits, giving 12.35.
void RoundFixed(Decimal& d, int decimals)
{
    if (!d.IsZero())
        Round(d, d.exponent + decimals);
}

// Fills places the digits don't reach with zeros, so "12" with exponent 4 gives "1200". A value
// below 1 gives an empty string, and the caller decides whether to show a 0.
std::string IntegerDigits(const Decimal& d)
{
    if (d.exponent <= 0)
        return "";
    std::string s = d.digits.substr(0, std::min(size_t(d.exponent), d.digits.size()));
    s.append(size_t(d.exponent) - s.size(), '0');
    return s;
}

// Cuts without rounding, so callers round first. A negative `at` is a zero between the point and
// the first digit: for 0.05 the exponent is -1, so the positions are -1 and 0 and the result is
// "05".
std::string FractionDigits(const Decimal& d, int decimals)
{
    std::string s;
    for (int i = 0; i < decimals; ++i)
    {
        int at = d.exponent + i;
        s.push_back(at >= 0 && at < int(d.digits.size()) ? d.digits[size_t(at)] : '0');
    }
    return s;
}

std::string Grouped(const std::string& digits)
{
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i)
    {
        out.push_back(digits[i]);
        // A comma follows a digit when a multiple of three digits remains: in 1234567 after the 1,
        // with six left, and after the 4, with three left.
        size_t left = digits.size() - 1 - i;
        if (left > 0 && left % 3 == 0)
            out.push_back(',');
    }
    return out;
}

std::string Fixed(Decimal d, int decimals, bool group)
{
    RoundFixed(d, decimals);
    std::string whole = IntegerDigits(d);
    if (whole.empty())
        whole = "0";
    // Tested after rounding, so -0.001 with two decimals gives "0.00" without a minus.
    std::string out = d.negative && !d.IsZero() ? "-" : "";
    out += group ? Grouped(whole) : whole;
    if (decimals > 0)
        out += "." + FractionDigits(d, decimals);
    return out;
}

// Pads the digits and not the sign: 5 with three digits and a plus sign gives "+005".
std::string ExponentText(int exponent, int minDigits, bool plusSign)
{
    std::string digits = std::to_string(std::abs(exponent));
    if (int(digits.size()) < minDigits)
        digits.insert(0, size_t(minDigits) - digits.size(), '0');
    return std::string(exponent < 0 ? "-" : (plusSign ? "+" : "")) + digits;
}

std::string Scientific(Decimal d, int decimals, char e)
{
    // One digit stands before the point, hence decimals + 1. 1234.5 with two decimals keeps "123"
    // and gives "1.23E+003".
    Round(d, decimals + 1);
    std::string mantissa = d.IsZero() ? "0" : d.digits;
    // Restores the trailing zeros that Trim removed, so the number of decimals is as asked.
    mantissa.resize(size_t(decimals) + 1, '0');
    int exponent = d.IsZero() ? 0 : d.exponent - 1;
    std::string out = d.negative && !d.IsZero() ? "-" : "";
    out.push_back(mantissa[0]);
    if (decimals > 0)
        out += "." + mantissa.substr(1);
    return out + e + ExponentText(exponent, 3, true);
}

// The general form with `precision` significant digits: fixed unless the exponent is below -5
// or at least `threshold`; no trailing zeros.
std::string General(Decimal d, int precision, int threshold, char e)
{
    // Precision 0 keeps all the digits, as the callers that pass shortest digits want.
    if (precision > 0)
        Round(d, precision);
    if (d.IsZero())
        return "0";
    // The power of ten of the first digit, one less than Decimal's exponent.
    int exponent = d.exponent - 1;
    std::string out = d.negative ? "-" : "";
    if (exponent >= -5 && exponent < threshold)
    {
        std::string whole = IntegerDigits(d);
        out += whole.empty() ? "0" : whole;
        // Digits to the right of the point: 3 - 2 = 1 for 12.5 and 1 - (-1) = 2 for 0.05. For 1200
        // it is negative and no point is written.
        int decimals = int(d.digits.size()) - d.exponent;
        if (decimals > 0)
            out += "." + FractionDigits(d, decimals);
        return out;
    }
    out.push_back(d.digits[0]);
    if (d.digits.size() > 1)
        out += "." + d.digits.substr(1);
    return out + e + ExponentText(exponent, 2, true);
}

// "N2" is standard; "000" is not, as it starts with a digit, and "abc" is not, as letters follow
// the first. A lone unknown letter passes here and is refused by FormatNumber.
bool IsStandard(std::string_view format)
{
    if (format.empty() || !std::isalpha(static_cast<unsigned char>(format[0])))
        return false;
    for (size_t i = 1; i < format.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(format[i])))
            return false;
    return true;
}

// A custom pattern such as "#,##0.00", "000" or "0.#%", with optional sections
// "positive;negative;zero".
class CustomPattern
{
public:
    // Chooses the section by sign, scales and rounds with that section's counts, and only then
    // looks at zero, because rounding can turn a small value into zero. With "0.0;(0.0);zero",
    // -0.01 therefore prints "zero".
    static bool Apply(std::string_view pattern, Decimal d, std::string& out, std::string& error)
    {
        std::vector<std::string_view> sections = Split(pattern);
        if (sections.size() > 3)
        {
            error = "more than three sections in \"" + std::string(pattern) + "\"";
            return false;
        }
        std::string_view section = sections[0];
        bool sign = d.negative;
        // An empty second section counts as absent. A real one supplies its own marks, so no minus
        // is added: "0;(0)" prints -5 as "(5)".
        if (d.negative && sections.size() > 1 && !sections[1].empty())
        {
            section = sections[1];
            sign = false;
        }
        CustomPattern p(section);
        d.exponent += 2 * p.m_Percents - 3 * p.m_Scale;
        RoundFixed(d, p.m_FractionCount);
        if (d.IsZero() && sections.size() > 2 && !sections[2].empty())
        {
            CustomPattern zero(sections[2]);
            return zero.Emit(d, false, out, error);
        }
        if (d.IsZero() && sections.size() > 1 && section == sections[1])
            section = sections[0]; // a value that rounds to zero has no negative form
        return CustomPattern(section).Emit(d, sign && !d.IsZero(), out, error);
    }

private:
    // Counts the placeholders before any output, because Emit must know how many integer positions
    // there are when it writes the first digit. Quoted and escaped characters are skipped so that
    // they count as literals.
    explicit CustomPattern(std::string_view section) : m_Section(section)
    {
        bool inFraction = false;
        int pendingCommas = 0;
        for (size_t i = 0; i < section.size(); ++i)
        {
            char c = section[i];
            if (c == '\'' || c == '"')
            {
                size_t close = section.find(c, i + 1);
                i = close == std::string_view::npos ? section.size() : close;
                continue;
            }
            if (c == '\\')
            {
                ++i;
                continue;
            }
            if (c == '0' || c == '#')
            {
                if (inFraction)
                {
                    // Every fraction position up to the last '0' must be printed: "0.#0#" has
                    // three positions, of which two are kept even when zero.
                    if (c == '0')
                        m_MinFraction = m_FractionCount + 1;
                    ++m_FractionCount;
                }
                else
                {
                    // A comma with integer placeholders on both sides turns on grouping. Commas
                    // after the last integer placeholder divide by 1000 each, so "0,," prints
                    // 12000000 as "12".
                    if (pendingCommas > 0 && m_IntegerCount > 0)
                        m_Group = true;
                    pendingCommas = 0;
                    if (c == '0' && m_FirstZero < 0)
                        m_FirstZero = m_IntegerCount;
                    ++m_IntegerCount;
                }
            }
            else if (c == ',' && !inFraction)
                ++pendingCommas;
            else if (c == '.' && !inFraction)
            {
                inFraction = true;
                m_Scale += m_IntegerCount > 0 ? pendingCommas : 0;
                pendingCommas = 0;
            }
            else if (c == '%')
                ++m_Percents;
        }
        // The same scaling for a section without a point, where the commas end the integer part.
        if (!inFraction && m_IntegerCount > 0)
            m_Scale += pendingCommas;
    }

    // Splits at semicolons outside quotes and not after a backslash. A trailing semicolon gives an
    // empty last section, which Apply treats as absent.
    static std::vector<std::string_view> Split(std::string_view pattern)
    {
        std::vector<std::string_view> sections;
        size_t start = 0;
        for (size_t i = 0; i < pattern.size(); ++i)
        {
            char c = pattern[i];
            if (c == '\'' || c == '"')
            {
                size_t close = pattern.find(c, i + 1);
                // An unclosed quote takes the rest of the pattern into this section; Emit reports
                // it if the section is used.
                i = close == std::string_view::npos ? pattern.size() - 1 : close;
            }
            else if (c == '\\')
                ++i;
            else if (c == ';')
            {
                sections.push_back(pattern.substr(start, i - start));
                start = i + 1;
            }
        }
        sections.push_back(pattern.substr(std::min(start, pattern.size())));
        return sections;
    }

    // Walks the section a second time, replacing placeholders with digits and copying literals. It
    // builds in `text`, so `out` is untouched when a quote turns out to be unclosed.
    bool Emit(const Decimal& d, bool negative, std::string& out, std::string& error) const
    {
        std::string whole = IntegerDigits(d);
        // All positions from the first '0' rightwards are mandatory: "#,##0" has four positions
        // with the '0' at index 3, so at least one digit is printed.
        int minWhole = m_FirstZero < 0 ? 0 : m_IntegerCount - m_FirstZero;
        if (int(whole.size()) < minWhole)
            whole.insert(0, size_t(minWhole - int(whole.size())), '0');
        std::string fraction = FractionDigits(d, m_FractionCount);
        // Drops zeros that only '#' positions would show: "0.0##" turns the fraction "500" of 1.5
        // into "5".
        while (int(fraction.size()) > m_MinFraction && fraction.back() == '0')
            fraction.pop_back();

        std::string text = negative ? "-" : "";
        // Aligns digits with placeholders from the right. For 12345 in "000" it is 2, and the
        // first placeholder writes 1, 2 and 3. For 7 in "###" it is -2, and the first two
        // placeholders write nothing.
        int extra = int(whole.size()) - m_IntegerCount;
        int integerIndex = 0;
        int fractionIndex = 0;
        bool inFraction = false;
        bool wholeWritten = false;
        auto writeDigit = [&](size_t i) {
            text.push_back(whole[i]);
            // Grouping follows the digits that remain, not where the comma stands in the pattern.
            size_t left = whole.size() - 1 - i;
            if (m_Group && left > 0 && left % 3 == 0)
                text.push_back(',');
        };
        // A section such as ".00" has no place for the integer digits, so they go before the
        // point: 12.5 prints "12.50".
        auto writeWholeIfNoPlaceholders = [&] {
            if (m_IntegerCount == 0 && !wholeWritten)
                for (size_t i = 0; i < whole.size(); ++i)
                    writeDigit(i);
            wholeWritten = true;
        };
        for (size_t i = 0; i < m_Section.size(); ++i)
        {
            char c = m_Section[i];
            if (c == '\'' || c == '"')
            {
                size_t close = m_Section.find(c, i + 1);
                if (close == std::string_view::npos)
                {
                    error = "an unclosed quote in \"" + std::string(m_Section) + "\"";
                    return false;
                }
                text.append(m_Section.substr(i + 1, close - i - 1));
                i = close;
            }
            else if (c == '\\')
            {
                if (i + 1 < m_Section.size())
                    text.push_back(m_Section[++i]);
            }
            else if ((c == '0' || c == '#') && !inFraction)
            {
                if (integerIndex == 0)
                    for (int k = 0; k < extra; ++k)
                        writeDigit(size_t(k));
                int at = integerIndex + extra;
                if (at >= 0)
                    writeDigit(size_t(at));
                ++integerIndex;
                wholeWritten = true;
            }
            else if ((c == '0' || c == '#') && inFraction)
            {
                if (fractionIndex < int(fraction.size()))
                    text.push_back(fraction[size_t(fractionIndex)]);
                ++fractionIndex;
            }
            else if (c == ',' && !inFraction)
                continue;
            else if (c == '.' && !inFraction)
            {
                writeWholeIfNoPlaceholders();
                inFraction = true;
                // The point is left out when no fraction digit remains, so "0.#" prints 3 as "3".
                if (!fraction.empty())
                    text.push_back('.');
            }
            else
                text.push_back(c);
        }
        writeWholeIfNoPlaceholders();
        out += text;
        return true;
    }

    // A view into the caller's pattern, so the object must not outlive it.
    std::string_view m_Section;
    int m_IntegerCount = 0;
    // Index of the first '0' among the integer placeholders, or -1 when there is none.
    int m_FirstZero = -1;
    int m_FractionCount = 0;
    int m_MinFraction = 0;
    // Each percent sign raises the exponent by 2, and each scaling comma in m_Scale lowers it by
    // 3.
    int m_Percents = 0;
    int m_Scale = 0;
    bool m_Group = false;
};

bool FormatNumber(const FormatArgument& value, std::string_view format, std::string& out, std::string& error)
{
    bool isInteger = value.kind == FormatArgument::Kind::Integer;
    double number = value.number;
    // These have no digits to format, so they ignore the format, and they must be gone before the
    // cast to an integer below.
    if (!isInteger && !std::isfinite(number))
    {
        out += std::isnan(number) ? "NaN" : (number < 0 ? "-Infinity" : "Infinity");
        return true;
    }
    // A Lua float with an integral value is the integer scripts meant.
    int64_t integer = value.integer;
    // The bound lies just under 2^63, about 9.22e18, so the cast cannot overflow. This lets "D"
    // accept 3.0.
    if (!isInteger && number == std::trunc(number) && std::fabs(number) < 9.2e18)
    {
        isInteger = true;
        integer = static_cast<int64_t>(number);
    }
    auto decimal = [&] { return isInteger ? FromInteger(integer) : FromDouble(number); };

    if (format.empty())
    {
        // Shortest digits print 0.1 as "0.1" and not as its long binary expansion. Non-integers
        // and values beyond the integer range come here, so 1e20 prints "1E+20".
        out += isInteger ? std::to_string(integer) : General(Shortest(number), 0, 15, 'E');
        return true;
    }
    if (!IsStandard(format))
        return CustomPattern::Apply(format, decimal(), out, error);

    char kind = format[0];
    // -1 means not given, which keeps "F" with its default of two decimals apart from "F0".
    int precision = -1;
    if (format.size() > 1)
    {
        // At most a letter and two digits get past this, so atoi below cannot overflow.
        if (format.size() > 3)
        {
            error = "the precision of \"" + std::string(format) + "\" is above " +
                    std::to_string(CompositeFormat::kMaxPrecision);
            return false;
        }
        precision = std::atoi(std::string(format.substr(1)).c_str());
    }
    auto orDefault = [&](int fallback) { return precision < 0 ? fallback : precision; };
    switch (kind)
    {
    case 'D':
    case 'd':
    case 'X':
    case 'x':
    {
        if (!isInteger)
        {
            error = "\"" + std::string(format) + "\" formats integers only";
            return false;
        }
        std::string digits;
        bool negative = false;
        if (kind == 'D' || kind == 'd')
        {
            Decimal d = FromInteger(integer);
            negative = d.negative;
            digits = d.IsZero() ? "0" : IntegerDigits(d);
        }
        else
        {
            char buffer[32];
            // A negative integer prints as its 64-bit two's complement, so -1 gives sixteen F
            // digits.
            std::snprintf(buffer, sizeof buffer, kind == 'X' ? "%llX" : "%llx",
                          static_cast<unsigned long long>(static_cast<uint64_t>(integer)));
            digits = buffer;
        }
        // Here the precision is a minimum digit count. The sign is held apart so that the zeros go
        // after it: -42 with "D5" gives "-00042".
        if (int(digits.size()) < precision)
            digits.insert(0, size_t(precision) - digits.size(), '0');
        out += (negative ? "-" : "") + digits;
        return true;
    }
    case 'F':
    case 'f':
        out += Fixed(decimal(), orDefault(2), false);
        return true;
    case 'N':
    case 'n':
        out += Fixed(decimal(), orDefault(2), true);
        return true;
    case 'P':
    case 'p':
    {
        Decimal d = decimal();
        // Moves the point two places: 0.256 prints "25.60 %". Zero must keep exponent 0, since
        // IntegerDigits would turn an exponent of 2 into "00".
        if (!d.IsZero())
            d.exponent += 2;
        out += Fixed(d, orDefault(2), true) + " %";
        return true;
    }
    case 'C':
    case 'c':
    {
        Decimal d = decimal();
        bool negative = d.negative;
        // The sign is taken off so that Fixed adds no minus; parentheses mark a negative amount
        // instead, unless rounding left only zeros.
        d.negative = false;
        std::string text = Fixed(d, orDefault(2), true);
        bool zero = text.find_first_not_of("0.,") == std::string::npos;
        out += negative && !zero ? "(\xC2\xA4" + text + ")" : "\xC2\xA4" + text;
        return true;
    }
    case 'E':
    case 'e':
        out += Scientific(decimal(), orDefault(6), kind);
        return true;
    case 'G':
    case 'g':
    case 'R':
    case 'r':
    {
        char e = (kind == 'g' || kind == 'r') ? 'e' : 'E';
        // "R" ignores any precision, and "G" without one, or with 0, prints the shortest digits
        // that read back as the same value.
        if (precision <= 0 || kind == 'R' || kind == 'r')
        {
            if (isInteger)
                out += std::to_string(integer);
            else
                out += General(Shortest(number), 0, 15, e);
            return true;
        }
        // The precision is also the limit for fixed notation: 1234.5 with "G3" rounds to "123",
        // its exponent 3 reaches the limit, and the result is "1.23E+03".
        out += General(decimal(), precision, precision, e);
        return true;
    }
    default:
        error = "unknown format \"" + std::string(format) + "\"";
        return false;
    }
}

// Counts UTF-8 code points by skipping continuation bytes, whose top two bits are 10, so a width
// applies to characters and not to bytes.
size_t CharacterCount(const std::string& text, size_t from)
{
    size_t count = 0;
    for (size_t i = from; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            ++count;
    return count;
}

// The limit is tested after each digit, so a long run of digits cannot overflow. On failure `i`
// may already have moved; the callers give up then.
bool ReadNumber(std::string_view f, size_t& i, int limit, int& value)
{
    if (i >= f.size() || !std::isdigit(static_cast<unsigned char>(f[i])))
        return false;
    int64_t v = 0;
    while (i < f.size() && std::isdigit(static_cast<unsigned char>(f[i])))
    {
        v = v * 10 + (f[i] - '0');
        if (v > limit)
            return false;
        ++i;
    }
    value = int(v);
    return true;
}

void SkipSpaces(std::string_view f, size_t& i)
{
    while (i < f.size() && f[i] == ' ')
        ++i;
}

} // namespace

bool CompositeFormat::FormatValue(const FormatArgument& value, std::string_view format, std::string& out,
                                  std::string& error)
{
    switch (value.kind)
    {
    // Nil adds nothing, so an item with a width becomes spaces only. Nil, booleans and strings
    // ignore the format.
    case FormatArgument::Kind::Nil:
        return true;
    case FormatArgument::Kind::Boolean:
        out += value.boolean ? "true" : "false";
        return true;
    case FormatArgument::Kind::String:
        out += value.text;
        return true;
    case FormatArgument::Kind::Integer:
    case FormatArgument::Kind::Number:
        return FormatNumber(value, format, out, error);
    }
    return true;
}

bool CompositeFormat::Format(std::string_view f, std::span<const FormatArgument> args, std::string& out,
                             std::string& error)
{
    // Collects the whole result here so that `out` stays as it was when a later item fails.
    std::string text;
    text.reserve(f.size() + 16 * args.size());
    size_t i = 0;
    while (i < f.size())
    {
        char c = f[i];
        // A closing brace outside an item must be doubled; "}}" prints one.
        if (c == '}')
        {
            if (i + 1 < f.size() && f[i + 1] == '}')
            {
                text.push_back('}');
                i += 2;
                continue;
            }
            error = "a '}' without its '{' at offset " + std::to_string(i);
            return false;
        }
        if (c != '{')
        {
            text.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 < f.size() && f[i + 1] == '{')
        {
            text.push_back('{');
            i += 2;
            continue;
        }
        // Remembers the opening brace, as the messages give its offset and `i` moves on.
        size_t start = i++;
        int index = 0;
        if (!ReadNumber(f, i, kMaxIndex, index))
        {
            error = "an item without an argument index at offset " + std::to_string(start);
            return false;
        }
        SkipSpaces(f, i);
        int width = 0;
        bool left = false;
        if (i < f.size() && f[i] == ',')
        {
            ++i;
            SkipSpaces(f, i);
            if (i < f.size() && f[i] == '-')
            {
                left = true;
                ++i;
            }
            if (!ReadNumber(f, i, kMaxWidth, width))
            {
                error = "an item with a malformed alignment at offset " + std::to_string(start);
                return false;
            }
            SkipSpaces(f, i);
        }
        std::string_view spec;
        if (i < f.size() && f[i] == ':')
        {
            size_t specStart = ++i;
            // The specification ends at the next brace of either kind, so it cannot contain one,
            // and a '{' inside it is reported as an unclosed item.
            while (i < f.size() && f[i] != '}' && f[i] != '{')
                ++i;
            spec = f.substr(specStart, i - specStart);
        }
        if (i >= f.size() || f[i] != '}')
        {
            error = "an unclosed item at offset " + std::to_string(start);
            return false;
        }
        ++i;
        // Checked once the item is fully read, so a malformed item is reported as such before its
        // index is.
        if (size_t(index) >= args.size())
        {
            error = "item {" + std::to_string(index) + "} asks for argument " + std::to_string(index + 1) + " of " +
                    std::to_string(args.size());
            return false;
        }
        size_t itemStart = text.size();
        if (!FormatValue(args[size_t(index)], spec, text, error))
            return false;
        size_t length = CharacterCount(text, itemStart);
        // The width is a minimum and longer text is not cut. Padding goes in at itemStart, leaving
        // earlier output alone: 2.5 in {0,6:F1} gets three spaces in front, and in {0,-6:F1} three
        // behind.
        if (length < size_t(width))
        {
            size_t pad = size_t(width) - length;
            if (left)
                text.append(pad, ' ');
            else
                text.insert(itemStart, pad, ' ');
        }
    }
    out += text;
    return true;
}

} // namespace Orvia
