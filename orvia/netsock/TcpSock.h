#pragma once
// The abstract TCP connection: connects to a host and port (IPv4), optionally inside TLS, sends
// bytes in order and keeps one receive outstanding into an 8192-byte buffer. Every completed
// receive becomes one message record carrying exactly the bytes of that receive.
//
// Secure connections verify the server's certificate chain against the trust store and its
// name against the host given to Connect; the open event comes only after that has succeeded.
// There is no way to turn the verification off.

#include "orvia/netsock/Sock.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace Orvia
{

class TcpSock : public Sock
{
public:
    TcpSock();
    ~TcpSock() override;

    // Same as CloseSocket(fireEvent).
    void Close(bool fireEvent) override;

    // Adds the certificates of a PEM file as trust anchors for secure connections, besides the
    // system's. Returns false when the file cannot be read.
    static bool AddTrustedCertificates(const std::string& pemFile);

protected:
    // Shuts down any previous connection silently, then connects. Failures (a name that does not
    // resolve, a refused connection, a failed TLS handshake) arrive as an error event.
    void Connect(const std::string& host, int32_t port) { Connect(host, port, false); }
    void Connect(const std::string& host, int32_t port, bool secure);

    // Sends are ignored (without an event) unless the connection is open and the range is valid.
    // Bytes go out in the order of the calls.
    void Send(std::string_view text);
    void Send(std::span<const uint8_t> data);
    void Send(std::span<const uint8_t> data, int32_t offset, int32_t size);

    // While connecting or connected (or closed by the peer without the owner having heard of it
    // yet): shuts the socket down and drops the records not yet delivered; with fireEvent a close
    // record is queued in their place.
    void CloseSocket(bool fireEvent);

private:
    class Connection;

    // The current connection, or none. Main thread only; completion threads hold their own.
    std::shared_ptr<Connection> m_Socket;
};

} // namespace Orvia
