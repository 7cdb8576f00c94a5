/*
 * Gives the socket tests real peers: an in-process loopback server, throwaway certificates and a
 * python child process. A TestServer thread polls the listening socket and starts a worker for
 * each accepted connection; the worker wraps it in a Peer, does the TLS handshake if there is a
 * context, and runs the shared handler. Workers, accept thread and test thread share the
 * descriptor list and the recorded texts under m_Lock. A Peer only borrows its descriptor, which
 * the worker closes once the Peer is gone.
 */
#include "tests/netsock/TestServer.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>

extern char** environ;

namespace NetTest
{

Peer::~Peer()
{
    if (m_Ssl)
        SSL_free(m_Ssl);
}

bool Peer::Accept()
{
    if (!m_Ssl)
        return true;
    return SSL_accept(m_Ssl) == 1;
}

std::string Peer::ReadSome()
{
    char buf[16384];
    int n = m_Ssl ? SSL_read(m_Ssl, buf, sizeof(buf)) : static_cast<int>(recv(m_Fd, buf, sizeof(buf), 0));
    if (n <= 0)
        return {};
    return std::string(buf, static_cast<size_t>(n));
}

std::string Peer::ReadRequest()
{
    std::string text;
    auto end = std::chrono::steady_clock::now() + 5s;
    // The deadline is checked between reads only, so a read begun at 4.9 s can still last for the
    // socket's own 5 s time-out. Bytes that arrive behind the blank line stay in the result.
    while (text.find("\r\n\r\n") == std::string::npos && std::chrono::steady_clock::now() < end)
    {
        std::string more = ReadSome();
        if (more.empty())
            break;
        text += more;
    }
    return text;
}

std::string Peer::ReadExactly(size_t n)
{
    std::string text;
    auto end = std::chrono::steady_clock::now() + 10s;
    while (text.size() < n && std::chrono::steady_clock::now() < end)
    {
        std::string more = ReadSome();
        if (more.empty())
            break;
        text += more;
    }
    return text;
}

bool Peer::Write(std::string_view bytes)
{
    while (!bytes.empty())
    {
        // A call may take only part of the bytes, so the loop drops what went out and sends the
        // rest. MSG_NOSIGNAL covers plain sockets; the TLS branch depends on the TestServer
        // constructor ignoring SIGPIPE.
        int n = m_Ssl ? SSL_write(m_Ssl, bytes.data(), static_cast<int>(bytes.size()))
                      : static_cast<int>(send(m_Fd, bytes.data(), bytes.size(), MSG_NOSIGNAL));
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool Peer::WriteSplit(std::string_view bytes, unsigned seed)
{
    std::mt19937 rng(seed);
    // Small pieces, but no more than about a hundred of them.
    const size_t maxPiece = std::max<size_t>(24, bytes.size() / 64);
    while (!bytes.empty())
    {
        // The 1 + keeps a piece from being empty, so the loop always advances. For 6400 bytes
        // maxPiece is 100; an 80-byte text gets the floor of 24.
        size_t piece = std::min(bytes.size(), static_cast<size_t>(1 + rng() % maxPiece));
        if (!Write(bytes.substr(0, piece)))
            return false;
        bytes.remove_prefix(piece);
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));
    }
    return true;
}

void Peer::Close()
{
    // The TLS close notice has to go out before the TCP shutdown. The descriptor stays open, so
    // its number can't be reused while the worker still holds it.
    if (m_Ssl)
        SSL_shutdown(m_Ssl);
    shutdown(m_Fd, SHUT_RDWR);
}

namespace
{

void Run(const std::string& command)
{
    if (std::system((command + " >/dev/null 2>&1").c_str()) != 0)
        throw std::runtime_error("failed: " + command);
}

} // namespace

const TestCerts& TestCerts::Get()
{
    // The first caller builds the static while concurrent callers wait. An exception leaves it
    // unbuilt, so a later call starts again with a new folder.
    static TestCerts s_Certs = [] {
        TestCerts c;
        char tmpl[] = "/tmp/orvia-netsock-XXXXXX";
        if (!mkdtemp(tmpl))
            throw std::runtime_error("mkdtemp");
        c.dir = tmpl;
        c.caFile = c.dir + "/ca.pem";
        c.server = {c.dir + "/server.pem", c.dir + "/server.key"};
        c.selfSigned = {c.dir + "/self.pem", c.dir + "/self.key"};
        const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
        Run("openssl req -x509" + ec + " -keyout " + c.dir + "/ca.key -out " + c.caFile +
            " -days 2 -subj /CN=OrviaTestCA -addext basicConstraints=critical,CA:TRUE"
            " -addext keyUsage=critical,keyCertSign");
        Run("openssl req" + ec + " -keyout " + c.server.key + " -out " + c.dir + "/server.csr -subj /CN=localhost");
        {
            FILE* f = std::fopen((c.dir + "/ext.cnf").c_str(), "w");
            std::fputs("subjectAltName=DNS:localhost\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n", f);
            std::fclose(f);
        }
        Run("openssl x509 -req -in " + c.dir + "/server.csr -CA " + c.caFile + " -CAkey " + c.dir +
            "/ca.key -CAcreateserial -out " + c.server.cert + " -days 2 -extfile " + c.dir + "/ext.cnf");
        Run("openssl req -x509" + ec + " -keyout " + c.selfSigned.key + " -out " + c.selfSigned.cert +
            " -days 2 -subj /CN=localhost -addext subjectAltName=DNS:localhost");
        // Kept apart from s_Certs, which is destroyed before this exit handler runs.
        static char s_Dir[sizeof(tmpl)];
        std::memcpy(s_Dir, tmpl, sizeof(tmpl));
        std::atexit([] { std::filesystem::remove_all(s_Dir); });
        return c;
    }();
    return s_Certs;
}

// Only tls == true touches TestCerts, so plain servers never run openssl. The empty cert path of
// TlsIdentity{} selects plain TCP.
TestServer::TestServer(Handler handler, bool tls)
    : TestServer(std::move(handler), tls ? TestCerts::Get().server : TlsIdentity{})
{
}

TestServer::TestServer(Handler handler, const TlsIdentity& identity) : m_Handler(std::move(handler))
{
    // The TLS peers write through OpenSSL's plain write(): a client that has gone must not end
    // the test process with SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    if (!identity.cert.empty())
    {
        m_Ctx = SSL_CTX_new(TLS_server_method());
        if (SSL_CTX_use_certificate_chain_file(m_Ctx, identity.cert.c_str()) != 1 ||
            SSL_CTX_use_PrivateKey_file(m_Ctx, identity.key.c_str(), SSL_FILETYPE_PEM) != 1)
            throw std::runtime_error("server certificate");
    }
    m_Listen = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(m_Listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (bind(m_Listen, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || listen(m_Listen, 128) != 0)
        throw std::runtime_error("listen");
    socklen_t len = sizeof(addr);
    getsockname(m_Listen, reinterpret_cast<sockaddr*>(&addr), &len);
    m_Port = ntohs(addr.sin_port);
    // Started last, because AcceptLoop uses m_Listen and m_Ctx without a lock. Clients can connect
    // from listen() on; the kernel queues them until the loop runs.
    m_Thread = std::thread([this] { AcceptLoop(); });
}

TestServer::~TestServer()
{
    m_Stop = true;
    // With the accept thread gone, no new descriptor or worker can appear while the lists are
    // emptied below. Its loop sees the flag after at most one 20 ms poll without a client.
    m_Thread.join();
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        for (int fd : m_Fds)
            shutdown(fd, SHUT_RDWR);
        workers.swap(m_Workers);
    }
    // Joined without m_Lock, since each worker needs that lock to take its descriptor off the
    // list; holding it here would deadlock.
    for (std::thread& t : workers)
        t.join();
    close(m_Listen);
    if (m_Ctx)
        SSL_CTX_free(m_Ctx);
}

void TestServer::AcceptLoop()
{
    while (!m_Stop)
    {
        pollfd p{m_Listen, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0)
            continue;
        int fd = accept(m_Listen, nullptr, nullptr);
        if (fd < 0)
            continue;
        ++m_Accepted;
        timeval tv{5, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv));
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        SSL* ssl = nullptr;
        if (m_Ctx)
        {
            ssl = SSL_new(m_Ctx);
            SSL_set_fd(ssl, fd);
        }
        std::lock_guard<std::mutex> lock(m_Lock);
        // Listed before the worker starts, so the worker's find always hits.
        m_Fds.push_back(fd);
        m_Workers.emplace_back([this, fd, ssl] {
            {
                Peer peer(fd, ssl);
                if (peer.Accept())
                    m_Handler(peer);
                std::lock_guard<std::mutex> guard(m_Lock);
                // Taken off the list before close(): afterwards the kernel may give the same
                // number to another socket, which the destructor would then shut down.
                m_Fds.erase(std::find(m_Fds.begin(), m_Fds.end(), fd));
            }
            close(fd);
        });
    }
}

void TestServer::Record(std::string text)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Recorded.push_back(std::move(text));
}

std::vector<std::string> TestServer::Recorded()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Recorded;
}

int UnusedPort()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Binding to port 0 yields a free number without listening on it. After close() nothing
    // reserves the port, so use it soon.
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    socklen_t len = sizeof(addr);
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

int OpenDescriptorCount()
{
    int count = 0;
    if (DIR* d = opendir("/proc/self/fd"))
    {
        // The count includes the entries . and .. and the descriptor opendir itself holds, so
        // compare two counts: with only 0, 1 and 2 open the result is 6.
        while (readdir(d))
            ++count;
        closedir(d);
    }
    return count;
}

PythonWebSocketServer::PythonWebSocketServer(const std::vector<std::string>& protocols)
{
    std::string joined;
    for (const std::string& p : protocols)
        joined += (joined.empty() ? "" : ",") + p;
    std::string script = std::string(ORVIA_SOURCE_DIR) + "/tests/netsock/ws_server.py";
    int fds[2];
    if (pipe(fds) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const char* argv[] = {"/usr/bin/python3", script.c_str(), joined.c_str(), nullptr};
    pid_t pid;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must go, or read() in NextLine would not see end of file
    // when the child exits.
    close(fds[1]);
    m_Out = fds[0];
    if (rc != 0)
        return;
    m_Pid = pid;
    std::string line = NextLine(15000ms);
    // For "PORT 8123" the text from index 5 gives 8123. Any other line, or none within 15 s,
    // leaves m_Port at 0 and Started() false.
    if (line.starts_with("PORT "))
        m_Port = std::atoi(line.c_str() + 5);
}

PythonWebSocketServer::~PythonWebSocketServer()
{
    // The guard matters: kill with -1 would signal every process this one may signal. waitpid
    // reaps the child so that no zombie is left.
    if (m_Pid > 0)
    {
        kill(m_Pid, SIGTERM);
        waitpid(m_Pid, nullptr, 0);
    }
    if (m_Out >= 0)
        close(m_Out);
}

std::string PythonWebSocketServer::NextLine(std::chrono::milliseconds timeout)
{
    auto end = std::chrono::steady_clock::now() + timeout;
    for (;;)
    {
        // The buffer is searched before the clock is read, so a line already received is returned
        // even with a zero timeout. If one read brings two lines, the second waits here for the
        // next call.
        size_t nl = m_Buffered.find('\n');
        if (nl != std::string::npos)
        {
            std::string line = m_Buffered.substr(0, nl);
            m_Buffered.erase(0, nl + 1);
            return line;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0 || m_Out < 0)
            return {};
        pollfd p{m_Out, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0)
            return {};
        char buf[512];
        ssize_t n = read(m_Out, buf, sizeof(buf));
        if (n <= 0)
            return {};
        m_Buffered.append(buf, static_cast<size_t>(n));
    }
}

int Recorder::Count(std::string_view name) const
{
    return static_cast<int>(std::count(events.begin(), events.end(), name));
}

std::string Recorder::Joined() const
{
    std::string out;
    for (const std::string& e : events)
        out += (out.empty() ? "" : ",") + e;
    return out;
}

} // namespace NetTest
