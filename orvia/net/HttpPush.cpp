/*
 * Cuts an HTTP response body into messages as it arrives. Each receive is appended to m_Stream;
 * ReadChunks then reports one message per chunk, ReadFixedBodies one per Content-Length bytes, and
 * an incomplete message waits in the stream for the next receive. Connect starts the request, and
 * OnOpen must run before the data of a new connection arrives, because it clears what the last one
 * left.
 */
#include "orvia/net/HttpPush.h"

#include "orvia/net/HttpRequestHeader.h"
#include "orvia/net/HttpResponseHeader.h"
#include "orvia/net/HttpText.h"

namespace Orvia
{

HttpPush::HttpPush() : m_Stream(1024) {}

void HttpPush::Connect(std::string_view url)
{
    if (!url.starts_with("http://") && !url.starts_with("https://"))
    {
        NotifyErrorEvent("必须是http://或者https://开头");
        return;
    }
    Request(url, HttpHeaders{{std::string(HttpRequestHeader::AcceptCharset), "UTF-8,*;q=0.5"},
                             {std::string(HttpRequestHeader::Connection), "Keep-Alive"},
                             {std::string(HttpRequestHeader::CacheControl), "no-cache"}});
}

void HttpPush::OnOpen()
{
    m_Stream.Clear(false);
    m_ContentSize = 0;
    m_LastChunk = false;
    HttpSock::OnOpen();
}

void HttpPush::OnResponseReceived(std::span<const uint8_t> data)
{
    const HttpHeaders& headers = GetResponseHeaders();
    bool chunked = InternalExtensionMethod::Contains(headers, HttpResponseHeader::TransferEncoding, "chunked");
    if (!chunked)
    {
        std::optional<std::string> length = headers.Get(HttpResponseHeader::ContentLength);
        if (!length)
        {
            Fail("响应头中没有发现 Content-Length 或者 TransferEncoding != 'chunked', 关闭该连接！");
            return;
        }
        std::optional<int32_t> size = HttpText::ParseDecimal(*length);
        if (!size)
        {
            Fail("Malformed Content-Length");
            return;
        }
        m_ContentSize = *size;
    }
    m_Stream.WriteBytes(data);
    if (chunked)
        ReadChunks();
    else
        ReadFixedBodies();
}

void HttpPush::ReadChunks()
{
    Watch watch = WatchConnection();
    for (;;)
    {
        // 0 means that a chunk size comes next; another value is the size of a chunk still waiting
        // for its bytes, kept across receives.
        if (m_ContentSize == 0)
        {
            if (m_LastChunk)
            {
                // m_LastChunk stays set until OnOpen, so whatever arrives after the last chunk is
                // dropped.
                m_Stream.Clear(false);
                return;
            }
            int32_t size = ReadChunkSize(m_Stream);
            if (size < 0)
                return;
            if (size == 0)
            {
                m_LastChunk = true;
                continue;
            }
            m_ContentSize = size;
        }
        if (m_Stream.GetBytesAvailable() < m_ContentSize)
            return;
        std::vector<uint8_t> message = Take(m_Stream, m_ContentSize);
        // Reset before the notification, so the handler runs with the chunk already finished.
        m_ContentSize = 0;
        NotifyMessageEvent(std::move(message));
        // The handler may have ended the connection; the loop then stops without touching the
        // stream again.
        if (!watch.Valid())
            return;
    }
}

void HttpPush::ReadFixedBodies()
{
    // Each Content-Length bytes make one message, however the receives split or join them.
    if (m_ContentSize == 0)
    {
        // A length of 0 would never leave the loop below, since 0 bytes are always available.
        m_Stream.Clear(false);
        return;
    }
    Watch watch = WatchConnection();
    int32_t size = m_ContentSize;
    while (m_Stream.GetBytesAvailable() >= size)
    {
        NotifyMessageEvent(Take(m_Stream, size));
        if (!watch.Valid())
            return;
    }
}

} // namespace Orvia
