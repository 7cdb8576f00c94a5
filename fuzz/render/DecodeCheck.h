#pragma once
// Image decoding of outside bytes: any input gives a picture or an error, never a crash, and
// never more pixels than the limit. Shared by the PNG and JPEG targets.

#include "platform/engine/render/ImageFile.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

template <class Decode> int CheckDecode(Decode decode, const uint8_t* data, size_t size)
{
    constexpr size_t kMaxPixels = size_t(1) << 20;
    Engine::ImageFile::SetMaxPixels(kMaxPixels);
    Engine::DecodedImage image;
    std::string error;
    if (decode(std::span<const uint8_t>(data, size), image, error))
    {
        size_t pixels = size_t(image.width) * size_t(image.height);
        if (pixels * 4 != image.rgba.size() || pixels > kMaxPixels)
            std::abort();
    }
    else if (error.empty())
        std::abort();
    return 0;
}
