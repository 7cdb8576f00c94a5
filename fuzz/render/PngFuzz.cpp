// PNG decoding of outside bytes: any input gives a picture or an error, never a crash, and
// never more pixels than the limit.

#include "platform/engine/render/ImageFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Engine::ImageFile::SetMaxPixels(1 << 20);
    Engine::DecodedImage image;
    std::string error;
    if (Engine::ImageFile::DecodePng({data, size}, image, error))
    {
        if (size_t(image.width) * size_t(image.height) * 4 != image.rgba.size() ||
            size_t(image.width) * size_t(image.height) > (1u << 20))
            std::abort();
    }
    else if (error.empty())
        std::abort();
    return 0;
}
