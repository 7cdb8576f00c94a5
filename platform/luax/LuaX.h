#pragma once
// The native script-runtime library: script key, packaged and stored files, update data and
// the per-frame tick. C linkage so that the host can bind it as a plain native library.
// Buffers and lists returned here are malloc'd and go back through luaX_freeMemory (a list:
// each string, then the array). All calls come from the main thread.

#include <stdint.h>

struct lua_State;

#ifdef __cplusplus
extern "C"
{
#endif

    // Mode 0 reads and writes plain files; mode 1 enciphers with AES-256-GCM under a key derived
    // from (mode, key). Call once, before the first script file is read.
    void luaX_initKey(int32_t mode, int32_t key);

    // The usable content of a file: deciphered when stored enciphered, as is when plain, then
    // inflated when compressType is 1 (zlib). Null when the file cannot be read, is larger than
    // 2 GiB - 1, fails its integrity check or cannot be inflated (logged, naming the file).
    uint8_t* luaX_getFileData(const char* path, int32_t compressType, int32_t* outLength);

    void luaX_freeMemory(void* buffer);

    // Per-frame tick on the main thread; advances the library's own clock.
    void luaX_tick(struct lua_State* L, float deltaTime);

    // The platform's asset manager, for builds that read packaged files through it (kept, unused
    // on this platform, where packaged files are plain paths).
    void luaX_setAssetManager(void* assetManager);

    // The stored (enciphered) form of `data`, and back. keyType selects the derived key: 0 for
    // scripts and data files, other values for separate keys from the same setting. Null on
    // failure (no key set, a wrong key, a tampered or truncated buffer).
    uint8_t* luaX_encrypt(const uint8_t* data, int32_t length, int32_t keyType, int32_t* outLength);
    uint8_t* luaX_decrypt(const uint8_t* data, int32_t length, int32_t keyType, int32_t* outLength);

    // Regular files below a folder (recursive), as full paths in sorted order; null and count 0
    // when the folder cannot be read.
    char** luaX_walkDir(const char* folder, int32_t* outCount);
    // Files written by luaX_saveFile and luaX_copyFile since luaX_initKey (or the last shutdown),
    // in the order written.
    char** luaX_getUpdateData(int32_t* outCount);
    // Files that the package itself updated; always empty on this platform.
    char** luaX_getPkgUpdateData(int32_t* outCount);

    // Size in bytes, or -1 when the file does not exist.
    int64_t luaX_getFileSize(const char* path);
    // Writes atomically (temporary file in the same folder, then rename), creating folders;
    // compressType 1 deflates with zlib first. 0 on success, -1 on failure.
    int32_t luaX_saveFile(const uint8_t* data, int32_t length, const char* destination, int32_t compressType);
    // Copies a file atomically; compressType 1 deflates the copy. 0 on success, -1 on failure.
    int32_t luaX_copyFile(const char* source, const char* destination, int32_t compressType);
    // Bytes available to an unprivileged user on the file system holding `path`, or -1.
    int64_t luaX_getAvailableDiskSize(const char* path);
    // Forgets the key and the update list.
    void luaX_shutdown(void);

#ifdef __cplusplus
}
#endif
