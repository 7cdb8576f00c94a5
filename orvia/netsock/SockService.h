#pragma once
// The I/O service under every TCP connection: one completion thread running an asio context, and
// the TLS client settings shared by all secure connections. Connections rely on there being
// exactly one thread: it serialises every operation on a socket without further locking. Started on first
// use, stopped (and its thread joined) at process exit. Internal to the networking layer.

// A standard header first: asio picks its allocation functions from the standard library's
// configuration, and every file that includes asio must see the same choice.
#include <cstddef>

#include <asio.hpp>
#include <asio/ssl.hpp>

#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace Orvia
{

class SockService
{
public:
    static SockService& Get();

    asio::io_context& GetContext() { return m_Context; }

    // The TLS client context: peers are always verified, against the system's trust store and
    // the certificates added below.
    asio::ssl::context& GetTlsContext();

    // Adds the certificates of a PEM file as trust anchors for TLS connections. Returns false
    // (and leaves the trust store as it was) when the file cannot be read.
    bool AddTrustedCertificates(const std::string& pemFile);

    ~SockService();
    SockService(const SockService&) = delete;
    SockService& operator=(const SockService&) = delete;

private:
    SockService();

    asio::io_context m_Context;
    asio::executor_work_guard<asio::io_context::executor_type> m_Work;
    std::thread m_Thread;
    std::mutex m_TlsLock;
    std::unique_ptr<asio::ssl::context> m_Tls;
};

} // namespace Orvia
