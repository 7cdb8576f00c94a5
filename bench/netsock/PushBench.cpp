// Chunked push over loopback: an in-process server streams a chunked response of fixed-size
// chunks as fast as the reader takes them. HttpPush (the I/O thread, the event queue, the
// per-frame tick and the chunk parser) reads it one message event per chunk; the baselines read
// the same stream with blocking recv() calls into a buffer of 8 KiB (the size of our receives)
// or 64 KiB and find the chunk boundaries in place, without copying.
//
// One iteration receives 4 MiB worth of chunks; items are messages, bytes are chunk payload.

#include "bench/common/BenchRatio.h"
#include "orvia/core/Scheduler.h"
#include "orvia/netsock/HttpPush.h"
#include "tests/netsock/TestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{

constexpr size_t IterationBytes = 4 << 20;

// Streams "HTTP/1.1 200 OK, chunked" and then chunks of one size until the reader goes away.
class ChunkServer
{
public:
    explicit ChunkServer(size_t chunkSize) : m_Server([this](NetTest::Peer& peer) { Serve(peer); })
    {
        char sizeLine[32];
        std::snprintf(sizeLine, sizeof(sizeLine), "%zx;seq\r\n", chunkSize);
        std::string payload(chunkSize, '\0');
        for (size_t i = 0; i < chunkSize; ++i)
            payload[i] = static_cast<char>('a' + i % 26);
        while (m_Block.size() < (1u << 20))
            m_Block += sizeLine + payload + "\r\n";
    }

    int Port() const { return m_Server.Port(); }

private:
    void Serve(NetTest::Peer& peer)
    {
        peer.ReadSome();
        if (!peer.Write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"))
            return;
        while (peer.Write(m_Block))
        {
        }
    }

    std::string m_Block;
    NetTest::TestServer m_Server;
};

void PushOrvia(benchmark::State& state)
{
    const size_t chunkSize = static_cast<size_t>(state.range(0));
    const int64_t perIteration = static_cast<int64_t>(IterationBytes / chunkSize);
    ChunkServer server(chunkSize);
    Orvia::HttpPush push;
    int64_t messages = 0;
    int64_t bytes = 0;
    std::string error;
    push.onMessage = [&](const Orvia::Message& msg) {
        ++messages;
        bytes += static_cast<int64_t>(msg.data.size());
    };
    push.onError = [&](const std::string& text) { error = text; };
    push.Connect("http://127.0.0.1:" + std::to_string(server.Port()) + "/push");

    for (auto _ : state)
    {
        const int64_t target = messages + perIteration;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Frames as fast as they come; a frame that delivered nothing gives the processor away,
        // as a frame loop waiting for its next frame would.
        for (int spins = 0; messages < target && error.empty(); ++spins)
        {
            int64_t before = messages;
            Orvia::Scheduler::OnFrame();
            if (messages == before)
                std::this_thread::yield();
            if (spins % 4096 == 0 && std::chrono::steady_clock::now() > deadline)
                break;
        }
        if (messages < target)
        {
            state.SkipWithError(error.empty() ? "timed out" : error.c_str());
            break;
        }
    }
    push.Close(false);
    state.SetItemsProcessed(state.iterations() * perIteration);
    state.SetBytesProcessed(state.iterations() * perIteration * static_cast<int64_t>(chunkSize));
    if (bytes % static_cast<int64_t>(chunkSize) != 0)
        state.SkipWithError("a message of the wrong size");
}

// The baseline: blocking recv() and an in-place chunk parser that only counts.
class RawReader
{
public:
    RawReader(int port, size_t bufferSize) : m_Buffer(bufferSize)
    {
        m_Fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(port));
        timeval tv{10, 0};
        setsockopt(m_Fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
        if (connect(m_Fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0)
            throw std::runtime_error("connect");
        std::string request = "GET /push HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n";
        send(m_Fd, request.data(), request.size(), MSG_NOSIGNAL);
    }
    ~RawReader() { close(m_Fd); }

    // Reads until count more chunks have been completed; false on end of stream.
    bool ReadChunks(int64_t count)
    {
        const int64_t target = m_Chunks + count;
        while (m_Chunks < target)
        {
            ssize_t n = recv(m_Fd, m_Buffer.data(), m_Buffer.size(), 0);
            if (n <= 0)
                return false;
            Parse(m_Buffer.data(), static_cast<size_t>(n));
        }
        return true;
    }

private:
    void Parse(const uint8_t* p, size_t n)
    {
        while (n > 0)
        {
            switch (m_State)
            {
            case State::Headers:
                // Up to the empty line: the last four bytes seen are CR LF CR LF.
                m_Tail = (m_Tail << 8) | *p;
                ++p, --n;
                if ((m_Tail & 0xFFFFFFFF) == 0x0D0A0D0A)
                    m_State = State::Size;
                break;
            case State::Size:
            {
                uint8_t c = *p++;
                --n;
                if (c == '\n')
                {
                    m_State = m_Size ? State::Data : State::Size;
                    m_Left = m_Size;
                    m_Size = 0;
                    m_InExtension = false;
                }
                else if (c == ';')
                    m_InExtension = true;
                else if (!m_InExtension && c != '\r')
                    m_Size = m_Size * 16 + static_cast<size_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
                break;
            }
            case State::Data:
            {
                size_t take = std::min(n, m_Left);
                p += take, n -= take, m_Left -= take;
                if (m_Left == 0)
                {
                    ++m_Chunks;
                    m_State = State::Size; // the CR LF after the data reads as an empty size line
                }
                break;
            }
            }
        }
    }

    enum class State
    {
        Headers,
        Size,
        Data,
    };
    int m_Fd = -1;
    std::vector<uint8_t> m_Buffer;
    State m_State = State::Headers;
    uint32_t m_Tail = 0;
    size_t m_Size = 0;
    size_t m_Left = 0;
    bool m_InExtension = false;
    int64_t m_Chunks = 0;
};

void PushRaw(benchmark::State& state, size_t bufferSize)
{
    const size_t chunkSize = static_cast<size_t>(state.range(0));
    const int64_t perIteration = static_cast<int64_t>(IterationBytes / chunkSize);
    ChunkServer server(chunkSize);
    RawReader reader(server.Port(), bufferSize);
    for (auto _ : state)
    {
        if (!reader.ReadChunks(perIteration))
        {
            state.SkipWithError("stream ended");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * perIteration);
    state.SetBytesProcessed(state.iterations() * perIteration * static_cast<int64_t>(chunkSize));
}

void PushRaw8K(benchmark::State& state) { PushRaw(state, 8192); }

void PushRaw64K(benchmark::State& state) { PushRaw(state, 65536); }

} // namespace

// Loopback timings scatter from run to run, so each case runs five times and the ratio lines
// compare the medians.
BENCHMARK(PushOrvia)
    ->Name("Push/Orvia")
    ->Arg(1024)
    ->Arg(65536)
    ->Repetitions(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(PushRaw8K)
    ->Name("Push/RawRecv8K")
    ->Arg(1024)
    ->Arg(65536)
    ->Repetitions(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(PushRaw64K)
    ->Name("Push/RawRecv64K")
    ->Arg(1024)
    ->Arg(65536)
    ->Repetitions(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

ORVIA_BENCH_RATIO_MAIN();
