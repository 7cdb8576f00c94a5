#pragma once
// HTTP GET and POST on libcurl's multi interface. One module (WebRequestModule, on the framework
// object) steps every transfer once per frame; nothing else runs them. Peers and host names are
// always verified; only http and https URLs (also after redirects) are fetched. A transfer fails
// when it stalls: no connection within the stall limit, or no byte moving for that long; a long
// transfer that keeps moving is never cut.
//
// A GET into a file streams into a temporary file beside the target and renames it over the
// target only after a complete, successful transfer (and a matching digest when one is expected);
// on any failure or abort the temporary file goes and the old target stays.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace Orvia
{

class WebRequest : public std::enable_shared_from_this<WebRequest>
{
public:
    enum class Result
    {
        InProgress,
        Success,
        ConnectionError,
        ProtocolError,
    };

    static std::shared_ptr<WebRequest> Get(std::string url, std::string filePath);
    static std::shared_ptr<WebRequest> Post(std::string url, std::vector<uint8_t> body);
    ~WebRequest();

    // Expected MD5 of a downloaded file (32 hex digits); a mismatch fails the download.
    void SetExpectedMD5(std::string digest) { m_ExpectedMD5 = std::move(digest); }
    void Send();
    void Abort();

    bool IsDone() const { return m_Result != Result::InProgress; }
    Result GetResult() const { return m_Result; }
    int64_t GetResponseCode() const { return m_ResponseCode; }
    const std::string& GetError() const { return m_Error; }
    // The response body of a post (downloads go to their file).
    const std::vector<uint8_t>& GetData() const { return m_Data; }
    uint64_t GetDownloadedBytes() const { return m_Received; }

    // Seconds without progress before a transfer fails (default 30).
    static void SetStallSeconds(int seconds);
    static int GetStallSeconds();
    // Extra certificate authority file to trust (tests); empty for the system's.
    static void SetCertificateAuthorityFile(std::string path);
    // Runs the transfers; the module calls it once per frame.
    static void Step();
    static size_t ActiveCount();

private:
    WebRequest() = default;
    void Finish(int curlCode);
    void Fail(Result result, std::string error);
    static size_t OnData(char* data, size_t size, size_t count, void* self);

    std::string m_Url;
    std::string m_FilePath;
    std::string m_TempPath;
    std::FILE* m_File = nullptr;
    std::vector<uint8_t> m_Body;
    std::vector<uint8_t> m_Data;
    std::string m_ExpectedMD5;
    std::string m_Error;
    char m_ErrorBuffer[256] = {};
    void* m_Easy = nullptr;
    uint64_t m_Received = 0;
    int64_t m_ResponseCode = 0;
    Result m_Result = Result::InProgress;
    bool m_Post = false;
    bool m_Sent = false;
    bool m_WriteFailed = false;
};

} // namespace Orvia
