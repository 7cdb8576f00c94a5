#pragma once
// Small text helpers of the HTTP clients: ASCII case folding, trimming, the number fields of the
// protocol, and the header values that must never reach a log.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Orvia
{

class HttpText
{
public:
    static bool EqualsIgnoreCase(std::string_view a, std::string_view b);
    static std::string ToLower(std::string_view text);
    // Without leading and trailing spaces and tabs.
    static std::string_view Trim(std::string_view text);

    // A chunk-size line (extensions after ";" already cut): hexadecimal digits, optionally
    // surrounded by spaces or tabs, at most INT32_MAX. Nothing for anything else.
    static std::optional<int32_t> ParseChunkSize(std::string_view text);
    // A decimal field (Content-Length, a status code): digits only, at most INT32_MAX.
    static std::optional<int32_t> ParseDecimal(std::string_view text);

    // Headers that carry credentials or session cookies: logged by name only.
    static bool IsSecretHeader(std::string_view name);
    // "Name: value" for the log, with the value of a secret header replaced by "<redacted>".
    static std::string LogLine(std::string_view name, std::string_view value);

    static std::string Base64(std::span<const uint8_t> bytes);
};

} // namespace Orvia
