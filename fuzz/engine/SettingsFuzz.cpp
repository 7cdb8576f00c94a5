// The settings file reader on arbitrary bytes: damaged input must be refused cleanly, and what it
// accepts must survive a save and a reload unchanged.

#include "platform/engine/SettingsStore.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace
{
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A private folder for the store's file, removed when the fuzzer exits.
struct Folder
{
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("orvia-fuzz-settings-" + std::to_string(::getpid()));
    Folder()
    {
        std::filesystem::create_directories(path);
        Engine::SettingsStore::SetFolder(path.string());
    }
    ~Folder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Folder s_Folder;
    std::string text(reinterpret_cast<const char*>(data), size);
    if (!Engine::SettingsStore::LoadFromText(text))
        return 0;
    // Accepted: the store writes it back in its own form, which reads back to the same file.
    if (!Engine::SettingsStore::Save())
        std::abort();
    std::string first = ReadAll(Engine::SettingsStore::GetFilePath());
    Engine::SettingsStore::Reload();
    Engine::SettingsStore::SetInt("__fuzz_touch", 1);
    Engine::SettingsStore::DeleteKey("__fuzz_touch");
    if (!Engine::SettingsStore::Save())
        std::abort();
    if (ReadAll(Engine::SettingsStore::GetFilePath()) != first)
        std::abort();
    return 0;
}
