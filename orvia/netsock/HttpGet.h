#pragma once
// A one-shot HTTP GET: requests the URL with "Connection: close" and raises one message event
// with the whole response body once it is complete, then closes (a close event follows). The
// body may come with a Content-Length, chunked, or end when the server closes the connection.
// The status code and headers are readable from the message handler.
//
// A connection that ends before the body is complete, or a body larger than the limit, raises
// the error event instead (and no close event).

#include "orvia/netsock/ChunkDecoder.h"
#include "orvia/netsock/HttpSock.h"

namespace Orvia
{

class HttpGet : public HttpSock
{
public:
    static constexpr int32_t DefaultMaxBodySize = 16 * 1024 * 1024;

    HttpGet();

    // The URL must begin with "http://" or "https://". Extra headers replace the defaults of the
    // same name.
    void Connect(std::string_view url) { Connect(url, HttpHeaders()); }
    void Connect(std::string_view url, const HttpHeaders& headers);

    void SetMaxBodySize(int32_t bytes) { m_MaxBodySize = bytes < 0 ? 0 : bytes; }
    int32_t GetMaxBodySize() const { return m_MaxBodySize; }

    void Close(bool fireEvent) override;

protected:
    void OnOpen() override;
    void OnClose() override;
    void OnHeadersReceived() override;
    void OnResponseReceived(std::span<const uint8_t> data) override;

private:
    enum class BodyMode
    {
        Length,
        Chunked,
        UntilClose,
    };

    void ReadChunks(std::span<const uint8_t> data);
    void FailTooLarge();
    bool Append(std::span<const uint8_t> bytes);
    void Finish();
    // Raises the message event with the body; false when the handler closed or replaced the
    // connection.
    bool DeliverBody();

    BodyMode m_Mode = BodyMode::UntilClose;
    int32_t m_ContentSize = 0;
    bool m_Done = false;
    // Closed by its owner (or by Finish): the close is not a truncated response.
    bool m_UserClosed = false;
    int32_t m_MaxBodySize = DefaultMaxBodySize;
    ChunkDecoder m_Chunks;
    std::vector<uint8_t> m_Body;
};

} // namespace Orvia
