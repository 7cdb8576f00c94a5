#pragma once
// The opening handshake of a WebSocket connection: the upgrade request with a fresh random key
// and the requested protocols. The open event comes when the request has been sent; the server's
// answer is checked when it arrives: a status other than 101, a wrong "Sec-WebSocket-Accept" or
// a protocol that was not requested fails the connection (error event, no close event). Data
// frames are not handled; every byte after the response headers is dropped.

#include "orvia/netsock/HttpSock.h"

#include <string>
#include <vector>

namespace Orvia
{

class WebSocket : public HttpSock
{
public:
    WebSocket();

    // The URL must begin with "ws://" or "wss://". Protocol names are tokens (no commas, spaces
    // or control characters); the list may be empty.
    void Connect(std::string_view url, const std::vector<std::string>& protocols);

    // True once the server's answer has been checked and accepted.
    bool IsHandshakeComplete() const { return m_HandshakeComplete; }
    // The protocol the server chose, empty when it chose none.
    const std::string& GetProtocol() const { return m_Protocol; }

    // The "Sec-WebSocket-Accept" value a server must answer to a key.
    static std::string AcceptFor(std::string_view key);

protected:
    void OnOpen() override;
    void OnHeadersReceived() override;
    void OnResponseReceived(std::span<const uint8_t> data) override;

private:
    // Emptied on open; the handshake needs no body buffer.
    ByteStream m_Stream;
    std::string m_Key;
    std::vector<std::string> m_Protocols;
    std::string m_Protocol;
    bool m_HandshakeComplete = false;
};

} // namespace Orvia
