#pragma once
// The abstract HTTP/1.1 client over a TCP (or TLS) connection: sends one GET request when the
// connection opens, reads the status line and the response headers out of the received bytes
// and hands everything after the headers to the subclass.
//
// Every header line is written to the log, with the values of credential and cookie headers
// replaced by "<redacted>". The header block is limited to MaxHeaderBytes; a larger one, or a
// status line without a numeric code, fails the connection (error event, no close event).

#include "orvia/net/ByteStream.h"
#include "orvia/netsock/HttpHeaders.h"
#include "orvia/netsock/HttpUrl.h"
#include "orvia/netsock/TcpSock.h"

#include <span>
#include <string_view>

namespace Orvia
{

class HttpSock : public TcpSock
{
public:
    static constexpr int32_t MaxHeaderBytes = 64 * 1024;

    // The code of the status line, 0 until it has arrived.
    int32_t GetStatusCode() const { return m_StatusCode; }
    const HttpHeaders& GetResponseHeaders() const { return m_ResponseHeaders; }
    // Whether the response headers have been read completely.
    bool IsHeaderReceived() const { return m_HeaderReceived; }

protected:
    HttpSock();

    // Connects to the URL's host and port (over TLS for https and wss) and remembers the headers
    // for the request. A URL or a header that cannot be sent safely raises the error event at
    // once and connects nothing; the result tells which happened.
    bool Request(std::string_view url, HttpHeaders headers);

    // Called once the response headers are complete (default: nothing).
    virtual void OnHeadersReceived() {}
    // The response bytes after the headers, as they arrive.
    virtual void OnResponseReceived(std::span<const uint8_t> data) = 0;

    void OnOpen() override;
    void OnDataReceived(std::vector<uint8_t>& data) override;

    // Takes count bytes (count <= bytes available) out of a stream as a new array.
    static std::vector<uint8_t> Take(ByteStream& stream, int32_t count);

    const HttpUrl& GetUrl() const { return m_Uri; }

private:
    // Reads header lines; true once the empty line has arrived. False when more bytes are
    // needed or the connection has failed.
    bool ReadHeaders();
    bool AddHeaderLine(const std::string& line);

    HttpUrl m_Uri;
    int32_t m_Port = 0;
    HttpHeaders m_RequestHeaders;
    bool m_HeaderReceived = false;
    // Received bytes until the headers are complete.
    ByteStream m_Stream;
    int32_t m_HeaderBytes = 0;
    int32_t m_StatusCode = 0;
    HttpHeaders m_ResponseHeaders;
};

} // namespace Orvia
