#include "orvia/netsock/HttpGet.h"

#include "orvia/netsock/HttpRequestHeader.h"
#include "orvia/netsock/HttpResponseHeader.h"
#include "orvia/netsock/HttpText.h"

namespace Orvia
{

HttpGet::HttpGet() = default;

void HttpGet::Connect(std::string_view url, const HttpHeaders& headers)
{
    if (!url.starts_with("http://") && !url.starts_with("https://"))
    {
        NotifyErrorEvent("必须是http://或者https://开头");
        return;
    }
    m_UserClosed = false;
    HttpHeaders all{{std::string(HttpRequestHeader::Connection), "close"}};
    for (const auto& [name, value] : headers)
        all.Set(name, value);
    Request(url, std::move(all));
}

void HttpGet::OnOpen()
{
    m_Chunks.Reset();
    m_Body.clear();
    m_Mode = BodyMode::UntilClose;
    m_ContentSize = 0;
    m_Done = false;
    HttpSock::OnOpen();
}

void HttpGet::OnHeadersReceived()
{
    const HttpHeaders& headers = GetResponseHeaders();
    int32_t status = GetStatusCode();
    if (InternalExtensionMethod::Contains(headers, HttpResponseHeader::TransferEncoding, "chunked"))
    {
        m_Mode = BodyMode::Chunked;
    }
    else if (std::optional<std::string> length = headers.Get(HttpResponseHeader::ContentLength))
    {
        std::optional<int32_t> size = HttpText::ParseDecimal(*length);
        if (!size)
        {
            Fail("Malformed Content-Length");
            return;
        }
        if (*size > m_MaxBodySize)
        {
            FailTooLarge();
            return;
        }
        m_Mode = BodyMode::Length;
        m_ContentSize = *size;
        m_Body.reserve(static_cast<size_t>(*size));
    }
    else
    {
        m_Mode = BodyMode::UntilClose;
    }
    // Responses that never have a body.
    if (status == 204 || status == 304 || (m_Mode == BodyMode::Length && m_ContentSize == 0))
        Finish();
}

void HttpGet::OnResponseReceived(std::span<const uint8_t> data)
{
    if (m_Done)
        return;
    switch (m_Mode)
    {
    case BodyMode::Length:
    {
        size_t want = static_cast<size_t>(m_ContentSize) - m_Body.size();
        if (!Append(data.subspan(0, std::min(want, data.size()))))
            return;
        if (m_Body.size() == static_cast<size_t>(m_ContentSize))
            Finish();
        break;
    }
    case BodyMode::UntilClose:
        Append(data);
        break;
    case BodyMode::Chunked:
        ReadChunks(data);
        break;
    }
}

void HttpGet::ReadChunks(std::span<const uint8_t> data)
{
    for (;;)
    {
        m_Chunks.SetLimit(m_MaxBodySize - static_cast<int32_t>(m_Body.size()));
        switch (m_Chunks.Next(data))
        {
        case ChunkDecoder::Result::NeedMore:
            return;
        case ChunkDecoder::Result::End:
            // Trailers, if any, are not read: the body is complete.
            Finish();
            return;
        case ChunkDecoder::Result::Malformed:
            Fail(m_Chunks.GetError());
            return;
        case ChunkDecoder::Result::TooLarge:
            FailTooLarge();
            return;
        case ChunkDecoder::Result::Chunk:
        {
            std::vector<uint8_t> chunk = m_Chunks.TakeChunk();
            if (m_Body.empty())
                m_Body = std::move(chunk);
            else
                m_Body.insert(m_Body.end(), chunk.begin(), chunk.end());
            break;
        }
        }
    }
}

void HttpGet::FailTooLarge() { Fail("Response body larger than " + std::to_string(m_MaxBodySize) + " bytes"); }

bool HttpGet::Append(std::span<const uint8_t> bytes)
{
    if (static_cast<int64_t>(m_Body.size()) + static_cast<int64_t>(bytes.size()) > m_MaxBodySize)
    {
        FailTooLarge();
        return false;
    }
    m_Body.insert(m_Body.end(), bytes.begin(), bytes.end());
    return true;
}

void HttpGet::Finish()
{
    m_Done = true;
    if (DeliverBody())
        Close(true);
}

bool HttpGet::DeliverBody()
{
    std::vector<uint8_t> body = std::move(m_Body);
    m_Body.clear();
    Watch watch = WatchConnection();
    NotifyMessageEvent(std::move(body));
    return watch.Valid();
}

void HttpGet::Close(bool fireEvent)
{
    m_UserClosed = true;
    HttpSock::Close(fireEvent);
}

void HttpGet::OnClose()
{
    if (!m_Done && !m_UserClosed)
    {
        if (!IsHeaderReceived() || m_Mode != BodyMode::UntilClose)
        {
            Fail("The connection closed before the response was complete");
            return;
        }
        // The body of a response without a length ends with the connection.
        m_Done = true;
        if (!DeliverBody())
            return;
    }
    HttpSock::OnClose();
}

} // namespace Orvia
