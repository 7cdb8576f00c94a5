/*
 * Drives the luaX C interface with real files in a scratch directory, to pin down how enciphered,
 * plain, compressed, missing and damaged files behave. Tests encipher text in memory, write the
 * bytes to disk and read them back through luaX_getFileData. The key set by luaX_initKey and the
 * log hook outlive a single call, so the fixture sets both before each test and resets them
 * afterwards. Buffers returned by luaX belong to the caller and go back through luaX_freeMemory.
 */
#include "platform/luax/LuaX.h"
#include "platform/engine/Log.h"
#include "platform/luax/FileCipher.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
class LuaXTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Process id plus test name keeps tests that run in parallel processes out of each other's
        // directory.
        m_Dir = fs::temp_directory_path() / ("orvia_luax_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id may have left, since the walkDir
        // test counts files.
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
        // The hook captures this, so it must be removed before the fixture dies. Only Error
        // messages are kept, which lets a test assert that a failure was silent.
        Engine::Log::SetHook([this](Engine::LogLevel level, std::string_view message) {
            if (level == Engine::LogLevel::Error)
                m_Errors.emplace_back(message);
            return true;
        });
        luaX_initKey(1, 0x5eed);
    }
    void TearDown() override
    {
        // Shutdown runs while the hook still points at a live fixture; the hook goes after it, and
        // the directory last.
        luaX_shutdown();
        luaX_initKey(0, 0);
        Engine::Log::SetHook(nullptr);
        fs::remove_all(m_Dir);
    }

    std::string Path(const std::string& name) const { return (m_Dir / name).string(); }

    static void WriteRaw(const std::string& path, const std::vector<uint8_t>& bytes)
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // a read straight after sees all the bytes. Parent directories must already exist.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }

    // getFileData through the host's copy-and-free pattern; nullopt for a null buffer.
    static std::optional<std::string> Read(const std::string& path, int32_t compress = 0)
    {
        // Starts at -1 so that a buffer returned without a length fails loudly: the cast gives a
        // huge size and std::string throws.
        int32_t length = -1;
        uint8_t* buffer = luaX_getFileData(path.c_str(), compress, &length);
        if (!buffer)
            return std::nullopt;
        // An empty file yields an empty string here, which stays distinct from the nullopt of a
        // refused one.
        std::string out(reinterpret_cast<char*>(buffer), static_cast<size_t>(length));
        luaX_freeMemory(buffer);
        return out;
    }

    static std::vector<uint8_t> Encipher(const std::string& text, int32_t keyType = 0)
    {
        int32_t length = 0;
        uint8_t* buffer =
            luaX_encrypt(reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()), keyType, &length);
        // EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void.
        // On failure the caller gets an empty vector.
        EXPECT_NE(buffer, nullptr);
        if (!buffer)
            return {};
        std::vector<uint8_t> out(buffer, buffer + length);
        luaX_freeMemory(buffer);
        return out;
    }

    fs::path m_Dir;
    std::vector<std::string> m_Errors;
};

const std::string kScript = "return { answer = 42 } -- enciphered script";

TEST_F(LuaXTest, EncipheredFileRoundTripsAndPlainFilePassesThrough)
{
    std::vector<uint8_t> stored = Encipher(kScript);
    // Must stop the test on failure: kScript has 43 characters, so passing this guarantees the 32
    // bytes that the slice two lines down reaches into.
    ASSERT_GT(stored.size(), kScript.size());
    EXPECT_TRUE(LuaX::FileCipher::IsEnciphered(stored));
    // The content starts after a 24-byte header; its first eight bytes must not show the script's
    // opening word.
    EXPECT_EQ(std::string(stored.begin() + 24, stored.begin() + 24 + 8).find("return"), std::string::npos);
    WriteRaw(Path("a.lua"), stored);
    EXPECT_EQ(Read(Path("a.lua")), kScript);

    WriteRaw(Path("plain.lua"), std::vector<uint8_t>(kScript.begin(), kScript.end()));
    EXPECT_EQ(Read(Path("plain.lua")), kScript);
    // Two encipherings of the same text differ (random nonce).
    EXPECT_NE(Encipher(kScript), stored);
    // Empty content is a valid, non-null buffer.
    WriteRaw(Path("empty.lua"), Encipher(""));
    EXPECT_EQ(Read(Path("empty.lua")), "");
    EXPECT_TRUE(m_Errors.empty());
}

TEST_F(LuaXTest, DamagedOrForeignEncipheredFilesAreRefusedNamingTheFile)
{
    std::vector<uint8_t> good = Encipher(kScript);
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    // One flipped bit per case: three offsets inside the 24-byte header, one early in the content
    // and the very last byte. The first four bytes are left intact.
    for (size_t at : {size_t(5), size_t(9), size_t(14), size_t(30), good.size() - 1})
    {
        auto bad = good;
        bad[at] ^= 0x01;
        cases.push_back({"tampered", bad});
    }
    cases.push_back({"truncated", std::vector<uint8_t>(good.begin(), good.end() - 1)});
    cases.push_back({"header only", std::vector<uint8_t>(good.begin(), good.begin() + 24)});
    // Even four bytes are enough for a file to be treated as enciphered and refused, instead of
    // being passed through as plain text.
    cases.push_back({"magic only", std::vector<uint8_t>(good.begin(), good.begin() + 4)});
    int i = 0;
    for (auto& c : cases)
    {
        std::string path = Path("bad" + std::to_string(i++) + ".lua");
        WriteRaw(path, c.bytes);
        // Cleared per case so that the count of one below belongs to this file alone.
        m_Errors.clear();
        EXPECT_EQ(Read(path), std::nullopt) << c.name;
        // ASSERT guards the m_Errors[0] access that follows.
        ASSERT_EQ(m_Errors.size(), 1u) << c.name;
        EXPECT_NE(m_Errors[0].find(path), std::string::npos) << m_Errors[0];
    }

    // The right file under another key, another key type, or with no key at all.
    WriteRaw(Path("k.lua"), good);
    luaX_initKey(1, 0x5eee);
    EXPECT_EQ(Read(Path("k.lua")), std::nullopt);
    // Without a key an enciphered file is still recognised and refused; its raw bytes are not
    // handed out as if they were plain.
    luaX_initKey(0, 0);
    EXPECT_EQ(Read(Path("k.lua")), std::nullopt);
    luaX_initKey(1, 0x5eed);
    // Enciphered with key type 7, while files readable through getFileData in these tests use
    // Encipher's default type 0.
    WriteRaw(Path("t.lua"), Encipher(kScript, 7));
    EXPECT_EQ(Read(Path("t.lua")), std::nullopt);
    // The same init arguments make the old file readable again, so the refusals above left nothing
    // behind.
    EXPECT_EQ(Read(Path("k.lua")), kScript);
}

TEST_F(LuaXTest, DecryptIsTheInverseOfEncryptPerKeyType)
{
    std::vector<uint8_t> stored = Encipher("payload", 3);
    int32_t length = 0;
    uint8_t* plain = luaX_decrypt(stored.data(), int32_t(stored.size()), 3, &length);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(plain), length), "payload");
    luaX_freeMemory(plain);
    // The right bytes and key but the wrong key type give null, not garbled text.
    EXPECT_EQ(luaX_decrypt(stored.data(), int32_t(stored.size()), 0, &length), nullptr);
    // With mode 0 there is nothing to encipher with.
    luaX_initKey(0, 0);
    EXPECT_EQ(luaX_encrypt(reinterpret_cast<const uint8_t*>("x"), 1, 0, &length), nullptr);
}

TEST_F(LuaXTest, MissingFileIsNullWithoutAnError)
{
    // A non-zero start proves that the call itself writes 0 on failure.
    int32_t length = 7;
    EXPECT_EQ(luaX_getFileData(Path("none.lua").c_str(), 0, &length), nullptr);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(luaX_getFileSize(Path("none.lua").c_str()), -1);
    EXPECT_TRUE(m_Errors.empty());
}

TEST_F(LuaXTest, SaveFileIsAtomicCompressesAndIsListedAsUpdate)
{
    // Neither sub nor sub/dir exists yet; saving has to create them.
    std::string dest = Path("sub/dir/data.bin");
    std::string text(10000, 'z');
    ASSERT_EQ(luaX_saveFile(reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()), dest.c_str(), 1), 0);
    EXPECT_LT(luaX_getFileSize(dest.c_str()), 1000);
    EXPECT_EQ(Read(dest, 1), text);
    // Replacing keeps no temporary file behind.
    ASSERT_EQ(luaX_saveFile(reinterpret_cast<const uint8_t*>("new"), 3, dest.c_str(), 0), 0);
    EXPECT_EQ(Read(dest), "new");
    EXPECT_EQ(Read(dest, 1), std::nullopt); // not a zlib stream
    ASSERT_EQ(luaX_copyFile(dest.c_str(), Path("copy.bin").c_str(), 0), 0);
    EXPECT_EQ(Read(Path("copy.bin")), "new");
    EXPECT_EQ(luaX_copyFile(Path("none").c_str(), Path("copy2.bin").c_str(), 0), -1);

    int32_t count = 0;
    char** files = luaX_walkDir(m_Dir.string().c_str(), &count);
    // Exactly two: the walk descends into sub/dir but does not count directories, and neither a
    // temporary file nor copy2.bin from the failed copy is there.
    ASSERT_EQ(count, 2);
    EXPECT_EQ(std::string(files[0]), Path("copy.bin"));
    EXPECT_EQ(std::string(files[1]), dest);
    // The strings and the array are separate allocations; the strings go first because their
    // pointers live in the array.
    for (int i = 0; i < count; ++i)
        luaX_freeMemory(files[i]);
    luaX_freeMemory(files);

    char** updates = luaX_getUpdateData(&count);
    // Two saves to the same destination and one successful copy make three entries, so a repeated
    // path is not merged and the failed copy is not listed. The copy came last and sits at index
    // 2.
    ASSERT_EQ(count, 3);
    EXPECT_EQ(std::string(updates[2]), Path("copy.bin"));
    for (int i = 0; i < count; ++i)
        luaX_freeMemory(updates[i]);
    luaX_freeMemory(updates);
    EXPECT_EQ(luaX_getPkgUpdateData(&count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_GT(luaX_getAvailableDiskSize(m_Dir.string().c_str()), 0);
    EXPECT_EQ(luaX_getAvailableDiskSize(Path("no/such").c_str()), -1);
}

} // namespace
