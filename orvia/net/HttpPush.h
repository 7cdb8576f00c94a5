#pragma once
// A long-lived push connection: the server keeps the response open and sends each message as one
// chunk of a chunked response (or as a body of Content-Length bytes). Every chunk raises one
// message event with exactly its bytes.
//
// A chunk-size line that is not a hexadecimal number, exceeds INT32_MAX or grows past
// MaxHeaderBytes without ending, and a Content-Length that is not a number, fail the connection
// (error event, no close event). Anything after the last (zero-size) chunk is ignored.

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
    void ReadChunks();
    void ReadFixedBodies();

    // Bytes still expected for the current message; 0 while a chunk-size line is expected.
    int32_t m_ContentSize = 0;
    bool m_LastChunk = false;
    // The body buffer.
    ByteStream m_Stream;
};

} // namespace Orvia
