#include "orvia/netsock/HttpPush.h"

#include "orvia/netsock/HttpRequestHeader.h"
#include "orvia/netsock/HttpResponseHeader.h"
#include "orvia/netsock/HttpText.h"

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
    m_Chunks.Reset();
    m_Chunks.SetLimit(m_MaxMessageSize);
    m_Framing = Framing::Unknown;
    m_ContentSize = 0;
    HttpSock::OnOpen();
}

void HttpPush::OnResponseReceived(std::span<const uint8_t> data)
{
    // The headers are complete and do not change until the next open.
    if (m_Framing == Framing::Unknown)
    {
        const HttpHeaders& headers = GetResponseHeaders();
        if (InternalExtensionMethod::Contains(headers, HttpResponseHeader::TransferEncoding, "chunked"))
        {
            m_Framing = Framing::Chunked;
        }
        else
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
            if (*size > m_MaxMessageSize)
            {
                FailTooLarge();
                return;
            }
            m_Framing = Framing::Length;
            m_ContentSize = *size;
        }
    }
    if (m_Framing == Framing::Chunked)
        ReadChunks(data);
    else
        ReadFixedBodies(data);
}

void HttpPush::ReadChunks(std::span<const uint8_t> data)
{
    Watch watch = WatchConnection();
    for (;;)
    {
        switch (m_Chunks.Next(data))
        {
        case ChunkDecoder::Result::NeedMore:
        case ChunkDecoder::Result::End:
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
            NotifyMessageEventKeeping(chunk);
            if (!watch.Valid())
                return;
            m_Chunks.Recycle(std::move(chunk));
            break;
        }
        }
    }
}

void HttpPush::FailTooLarge() { Fail("Push message larger than " + std::to_string(m_MaxMessageSize) + " bytes"); }

void HttpPush::ReadFixedBodies(std::span<const uint8_t> data)
{
    // Each Content-Length bytes make one message, however the receives split or join them.
    if (m_ContentSize == 0)
        return;
    m_Stream.WriteBytes(data);
    Watch watch = WatchConnection();
    while (m_Stream.GetBytesAvailable() >= m_ContentSize)
    {
        NotifyMessageEvent(Take(m_Stream, m_ContentSize));
        if (!watch.Valid())
            return;
    }
}

} // namespace Orvia
