/*
 * Seals plain bytes into an authenticated stored form and opens them again. The layout is a
 * 24-byte header whose last 12 bytes are the nonce, then the ciphertext, then a 16-byte tag. Both
 * directions derive the file key anew from the secret and the key type, feed the first 12 header
 * bytes to GCM as additional data, and wipe the derived key after the cipher has run. Neither
 * changes the object; only the constructor and Forget touch the secret.
 */
#include "platform/luax/FileCipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>

#include <cstring>
#include <memory>

namespace LuaX
{
namespace
{
// Both texts feed the key derivation without their closing zero, hence the sizeof - 1 below.
// Changing either one yields other keys, and files already stored no longer open.
constexpr char kSalt[] = "orvia.luax.v1";
constexpr char kInfo[] = "orvia.luax.file";

// Shifts make the byte order the same on every host: 0x01020304 is stored as 04 03 02 01. The
// secret, the derivation input and the header rely on this.
void PutLe32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t GetLe32(const uint8_t* p)
{
    // Widening to uint32_t before shifting keeps a top byte of 0x80 or more out of a signed int's
    // sign bit.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

struct CipherCtxFree
{
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
struct PkeyCtxFree
{
    void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); }
};
} // namespace

FileCipher::FileCipher(int32_t mode, int32_t key) : m_Mode(mode)
{
    if (mode == kModeAesGcm)
    {
        // The mode fills bytes 0 to 3 and the key bytes 4 to 7, so both influence every derived
        // key.
        PutLe32(m_Secret, static_cast<uint32_t>(mode));
        PutLe32(m_Secret + 4, static_cast<uint32_t>(key));
        m_HasKey = true;
    }
}

FileCipher::~FileCipher() { Forget(); }

void FileCipher::Forget()
{
    // OPENSSL_cleanse is used because a compiler may drop a plain memset on memory that is about
    // to die. Clearing m_HasKey makes Seal and Open refuse afterwards instead of deriving a key
    // from zeros.
    OPENSSL_cleanse(m_Secret, sizeof(m_Secret));
    m_HasKey = false;
}

bool FileCipher::IsEnciphered(std::span<const uint8_t> data)
{
    return data.size() >= sizeof(kMagic) && std::memcmp(data.data(), kMagic, sizeof(kMagic)) == 0;
}

bool FileCipher::DeriveKey(int32_t keyType, uint8_t (&key)[32]) const
{
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr));
    if (!ctx)
        return false;
    // The 15 characters of kInfo and the 4 bytes of the key type make 19, so each key type gets
    // its own file key from the same secret.
    uint8_t info[sizeof(kInfo) - 1 + 4];
    std::memcpy(info, kInfo, sizeof(kInfo) - 1);
    PutLe32(info + sizeof(kInfo) - 1, static_cast<uint32_t>(keyType));
    size_t length = sizeof(key);
    // OpenSSL reports failure here as zero or a negative number, hence the > 0 tests. Init must
    // precede the setters, and `length` goes in as the buffer size and comes back as the bytes
    // written.
    bool ok =
        EVP_PKEY_derive_init(ctx.get()) > 0 && EVP_PKEY_CTX_set_hkdf_md(ctx.get(), EVP_sha256()) > 0 &&
        EVP_PKEY_CTX_set1_hkdf_salt(ctx.get(), reinterpret_cast<const unsigned char*>(kSalt), sizeof(kSalt) - 1) > 0 &&
        EVP_PKEY_CTX_set1_hkdf_key(ctx.get(), m_Secret, sizeof(m_Secret)) > 0 &&
        EVP_PKEY_CTX_add1_hkdf_info(ctx.get(), info, sizeof(info)) > 0 &&
        EVP_PKEY_derive(ctx.get(), key, &length) > 0 && length == sizeof(key);
    return ok;
}

bool FileCipher::Seal(std::span<const uint8_t> plain, int32_t keyType, std::vector<uint8_t>& out,
                      std::string& error) const
{
    if (!m_HasKey)
    {
        error = "no script key is set (cipher mode 0 stores plain files)";
        return false;
    }
    // Keeps the whole sealed form within INT32_MAX, so the cast to int for the cipher call below
    // cannot overflow.
    if (plain.size() > size_t(INT32_MAX) - kHeaderSize - kTagSize)
    {
        error = "data too large";
        return false;
    }
    uint8_t key[32];
    if (!DeriveKey(keyType, key))
    {
        error = "key derivation failed";
        return false;
    }
    // 100 plain bytes give 140. Zero filling also fixes the reserved bytes 6 and 7, which are
    // authenticated. `plain` must not view `out`, whose storage is overwritten here.
    out.assign(kHeaderSize + plain.size() + kTagSize, 0);
    uint8_t* h = out.data();
    std::memcpy(h, kMagic, sizeof(kMagic));
    h[4] = kVersion;
    h[5] = static_cast<uint8_t>(m_Mode);
    PutLe32(h + 8, static_cast<uint32_t>(keyType));
    uint8_t* nonce = h + kHeaderSize - kNonceSize;
    // The key is the same for all files of one key type, and GCM loses its protection if a nonce
    // repeats under a key, so each call draws a new one.
    bool ok = RAND_bytes(nonce, kNonceSize) == 1;
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
    int n = 0;
    // The nonce length has to be set before the key and nonce are given. The update with a null
    // output only authenticates the header's first 12 bytes; the nonce takes part as the IV.
    ok = ok && ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
         EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1 &&
         EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key, nonce) == 1 &&
         EVP_EncryptUpdate(ctx.get(), nullptr, &n, h, kHeaderSize - kNonceSize) == 1;
    uint8_t* body = h + kHeaderSize;
    if (ok && !plain.empty())
        ok = EVP_EncryptUpdate(ctx.get(), body, &n, plain.data(), static_cast<int>(plain.size())) == 1;
    // The tag exists only after the final step, which writes no bytes in GCM mode, so the tag can
    // take the place right behind the body.
    ok = ok && EVP_EncryptFinal_ex(ctx.get(), body + plain.size(), &n) == 1 &&
         EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, body + plain.size()) == 1;
    OPENSSL_cleanse(key, sizeof(key));
    if (!ok)
    {
        out.clear();
        error = "encryption failed";
    }
    return ok;
}

bool FileCipher::Open(std::span<const uint8_t> stored, int32_t keyType, std::vector<uint8_t>& out,
                      std::string& error) const
{
    // Cleared before any check, so every failure leaves `out` empty; `stored` must therefore not
    // view it.
    out.clear();
    if (!IsEnciphered(stored))
    {
        error = "not an enciphered file";
        return false;
    }
    // Makes the header reads below valid and keeps the bodySize subtraction from wrapping; exactly
    // 40 bytes is a sealed empty file.
    if (stored.size() < kHeaderSize + kTagSize)
    {
        error = "enciphered file is truncated";
        return false;
    }
    const uint8_t* h = stored.data();
    if (h[4] != kVersion)
    {
        error = "unknown enciphered file version " + std::to_string(h[4]);
        return false;
    }
    if (!m_HasKey)
    {
        error = "file is enciphered but no script key is set";
        return false;
    }
    // Gives a mismatch its own message; otherwise it would show up only as a failed integrity
    // check.
    if (h[5] != m_Mode || GetLe32(h + 8) != static_cast<uint32_t>(keyType))
    {
        error = "file was enciphered with another cipher mode or key type";
        return false;
    }
    uint8_t key[32];
    if (!DeriveKey(keyType, key))
    {
        error = "key derivation failed";
        return false;
    }
    size_t bodySize = stored.size() - kHeaderSize - kTagSize;
    const uint8_t* nonce = h + kHeaderSize - kNonceSize;
    const uint8_t* body = h + kHeaderSize;
    uint8_t tag[kTagSize];
    std::memcpy(tag, body + bodySize, kTagSize);
    out.resize(bodySize);
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
    int n = 0;
    bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1 &&
              EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key, nonce) == 1 &&
              EVP_DecryptUpdate(ctx.get(), nullptr, &n, h, kHeaderSize - kNonceSize) == 1;
    if (ok && bodySize > 0)
        ok = EVP_DecryptUpdate(ctx.get(), out.data(), &n, body, static_cast<int>(bodySize)) == 1;
    // The expected tag must be set before the final step, which does the comparison.
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag) == 1;
    uint8_t scratch[16];
    ok = ok && EVP_DecryptFinal_ex(ctx.get(), scratch, &n) == 1;
    OPENSSL_cleanse(key, sizeof(key));
    if (!ok)
    {
        // The body was decrypted into `out` before the tag was checked, so unverified bytes are
        // wiped and never reach the caller. The wipe must precede clear(), which sets the size to
        // zero.
        OPENSSL_cleanse(out.data(), out.size());
        out.clear();
        error = "integrity check failed (wrong key, or the file was altered or truncated)";
    }
    return ok;
}

} // namespace LuaX
