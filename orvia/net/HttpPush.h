#pragma once
// A long-lived push connection: the server keeps the response open and sends each message as one
// chunk of a chunked response (or as a body of Content-Length bytes). Every chunk raises one
// message event with exactly its bytes.
//
// A chunk-size line that is not a hexadecimal number, exceeds INT32_MAX or grows past 64 KiB
// without ending, and a Content-Length that is not a number, fail the connection (error event, no
// close event). Anything after the last (zero-size) chunk is ignored. With a Content-Length,
// every Content-Length bytes of the body make one message.

#include "orvia/net/ChunkDecoder.h"
#include "orvia/net/HttpSock.h"

namespace Orvia
{

class HttpPush : public HttpSock
{
public:
    HttpPush();

    // The URL must begin with "http://" or "https://".
    void Connect(std::string_view url);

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

    Framing m_Framing = Framing::Unknown;
    ChunkDecoder m_Chunks;
    // With a Content-Length: the bytes of one message.
    int32_t m_ContentSize = 0;
    // The body buffer of Content-Length messages.
    ByteStream m_Stream;
};

} // namespace Orvia
