#pragma once
// orvia-pack's work: turns a folder of source assets into bundles, the asset index bundle, the
// shared shaders bundle and the stored-file list (docs/formats.md). The same input gives the
// same bytes.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Orvia
{

class Packer
{
public:
    static constexpr const char* kManifestName = "pack.manifest";
    static constexpr const char* kStoredListName = "TarvoPkgAssets.dat";
    static constexpr const char* kScriptFolder = "Lua";

    struct Key
    {
        int32_t mode = 0;
        int32_t key = 0;
    };

    struct Options
    {
        // Encipher bundles and scripts with the build's script key, or with `key` when set.
        bool encipher = false;
        std::optional<Key> key;
        // Templates and scenes name only component types and fields this program knows, with
        // values their fields take (orvia-pack links every framework type for this); off for
        // callers that link only some of them.
        bool checkComponents = false;
        // Called after each source file: files done, files in all, the file.
        std::function<void(size_t, size_t, const std::string&)> progress;
    };

    struct Result
    {
        std::vector<std::string> bundles; // bundle file names written, index and shaders included
        std::vector<std::pair<std::string, std::string>> storedFiles; // logical name -> stored name
        size_t files = 0;
        std::vector<std::string> warnings;
    };

    // False with `error` naming the file at fault. Everything is written into a fresh folder
    // beside `output` first and moved in only once the whole pack succeeded: a failed run leaves
    // `output` as it was (and creates none). Files already in `output` that the pack does not
    // make stay.
    static bool Pack(const std::string& source, const std::string& output, const Options& options, Result& result,
                     std::string& error);

private:
    // `shipped` is the real output, where the files shipped as they are (Audio/) lie.
    static bool PackInto(const std::string& source, const std::string& output, const Options& options, Result& result,
                         std::string& error, const std::string& shipped);

public:
    // The stored-file list as written: "logical<TAB>stored" lines.
    static std::string FormatStoredList(const std::vector<std::pair<std::string, std::string>>& pairs);
    // Back to the flat list Assets.Initialize takes; false for a malformed line.
    static bool ParseStoredList(const std::string& text, std::vector<std::string>& flat, std::string& error);
};

} // namespace Orvia
