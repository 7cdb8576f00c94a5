#include "orvia/netsock/HttpSock.h"

#include "orvia/netsock/HttpText.h"
#include "platform/engine/Log.h"

namespace Orvia
{

namespace
{

bool IsTokenChar(char c)
{
    auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7F)
        return false;
    return std::string_view("()<>@,;:\\\"/[]?={}").find(c) == std::string_view::npos;
}

bool IsValidHeader(std::string_view name, std::string_view value)
{
    if (name.empty())
        return false;
    for (char c : name)
        if (!IsTokenChar(c))
            return false;
    for (char c : value)
    {
        auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\t') || u == 0x7F)
            return false;
    }
    return true;
}

} // namespace

HttpSock::HttpSock() : m_Stream(1024) {}

bool HttpSock::Request(std::string_view url, HttpHeaders headers)
{
    std::string error;
    std::optional<HttpUrl> uri = HttpUrl::Parse(url, error);
    if (!uri)
    {
        NotifyErrorEvent(error);
        return false;
    }
    for (const auto& [name, value] : headers)
    {
        if (!IsValidHeader(name, value))
        {
            NotifyErrorEvent("Invalid request header: names are tokens, values hold no control characters");
            return false;
        }
    }
    m_Uri = std::move(*uri);
    m_Port = m_Uri.port;
    m_RequestHeaders = std::move(headers);
    Connect(m_Uri.host, m_Port, m_Uri.IsSecure());
    return true;
}

void HttpSock::OnOpen()
{
    std::string request = "GET " + m_Uri.pathAndQuery + " HTTP/1.1\r\n";
    request += "Host: " + m_Uri.host + ":" + std::to_string(m_Port) + "\r\n";
    for (const auto& [name, value] : m_RequestHeaders)
    {
        request += name;
        request += ": ";
        request += value;
        request += "\r\n";
    }
    request += "\r\n";
    Send(request);

    m_Stream.Clear(false);
    m_HeaderReceived = false;
    m_HeaderBytes = 0;
    m_StatusCode = 0;
    m_ResponseHeaders.Clear();
    TcpSock::OnOpen();
}

void HttpSock::OnDataReceived(std::vector<uint8_t>& data)
{
    if (m_HeaderReceived)
    {
        OnResponseReceived(data);
        return;
    }
    m_Stream.WriteBytes(data);
    Watch watch = WatchConnection();
    if (!ReadHeaders())
        return;

    m_HeaderReceived = true;
    OnHeadersReceived();
    if (!watch.Valid())
        return;
    int32_t rest = m_Stream.GetBytesAvailable();
    if (rest > 0)
    {
        std::vector<uint8_t> body = Take(m_Stream, rest);
        OnResponseReceived(body);
    }
}

bool HttpSock::ReadHeaders()
{
    for (;;)
    {
        int32_t before = m_Stream.GetBytesAvailable();
        std::optional<std::string> line = InternalExtensionMethod::ReadLine(m_Stream);
        if (!line)
        {
            if (static_cast<int64_t>(m_HeaderBytes) + before > MaxHeaderBytes)
                Fail("Response headers larger than " + std::to_string(MaxHeaderBytes) + " bytes");
            return false;
        }
        m_HeaderBytes += before - m_Stream.GetBytesAvailable();
        if (m_HeaderBytes > MaxHeaderBytes)
        {
            Fail("Response headers larger than " + std::to_string(MaxHeaderBytes) + " bytes");
            return false;
        }
        if (line->empty())
            return true;
        if (!AddHeaderLine(*line))
            return false;
    }
}

bool HttpSock::AddHeaderLine(const std::string& line)
{
    std::string_view text = line;
    if (text.starts_with("HTTP"))
    {
        // The code is the second field: "HTTP/1.1 200 OK".
        size_t start = text.find(' ');
        std::optional<int32_t> code;
        if (start != std::string_view::npos)
        {
            std::string_view rest = text.substr(start + 1);
            code = HttpText::ParseDecimal(rest.substr(0, rest.find(' ')));
        }
        if (!code)
        {
            Fail("Malformed HTTP status line");
            return false;
        }
        m_StatusCode = *code;
        Engine::Log::Info(line);
        return true;
    }
    size_t colon = text.find(':');
    if (colon == std::string_view::npos)
    {
        m_ResponseHeaders.Add(text, "(empty)");
        Engine::Log::Info(HttpText::LogLine(text, "(empty)"));
        return true;
    }
    std::string_view name = HttpText::Trim(text.substr(0, colon));
    std::string_view value = HttpText::Trim(text.substr(colon + 1));
    m_ResponseHeaders.Add(name, value);
    Engine::Log::Info(HttpText::LogLine(name, value));
    return true;
}

std::vector<uint8_t> HttpSock::Take(ByteStream& stream, int32_t count)
{
    std::vector<uint8_t> out(static_cast<size_t>(count));
    if (count > 0)
        stream.ReadBytes(out, 0, count);
    return out;
}

} // namespace Orvia
