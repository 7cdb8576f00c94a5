/*
 * Splits an absolute URL into scheme, host, port and request target, checking from left to right
 * and stopping at the first failure with a reason in error. Control characters are refused before
 * anything is split, so no later step has to consider them. Success leaves error untouched, so
 * callers must judge by the returned optional.
 */
#include "orvia/netsock/HttpUrl.h"

#include "orvia/netsock/HttpText.h"

#include "platform/base/Hex.h"

namespace Orvia
{

namespace
{

bool IsHostChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// Characters that may not appear raw in a request target.
bool NeedsEscape(unsigned char c)
{
    switch (c)
    {
    case ' ':
    case '"':
    case '<':
    case '>':
    case '\\':
    case '^':
    case '`':
    case '{':
    case '|':
    case '}':
        return true;
    default:
        return c >= 0x80;
    }
}

} // namespace

std::optional<HttpUrl> HttpUrl::Parse(std::string_view url, std::string& error)
{
    for (char c : url)
    {
        // Plain char may be signed: without the cast, bytes from 0x80 up could compare below 0x20
        // and be refused.
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F)
        {
            error = "Invalid URL: control characters are not allowed";
            return std::nullopt;
        }
    }

    HttpUrl out;
    size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos)
    {
        error = "Invalid URL: no scheme";
        return std::nullopt;
    }
    out.scheme = HttpText::ToLower(url.substr(0, schemeEnd));
    int32_t defaultPort;
    if (out.scheme == "http" || out.scheme == "ws")
        defaultPort = 80;
    else if (out.scheme == "https" || out.scheme == "wss")
        defaultPort = 443;
    else
    {
        error = "Invalid URL: unsupported scheme";
        return std::nullopt;
    }

    std::string_view rest = url.substr(schemeEnd + 3);
    size_t authorityEnd = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, authorityEnd);
    // substr(npos) would throw, so a URL that ends with its authority gets an empty rest.
    rest = authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);

    if (authority.find('@') != std::string_view::npos)
    {
        error = "Invalid URL: user information is not supported";
        return std::nullopt;
    }
    // The first colon splits, so "[::1]" gives the host "[", which the character check refuses.
    size_t colon = authority.find(':');
    std::string_view host = authority.substr(0, colon);
    if (host.empty())
    {
        error = "Invalid URL: no host";
        return std::nullopt;
    }
    for (char c : host)
    {
        if (!IsHostChar(c))
        {
            error = "Invalid URL: bad host name";
            return std::nullopt;
        }
    }
    out.host = HttpText::ToLower(host);
    out.port = defaultPort;
    if (colon != std::string_view::npos)
    {
        std::string_view portText = authority.substr(colon + 1);
        if (!portText.empty())
        {
            std::optional<int32_t> port;
            // Refuses padding such as " 80", whatever the number parser tolerates.
            if (HttpText::Trim(portText) == portText)
                port = HttpText::ParseDecimal(portText);
            if (!port || *port < 1 || *port > 65535)
            {
                error = "Invalid URL: bad port";
                return std::nullopt;
            }
            out.port = *port;
        }
    }

    std::string_view target = rest.substr(0, rest.find('#'));
    // Only the missing slash goes in here; the loop appends the target, so "?a=1" becomes "/?a=1".
    if (target.empty() || target.front() != '/')
        out.pathAndQuery = "/";
    for (char c : target)
    {
        auto u = static_cast<unsigned char>(c);
        // "%" is not escaped, so an existing "%20" passes through unchanged instead of being
        // encoded twice.
        if (NeedsEscape(u))
        {
            out.pathAndQuery += '%';
            Base::Hex::Append(out.pathAndQuery, &u, 1, true);
        }
        else
        {
            out.pathAndQuery += c;
        }
    }
    return out;
}

} // namespace Orvia
