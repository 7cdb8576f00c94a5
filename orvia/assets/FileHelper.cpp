/*
 * Runs file operations and downloads on paths held inside two folders, the persistent data folder
 * and the shipped static assets. Operations on script paths start with Locate, which has Resolve
 * vet the path's text and then splits it into a folder and a name inside it; opening, writing and
 * removing go through that folder object, not the full path. Reads accept both folders, writes and
 * deletes just the data folder. Refused paths and failed writes are thrown, while a missing file
 * gives an empty result. Download settles its target at once and leaves the transfer to a routine
 * that polls once a frame.
 */
#include "orvia/assets/FileHelper.h"

#include "orvia/assets/AssetPath.h"
#include "orvia/assets/WebRequest.h"
#include "orvia/assets/WebRequestModule.h"
#include "orvia/core/OrviaHelper.h"

#include "platform/base/Hex.h"
#include "platform/engine/ConfinedFolder.h"
#include "platform/engine/FileRead.h"
#include "platform/engine/Routine.h"

#include <openssl/evp.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Orvia
{

namespace
{

// A script's path as a name inside one of the application's folders; every opening goes through
// that folder, so a link inside it cannot lead out.
struct Place
{
    Engine::ConfinedFolder folder;
    // Empty when the path names the root folder itself; DeleteDirectory relies on this.
    std::string relative;
    std::string path;
};

// Resolve has already thrown for a path outside the folders, so a path that is not inside the data
// folder must belong to the static assets.
Place Locate(const std::string& path, bool write)
{
    std::string full = FileHelper::Resolve(path, write);
    std::string data = AssetPath::Normalise(OrviaHelper::persistentDataPath());
    std::string root =
        !data.empty() && AssetPath::IsInside(full, data) ? data : AssetPath::Normalise(OrviaHelper::staticAssetsPath());
    // Cuts off the root and the slash after it: with root "/data", "/data/saves/a.txt" is cut at 5
    // + 1 and gives "saves/a.txt". The root "/" already ends in the slash, so just one character
    // goes.
    std::string relative = full.size() > root.size() ? full.substr(root.size() + (root == "/" ? 0 : 1)) : "";
    return {Engine::ConfinedFolder(root), relative, full};
}

// Scripts read whole files into memory; past this they are refused.
constexpr size_t kMaxReadBytes = size_t(512) << 20;

// Closes the descriptor on every way out, exceptions included; a negative one from a failed open
// is left alone.
struct FdCloser
{
    int fd;
    ~FdCloser()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// The kind of what the name leads to inside its folder, without leaving it: 0 none, 'f' a
// regular file, 'd' a folder, 'o' anything else; `size` for files.
char KindOf(const Place& place, int64_t* size = nullptr)
{
    // O_PATH yields a descriptor for fstat without opening the file for reading, so a pipe does
    // not block here and read permission on the file is not needed.
    FdCloser f{place.folder.Open(place.relative, O_PATH)};
    struct stat st = {};
    if (f.fd < 0 || ::fstat(f.fd, &st) != 0)
        return 0;
    // Not reached when the open or fstat fails, so callers must set their size beforehand, as
    // Length does.
    if (size)
        *size = S_ISREG(st.st_mode) ? int64_t(st.st_size) : 0;
    return S_ISREG(st.st_mode) ? 'f' : S_ISDIR(st.st_mode) ? 'd' : 'o';
}

// Reads from the descriptor's current position in 64 KiB chunks, so the memory used does not grow
// with the file. The caller keeps ownership of the descriptor.
std::string HashFd(int fd)
{
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_DigestInit_ex(ctx, EVP_md5(), nullptr);
    std::vector<unsigned char> chunk(1 << 16);
    for (;;)
    {
        ssize_t n = ::read(fd, chunk.data(), chunk.size());
        // A signal interrupted the read before any data came; the same read is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        EVP_DigestUpdate(ctx, chunk.data(), size_t(n));
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    // MD5 fills 16 bytes of the larger buffer, and `length` limits the encoding to them, which
    // gives 32 digits.
    EVP_DigestFinal_ex(ctx, digest, &length);
    EVP_MD_CTX_free(ctx);
    return Base::Hex::Encode(digest, length);
}

// The parameters are taken by value because the routine outlives the Download call that starts it.
Engine::Routine DownloadRoutine(std::shared_ptr<WebRequest> request, FileHelper::CompleteAction onComplete,
                                FileHelper::ErrorAction onError, FileHelper::BytesAction onDownloadedBytes)
{
    request->Send();
    WebRequest* raw = request.get(); // the frame keeps `request`
    uint64_t reported = 0;
    while (!raw->IsDone())
    {
        // Reports at most once a frame and just when the count has changed. Bytes that arrive
        // between the last poll and the end get no call of their own, so completion must be taken
        // from onComplete.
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

// The containment tests run on the normalised path, not on the raw text. A relative path is placed
// under the data folder first; the static assets are considered just for reading.
std::string FileHelper::Resolve(const std::string& path, bool write)
{
    std::string data = OrviaHelper::persistentDataPath();
    // System calls end a name at the first zero byte, so a path holding one would be checked as
    // one name and opened as another.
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
    return Base::Hex::Encode(digest, length);
}

std::string FileHelper::GetMD5Hash(const std::string& path)
{
    Place place = Locate(path, false);
    // Checking the kind first keeps the open below from waiting on a pipe; folders and missing
    // files give "" as well.
    if (KindOf(place) != 'f')
        return "";
    FdCloser f{place.folder.Open(place.relative, O_RDONLY)};
    return f.fd < 0 ? "" : HashFd(f.fd);
}

std::string FileHelper::GetMD5HashAt(int folder, const std::string& name)
{
    // O_NOFOLLOW makes the open fail when the last part of the name is a link, and the result is
    // then "".
    FdCloser f{::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)};
    return f.fd < 0 ? "" : HashFd(f.fd);
}

std::optional<std::vector<uint8_t>> FileHelper::ReadBytes(const std::string& path)
{
    Place place = Locate(path, false);
    // O_NONBLOCK keeps the open from waiting on a pipe without a writer, and O_NOCTTY keeps a
    // terminal from becoming the controlling one.
    FdCloser f{place.folder.Open(place.relative, O_RDONLY | O_NONBLOCK | O_NOCTTY)};
    if (f.fd < 0)
    {
        // A missing file or parent is an ordinary answer; other failures, such as denied
        // permission, are thrown so that they are not mistaken for absence.
        if (errno == ENOENT || errno == ENOTDIR)
            return std::nullopt;
        throw std::runtime_error(
            "FileHelper.ReadBytes: " + place.path + ": " +
            (errno == EXDEV || errno == ELOOP ? "leads out of its folder through a link" : std::strerror(errno)));
    }
    std::vector<uint8_t> bytes;
    std::string error;
    switch (Engine::ReadWholeFile(f.fd, place.path, bytes, kMaxReadBytes, error))
    {
    case Engine::FileReadStatus::Ok:
        return bytes;
    case Engine::FileReadStatus::Missing:
    case Engine::FileReadStatus::NotAFile:
        return std::nullopt;
    default:
        throw std::runtime_error("FileHelper.ReadBytes: " + error);
    }
}

std::optional<std::string> FileHelper::ReadString(const std::string& path)
{
    auto bytes = ReadBytes(path);
    if (!bytes)
        return std::nullopt;
    // Drops a UTF-8 byte-order mark: EF BB BF 41 is returned as "A". The size test comes first, so
    // shorter files are not indexed past their end.
    size_t skip = bytes->size() >= 3 && (*bytes)[0] == 0xEF && (*bytes)[1] == 0xBB && (*bytes)[2] == 0xBF ? 3 : 0;
    return std::string(bytes->begin() + long(skip), bytes->end());
}

void FileHelper::WriteBytes(const std::string& path, const std::vector<uint8_t>& data)
{
    Place place = Locate(path, true);
    // The folder's operations return the reason for a failure as text, and an empty text means
    // success.
    if (std::string why = place.folder.WriteFileAtomic(place.relative, data); !why.empty())
        throw std::runtime_error("FileHelper.WriteBytes: " + why);
}

void FileHelper::WriteString(const std::string& path, const std::string& content)
{
    Place place = Locate(path, true);
    // A view of the caller's text, not a copy; `content` outlives the call that uses it.
    std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(content.data()), content.size());
    if (std::string why = place.folder.WriteFileAtomic(place.relative, bytes); !why.empty())
        throw std::runtime_error("FileHelper.WriteString: " + why);
}

void FileHelper::AppendText(const std::string& path, const std::string& content)
{
    Place place = Locate(path, true);
    std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(content.data()), content.size());
    if (std::string why = place.folder.Append(place.relative, bytes); !why.empty())
        throw std::runtime_error("FileHelper.AppendText: " + why);
}

// A link that leads out of the folder reads as false, but a path outside the application's folders
// still throws.
bool FileHelper::ExistsFile(const std::string& path) { return KindOf(Locate(path, false)) == 'f'; }

bool FileHelper::ExistsDirectory(const std::string& path) { return KindOf(Locate(path, false)) == 'd'; }

void FileHelper::DeleteFile(const std::string& path)
{
    Place place = Locate(path, true);
    if (std::string why = place.folder.Remove(place.relative, false, false); !why.empty())
        throw std::runtime_error("FileHelper.DeleteFile: " + why);
}

void FileHelper::DeleteDirectory(const std::string& path, bool recursive)
{
    Place place = Locate(path, true);
    // Checked before anything is removed, so a path such as "." cannot wipe the whole data folder
    // with `recursive`.
    if (place.relative.empty())
        throw std::invalid_argument("FileHelper.DeleteDirectory: refused to delete the data folder itself");
    if (KindOf(place) != 'd')
        throw std::runtime_error("FileHelper.DeleteDirectory: " + place.path + " is not a folder");
    if (std::string why = place.folder.Remove(place.relative, true, recursive); !why.empty())
        throw std::runtime_error("FileHelper.DeleteDirectory: " + why);
}

// Gives 0 for an empty file, a folder and a missing file alike; use ExistsFile to tell them apart.
int64_t FileHelper::Length(const std::string& path)
{
    int64_t size = 0;
    KindOf(Locate(path, false), &size);
    return size;
}

void FileHelper::Download(const std::string& url, const std::string& path, CompleteAction onComplete,
                          ErrorAction onError, BytesAction onDownloadedBytes, const std::string& expectedMD5,
                          uint64_t maxBytes)
{
    // Problems with the target are thrown here to the caller, whereas transfer failures reach
    // onError later.
    Place place = Locate(path, true);
    std::string leaf;
    int folder = place.folder.OpenParent(place.relative, true, leaf);
    if (folder < 0)
        throw std::runtime_error(
            "FileHelper.Download: " + place.path + ": " +
            (errno == EXDEV || errno == ELOOP ? "leads out of its folder through a link" : std::strerror(errno)));
    WebRequestModule::Ensure();
    auto request = WebRequest::Get(url, place.path);
    // The target is given as an open folder and a leaf name. These settings must precede Send,
    // which DownloadRoutine calls.
    request->SetTargetFolder(folder, leaf);
    request->SetExpectedMD5(expectedMD5);
    request->SetMaxBytes(maxBytes);
    OrviaHelper::StartRoutine(
        DownloadRoutine(std::move(request), std::move(onComplete), std::move(onError), std::move(onDownloadedBytes)));
}

} // namespace Orvia
