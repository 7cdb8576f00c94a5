// The bundle container reader: the table of contents, then every entry's content.
#include "platform/engine/AssetBundleFile.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto bytes = std::make_shared<std::vector<uint8_t>>(data, data + size);
    Engine::AssetBundleFile file;
    std::string error;
    if (!file.Open(bytes, "fuzz.awb", error))
        return 0;
    std::vector<uint8_t> out;
    for (const auto& entry : file.GetEntries())
        if (entry.size < (1u << 24))
            file.Read(entry, out, error);
    return 0;
}
