// The asset index record reader.
#include "orvia/assets/AssetsManifest.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Orvia::AssetsManifest manifest;
    std::string error;
    if (Orvia::AssetsManifest::Decode(std::span(data, size), manifest, error))
    {
        Orvia::AssetsManifestProxy proxy;
        proxy.CopyFrom(manifest);
        // The second copy lands on a proxy that is already filled, so replacing old contents is
        // exercised as well as first filling.
        proxy.CopyFrom(manifest);
    }
    return 0;
}
