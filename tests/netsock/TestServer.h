#pragma once
// Loopback peers for the socket tests: a TCP (optionally TLS) server on 127.0.0.1 that runs a
// handler per accepted connection on its own thread, a test certificate authority made with the
// openssl tool, the python WebSocket server, and a frame pump. Every wait is bounded in time.

#include "orvia/core/Scheduler.h"
#include "orvia/netsock/Sock.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <openssl/ssl.h>

namespace NetTest
{

using namespace std::chrono_literals;

// Runs scheduler passes (each ticks every connection) until pred holds or the time is up.
template <class Pred> bool PumpUntil(Pred pred, std::chrono::milliseconds timeout = 5000ms)
{
    auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end)
    {
        Orvia::Scheduler::OnFrame();
        if (pred())
            return true;
        std::this_thread::sleep_for(1ms);
    }
    return pred();
}

inline void PumpFor(std::chrono::milliseconds duration)
{
    PumpUntil([] { return false; }, duration);
}

// One accepted connection as the handler sees it. Reads and writes give up after a few seconds.
class Peer
{
public:
    Peer(int fd, SSL* ssl) : m_Fd(fd), m_Ssl(ssl) {}
    ~Peer();

    // Completes the TLS handshake (if any); false when it failed.
    bool Accept();
    // Reads up to the end of the request headers (an empty line); what came in before a failure
    // or the time-out otherwise.
    std::string ReadRequest();
    // Reads exactly n bytes (fewer on a failure or time-out).
    std::string ReadExactly(size_t n);
    // Some bytes, or empty on end of stream, failure or time-out.
    std::string ReadSome();
    bool Write(std::string_view bytes);
    // Writes in pieces cut at random points (from seed), pausing between them so that they
    // tend to arrive in separate receives.
    bool WriteSplit(std::string_view bytes, unsigned seed);
    void Close();

private:
    int m_Fd;
    SSL* m_Ssl;
};

// A server's certificate chain and key (PEM files).
struct TlsIdentity
{
    std::string cert;
    std::string key;
};

// Test certificates, made once per process with the openssl tool in a temporary folder: a CA,
// a server certificate for "localhost" signed by it, and a self-signed "localhost" certificate
// that no one trusts.
struct TestCerts
{
    std::string dir;
    std::string caFile;
    TlsIdentity server;
    TlsIdentity selfSigned;
    static const TestCerts& Get();
};

class TestServer
{
public:
    using Handler = std::function<void(Peer& peer)>;

    // A plain TCP server.
    explicit TestServer(Handler handler) : TestServer(std::move(handler), false) {}
    // A TLS server presenting the CA-signed "localhost" certificate when tls is true.
    TestServer(Handler handler, bool tls);
    TestServer(Handler handler, const TlsIdentity& identity);
    ~TestServer();

    int Port() const { return m_Port; }
    int Accepted() const { return m_Accepted.load(); }
    // The request text read by handlers that called Record.
    void Record(std::string text);
    std::vector<std::string> Recorded();

private:
    void AcceptLoop();

    Handler m_Handler;
    int m_Listen = -1;
    int m_Port = 0;
    SSL_CTX* m_Ctx = nullptr;
    std::atomic<bool> m_Stop{false};
    std::atomic<int> m_Accepted{0};
    std::thread m_Thread;
    std::mutex m_Lock;
    std::vector<std::thread> m_Workers;
    std::vector<int> m_Fds;
    std::vector<std::string> m_Recorded;
};

// A port on 127.0.0.1 where nothing listens.
int UnusedPort();

// Open file descriptors of this process.
int OpenDescriptorCount();

// The python WebSocket server (websockets library) on 127.0.0.1, offering the given protocols.
// It prints one line per accepted handshake: "OPEN <protocol or ->".
class PythonWebSocketServer
{
public:
    explicit PythonWebSocketServer(const std::vector<std::string>& protocols);
    ~PythonWebSocketServer();
    bool Started() const { return m_Port > 0; }
    int Port() const { return m_Port; }
    // Waits (bounded) for the next line the server prints.
    std::string NextLine(std::chrono::milliseconds timeout = 5000ms);

private:
    int m_Pid = -1;
    int m_Out = -1;
    int m_Port = 0;
    std::string m_Buffered;
};

// Everything a connection's handlers saw, in order.
struct Recorder
{
    std::vector<std::string> events; // "open", "close", "error", "message"
    std::vector<std::string> errors;
    std::vector<std::string> messages;
    std::vector<Orvia::ReadyState> statesAtMessage;
    bool offMainThread = false;

    template <class S> void Attach(S& sock)
    {
        auto main = std::this_thread::get_id();
        sock.onOpen = [this, main] {
            Check(main);
            events.push_back("open");
        };
        sock.onClose = [this, main] {
            Check(main);
            events.push_back("close");
        };
        sock.onError = [this, main](const std::string& text) {
            Check(main);
            events.push_back("error");
            errors.push_back(text);
        };
        sock.onMessage = [this, main, &sock](const Orvia::Message& msg) {
            Check(main);
            events.push_back("message");
            messages.emplace_back(msg.data.begin(), msg.data.end());
            statesAtMessage.push_back(sock.GetReadyState());
        };
    }
    int Count(std::string_view name) const;
    std::string Joined() const;

private:
    void Check(std::thread::id main)
    {
        if (std::this_thread::get_id() != main)
            offMainThread = true;
    }
};

} // namespace NetTest
