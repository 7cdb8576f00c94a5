/*
 * Keeps typed settings in one in-memory map and moves them to and from a line-based text file that
 * ends in an entry count and a checksum. Reads and changes go through EnsureLoaded, which fills
 * the map on first use; changes only mark it dirty, and nothing reaches the disk until Save. Load
 * accepts a file only if Parse accepts all of it; otherwise it moves the file aside and leaves the
 * map empty. Save writes to a temporary file in the folder the values came from and renames it
 * into place, so the order of write, flush, close and rename matters.
 */
#include "platform/engine/SettingsStore.h"

#include "platform/base/Escapes.h"
#include "platform/engine/Application.h"
#include "platform/engine/FileRead.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>
#include <variant>

namespace Engine
{

namespace
{
namespace fs = std::filesystem;

constexpr const char* s_FileName = "settings.store";
// Far beyond what a game keeps in its settings; a store past it is not one.
constexpr size_t kMaxStoreBytes = 16u << 20;
constexpr const char* s_Header = "OrviaSettings 1";

using Value = std::variant<int32_t, float, std::string>;

struct Store
{
    // The transparent comparison lets find take a string_view without building a std::string for
    // each lookup.
    std::map<std::string, Value, std::less<>> values;
    std::string folder;       // explicit folder, empty = persistent data path
    // Save writes here and not to FolderNow(), so values never land in a folder they were not read
    // from when the default path has moved since the load.
    std::string loadedFolder; // the folder the values came from
    bool loaded = false;
    bool dirty = false;
    // Bytes the next save may write before it stops; negative means off.
    int64_t crashAfter = -1;
    std::string loadError; // why the last load set the file aside; empty when it read
};
Store s_Store;

std::string FolderNow() { return s_Store.folder.empty() ? Application::GetPersistentDataPath() : s_Store.folder; }
std::string FileIn(const std::string& folder) { return folder + "/" + s_FileName; }

// FNV-1a 64. Stores written before the offset basis was corrected carry a sum that starts from
// the basis with its last digit missing; they still read.
constexpr uint64_t kFnvOffsetBasis = 14695981039346656037ull;
constexpr uint64_t kLegacyOffsetBasis = 1469598103934665603ull;

uint64_t Fnv1a(std::string_view bytes, uint64_t basis = kFnvOffsetBasis)
{
    // Unsigned overflow in the multiplication wraps modulo 2^64, which the hash relies on.
    uint64_t h = basis;
    for (unsigned char c : bytes)
    {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Keys and texts keep one line each: a backslash, tab and line ends are escaped.
constexpr Base::Escapes kEscapes({{'\\', '\\'}, {'\t', 't'}, {'\n', 'n'}, {'\r', 'r'}});

// The map is sorted, so equal contents give the same bytes. The checksum covers the header and the
// entries including their last newline, but not the end record; Parse must cut the body at the
// same place.
std::string Serialise(const std::map<std::string, Value, std::less<>>& values)
{
    std::string body = s_Header;
    body += '\n';
    for (const auto& [key, value] : values)
    {
        if (const int32_t* i = std::get_if<int32_t>(&value))
        {
            body += "i\t";
            kEscapes.Append(body, key);
            body += '\t' + std::to_string(*i);
        }
        else if (const float* f = std::get_if<float>(&value))
        {
            char buffer[32];
            // Nine significant digits are enough for a float to read back as the same value: 0.1f
            // is written as 0.100000001.
            std::snprintf(buffer, sizeof(buffer), "%.9g", static_cast<double>(*f));
            body += "f\t";
            kEscapes.Append(body, key);
            body += '\t';
            body += buffer;
        }
        else
        {
            body += "s\t";
            kEscapes.Append(body, key);
            body += '\t';
            kEscapes.Append(body, std::get<std::string>(value));
        }
        body += '\n';
    }
    char tail[64];
    std::snprintf(tail, sizeof(tail), "end\t%zu\t%016llx\n", values.size(),
                  static_cast<unsigned long long>(Fnv1a(body)));
    return body + tail;
}

// Parses the whole file or nothing; `why` says what was wrong.
bool Parse(std::string_view data, std::map<std::string, Value, std::less<>>& out, std::string& why,
           bool* legacySum = nullptr)
{
    // Searching from the back finds the final record. In an empty store the match starts at the
    // header's own newline, so the body is the 16 characters of the header line and the entry loop
    // does not run.
    size_t endLine = data.rfind("\nend\t");
    if (data.substr(0, std::strlen(s_Header) + 1) != std::string(s_Header) + "\n")
    {
        why = "unknown header";
        return false;
    }
    if (endLine == std::string::npos || data.empty() || data.back() != '\n')
    {
        why = "truncated";
        return false;
    }
    // The body keeps the newline that the match began with, as it was part of the hashed text; the
    // tail leaves out both that newline and the one closing the file.
    std::string_view body(data.data(), endLine + 1);
    std::string_view tail(data.data() + endLine + 1, data.size() - endLine - 2);
    // "end" TAB count TAB sixteen hex digits, nothing more.
    size_t count = 0;
    uint64_t checksum = 0;
    {
        std::string_view fields = tail.substr(4);
        size_t tab = fields.find('\t');
        std::string_view countText = fields.substr(0, tab);
        std::string_view sumText = tab == std::string_view::npos ? std::string_view() : fields.substr(tab + 1);
        auto c = std::from_chars(countText.data(), countText.data() + countText.size(), count);
        auto h = std::from_chars(sumText.data(), sumText.data() + sumText.size(), checksum, 16);
        // The pointer checks reject trailing characters, as from_chars stops without an error at
        // the first one it can't use: "3x" would otherwise count as 3.
        if (tail.substr(0, 4) != "end\t" || countText.empty() || c.ec != std::errc() ||
            c.ptr != countText.data() + countText.size() || sumText.size() != 16 || h.ec != std::errc() ||
            h.ptr != sumText.data() + sumText.size())
        {
            why = "bad end record";
            return false;
        }
    }
    // A sum that fails with the standard basis gets a second try with the old one. The caller
    // learns which matched, so that it can have the file rewritten.
    bool legacy = checksum != Fnv1a(body);
    if (legacy && checksum != Fnv1a(body, kLegacyOffsetBasis))
    {
        why = "checksum mismatch";
        return false;
    }
    if (legacySum)
        *legacySum = legacy;
    size_t pos = std::strlen(s_Header) + 1;
    std::string key, text;
    while (pos < body.size())
    {
        // Always found, since the body ends in a newline.
        size_t nl = body.find('\n', pos);
        std::string_view line = body.substr(pos, nl - pos);
        pos = nl + 1;
        size_t t1 = line.find('\t');
        size_t t2 = t1 == std::string_view::npos ? t1 : line.find('\t', t1 + 1);
        // The kind must be one character, so the first tab is at index 1. In "i", tab, "volume",
        // tab, "7" the second tab is at 8, the key is the 6 characters from index 2, and the value
        // starts at 9. Tabs inside keys are escaped, so they can't be taken for the separator.
        if (t1 != 1 || t2 == std::string_view::npos || !kEscapes.Unescape(line.substr(2, t2 - 2), key))
        {
            why = "malformed entry";
            return false;
        }
        std::string_view raw = line.substr(t2 + 1);
        char kind = line[0];
        if (kind == 'i')
        {
            int32_t v = 0;
            auto r = std::from_chars(raw.data(), raw.data() + raw.size(), v);
            if (r.ec != std::errc() || r.ptr != raw.data() + raw.size())
            {
                why = "bad integer for '" + key + "'";
                return false;
            }
            out[key] = v;
        }
        else if (kind == 'f')
        {
            std::string s(raw);
            char* end = nullptr;
            errno = 0;
            float v = std::strtof(s.c_str(), &end);
            // Only the end position is tested, so the "inf" and "nan" that snprintf writes for
            // such floats read back too.
            if (s.empty() || end != s.c_str() + s.size())
            {
                why = "bad number for '" + key + "'";
                return false;
            }
            out[key] = v;
        }
        else if (kind == 's')
        {
            if (!kEscapes.Unescape(raw, text))
            {
                why = "bad text for '" + key + "'";
                return false;
            }
            out[key] = text;
        }
        else
        {
            why = "unknown entry kind";
            return false;
        }
    }
    // A repeated key overwrites its earlier entry and leaves the map smaller than the count, so
    // duplicates are refused here as well. On any failure `out` may be partly filled; callers pass
    // a scratch map and drop it.
    if (out.size() != count)
    {
        why = "entry count mismatch";
        return false;
    }
    return true;
}

// False with the reason in s_Store.loadError when the file was damaged (and set aside).
bool Load()
{
    s_Store.loadError.clear();
    s_Store.values.clear();
    s_Store.dirty = false;
    // Set before reading, so a missing or damaged file also counts as loaded and later calls don't
    // try again on each access.
    s_Store.loaded = true;
    s_Store.loadedFolder = FolderNow();
    std::string path = FileIn(s_Store.loadedFolder);
    std::error_code ec;
    fs::remove(path + ".tmp", ec); // an interrupted save; the real file is the one that counts
    std::string text, why;
    FileReadStatus read = ReadWholeFile(path, text, kMaxStoreBytes, why);
    // No file yet is the normal first run: an empty store and no error.
    if (read == FileReadStatus::Missing)
        return true;
    std::map<std::string, Value, std::less<>> values;
    bool legacy = false;
    if (read == FileReadStatus::Ok && Parse(text, values, why, &legacy))
    {
        s_Store.values = std::move(values);
        s_Store.dirty = legacy; // the next save rewrites it with the standard sum
        return true;
    }
    // Cuts the path and two more characters off the front of the reason, because the message below
    // names the path itself. The min keeps substr from throwing when the reason is shorter than
    // that.
    if (read != FileReadStatus::Ok)
        why = why.substr(std::min(why.size(), path.size() + 2));
    // Moving the file away keeps the next save from overwriting it. If the rename fails, the
    // message leaves out where the file was kept.
    fs::rename(path, path + ".corrupt", ec);
    s_Store.loadError = "The settings file " + path + " is damaged (" + why + "); settings start empty" +
                        (ec ? std::string() : ", the damaged file is kept as " + path + ".corrupt");
    return false;
}

// Overwrites `error` on success too, with an empty string.
bool Loaded(std::string* error)
{
    bool ok = Load();
    if (error)
        *error = s_Store.loadError;
    return ok;
}

// Loads on first use, and again when the default folder has changed since; that reload drops
// unsaved values. An explicit folder needs no such check because SetFolder loads at once.
void EnsureLoaded()
{
    if (!s_Store.loaded || (s_Store.folder.empty() && s_Store.loadedFolder != FolderNow()))
        Load();
}

// write may take fewer bytes than asked, so the loop goes on from where it stopped; a call
// interrupted by a signal is repeated.
bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0)
    {
        ssize_t n = ::write(fd, data, size);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// No conversion between kinds: a key set with SetInt gives GetFloat its fallback.
template <class T> T Get(std::string_view key, T fallback)
{
    EnsureLoaded();
    auto it = s_Store.values.find(key);
    if (it == s_Store.values.end())
        return fallback;
    if (const T* v = std::get_if<T>(&it->second))
        return *v;
    return fallback;
}

// Replaces the value whatever its kind was, and marks the store dirty even if the new value equals
// the old one.
void Set(std::string_view key, Value value)
{
    EnsureLoaded();
    auto it = s_Store.values.find(key);
    if (it == s_Store.values.end())
        s_Store.values.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
    s_Store.dirty = true;
}
} // namespace

bool SettingsStore::SetFolder(std::string folder, std::string* error)
{
    // "/data//" becomes "/data", while a lone "/" stays. An empty folder goes back to the default
    // path.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    s_Store.folder = std::move(folder);
    return Loaded(error);
}

// Does not trigger a load, so it is empty until something else has.
std::string SettingsStore::GetLoadError() { return s_Store.loadError; }

std::string SettingsStore::GetFolder() { return FolderNow(); }
std::string SettingsStore::GetFilePath() { return FileIn(FolderNow()); }

int32_t SettingsStore::GetInt(std::string_view key, int32_t defaultValue) { return Get<int32_t>(key, defaultValue); }
float SettingsStore::GetFloat(std::string_view key, float defaultValue) { return Get<float>(key, defaultValue); }
std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue)
{
    return Get<std::string>(key, std::string(defaultValue));
}
void SettingsStore::SetInt(std::string_view key, int32_t value) { Set(key, value); }
void SettingsStore::SetFloat(std::string_view key, float value) { Set(key, value); }
void SettingsStore::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

// True for a value of any kind, so a typed getter can still return its default for this key.
bool SettingsStore::HasKey(std::string_view key)
{
    EnsureLoaded();
    return s_Store.values.find(key) != s_Store.values.end();
}

void SettingsStore::DeleteKey(std::string_view key)
{
    EnsureLoaded();
    auto it = s_Store.values.find(key);
    if (it != s_Store.values.end())
    {
        s_Store.values.erase(it);
        s_Store.dirty = true;
    }
}

void SettingsStore::DeleteAll()
{
    EnsureLoaded();
    // Clearing an already empty store leaves the dirty flag alone, so it causes no write.
    if (!s_Store.values.empty())
        s_Store.dirty = true;
    s_Store.values.clear();
}

bool SettingsStore::Save(std::string* error)
{
    auto fail = [error](std::string why) {
        if (error)
            *error = std::move(why);
        return false;
    };
    // Before any load there is nothing to write; saving then would replace an unread file with an
    // empty store.
    if (!s_Store.loaded || !s_Store.dirty)
        return true;
    std::string folder = s_Store.loadedFolder;
    std::string path = FileIn(folder);
    std::string temp = path + ".tmp";
    std::error_code ec;
    // The error is ignored here because a folder that could not be made shows up when the open
    // below fails.
    fs::create_directories(folder, ec);
    std::string data = Serialise(s_Store.values);

    // Made new: whatever lies under the temporary name (a leftover, a planted link) is removed,
    // never written through.
    ::unlink(temp.c_str());
    // O_EXCL makes the open fail if the name exists again after the unlink. Only the owner can
    // read or write the file.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
    {
        return fail("Cannot save settings to " + temp + ": " + std::strerror(errno));
    }
    if (s_Store.crashAfter >= 0)
    {
        // As if the process died here: part of the temporary file written, nothing renamed.
        size_t n = std::min(data.size(), static_cast<size_t>(s_Store.crashAfter));
        // Cleared first, so only one save is cut short. The partial temporary file stays behind,
        // and the next Load removes it.
        s_Store.crashAfter = -1;
        WriteAll(fd, data.data(), n);
        ::close(fd);
        return fail("Cannot save settings to " + path + ": the save was stopped (test)");
    }
    bool ok = WriteAll(fd, data.data(), data.size()) && ::fsync(fd) == 0;
    // Kept before close, which may change errno.
    int err = errno;
    // close stands first in the condition so that the descriptor is released even when writing
    // failed.
    ok = ::close(fd) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0)
    {
        if (ok)
            err = errno;
        fs::remove(temp, ec);
        return fail("Cannot save settings to " + path + ": " + std::strerror(err));
    }
    // The rename itself must reach the disk for the new file to survive a power cut.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0)
    {
        ::fsync(dir);
        ::close(dir);
    }
    // Cleared only after the rename; every failure above returns with the values still marked
    // unsaved, so a later Save tries again.
    s_Store.dirty = false;
    return true;
}

bool SettingsStore::Reload(std::string* error) { return Loaded(error); }

bool SettingsStore::LoadFromText(std::string_view text, std::string* why)
{
    // Needed although the values are replaced: without it the next access would load the file over
    // them, and Save would have no folder to write to.
    EnsureLoaded();
    std::string reason;
    std::map<std::string, Value, std::less<>> values;
    if (!Parse(text, values, reason))
    {
        if (why)
            *why = reason;
        return false;
    }
    s_Store.values = std::move(values);
    s_Store.dirty = true;
    return true;
}

void SettingsStore::SimulateCrashDuringNextSave(int64_t bytes) { s_Store.crashAfter = bytes; }

} // namespace Engine
