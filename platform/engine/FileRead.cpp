/*
 * Reads a whole regular file into a byte vector or a string under a size limit, and writes a whole
 * span to a descriptor. The path versions open the file, pass the descriptor to the shared ReadFd
 * and close it; the descriptor version calls ReadFd directly and leaves closing to its caller.
 * ReadFd checks type and size first, then reads until the end of the file.
 */
#include "platform/engine/FileRead.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Engine
{

namespace
{
// Starts at the descriptor's current offset and does not close it. The status stays Ok only when
// the end of the file was reached within the limit.
template <class Buffer>
FileReadStatus ReadFd(int fd, const std::string& path, Buffer& out, size_t maxBytes, std::string& error)
{
    struct stat st = {};
    FileReadStatus status = FileReadStatus::Ok;
    if (::fstat(fd, &st) != 0)
    {
        error = path + ": " + std::strerror(errno);
        status = FileReadStatus::Failed;
    }
    else if (!S_ISREG(st.st_mode))
    {
        error = path + (S_ISDIR(st.st_mode) ? ": is a folder, not a file" : ": is not a regular file");
        status = FileReadStatus::NotAFile;
    }
    else if (uint64_t(st.st_size) > maxBytes)
    {
        error = path + ": larger than " + std::to_string(maxBytes) + " bytes";
        status = FileReadStatus::TooLarge;
    }
    // Reading goes into a separate buffer, so `out` keeps exactly its old content on any failure.
    Buffer data;
    if (status == FileReadStatus::Ok)
    {
        // The size is a hint: a file still being written may end sooner or go on longer.
        data.resize(size_t(st.st_size));
        size_t have = 0;
        for (;;)
        {
            // A full buffer does not prove the end of the file, so it grows for another read. With
            // a limit of 10 and a file of 10 bytes it grows to 11: a read of 0 ends with Ok, while
            // one more byte fills it and gives TooLarge. A reported size of 0 starts with up to
            // 4096 bytes.
            if (have == data.size())
            {
                if (data.size() > maxBytes)
                {
                    error = path + ": larger than " + std::to_string(maxBytes) + " bytes";
                    status = FileReadStatus::TooLarge;
                    break;
                }
                data.resize(std::min(maxBytes + 1, std::max<size_t>(data.size() * 2, 4096)));
            }
            ssize_t n = ::read(fd, data.data() + have, data.size() - have);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
            {
                error = path + ": " + std::strerror(errno);
                status = FileReadStatus::Failed;
                break;
            }
            if (n == 0)
                break;
            have += size_t(n);
        }
        // Cuts off the part of the buffer that no read filled.
        data.resize(have);
    }
    if (status == FileReadStatus::Ok)
        out.insert(out.end(), data.begin(), data.end());
    return status;
}

template <class Buffer>
FileReadStatus ReadInto(const std::string& path, Buffer& out, size_t maxBytes, std::string& error)
{
    // Non-blocking so that a pipe with no writer cannot hold the open; the type check follows.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
    {
        // Saved because building the message may change errno, which the status below still
        // depends on. ENOTDIR counts as missing too: a part of the path is not a folder, so
        // nothing can exist under it.
        int e = errno;
        error = path + ": " + std::strerror(e);
        return e == ENOENT || e == ENOTDIR ? FileReadStatus::Missing : FileReadStatus::Failed;
    }
    FileReadStatus status = ReadFd(fd, path, out, maxBytes, error);
    ::close(fd);
    return status;
}
} // namespace

FileReadStatus ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes, std::string& error)
{
    return ReadInto(path, out, maxBytes, error);
}

FileReadStatus ReadWholeFile(const std::string& path, std::string& out, size_t maxBytes, std::string& error)
{
    return ReadInto(path, out, maxBytes, error);
}

// An empty span succeeds without a system call. After a failure, part of the bytes may already be
// written.
bool WriteAllToFd(int fd, std::span<const uint8_t> bytes)
{
    const uint8_t* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0)
    {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        // A write may take fewer bytes than asked; the next turn continues behind them.
        p += n;
        left -= size_t(n);
    }
    return true;
}

FileReadStatus ReadWholeFile(int fd, const std::string& path, std::vector<uint8_t>& out, size_t maxBytes,
                             std::string& error)
{
    return ReadFd(fd, path, out, maxBytes, error);
}

} // namespace Engine
