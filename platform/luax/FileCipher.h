#pragma once
// The enciphered form of stored scripts and data files (docs/formats.md, "Enciphered files"):
// AES-256-GCM under a key derived by HKDF-SHA256 from the build's cipher mode and key, with a
// magic header authenticated with the content and a random nonce per file. The key is part of
// the client, so this keeps casual readers out; it does not keep a determined one out.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace LuaX
{

class FileCipher
{
public:
    static constexpr uint8_t kMagic[4] = {'O', 'V', 'X', 'E'};
    static constexpr uint8_t kVersion = 1;
    static constexpr size_t kHeaderSize = 24; // magic, version, mode, 2 reserved, keyType, nonce
    static constexpr size_t kNonceSize = 12;
    static constexpr size_t kTagSize = 16;
    // The mode that enciphers; 0 stores plain files.
    static constexpr int32_t kModeAesGcm = 1;

    // Mode 0 (or any unknown mode, which is refused when used) leaves the cipher without a key.
    FileCipher() = default;
    FileCipher(int32_t mode, int32_t key);
    ~FileCipher();
    FileCipher(const FileCipher&) = delete;
    FileCipher& operator=(const FileCipher&) = delete;

    bool HasKey() const { return m_HasKey; }
    int32_t Mode() const { return m_Mode; }
    void Forget();

    // Whether the bytes start with the stored form's magic (anything else is a plain file).
    static bool IsEnciphered(std::span<const uint8_t> data);

    // False with `error` set when there is no key or the cipher fails.
    bool Seal(std::span<const uint8_t> plain, int32_t keyType, std::vector<uint8_t>& out, std::string& error) const;
    // False with `error` set for a wrong key, a tampered or truncated form, or no key.
    bool Open(std::span<const uint8_t> stored, int32_t keyType, std::vector<uint8_t>& out, std::string& error) const;

private:
    bool DeriveKey(int32_t keyType, uint8_t (&key)[32]) const;

    int32_t m_Mode = 0;
    bool m_HasKey = false;
    uint8_t m_Secret[8] = {};
};

} // namespace LuaX
