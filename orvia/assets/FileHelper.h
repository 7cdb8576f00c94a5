#pragma once
// File operations for scripts and the texture loader, confined to the application's folders:
// the persistent data folder (read and write; relative paths are taken from it), its temporary
// folder, and the shipped static assets (read only). A path outside them, or one that climbs out
// with "..", is refused with std::invalid_argument. Symbolic links inside the folders are
// followed only while they stay inside (see Engine::ConfinedFolder); one that leads out is an
// error, checked as the file is opened. Text is UTF-8 without a byte-order mark.
// Writes replace files atomically. Script name "Orvia.FileHelper".

#include "platform/engine/Delegate.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Orvia
{

class FileHelper
{
public:
    // 32 lower-case hexadecimal digits; "" when the file does not exist.
    static std::string GetMD5Hash(const std::string& path);
    // The same for the file `name` in an open folder, never through a link (the framework's own
    // temporary files).
    static std::string GetMD5HashAt(int folder, const std::string& name);
    static std::string GetMD5Hash(const std::vector<uint8_t>& buffer);
    static std::optional<std::vector<uint8_t>> ReadBytes(const std::string& path);
    static std::optional<std::string> ReadString(const std::string& path);
    static void WriteBytes(const std::string& path, const std::vector<uint8_t>& data);
    static void WriteString(const std::string& path, const std::string& content);
    static void AppendText(const std::string& path, const std::string& content);
    static bool ExistsFile(const std::string& path);
    static bool ExistsDirectory(const std::string& path);
    static void DeleteFile(const std::string& path);
    static void DeleteDirectory(const std::string& path, bool recursive);
    static int64_t Length(const std::string& path);

    using CompleteAction = Engine::Delegate<void()>;
    using ErrorAction = Engine::Delegate<void(int64_t, std::string)>;
    using BytesAction = Engine::Delegate<void(uint64_t)>;
    // Downloads `url` into `path` (written only when the whole transfer succeeded); runs as a
    // routine on the framework object. `expectedMD5` (optional) must match before the rename.
    static void Download(const std::string& url, const std::string& path, CompleteAction onComplete,
                         ErrorAction onError, BytesAction onDownloadedBytes, const std::string& expectedMD5 = "",
                         uint64_t maxBytes = 0);

    // The folder a path resolves into, normalised; throws std::invalid_argument when it is
    // outside the application's folders, or outside the writable ones for `write`.
    static std::string Resolve(const std::string& path, bool write);
    static std::string temporaryPath();
};

} // namespace Orvia
