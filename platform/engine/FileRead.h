#pragma once
// Reading a whole file the program did not write itself (a game's input, a store, a picture).
// Only regular files are read, and only up to a limit: a folder, a device or a pipe named
// where a file was expected, or a file that grows without end, gives a clear error instead of
// an exception, a hang or memory that runs out.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Engine
{

enum class FileReadStatus
{
    Ok,
    Missing,  // nothing by that name
    NotAFile, // a folder, a device, a pipe
    TooLarge, // more than the limit
    Failed,   // refused or broken while reading
};

// Appends nothing on failure; `error` then reads "PATH: why".
FileReadStatus ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes, std::string& error);
FileReadStatus ReadWholeFile(const std::string& path, std::string& out, size_t maxBytes, std::string& error);
// The same from a descriptor already open (the caller keeps it); `path` names it in errors.
FileReadStatus ReadWholeFile(int fd, const std::string& path, std::vector<uint8_t>& out, size_t maxBytes,
                             std::string& error);

// Writes every byte to an open descriptor (short writes and interruptions continue); false with
// errno set when the system refuses.
bool WriteAllToFd(int fd, std::span<const uint8_t> bytes);

} // namespace Engine
