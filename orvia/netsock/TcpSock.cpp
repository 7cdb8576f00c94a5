#include "orvia/netsock/TcpSock.h"

#include "orvia/netsock/SockService.h"

#include <deque>

namespace Orvia
{

namespace
{

bool IsIpAddress(const std::string& host)
{
    asio::error_code ec;
    asio::ip::make_address(host, ec);
    return !ec;
}

bool IsRetryStatus(const asio::error_code& ec)
{
    return ec == asio::error::would_block || ec == asio::error::try_again || ec == asio::error::in_progress;
}

} // namespace

// One connection attempt: the socket, its TLS layer and its operations. Every operation runs on
// the I/O service's single thread, so the socket is only ever touched by that thread; the main
// thread reaches it by posting. Completions hold the connection alive and talk to the owner only
// through the shared queue, tagged with the generation the connection was made for.
class TcpSock::Connection : public std::enable_shared_from_this<Connection>
{
public:
    Connection(std::shared_ptr<Shared> shared, uint32_t generation, std::string host, bool secure)
        : m_Shared(std::move(shared)), m_Generation(generation), m_Host(std::move(host)),
          m_Executor(SockService::Get().GetContext().get_executor()), m_Resolver(m_Executor), m_Socket(m_Executor)
    {
        if (!secure)
            return;
        m_Tls =
            std::make_unique<asio::ssl::stream<asio::ip::tcp::socket&>>(m_Socket, SockService::Get().GetTlsContext());
        // The name (or address) the certificate must carry. Should OpenSSL refuse it, there is
        // nothing to verify against, and the connection must not go ahead.
        SSL* ssl = m_Tls->native_handle();
        bool named = IsIpAddress(m_Host) ? X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), m_Host.c_str()) == 1
                                         : SSL_set_tlsext_host_name(ssl, m_Host.c_str()) == 1 &&
                                               SSL_set1_host(ssl, m_Host.c_str()) == 1;
        if (!named)
            throw std::runtime_error("TLS: cannot verify a certificate for " + m_Host);
        m_Tls->set_verify_mode(asio::ssl::verify_peer);
    }

    // Set once the connection has been closed or has failed, from either side. Written under
    // the queue's lock; read without it where a stale answer only costs a dropped record.
    std::atomic<bool> m_Closed{false};

    void Start(int32_t port)
    {
        asio::post(m_Executor, [self = shared_from_this(), port] {
            try
            {
                self->m_Resolver.async_resolve(
                    asio::ip::tcp::v4(), self->m_Host, std::to_string(port), asio::ip::tcp::resolver::numeric_service,
                    [self](const asio::error_code& ec, const asio::ip::tcp::resolver::results_type& results) {
                        self->OnResolveCallback(ec, results);
                    });
            }
            catch (const std::exception& e)
            {
                self->Fail(e.what());
            }
        });
    }

    void Send(std::vector<uint8_t> bytes)
    {
        asio::post(m_Executor, [self = shared_from_this(), bytes = std::move(bytes)]() mutable {
            if (self->m_Closed)
                return;
            int32_t size = static_cast<int32_t>(bytes.size());
            self->m_SendQueue.push_back(AsyncState{size, 0, std::move(bytes)});
            if (self->m_SendQueue.size() == 1)
                self->StartSend();
        });
    }

    // Closes the socket on the I/O thread; pending operations complete as aborted.
    void Shutdown()
    {
        asio::dispatch(m_Executor, [self = shared_from_this()] { self->CloseNow(); });
    }

private:
    // One send in flight: the bytes still to go out of data.
    struct AsyncState
    {
        int32_t size;
        int32_t offset;
        std::vector<uint8_t> data;
    };

    void OnResolveCallback(const asio::error_code& ec, const asio::ip::tcp::resolver::results_type& results)
    {
        if (ec)
        {
            Fail(ec.message());
            return;
        }
        if (m_Closed)
            return;
        asio::async_connect(m_Socket, results,
                            [self = shared_from_this()](const asio::error_code& error, const asio::ip::tcp::endpoint&) {
                                self->OnConnectCallback(error);
                            });
    }

    void OnConnectCallback(const asio::error_code& ec)
    {
        if (ec)
        {
            Fail(ec.message());
            return;
        }
        if (!m_Tls)
        {
            Opened();
            return;
        }
        m_Tls->async_handshake(asio::ssl::stream_base::client,
                               [self = shared_from_this()](const asio::error_code& error) {
                                   if (error)
                                       self->Fail(self->HandshakeFailure(error));
                                   else
                                       self->Opened();
                               });
    }

    std::string HandshakeFailure(const asio::error_code& ec)
    {
        std::string text = "TLS handshake with " + m_Host + " failed: " + ec.message();
        long verify = SSL_get_verify_result(m_Tls->native_handle());
        if (verify != X509_V_OK)
            text += std::string(" (") + X509_verify_cert_error_string(verify) + ")";
        return text;
    }

    void Opened()
    {
        if (!Queue(SockMsg::Type::Open, {}))
            return;
        // Plain sockets are drained without blocking after each full receive.
        asio::error_code ec;
        if (!m_Tls)
            m_Socket.non_blocking(true, ec);
        m_Drain = !m_Tls && !ec;
        StartReceive();
    }

    void StartReceive()
    {
        if (m_Closed)
            return;
        // Storage comes back from delivered messages; it is allocated only when none has yet.
        m_SocketBuffer.resize(ReceiveBufferSize);
        auto buffer = asio::buffer(m_SocketBuffer.data(), m_SocketBuffer.size());
        auto handler = [self = shared_from_this()](const asio::error_code& ec, size_t n) {
            self->OnReceiveCallback(ec, n);
        };
        try
        {
            if (m_Tls)
                m_Tls->async_read_some(buffer, std::move(handler));
            else
                m_Socket.async_read_some(buffer, std::move(handler));
        }
        catch (const std::exception&)
        {
            // The receive loop ends here; a closed socket is reported by its owner's close.
        }
    }

    void OnReceiveCallback(const asio::error_code& ec, size_t n)
    {
        try
        {
            asio::error_code status = ec;
            if (n > 0)
                QueueReceived(n, status);
            if (!status && n == 0)
                CloseFromIo();
            else if (!status || IsRetryStatus(status))
                StartReceive();
            else
                CloseFromIo();
        }
        catch (const std::exception&)
        {
        }
    }

    // The first n bytes of the receive buffer become a message record; the buffer itself travels
    // with it, and a buffer handed back by the owner takes its place. A full receive on a plain
    // socket usually leaves more waiting: that is read at once, each read its own record, up to
    // MaxDrain reads, so one wake-up of this thread and one hand-over carry a backlog. status
    // becomes the last read's outcome (an end or an error stops the receive loop as usual).
    void QueueReceived(size_t n, asio::error_code& status)
    {
        std::vector<uint8_t> data = std::move(m_SocketBuffer);
        data.resize(n);
        m_Drained.push_back(std::move(data));
        for (size_t last = n; m_Drain && !status && last == ReceiveBufferSize && m_Drained.size() < MaxDrain;)
        {
            std::vector<uint8_t> buffer = NextBuffer();
            buffer.resize(ReceiveBufferSize);
            last = m_Socket.read_some(asio::buffer(buffer.data(), buffer.size()), status);
            buffer.resize(last);
            if (last == 0)
                m_SocketBuffer = std::move(buffer); // nothing waiting (or the end): kept for the next receive
            else
                m_Drained.push_back(std::move(buffer));
        }
        if (IsRetryStatus(status))
            status = {};
        std::lock_guard<std::mutex> lock(m_Shared->m_Lock);
        if (!m_Closed)
            for (std::vector<uint8_t>& bytes : m_Drained)
                m_Shared->PushLocked(m_Generation, SockMsg{SockMsg::Type::Message, std::move(bytes), {}, 0});
        m_Drained.clear();
        // Buffers the owner handed back, for the next receives.
        while (!m_Shared->m_FreeBuffers.empty() && m_Pool.size() < MaxDrain)
        {
            m_Pool.push_back(std::move(m_Shared->m_FreeBuffers.back()));
            m_Shared->m_FreeBuffers.pop_back();
        }
        if (m_SocketBuffer.capacity() == 0)
            m_SocketBuffer = NextBuffer();
    }

    // Storage for a read: a buffer handed back, or none yet (the read allocates it).
    std::vector<uint8_t> NextBuffer()
    {
        if (m_Pool.empty())
            return {};
        std::vector<uint8_t> buffer = std::move(m_Pool.back());
        m_Pool.pop_back();
        return buffer;
    }

    void StartSend()
    {
        AsyncState& state = m_SendQueue.front();
        auto buffer = asio::buffer(state.data.data() + state.offset, static_cast<size_t>(state.size));
        auto handler = [self = shared_from_this()](const asio::error_code& ec, size_t sent) {
            self->OnSendCallback(ec, sent);
        };
        try
        {
            if (m_Tls)
                m_Tls->async_write_some(buffer, std::move(handler));
            else
                m_Socket.async_write_some(buffer, std::move(handler));
        }
        catch (const std::exception&)
        {
            CloseFromIo();
        }
    }

    void OnSendCallback(const asio::error_code& ec, size_t sent)
    {
        if (m_SendQueue.empty())
            return;
        if (ec && !IsRetryStatus(ec))
        {
            m_SendQueue.clear();
            CloseFromIo();
            return;
        }
        AsyncState& state = m_SendQueue.front();
        state.size -= static_cast<int32_t>(sent);
        state.offset += static_cast<int32_t>(sent);
        if (state.size <= 0)
            m_SendQueue.pop_front();
        if (!m_SendQueue.empty() && !m_Closed)
            StartSend();
    }

    // Queues a record unless the connection has been closed or replaced meanwhile.
    bool Queue(SockMsg::Type type, std::vector<uint8_t> data)
    {
        std::lock_guard<std::mutex> lock(m_Shared->m_Lock);
        if (m_Closed)
            return false;
        m_Shared->PushLocked(m_Generation, SockMsg{type, std::move(data), {}, 0});
        return true;
    }

    // The connect failed: an error record, and the socket is released.
    void Fail(const std::string& text)
    {
        {
            std::lock_guard<std::mutex> lock(m_Shared->m_Lock);
            if (m_Closed)
                return;
            m_Closed = true;
            m_Shared->PushLocked(m_Generation, SockMsg{SockMsg::Type::Error, {}, text, 0});
        }
        CloseNow();
    }

    // The peer closed, or a receive or send failed: the owner gets a close event, unless it has
    // closed or replaced this connection itself meanwhile.
    void CloseFromIo()
    {
        {
            std::lock_guard<std::mutex> lock(m_Shared->m_Lock);
            if (m_Closed)
                return;
            m_Closed = true;
            if (m_Generation == m_Shared->m_Generation)
            {
                ReadyState state = m_Shared->m_ReadyState.load();
                if (state == ReadyState::Connecting || state == ReadyState::Connected)
                {
                    m_Shared->m_ReadyState.store(ReadyState::Closing);
                    m_Shared->PushLocked(m_Generation, SockMsg{SockMsg::Type::Close, {}, {}, 0});
                }
            }
        }
        CloseNow();
    }

    void CloseNow()
    {
        asio::error_code ignored;
        m_Resolver.cancel();
        if (m_Socket.is_open())
        {
            m_Socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
            m_Socket.close(ignored);
        }
    }

    static constexpr size_t MaxDrain = 16;

    std::shared_ptr<Shared> m_Shared;
    const uint32_t m_Generation;
    // Whether full receives are followed by reads of what is waiting (plain sockets).
    bool m_Drain = false;
    // The records of one wake-up, queued together, and buffers for the next reads.
    std::vector<std::vector<uint8_t>> m_Drained;
    std::vector<std::vector<uint8_t>> m_Pool;
    // Where the one outstanding receive writes; owned by this connection alone.
    std::vector<uint8_t> m_SocketBuffer;
    std::string m_Host;
    asio::io_context::executor_type m_Executor;
    asio::ip::tcp::resolver m_Resolver;
    asio::ip::tcp::socket m_Socket;
    std::unique_ptr<asio::ssl::stream<asio::ip::tcp::socket&>> m_Tls;
    std::deque<AsyncState> m_SendQueue;
};

TcpSock::TcpSock() = default;

TcpSock::~TcpSock()
{
    std::shared_ptr<Connection> old;
    {
        std::lock_guard<std::mutex> lock(m_Shared->m_Lock);
        ++m_Shared->m_Generation;
        m_Shared->m_MsgQueue.clear();
        old = std::move(m_Socket);
        if (old)
            old->m_Closed = true;
    }
    if (old)
        old->Shutdown();
}

bool TcpSock::AddTrustedCertificates(const std::string& pemFile)
{
    return SockService::Get().AddTrustedCertificates(pemFile);
}

void TcpSock::Close(bool fireEvent) { CloseSocket(fireEvent); }

void TcpSock::CloseSocket(bool fireEvent)
{
    std::shared_ptr<Connection> old;
    {
        std::lock_guard<std::mutex> lock(m_Shared->m_Lock);
        ReadyState state = m_Shared->m_ReadyState.load();
        // Closing with a socket still held: the peer has closed (or a transfer failed) and the
        // records saying so are not delivered yet. Closing now takes their place.
        bool closedByPeer = state == ReadyState::Closing && m_Socket;
        if (state != ReadyState::Connecting && state != ReadyState::Connected && !closedByPeer)
            return;
        // A new generation: whatever the old socket still queues, or has queued and not yet been
        // delivered, is dropped. The owner hears of this close only through the record below.
        uint32_t gen = ++m_Shared->m_Generation;
        m_Shared->m_MsgQueue.clear();
        m_Shared->m_ReadyState.store(ReadyState::Closing);
        old = std::move(m_Socket);
        if (old)
            old->m_Closed = true;
        if (fireEvent)
            m_Shared->PushLocked(gen, SockMsg{SockMsg::Type::Close, {}, {}, 0});
    }
    if (old)
        old->Shutdown();
}

void TcpSock::Connect(const std::string& host, int32_t port, bool secure)
{
    KeepTicking();
    std::shared_ptr<Connection> old;
    uint32_t gen;
    {
        std::lock_guard<std::mutex> lock(m_Shared->m_Lock);
        gen = ++m_Shared->m_Generation;
        m_Shared->m_MsgQueue.clear();
        m_Shared->m_ReadyState.store(ReadyState::Connecting);
        old = std::move(m_Socket);
        if (old)
            old->m_Closed = true;
    }
    if (old)
        old->Shutdown();
    if (port < 0 || port > 65535)
    {
        PushSocketMsg(SockMsg::Type::Error, {}, "Invalid port " + std::to_string(port));
        return;
    }
    try
    {
        auto conn = std::make_shared<Connection>(m_Shared, gen, host, secure);
        m_Socket = conn;
        conn->Start(port);
    }
    catch (const std::exception& e)
    {
        m_Socket.reset();
        PushSocketMsg(SockMsg::Type::Error, {}, e.what());
    }
}

void TcpSock::Send(std::string_view text)
{
    Send(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

void TcpSock::Send(std::span<const uint8_t> data)
{
    if (data.size() > static_cast<size_t>(INT32_MAX))
        return;
    Send(data, 0, static_cast<int32_t>(data.size()));
}

void TcpSock::Send(std::span<const uint8_t> data, int32_t offset, int32_t size)
{
    if (data.data() == nullptr || size <= 0 || offset < 0 ||
        static_cast<int64_t>(offset) + size > static_cast<int64_t>(data.size()))
        return;
    if (GetReadyState() != ReadyState::Connected || !m_Socket)
        return;
    m_Socket->Send(std::vector<uint8_t>(data.begin() + offset, data.begin() + offset + size));
}

} // namespace Orvia
