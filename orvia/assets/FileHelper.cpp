#include "orvia/assets/FileHelper.h"

#include "orvia/assets/AssetPath.h"
#include "orvia/assets/WebRequest.h"
#include "orvia/assets/WebRequestModule.h"
#include "orvia/host/OrviaHelper.h"

#include "platform/engine/Routine.h"

#include <openssl/evp.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace Orvia
{

namespace
{

std::string Hex(const unsigned char* digest, unsigned length)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < length; ++i)
    {
        out += digits[digest[i] >> 4];
        out += digits[digest[i] & 15];
    }
    return out;
}

[[noreturn]] void FileError(const std::string& what, const std::string& path, const std::error_code& ec = {})
{
    throw std::runtime_error("FileHelper." + what + ": " + path + (ec ? ": " + ec.message() : ": cannot be written"));
}

void WriteAtomically(const std::string& path, const char* data, size_t size, const char* what)
{
    std::error_code ec;
    fs::path target(path);
    fs::create_directories(target.parent_path(), ec);
    static std::mt19937_64 s_Random{std::random_device{}()};
    std::string temp = path + "." + std::to_string(s_Random() % 1000000007) + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(data, std::streamsize(size));
        out.flush();
        if (!out)
        {
            fs::remove(temp, ec);
            FileError(what, path);
        }
    }
    fs::rename(temp, target, ec);
    if (ec)
    {
        std::error_code ignored;
        fs::remove(temp, ignored);
        FileError(what, path, ec);
    }
}

Engine::Routine DownloadRoutine(std::shared_ptr<WebRequest> request, FileHelper::CompleteAction onComplete,
                                FileHelper::ErrorAction onError, FileHelper::BytesAction onDownloadedBytes)
{
    request->Send();
    WebRequest* raw = request.get(); // the frame keeps `request`
    uint64_t reported = 0;
    while (!raw->IsDone())
    {
        if (onDownloadedBytes && raw->GetDownloadedBytes() != reported)
        {
            reported = raw->GetDownloadedBytes();
            onDownloadedBytes(reported);
        }
        co_await Engine::NextFrame();
    }
    if (raw->GetResult() == WebRequest::Result::Success)
    {
        if (onComplete)
            onComplete();
    }
    else if (onError)
    {
        onError(raw->GetResponseCode(), raw->GetError());
    }
}

} // namespace

std::string FileHelper::temporaryPath() { return OrviaHelper::persistentDataPath() + "/tmp"; }

std::string FileHelper::Resolve(const std::string& path, bool write)
{
    std::string data = OrviaHelper::persistentDataPath();
    if (path.empty() || path.find('\0') != std::string::npos)
        throw std::invalid_argument("FileHelper: refused an empty or invalid path");
    std::string candidate = fs::path(path).is_relative() ? data + "/" + path : path;
    candidate = AssetPath::Normalise(candidate);
    if (!data.empty() && AssetPath::IsInside(candidate, data))
        return candidate;
    std::string shipped = OrviaHelper::staticAssetsPath();
    if (!write && !shipped.empty() && AssetPath::IsInside(candidate, shipped))
        return candidate;
    throw std::invalid_argument("FileHelper: refused " + path + ": outside the application's " +
                                std::string(write ? "writable folders" : "folders"));
}

std::string FileHelper::GetMD5Hash(const std::vector<uint8_t>& buffer)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    EVP_Digest(buffer.data(), buffer.size(), digest, &length, EVP_md5(), nullptr);
    return Hex(digest, length);
}

std::string FileHelper::GetMD5Hash(const std::string& path, bool trusted)
{
    std::string p = trusted ? path : Resolve(path, false);
    std::ifstream in(p, std::ios::binary);
    if (!in)
        return "";
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_DigestInit_ex(ctx, EVP_md5(), nullptr);
    std::vector<char> chunk(1 << 16);
    while (in)
    {
        in.read(chunk.data(), std::streamsize(chunk.size()));
        EVP_DigestUpdate(ctx, chunk.data(), size_t(in.gcount()));
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    EVP_DigestFinal_ex(ctx, digest, &length);
    EVP_MD_CTX_free(ctx);
    return Hex(digest, length);
}

std::optional<std::vector<uint8_t>> FileHelper::ReadBytes(const std::string& path)
{
    std::string p = Resolve(path, false);
    std::error_code ec;
    if (!fs::is_regular_file(p, ec))
        return std::nullopt;
    std::ifstream in(p, std::ios::binary);
    if (!in)
        throw std::runtime_error("FileHelper.ReadBytes: " + p + ": cannot be read");
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<std::string> FileHelper::ReadString(const std::string& path)
{
    auto bytes = ReadBytes(path);
    if (!bytes)
        return std::nullopt;
    size_t skip = bytes->size() >= 3 && (*bytes)[0] == 0xEF && (*bytes)[1] == 0xBB && (*bytes)[2] == 0xBF ? 3 : 0;
    return std::string(bytes->begin() + long(skip), bytes->end());
}

void FileHelper::WriteBytes(const std::string& path, const std::vector<uint8_t>& data)
{
    WriteAtomically(Resolve(path, true), reinterpret_cast<const char*>(data.data()), data.size(), "WriteBytes");
}

void FileHelper::WriteString(const std::string& path, const std::string& content)
{
    WriteAtomically(Resolve(path, true), content.data(), content.size(), "WriteString");
}

void FileHelper::AppendText(const std::string& path, const std::string& content)
{
    std::string p = Resolve(path, true);
    std::error_code ec;
    fs::create_directories(fs::path(p).parent_path(), ec);
    std::ofstream out(p, std::ios::binary | std::ios::app);
    out << content;
    if (!out)
        FileError("AppendText", p);
}

bool FileHelper::ExistsFile(const std::string& path)
{
    std::error_code ec;
    return fs::is_regular_file(Resolve(path, false), ec);
}

bool FileHelper::ExistsDirectory(const std::string& path)
{
    std::error_code ec;
    return fs::is_directory(Resolve(path, false), ec);
}

void FileHelper::DeleteFile(const std::string& path)
{
    std::string p = Resolve(path, true);
    std::error_code ec;
    if (fs::is_directory(p, ec))
        throw std::runtime_error("FileHelper.DeleteFile: " + p + " is a folder");
    fs::remove(p, ec);
    if (ec)
        FileError("DeleteFile", p, ec);
}

void FileHelper::DeleteDirectory(const std::string& path, bool recursive)
{
    std::string p = Resolve(path, true);
    if (p == AssetPath::Normalise(OrviaHelper::persistentDataPath()))
        throw std::invalid_argument("FileHelper.DeleteDirectory: refused to delete the data folder itself");
    std::error_code ec;
    if (!fs::is_directory(p, ec))
        throw std::runtime_error("FileHelper.DeleteDirectory: " + p + " is not a folder");
    if (recursive)
        fs::remove_all(p, ec);
    else
        fs::remove(p, ec);
    if (ec)
        FileError("DeleteDirectory", p, ec);
}

int64_t FileHelper::Length(const std::string& path)
{
    std::error_code ec;
    auto size = fs::file_size(Resolve(path, false), ec);
    return ec ? 0 : int64_t(size);
}

void FileHelper::Download(const std::string& url, const std::string& path, CompleteAction onComplete,
                          ErrorAction onError, BytesAction onDownloadedBytes, const std::string& expectedMD5,
                          uint64_t maxBytes)
{
    std::string target = Resolve(path, true);
    WebRequestModule::Ensure();
    auto request = WebRequest::Get(url, target);
    request->SetExpectedMD5(expectedMD5);
    request->SetMaxBytes(maxBytes);
    OrviaHelper::StartRoutine(DownloadRoutine(std::move(request), std::move(onComplete), std::move(onError),
                                              std::move(onDownloadedBytes)));
}

} // namespace Orvia
