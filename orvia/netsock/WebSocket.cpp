/*
 * Runs the client side of the WebSocket upgrade on top of the HTTP socket. Connect checks its
 * arguments, stores the key and the protocol list and sends both as request headers. OnOpen clears
 * the result of an earlier connection, and OnHeadersReceived compares the answer with the stored
 * key and list, so these must not change between the request and the answer.
 */
#include "orvia/netsock/WebSocket.h"

#include "orvia/netsock/HttpRequestHeader.h"
#include "orvia/netsock/HttpResponseHeader.h"
#include "orvia/netsock/HttpText.h"

#include <openssl/rand.h>
#include <openssl/sha.h>

#include <algorithm>

namespace Orvia
{

namespace
{

constexpr std::string_view s_AcceptGuid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";

// Accepts printable ASCII without HTTP separators. A comma must not pass: "a,b" would read as two
// names once Connect has joined the list.
bool IsProtocolName(std::string_view name)
{
    if (name.empty())
        return false;
    for (char c : name)
    {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7F || std::string_view("()<>@,;:\\\"/[]?={}").find(c) != std::string_view::npos)
            return false;
    }
    return true;
}

} // namespace

WebSocket::WebSocket() : m_Stream(1024) {}

std::string WebSocket::AcceptFor(std::string_view key)
{
    // The key goes in as its Base64 text, not as the 16 bytes behind it, and the raw 20-byte
    // digest is encoded, not its hex form, which gives 28 characters.
    std::string text(key);
    text += s_AcceptGuid;
    uint8_t digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    return HttpText::Base64(digest);
}

void WebSocket::Connect(std::string_view url, const std::vector<std::string>& protocols)
{
    if (!url.starts_with("ws://") && !url.starts_with("wss://"))
    {
        NotifyErrorEvent("必须是ws://或者wss://开头");
        return;
    }
    for (const std::string& protocol : protocols)
    {
        if (!IsProtocolName(protocol))
        {
            NotifyErrorEvent("Invalid WebSocket protocol name");
            return;
        }
    }
    // The key comes from the process-wide cryptographic generator.
    uint8_t nonce[16];
    if (RAND_bytes(nonce, sizeof(nonce)) != 1)
    {
        NotifyErrorEvent("No random bytes for the WebSocket key");
        return;
    }
    // Stored before the request leaves, because OnHeadersReceived needs both to judge the answer.
    m_Key = HttpText::Base64(nonce);
    m_Protocols = protocols;

    HttpHeaders headers;
    headers.Add(HttpRequestHeader::Upgrade, "websocket");
    headers.Add(HttpRequestHeader::Connection, "Upgrade");
    headers.Add(HttpRequestHeader::SecWebSocketKey, m_Key);
    headers.Add(HttpRequestHeader::SecWebSocketVersion, "13");
    if (!protocols.empty())
    {
        std::string joined;
        for (const std::string& protocol : protocols)
        {
            if (!joined.empty())
                joined += ',';
            joined += protocol;
        }
        headers.Add(HttpRequestHeader::SecWebSocketProtocol, joined);
    }
    Request(url, std::move(headers));
}

void WebSocket::OnOpen()
{
    // Reset before the base handler runs, so nothing it triggers sees an old protocol or flag.
    m_Stream.Clear(false);
    m_Protocol.clear();
    m_HandshakeComplete = false;
    HttpSock::OnOpen();
}

void WebSocket::OnHeadersReceived()
{
    const HttpHeaders& headers = GetResponseHeaders();
    if (GetStatusCode() != 101)
    {
        Fail("WebSocket handshake refused: the server answered with status " + std::to_string(GetStatusCode()) +
             " instead of 101");
        return;
    }
    std::optional<std::string> accept = headers.Get(HttpResponseHeader::SecWebSocketAccept);
    if (!accept || *accept != AcceptFor(m_Key))
    {
        Fail("WebSocket handshake refused: the server's Sec-WebSocket-Accept does not match the key");
        return;
    }
    std::optional<std::string> protocol = headers.Get(HttpResponseHeader::SecWebSocketProtocol);
    // An absent header passes even when protocols were requested; a present one must match a
    // requested name exactly.
    if (protocol && std::find(m_Protocols.begin(), m_Protocols.end(), *protocol) == m_Protocols.end())
    {
        Fail("WebSocket handshake refused: the server chose a protocol that was not requested");
        return;
    }
    m_Protocol = protocol.value_or("");
    // Set last, so each refusal above leaves it false.
    m_HandshakeComplete = true;
}

void WebSocket::OnResponseReceived(std::span<const uint8_t>)
{
    // Data frames are not part of this client.
}

} // namespace Orvia
