#pragma once
// Persistent key -> value settings (int, float or string per key), kept in memory and written to
// "settings.store" in the settings folder on Save (and at shutdown). Writes are atomic: a
// temporary file is written, flushed to disk, then renamed over the old file, so a crash in the
// middle leaves the previous file whole. A corrupt or truncated file is kept aside as
// "settings.store.corrupt" and the store starts empty; the store logs nothing itself: the call
// that loaded (SetFolder, Reload) returns false with the reason, for its caller to report.
// docs/formats.md gives the file form.

#include <cstdint>
#include <string>
#include <string_view>

namespace Engine
{

class SettingsStore
{
public:
    // The folder of the file; defaults to the application's persistent data path. Changing it
    // drops unsaved values and loads the file of the new folder: false, with the reason in
    // `error` when given, when that file was damaged and set aside (the store starts empty).
    static bool SetFolder(std::string folder, std::string* error = nullptr);
    static std::string GetFolder();
    static std::string GetFilePath();

    // A key holding another kind of value reads as the default.
    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetInt(std::string_view key, int32_t value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes the file when something changed since the last load or save; false, with the reason
    // in `error` when given, on failure, in which case the previous file is untouched and the
    // values stay unsaved.
    static bool Save(std::string* error = nullptr);

    // Forgets the in-memory values and reads the file again; false as SetFolder.
    static bool Reload(std::string* error = nullptr);
    // Why the last load set the file aside (also a load made by a first use); empty when it read.
    static std::string GetLoadError();
    // Takes the values from the text of a settings file (as unsaved changes). A damaged text
    // changes nothing and returns false, with the reason in `why` when given; nothing is logged.
    static bool LoadFromText(std::string_view text, std::string* why = nullptr);
    // Tests: the next save stops after writing `bytes` bytes of the temporary file, as if the
    // process died there (no rename). Negative turns it off.
    static void SimulateCrashDuringNextSave(int64_t bytes);
};

} // namespace Engine
