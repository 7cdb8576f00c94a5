#pragma once
// Named save slots: one JSON file per slot in the data folder's saves/ folder, written
// atomically (a new file beside the old one, then renamed over it), so that a crash leaves the
// old slot or the new one, never half of either. The file layout is in docs/formats.md ("Save
// slots").
//
// A slot that cannot be read (not JSON, not a slot file, or written by a newer format) is
// never replaced in silence: Read moves it aside to SLOT.json.damaged (numbered when that
// exists) and throws an error naming both; Write does the same before writing, with a warning.

#include "orvia/net/JsonValue.h"

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Orvia
{

class SaveSlots
{
public:
    // A slot file that was moved aside, or a refused slot name.
    class Error : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    static constexpr int kFormat = 1;
    static constexpr size_t kMaxNameLength = 64;
    // A slot file larger than this is not read (damaged, or not ours).
    static constexpr uintmax_t kMaxFileSize = 64u << 20;

    // Letters, digits, '_', '-' and '.' (not first), at most kMaxNameLength: a name can never
    // reach outside the folder or hide as a dot file.
    static bool IsValidName(std::string_view slot);
    // DATA/saves, from the engine's persistent data path.
    static std::string GetFolder();

    static void Write(const std::string& slot, const JsonValue& value);
    // The slot's value; nullopt when there is no such slot.
    static std::optional<JsonValue> Read(const std::string& slot);
    // Slot names in order.
    static std::vector<std::string> List();
    // False when there was no such slot.
    static bool Delete(const std::string& slot);

    // Tests only: runs after the new file is complete and before it is renamed over the slot;
    // throwing from it stands for a crash at that moment.
    static inline std::function<void(const std::string& tempPath)> beforeRename;
};

} // namespace Orvia
