#pragma once
// A long-lived push connection: the server keeps the response open and sends each message as one
// chunk of a chunked response (or as a body of Content-Length bytes). Every chunk raises one
// message event with exactly its bytes.
//
// A chunk-size line that is not a hexadecimal number, exceeds INT32_MAX or grows past 64 KiB
// without ending, and a Content-Length that is not a number, fail the connection (error event, no
// close event). Anything after the last (zero-size) chunk is ignored. With a Content-Length,
// every Content-Length bytes of the body make one message. A message (a chunk, or the
// Content-Length) larger than SetMaxMessageSize (16 MiB by default) fails the connection before
// any of it is kept: "Push message larger than N bytes".

#include "orvia/netsock/ChunkDecoder.h"
#include "orvia/netsock/HttpSock.h"

namespace Orvia
{

class HttpPush : public HttpSock
{
public:
    HttpPush();

    static constexpr int32_t DefaultMaxMessageSize = 16 * 1024 * 1024;

    // The URL must begin with "http://" or "https://".
    void Connect(std::string_view url);
    // The largest single message accepted; applies from the next connection.
    void SetMaxMessageSize(int32_t bytes) { m_MaxMessageSize = bytes < 0 ? 0 : bytes; }
    int32_t GetMaxMessageSize() const { return m_MaxMessageSize; }

protected:
    void OnOpen() override;
    void OnResponseReceived(std::span<const uint8_t> data) override;

private:
    enum class Framing
    {
        Unknown,
        Chunked,
        Length,
    };

    void ReadChunks(std::span<const uint8_t> data);
    void ReadFixedBodies(std::span<const uint8_t> data);
    void FailTooLarge();

    Framing m_Framing = Framing::Unknown;
    ChunkDecoder m_Chunks;
    // With a Content-Length: the bytes of one message.
    int32_t m_ContentSize = 0;
    int32_t m_MaxMessageSize = DefaultMaxMessageSize;
    // The body buffer of Content-Length messages.
    ByteStream m_Stream;
};

} // namespace Orvia
