/*
 * Runs HTTP transfers without blocking, all on one shared curl multi handle. Send opens the
 * output, sets up an easy handle and adds the request to the active list; each Step lets curl move
 * data, which arrives in OnData, and passes completed transfers to Finish. Finish settles the
 * result and, for a download, puts the temporary file in the target's place. Callers poll IsDone,
 * since there is no completion callback. The shared state has no lock, so these calls belong on
 * one thread.
 */
#include "orvia/assets/WebRequest.h"

#include "orvia/assets/FileHelper.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Orvia
{

namespace
{

// State shared by every request. The active list owns its requests, because curl holds raw
// pointers to them while they run; a caller may therefore drop its own pointer after Send.
struct Multi
{
    CURLM* handle = nullptr;
    std::vector<std::shared_ptr<WebRequest>> active;
    int stallSeconds = 30;
    uint64_t maxAnswerBytes = WebRequest::DefaultMaxAnswerBytes;
    std::string caFile;

    Multi()
    {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        handle = curl_multi_init();
    }
};

Multi& M()
{
    static Multi s_Multi;
    return s_Multi;
}

bool AllowedScheme(const std::string& url)
{
    std::string lower = url.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

// A random 64-bit part keeps two downloads to one target apart: "a.bin" becomes "a.bin.", 16 hex
// digits and ".part". The suffix takes 22 characters plus the ending zero, which fits the buffer.
std::string TempName(const std::string& target)
{
    static std::mt19937_64 s_Random{std::random_device{}()};
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%016llx.part", static_cast<unsigned long long>(s_Random()));
    return target + suffix;
}

} // namespace

std::shared_ptr<WebRequest> WebRequest::Get(std::string url, std::string filePath)
{
    std::shared_ptr<WebRequest> r(new WebRequest());
    r->m_Url = std::move(url);
    r->m_FilePath = std::move(filePath);
    return r;
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::vector<uint8_t> body)
{
    std::shared_ptr<WebRequest> r(new WebRequest());
    r->m_Url = std::move(url);
    r->m_Body = std::move(body);
    r->m_Post = true;
    return r;
}

WebRequest::~WebRequest()
{
    if (m_Easy)
    {
        curl_multi_remove_handle(M().handle, m_Easy);
        curl_easy_cleanup(m_Easy);
    }
    if (m_File)
        std::fclose(m_File);
    // Must run before the folder is closed, since the file is removed through that descriptor.
    RemoveTemp();
    if (m_Folder >= 0)
        ::close(m_Folder);
}

void WebRequest::SetTargetFolder(int folder, std::string leaf)
{
    if (m_Folder >= 0)
        ::close(m_Folder);
    m_Folder = folder;
    m_Leaf = std::move(leaf);
}

void WebRequest::RemoveTemp()
{
    if (!m_TempLeaf.empty() && m_Folder >= 0)
        ::unlinkat(m_Folder, m_TempLeaf.c_str(), 0);
    m_TempLeaf.clear();
}

// At least 1, because curl reads 0 as its default connect timeout and as no low-speed check at
// all.
void WebRequest::SetStallSeconds(int seconds) { M().stallSeconds = std::max(1, seconds); }
int WebRequest::GetStallSeconds() { return M().stallSeconds; }
void WebRequest::SetCertificateAuthorityFile(std::string path) { M().caFile = std::move(path); }
size_t WebRequest::ActiveCount() { return M().active.size(); }
// At least 1, because OnData takes a cap of 0 as no limit.
void WebRequest::SetMaxAnswerBytes(uint64_t bytes) { M().maxAnswerBytes = std::max<uint64_t>(1, bytes); }
uint64_t WebRequest::GetMaxAnswerBytes() { return M().maxAnswerBytes; }

size_t WebRequest::OnData(char* data, size_t size, size_t count, void* self)
{
    auto* r = static_cast<WebRequest*>(self);
    size_t n = size * count;
    // Returning less than was given stops the transfer.
    uint64_t cap = r->m_Post ? M().maxAnswerBytes : r->m_MaxBytes;
    // Tested before the bytes are stored, so neither the file nor the memory goes past the cap.
    // With a cap of 100 and 90 received, a block of 10 is taken and a block of 11 stops the
    // transfer.
    if (cap > 0 && r->m_Received + n > cap)
    {
        r->m_TooLarge = true;
        return 0;
    }
    if (r->m_File)
    {
        if (std::fwrite(data, 1, n, r->m_File) != n)
        {
            r->m_WriteFailed = true;
            r->m_WriteErrno = errno;
            return 0;
        }
    }
    else
    {
        r->m_Data.insert(r->m_Data.end(), data, data + n);
    }
    r->m_Received += n;
    return n;
}

// Ends the request in a failed state. The file is closed and the temporary name removed, while the
// target is not touched.
void WebRequest::Fail(Result result, std::string error)
{
    m_Result = result;
    m_Error = std::move(error);
    if (m_File)
    {
        std::fclose(m_File);
        m_File = nullptr;
    }
    RemoveTemp();
}

void WebRequest::Send()
{
    if (m_Sent)
        return;
    m_Sent = true;
    if (!AllowedScheme(m_Url))
    {
        Fail(Result::ConnectionError, "only http and https URLs can be fetched: " + m_Url);
        return;
    }
    if (!m_Post)
    {
        if (m_Folder < 0)
        {
            std::error_code ec;
            fs::path target(m_FilePath);
            fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
            // An error here is not checked, because opening the folder next fails as well if it
            // does not exist.
            fs::create_directories(folder, ec);
            m_Folder = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            m_Leaf = target.filename().string();
        }
        // Made new, never through a link of that name.
        std::string temp = TempName(m_Leaf);
        int fd = m_Folder < 0
                     ? -1
                     : ::openat(m_Folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        m_File = fd < 0 ? nullptr : ::fdopen(fd, "wb");
        if (!m_File)
        {
            if (fd >= 0)
            {
                ::close(fd);
                ::unlinkat(m_Folder, temp.c_str(), 0);
            }
            Fail(Result::ConnectionError, "cannot write " + m_FilePath + ": " + std::strerror(errno));
            return;
        }
        // Set only once the file is open, so RemoveTemp has nothing to delete before that.
        m_TempLeaf = temp;
    }
    CURL* easy = curl_easy_init();
    m_Easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, m_Url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!M().caFile.empty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, M().caFile.c_str());
    // Keeps curl from using signals for its timeouts, which matters in a process with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, long(M().stallSeconds));
    // Together with the next option this means: fail when the speed stays below 1 byte per second
    // for the stall time. There is no limit on the total time.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, long(M().stallSeconds));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequest::OnData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    // curl writes here until the handle is cleaned up, so the buffer has to be a member and not a
    // local.
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, m_ErrorBuffer);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    if (m_Post)
    {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // curl does not copy this data, so m_Body must stay unchanged until the transfer ends.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, m_Body.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(m_Body.size()));
    }
    curl_multi_add_handle(M().handle, easy);
    M().active.push_back(shared_from_this());
}

void WebRequest::Abort()
{
    if (IsDone())
        return;
    if (m_Easy)
    {
        curl_multi_remove_handle(M().handle, m_Easy);
        curl_easy_cleanup(m_Easy);
        m_Easy = nullptr;
    }
    Fail(Result::ConnectionError, "Request aborted");
    // The active list may hold the last reference, so this one keeps the object alive until the
    // function returns.
    auto self = shared_from_this();
    std::erase(M().active, self);
}

// Called by Step with curl's result code once a transfer has ended. The result leaves InProgress
// only as the last step of a success or inside Fail, so IsDone is not true before the file is in
// place.
void WebRequest::Finish(int code)
{
    long status = 0;
    curl_easy_getinfo(m_Easy, CURLINFO_RESPONSE_CODE, &status);
    m_ResponseCode = status;
    curl_multi_remove_handle(M().handle, m_Easy);
    curl_easy_cleanup(m_Easy);
    m_Easy = nullptr;
    if (code != CURLE_OK)
    {
        // The buffer belongs to the request and outlives the handle cleaned up above. When OnData
        // stopped the transfer curl reports only a write error, so the real cause replaces that
        // text below.
        std::string text = m_ErrorBuffer[0] ? m_ErrorBuffer : curl_easy_strerror(CURLcode(code));
        if (m_TooLarge)
            std::vector<uint8_t>().swap(m_Data); // no half answer
        if (m_TooLarge)
            text = std::string(m_Post ? "the answer" : "the download") + " is larger than " +
                   std::to_string(m_Post ? M().maxAnswerBytes : m_MaxBytes) + " bytes";
        else if (m_WriteFailed)
            text = "cannot write " + m_FilePath + (m_WriteErrno ? std::string(": ") + std::strerror(m_WriteErrno) : "");
        Fail(Result::ConnectionError, text);
        return;
    }
    // curl counts an answer such as 404 as a complete transfer. By then its body is in the
    // temporary file, which Fail removes.
    if (status >= 400)
    {
        Fail(Result::ProtocolError, "HTTP/1.1 " + std::to_string(status));
        return;
    }
    if (m_File)
    {
        // A full disk may show only now, when the last buffered bytes go out.
        bool flushed = std::fflush(m_File) == 0;
        // Saved at once, because fclose may change errno.
        int flushErrno = errno;
        bool closed = std::fclose(m_File) == 0;
        m_File = nullptr;
        if (!flushed || !closed)
        {
            Fail(Result::ConnectionError,
                 "cannot write " + m_FilePath + ": " + std::strerror(flushed ? errno : flushErrno));
            return;
        }
        // Checked after the close, when all buffered bytes are in the file, and before the rename,
        // so a mismatch leaves the old target in place. The digests are compared as text, so
        // letter case counts.
        if (!m_ExpectedMD5.empty() && FileHelper::GetMD5HashAt(m_Folder, m_TempLeaf) != m_ExpectedMD5)
        {
            Fail(Result::ConnectionError, "the downloaded file does not have the expected digest");
            return;
        }
        if (::renameat(m_Folder, m_TempLeaf.c_str(), m_Folder, m_Leaf.c_str()) != 0)
        {
            Fail(Result::ConnectionError, "cannot write " + m_FilePath + ": " + std::strerror(errno));
            return;
        }
        // The temporary name no longer exists, so the destructor must not try to remove it.
        m_TempLeaf.clear();
    }
    m_Result = Result::Success;
}

void WebRequest::Step()
{
    Multi& m = M();
    if (m.active.empty())
        return;
    int running = 0;
    curl_multi_perform(m.handle, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(m.handle, &left))
    {
        if (msg->msg != CURLMSG_DONE)
            continue;
        WebRequest* r = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &r);
        // Copied now, because the message is no longer valid once Finish removes the handle.
        int code = msg->data.result;
        auto it = std::find_if(m.active.begin(), m.active.end(), [&](auto& p) { return p.get() == r; });
        if (it == m.active.end())
            continue;
        // Keeps the request alive through Finish after the list has let go of it.
        auto keep = *it;
        m.active.erase(it);
        keep->Finish(code);
    }
}

} // namespace Orvia
