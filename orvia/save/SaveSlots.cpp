/*
 * Keeps each slot as a JSON document with a format number and the value, and moves it between
 * memory and the saves folder. Write and Read check the name first, then share ReadSlotFile to
 * judge an existing file and MoveAside to keep one that fails. Write builds the whole text, puts
 * it in a temporary file in the same folder, flushes it to disk and only then renames it over the
 * slot; that order is what protects the old contents. List and Delete work on the folder directly,
 * without reading any slot.
 */
#include "orvia/save/SaveSlots.h"

#include "orvia/net/JSON.h"
#include "orvia/net/JsonObject.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Orvia
{

namespace
{
constexpr const char* kExtension = ".json";
// Temporary files of writes in progress (or cut short), ".SLOT.json.writing-N": a dot file, so
// never a slot name; removed by the slot's next write.
constexpr const char* kTempMark = ".writing-";

// Called before a path is built from a caller's name, since SlotPath joins the name to the folder
// without looking at it.
void CheckName(const std::string& slot)
{
    if (!SaveSlots::IsValidName(slot))
        throw SaveSlots::Error("'" + slot +
                               "' is not a slot name (letters, digits, '_', '-' and '.', not first, at most " +
                               std::to_string(SaveSlots::kMaxNameLength) + " characters)");
}

fs::path SlotPath(const std::string& slot) { return fs::path(SaveSlots::GetFolder()) / (slot + kExtension); }

// The file under a name of its own beside the slot: SLOT.json.damaged, .damaged-2, ...
fs::path MoveAside(const fs::path& file)
{
    std::error_code ec;
    fs::path aside;
    // Takes the first free name: with .damaged and .damaged-2 present, the file becomes
    // .damaged-3.
    for (int n = 1; n < 1000; ++n)
    {
        aside = file;
        aside += n == 1 ? std::string(".damaged") : ".damaged-" + std::to_string(n);
        if (!fs::exists(aside, ec))
            break;
    }
    fs::rename(file, aside, ec);
    if (ec)
        throw SaveSlots::Error("cannot move " + file.string() + " aside: " + ec.message());
    return aside;
}

// Why the file is not a readable slot, or empty with the value read.
std::string ReadSlotFile(const fs::path& file, JsonValue& value)
{
    std::error_code ec;
    uintmax_t size = fs::file_size(file, ec);
    if (ec)
        return "cannot be read: " + ec.message();
    // Checked before the contents are loaded, so an oversized file costs no memory.
    if (size > SaveSlots::kMaxFileSize)
        return "is larger than " + std::to_string(SaveSlots::kMaxFileSize >> 20) + " MiB";
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // The buffer is drained directly, so a file that failed to open shows here as a failed stream
    // without end of file.
    if (!in && !in.eof())
        return "cannot be read";
    JsonValue document;
    try
    {
        document = JSON::ParseStrict(text.str());
    }
    catch (const Base::DataError& e)
    {
        return std::string("is not JSON (") + e.What() + ")";
    }
    const JsonValue* format = document.Find("format");
    const JsonValue* stored = document.Find("value");
    if (!format || !format->IsInteger() || !stored)
        return "is not a save slot file (no \"format\" and \"value\")";
    // Formats 1 to kFormat pass, which today means just 1. Raising kFormat lets older files
    // through as well, so their layout must then be handled before the value is taken.
    if (format->ToInt64() > SaveSlots::kFormat || format->ToInt64() < 1)
        return "has format " + std::to_string(format->ToInt64()) + ", which this version cannot read (it reads " +
               std::to_string(SaveSlots::kFormat) + ")";
    value = *stored;
    return {};
}

void RemoveLeftovers(const std::string& slot)
{
    std::error_code ec;
    // For slot1 the prefix is ".slot1.json.writing-", which does not match the files of slot10.
    // Errors end the loop quietly, because a leftover is no reason to refuse the write.
    std::string prefix = "." + slot + kExtension + kTempMark;
    for (fs::directory_iterator it(SaveSlots::GetFolder(), ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().starts_with(prefix))
            fs::remove(it->path(), ec);
}
} // namespace

bool SaveSlots::IsValidName(std::string_view slot)
{
    if (slot.empty() || slot.size() > kMaxNameLength || slot.front() == '.')
        return false;
    // The ranges are spelled out instead of using isalnum, so the locale has no say and bytes of
    // non-ASCII letters are refused, as are path separators.
    return std::all_of(slot.begin(), slot.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '.';
    });
}

// Only builds the path; the folder itself is made by Write.
std::string SaveSlots::GetFolder()
{
    return (fs::path(Engine::Application::GetPersistentDataPath()) / "saves").string();
}

void SaveSlots::Write(const std::string& slot, const JsonValue& value)
{
    CheckName(slot);
    fs::path target = SlotPath(slot);
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec)
        throw Error("cannot make " + target.parent_path().string() + ": " + ec.message());
    if (fs::exists(target, ec))
    {
        // The old value is read only to learn whether the file is sound, and is then dropped.
        JsonValue old;
        if (std::string why = ReadSlotFile(target, old); !why.empty())
        {
            fs::path aside = MoveAside(target);
            Engine::Log::Warning("Orvia.Save: slot '" + slot + "' " + why + "; it was kept as " + aside.string() +
                                 " before writing the slot anew");
        }
    }
    RemoveLeftovers(slot);
    JsonObject document;
    document.Set("format", kFormat);
    document.Set("value", value);
    // The limit below applies to this whole text, with the format field, indentation and final
    // newline, because Read compares the size of the file.
    std::string text = JSON::Stringify(JsonValue(std::move(document)), JSON::Indent(2)) + "\n";
    // A slot larger than Read takes would be lost on the next read: refused, the slot unchanged.
    if (text.size() > kMaxFileSize)
        throw Error("slot '" + slot + "': the value takes " + std::to_string(text.size() >> 20) +
                    " MiB as text, more than the " + std::to_string(kMaxFileSize >> 20) +
                    " MiB a slot holds; the slot is unchanged");

    static std::mt19937_64 s_Random{std::random_device{}()};
    // The temporary file sits beside the slot so that the rename stays within one file system,
    // where it can replace the target in one step.
    fs::path temp =
        target.parent_path() / ("." + slot + kExtension + kTempMark + std::to_string(s_Random() % 1000000007));
    {
        FILE* out = std::fopen(temp.c_str(), "wb");
        // fsync comes before the rename; otherwise a power loss could leave the new name pointing
        // at contents that never reached the disk.
        bool ok = out && std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0 &&
                  ::fsync(fileno(out)) == 0;
        // The file is closed even after a failed write, and a failing close counts as a failed
        // write too.
        if (out && std::fclose(out) != 0)
            ok = false;
        if (!ok)
        {
            fs::remove(temp, ec);
            throw Error("slot '" + slot + "' cannot be written to " + temp.string());
        }
    }
    // An exception from the hook leaves the temporary file behind, as a crash would;
    // RemoveLeftovers clears it on the slot's next write.
    if (beforeRename)
        beforeRename(temp.string());
    fs::rename(temp, target, ec);
    if (ec)
    {
        // A second error code, so that the cleanup does not overwrite the reason for the failed
        // rename.
        std::error_code ignored;
        fs::remove(temp, ignored);
        throw Error("slot '" + slot + "' cannot be written to " + target.string() + ": " + ec.message());
    }
}

std::optional<JsonValue> SaveSlots::Read(const std::string& slot)
{
    CheckName(slot);
    fs::path file = SlotPath(slot);
    std::error_code ec;
    if (!fs::exists(file, ec))
        return std::nullopt;
    JsonValue value;
    if (std::string why = ReadSlotFile(file, value); !why.empty())
    {
        // After this the slot no longer exists: the error is reported once, and the next Read
        // returns nullopt.
        fs::path aside = MoveAside(file);
        throw Error("slot '" + slot + "' " + why + "; it was kept as " + aside.string());
    }
    return value;
}

std::vector<std::string> SaveSlots::List()
{
    std::vector<std::string> slots;
    std::error_code ec;
    for (fs::directory_iterator it(GetFolder(), ec), end; !ec && it != end; it.increment(ec))
    {
        std::string name = it->path().filename().string();
        // Damaged copies end in .damaged or a number and temporary files in a number, so neither
        // passes the extension test.
        if (!name.ends_with(kExtension) || !it->is_regular_file(ec))
            continue;
        name.resize(name.size() - std::string_view(kExtension).size());
        // Drops files that Read would refuse by name, such as a bare ".json", whose slot name
        // would be empty.
        if (IsValidName(name))
            slots.push_back(name);
    }
    std::sort(slots.begin(), slots.end());
    return slots;
}

bool SaveSlots::Delete(const std::string& slot)
{
    CheckName(slot);
    std::error_code ec;
    // A missing file is not an error for remove, which just returns false. Copies moved aside
    // earlier stay in the folder.
    bool removed = fs::remove(SlotPath(slot), ec);
    if (ec)
        throw Error("slot '" + slot + "' cannot be deleted: " + ec.message());
    return removed;
}

} // namespace Orvia
