/*
 * Gives a script runtime a C interface to its files, ciphering and clock. One process-wide Runtime
 * holds the cipher, the paths written so far, the asset manager pointer and the clock. A read goes
 * from disk through the cipher when the bytes are marked as enciphered, then through zlib on
 * request, and ends as a malloc'd buffer. A write goes through zlib on request and then an atomic
 * rename, without being enciphered on the way. luaX_initKey replaces the cipher, so reads that
 * need its key must come after it.
 */
#include "platform/luax/LuaX.h"

#include "platform/engine/Log.h"
#include "platform/luax/FileCipher.h"

#include <zlib.h>

#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// The accepted values of compressType; reading and writing both refuse other values with a logged
// error.
constexpr int32_t kCompressNone = 0;
constexpr int32_t kCompressZlib = 1;

struct Runtime
{
    // Not null from construction on: luaX_initKey swaps the object and luaX_shutdown keeps it, so
    // callers use it without a check.
    std::unique_ptr<LuaX::FileCipher> cipher = std::make_unique<LuaX::FileCipher>();
    // Appended by Store, without removing duplicates: a file saved twice is listed twice.
    std::vector<std::string> updated;
    void* assetManager = nullptr;
    double clock = 0.0;
};

Runtime& State()
{
    // Built on the first call, so other static initialisers may use it whatever their order.
    static Runtime s_Runtime;
    return s_Runtime;
}

// On failure error holds the reason, and out may already have been resized, so its content must be
// ignored.
bool ReadWhole(const char* path, std::vector<uint8_t>& out, std::string& error)
{
    std::FILE* f = std::fopen(path, "rb");
    if (!f)
    {
        error = std::strerror(errno);
        return false;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(f, &std::fclose);
    if (std::fseek(f, 0, SEEK_END) != 0)
    {
        error = "cannot seek";
        return false;
    }
    // ftell gives -1 on failure. The upper limit is INT32_MAX because lengths leave this library
    // as int32_t.
    long size = std::ftell(f);
    if (size < 0 || static_cast<unsigned long>(size) > static_cast<unsigned long>(INT32_MAX))
    {
        error = size < 0 ? "cannot size" : "file larger than 2 GiB";
        return false;
    }
    std::rewind(f);
    out.resize(static_cast<size_t>(size));
    if (size > 0 && std::fread(out.data(), 1, out.size(), f) != out.size())
    {
        error = "short read";
        return false;
    }
    return true;
}

// Succeeds only when zlib reports the end of the stream, so empty or truncated input fails. Bytes
// after that end are ignored.
bool Inflate(const std::vector<uint8_t>& in, std::vector<uint8_t>& out)
{
    // Zeroed because inflateInit reads the allocator and input fields; null allocators select
    // zlib's defaults.
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return false;
    out.clear();
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    int rc = Z_OK;
    uint8_t chunk[16384];
    while (rc == Z_OK)
    {
        z.next_out = chunk;
        z.avail_out = sizeof(chunk);
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END)
            break;
        // avail_out is the unused room, so the difference is what was produced: 40000 bytes arrive
        // as 16384, 16384 and 7232.
        out.insert(out.end(), chunk, chunk + (sizeof(chunk) - z.avail_out));
        if (out.size() > size_t(INT32_MAX))
        {
            rc = Z_MEM_ERROR;
            break;
        }
        // Spare output room is part of the test because a full chunk may mean that more output is
        // still waiting inside zlib with no input left.
        if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0)
        {
            rc = Z_DATA_ERROR; // input ended before the stream did
            break;
        }
    }
    // Reached from every way out of the loop, so zlib's state is released on failure too.
    inflateEnd(&z);
    return rc == Z_STREAM_END;
}

bool Deflate(const uint8_t* data, size_t size, std::vector<uint8_t>& out)
{
    // bound is the worst-case capacity going into compress2 and the real size coming out, hence
    // the second resize.
    uLongf bound = compressBound(static_cast<uLong>(size));
    out.resize(bound);
    if (compress2(out.data(), &bound, data, static_cast<uLong>(size), Z_BEST_COMPRESSION) != Z_OK)
        return false;
    out.resize(bound);
    return true;
}

// Copies into malloc'd memory that luaX_freeMemory can release. The closing zero is not counted: 5
// bytes allocate 6 and report 5.
uint8_t* ToBuffer(const std::vector<uint8_t>& bytes, int32_t* outLength)
{
    // One spare byte so that an empty result is still a valid, non-null buffer.
    auto* buffer = static_cast<uint8_t*>(std::malloc(bytes.size() + 1));
    if (!buffer)
        return nullptr;
    if (!bytes.empty())
        std::memcpy(buffer, bytes.data(), bytes.size());
    buffer[bytes.size()] = 0;
    if (outLength)
        *outLength = static_cast<int32_t>(bytes.size());
    return buffer;
}

// Null with count 0 means either no items or no memory. The count is written last, once the whole
// list exists.
char** ToList(const std::vector<std::string>& items, int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    if (items.empty())
        return nullptr;
    auto** list = static_cast<char**>(std::malloc(items.size() * sizeof(char*)));
    if (!list)
        return nullptr;
    for (size_t i = 0; i < items.size(); ++i)
    {
        list[i] = static_cast<char*>(std::malloc(items[i].size() + 1));
        if (!list[i])
        {
            // Undo the strings copied before the failure, then the array, so that no partial list
            // leaks.
            for (size_t j = 0; j < i; ++j)
                std::free(list[j]);
            std::free(list);
            return nullptr;
        }
        std::memcpy(list[i], items[i].c_str(), items[i].size() + 1);
    }
    if (outCount)
        *outCount = static_cast<int32_t>(items.size());
    return list;
}

// Temporary file beside the destination, flushed, then renamed over it: a crash leaves either
// the old file or the new one, never a partial one.
bool WriteAtomic(const std::string& destination, const uint8_t* data, size_t size)
{
    std::error_code ec;
    fs::path dest(destination);
    // The error code is not examined: if the folder is still missing, the fopen below fails and
    // reports it.
    if (dest.has_parent_path())
        fs::create_directories(dest.parent_path(), ec);
    std::random_device rd;
    std::string temp = destination + ".tmp" + std::to_string(rd());
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f)
        return false;
    // The running result stands on the right of && so that each call is still made after an
    // earlier failure; fclose in particular must run.
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    ok = std::fflush(f) == 0 && ok;
    // The data must reach the disk before the rename, or a crash could leave the final name on
    // incomplete content.
    ok = ::fsync(::fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (ok)
        ok = std::rename(temp.c_str(), destination.c_str()) == 0;
    if (!ok)
        std::remove(temp.c_str());
    return ok;
}

// Shared end of saving and copying. After deflating, data points into packed, which therefore has
// to live until WriteAtomic returns.
int32_t Store(const uint8_t* data, size_t size, const char* destination, int32_t compressType)
{
    std::vector<uint8_t> packed;
    if (compressType == kCompressZlib)
    {
        if (!Deflate(data, size, packed))
            return -1;
        data = packed.data();
        size = packed.size();
    }
    else if (compressType != kCompressNone)
    {
        Engine::Log::Error(std::string("luaX: unknown compress type ") + std::to_string(compressType));
        return -1;
    }
    if (!WriteAtomic(destination, data, size))
    {
        Engine::Log::Error(std::string("luaX: cannot write ") + destination);
        return -1;
    }
    // Recorded after the write has succeeded, so failed writes do not show up in
    // luaX_getUpdateData.
    State().updated.emplace_back(destination);
    return 0;
}
} // namespace

extern "C"
{

    // Starts a new session: the previous cipher is dropped and the update list emptied. An unknown
    // mode is logged, but the new cipher is installed all the same.
    void luaX_initKey(int32_t mode, int32_t key)
    {
        auto& s = State();
        s.cipher = std::make_unique<LuaX::FileCipher>(mode, key);
        s.updated.clear();
        if (mode != 0 && mode != LuaX::FileCipher::kModeAesGcm)
            Engine::Log::Error("luaX: unknown cipher mode; enciphered files cannot be read");
    }

    // Deciphers before inflating, so an enciphered file must have been compressed first. The
    // length is zeroed up front, which makes the early null returns report 0.
    uint8_t* luaX_getFileData(const char* path, int32_t compressType, int32_t* outLength)
    {
        if (outLength)
            *outLength = 0;
        if (!path)
            return nullptr;
        std::vector<uint8_t> bytes;
        std::string error;
        if (!ReadWhole(path, bytes, error))
            return nullptr; // a missing file is an ordinary answer, not an error
        // Decided by the bytes and not by the mode, so plain files stay readable after a key has
        // been set.
        if (LuaX::FileCipher::IsEnciphered(bytes))
        {
            std::vector<uint8_t> plain;
            if (!State().cipher->Open(bytes, 0, plain, error))
            {
                Engine::Log::Error(std::string("luaX: cannot decipher ") + path + ": " + error);
                return nullptr;
            }
            bytes.swap(plain);
        }
        if (compressType == kCompressZlib)
        {
            std::vector<uint8_t> inflated;
            if (!Inflate(bytes, inflated))
            {
                Engine::Log::Error(std::string("luaX: cannot inflate ") + path);
                return nullptr;
            }
            bytes.swap(inflated);
        }
        else if (compressType != kCompressNone)
        {
            Engine::Log::Error(std::string("luaX: unknown compress type ") + std::to_string(compressType) + " for " +
                               path);
            return nullptr;
        }
        return ToBuffer(bytes, outLength);
    }

    void luaX_freeMemory(void* buffer) { std::free(buffer); }

    void luaX_tick(struct lua_State* L, float deltaTime)
    {
        (void)L;
        // Zero, negative and NaN steps fail this test, so the clock does not run backwards.
        if (deltaTime > 0.0f)
            State().clock += deltaTime;
    }

    void luaX_setAssetManager(void* assetManager) { State().assetManager = assetManager; }

    uint8_t* luaX_encrypt(const uint8_t* data, int32_t length, int32_t keyType, int32_t* outLength)
    {
        if (outLength)
            *outLength = 0;
        // A null pointer is accepted only together with length 0.
        if (length < 0 || (!data && length > 0))
            return nullptr;
        std::vector<uint8_t> out;
        std::string error;
        if (!State().cipher->Seal({data, static_cast<size_t>(length)}, keyType, out, error))
        {
            Engine::Log::Error("luaX: cannot encipher: " + error);
            return nullptr;
        }
        return ToBuffer(out, outLength);
    }

    // Mirror of luaX_encrypt; keyType must match the one used there. Input goes straight to Open,
    // without the plain-data shortcut of luaX_getFileData.
    uint8_t* luaX_decrypt(const uint8_t* data, int32_t length, int32_t keyType, int32_t* outLength)
    {
        if (outLength)
            *outLength = 0;
        if (length < 0 || (!data && length > 0))
            return nullptr;
        std::vector<uint8_t> out;
        std::string error;
        if (!State().cipher->Open({data, static_cast<size_t>(length)}, keyType, out, error))
        {
            Engine::Log::Error("luaX: cannot decipher data: " + error);
            return nullptr;
        }
        return ToBuffer(out, outLength);
    }

    char** luaX_walkDir(const char* folder, int32_t* outCount)
    {
        if (outCount)
            *outCount = 0;
        if (!folder)
            return nullptr;
        std::vector<std::string> files;
        std::error_code ec;
        fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
        if (ec)
            return nullptr;
        // An error while advancing ends the walk and keeps the files found so far. is_regular_file
        // shares ec, but increment overwrites it before the next check.
        for (; it != end; it.increment(ec))
        {
            if (ec)
                break;
            if (it->is_regular_file(ec))
                files.push_back(it->path().string());
        }
        // Directory order is unspecified, so sorting makes the result repeatable.
        std::sort(files.begin(), files.end());
        return ToList(files, outCount);
    }

    char** luaX_getUpdateData(int32_t* outCount) { return ToList(State().updated, outCount); }

    char** luaX_getPkgUpdateData(int32_t* outCount) { return ToList({}, outCount); }

    // Gives the stored size, which differs from the length returned by luaX_getFileData when the
    // file is enciphered or compressed. Folders give -1.
    int64_t luaX_getFileSize(const char* path)
    {
        std::error_code ec;
        if (!path || !fs::is_regular_file(path, ec))
            return -1;
        auto size = fs::file_size(path, ec);
        return ec ? -1 : static_cast<int64_t>(size);
    }

    int32_t luaX_saveFile(const uint8_t* data, int32_t length, const char* destination, int32_t compressType)
    {
        if (!destination || !*destination || length < 0 || (!data && length > 0))
            return -1;
        return Store(data, static_cast<size_t>(length), destination, compressType);
    }

    // Copies the stored bytes without deciphering them, so an uncompressed copy of an enciphered
    // file stays enciphered.
    int32_t luaX_copyFile(const char* source, const char* destination, int32_t compressType)
    {
        if (!source || !destination || !*destination)
            return -1;
        std::vector<uint8_t> bytes;
        std::string error;
        if (!ReadWhole(source, bytes, error))
        {
            Engine::Log::Error(std::string("luaX: cannot read ") + source + ": " + error);
            return -1;
        }
        return Store(bytes.data(), bytes.size(), destination, compressType);
    }

    int64_t luaX_getAvailableDiskSize(const char* path)
    {
        struct statvfs info;
        if (!path || ::statvfs(path, &info) != 0)
            return -1;
        // Widened before multiplying so that narrow field types cannot overflow: 1000 blocks of
        // 4096 bytes give 4096000.
        return static_cast<int64_t>(info.f_bavail) * static_cast<int64_t>(info.f_frsize);
    }

    // The cipher object stays in place without its key, and the clock keeps its value.
    void luaX_shutdown(void)
    {
        auto& s = State();
        s.cipher->Forget();
        s.updated.clear();
        s.assetManager = nullptr;
    }

} // extern "C"
