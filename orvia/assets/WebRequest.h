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
//
// A post's answer is kept in memory, so it is capped (SetMaxAnswerBytes, 32 MiB by default); a
// download may be given a cap of its own (SetMaxBytes). Past its cap a transfer fails at once.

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
    // Where a download goes: the folder (an open descriptor, which the request now owns) and the
    // name in it. The temporary file and the rename then go through that folder only, so no
    // link swapped into the path meanwhile can redirect them. Without it, the target path's
    // folder is opened when the request is sent.
    void SetTargetFolder(int folder, std::string leaf);
    // The most bytes this download may bring (0: no limit; a post always has the answer cap).
    void SetMaxBytes(uint64_t bytes) { m_MaxBytes = bytes; }
    void Send();
    void Abort();

    bool IsDone() const { return m_Result != Result::InProgress; }
    Result GetResult() const { return m_Result; }
    int64_t GetResponseCode() const { return m_ResponseCode; }
    const std::string& GetError() const { return m_Error; }
    // The response body of a post (downloads go to their file).
    const std::vector<uint8_t>& GetData() const { return m_Data; }
    uint64_t GetDownloadedBytes() const { return m_Received; }

    static constexpr uint64_t DefaultMaxAnswerBytes = uint64_t(32) << 20;
    // The largest answer a post keeps (at least 1 byte).
    static void SetMaxAnswerBytes(uint64_t bytes);
    static uint64_t GetMaxAnswerBytes();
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
    void RemoveTemp();
    static size_t OnData(char* data, size_t size, size_t count, void* self);

    std::string m_Url;
    std::string m_FilePath;
    // The temporary file, m_TempLeaf, and the target, m_Leaf, in the folder m_Folder.
    std::string m_TempLeaf;
    std::string m_Leaf;
    int m_Folder = -1;
    std::FILE* m_File = nullptr;
    std::vector<uint8_t> m_Body;
    std::vector<uint8_t> m_Data;
    std::string m_ExpectedMD5;
    std::string m_Error;
    char m_ErrorBuffer[256] = {};
    void* m_Easy = nullptr;
    uint64_t m_Received = 0;
    uint64_t m_MaxBytes = 0;
    int64_t m_ResponseCode = 0;
    Result m_Result = Result::InProgress;
    bool m_Post = false;
    bool m_Sent = false;
    bool m_WriteFailed = false;
    int m_WriteErrno = 0;
    bool m_TooLarge = false;
};

} // namespace Orvia
