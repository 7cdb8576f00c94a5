#include "orvia/netsock/HttpText.h"

#include "orvia/netsock/HttpRequestHeader.h"
#include "orvia/netsock/HttpResponseHeader.h"

#include "platform/base/Hex.h"

#include <openssl/evp.h>

namespace Orvia
{

namespace
{

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

} // namespace

bool HttpText::EqualsIgnoreCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

std::string HttpText::ToLower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = Lower(c);
    return out;
}

std::string_view HttpText::Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

namespace
{

int DigitValue(char c, int base)
{
    int digit = Base::Hex::Digit(c);
    return digit < base ? digit : -1;
}

std::optional<int32_t> ParseNumber(std::string_view text, int base)
{
    text = HttpText::Trim(text);
    if (text.empty())
        return std::nullopt;
    int64_t value = 0;
    for (char c : text)
    {
        int digit = DigitValue(c, base);
        if (digit < 0)
            return std::nullopt;
        value = value * base + digit;
        if (value > INT32_MAX)
            return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

} // namespace

std::optional<int32_t> HttpText::ParseChunkSize(std::string_view text) { return ParseNumber(text, 16); }

std::optional<int32_t> HttpText::ParseDecimal(std::string_view text) { return ParseNumber(text, 10); }

bool HttpText::IsSecretHeader(std::string_view name)
{
    for (std::string_view secret :
         {HttpRequestHeader::Authorization, HttpRequestHeader::ProxyAuthorization, HttpRequestHeader::Cookie,
          HttpRequestHeader::Cookie2, HttpResponseHeader::SetCookie, HttpResponseHeader::SetCookie2})
        if (EqualsIgnoreCase(name, secret))
            return true;
    return false;
}

std::string HttpText::LogLine(std::string_view name, std::string_view value)
{
    std::string line(name);
    line += ": ";
    if (IsSecretHeader(name))
        line += "<redacted>";
    else
        line += value;
    return line;
}

std::string HttpText::Base64(std::span<const uint8_t> bytes)
{
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(), static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

} // namespace Orvia
