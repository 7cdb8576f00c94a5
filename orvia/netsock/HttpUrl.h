#pragma once
// The parts of an absolute http, https, ws or wss URL that a request needs. Parsing refuses what
// could change the meaning of the request text: control characters (CR and LF above all), a host
// name with characters outside letters, digits, "-", ".", "_" and "~", user information and bad
// ports. Spaces and other characters that may not appear raw in a request target are
// percent-encoded in the path and query; the fragment is dropped.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Orvia
{

struct HttpUrl
{
    std::string scheme;       // lower case: "http", "https", "ws" or "wss"
    std::string host;         // lower case
    int32_t port = 0;         // the explicit port, or the scheme's default
    std::string pathAndQuery; // "/" when the path is empty

    bool IsSecure() const { return scheme == "https" || scheme == "wss"; }

    // Nothing, with the reason in error, for a URL that cannot be requested safely.
    static std::optional<HttpUrl> Parse(std::string_view url, std::string& error);
};

} // namespace Orvia
