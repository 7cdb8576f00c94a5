#pragma once
// Composite formatting of localized texts: "{index[,alignment][:format]}" items replaced by
// arguments counted from 0, "{{" and "}}" standing for single braces. Alignment pads with spaces
// to at least that many characters (negative: the text first, then the padding). The format
// applies to numbers only, with the invariant culture:
//
//   D[n] integer digits, zero-padded      X[n] / x[n] hexadecimal (two's complement)
//   F[n] fixed point (default 2 places)   N[n] fixed point with thousands separators
//   E[n] / e[n] scientific (default 6)    G[n] general: n significant digits
//   P[n] percent ("12.50 %")              C[n] currency ("¤1,234.00", negative in parentheses)
//   R    shortest round-trip form         custom patterns: 0 # . , % and quoted literals
//
// Numbers round half away from zero. A float without a fraction formats like an integer
// (3.0 gives "3"), booleans as "true"/"false", nil as the empty text. Content comes from language
// files and scripts, so nothing here trusts it: a malformed item, an argument index that was not
// given or an unknown format is a failure with a reason, never a read past the arguments.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Orvia
{

struct FormatArgument
{
    enum class Kind
    {
        Nil,
        Boolean,
        Integer,
        Number,
        String,
    };

    Kind kind = Kind::Nil;
    bool boolean = false;
    int64_t integer = 0;
    double number = 0;
    std::string text;

    static FormatArgument Nil() { return {}; }
    static FormatArgument Of(bool v);
    static FormatArgument Of(int64_t v);
    static FormatArgument Of(int v) { return Of(static_cast<int64_t>(v)); }
    static FormatArgument Of(double v);
    static FormatArgument Of(std::string v);
    static FormatArgument Of(const char* v) { return Of(std::string(v)); }
};

class CompositeFormat
{
public:
    // The largest index and alignment accepted, and the largest precision of a format.
    static constexpr int kMaxIndex = 999999;
    static constexpr int kMaxWidth = 999999;
    static constexpr int kMaxPrecision = 99;

    // Appends the formatted text to `out`. False with `error` (and `out` unchanged) when the
    // format string is malformed or an item cannot be formatted.
    static bool Format(std::string_view format, std::span<const FormatArgument> args, std::string& out,
                       std::string& error);
    // One argument with a format ("D3", "0.00", "" for the default form), appended to `out`.
    static bool FormatValue(const FormatArgument& value, std::string_view format, std::string& out, std::string& error);
};

} // namespace Orvia
