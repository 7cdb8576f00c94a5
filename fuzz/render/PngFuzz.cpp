// PNG decoding of outside bytes (see DecodeCheck.h for what must hold).

#include "fuzz/render/DecodeCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return CheckDecode([](std::span<const uint8_t> bytes, Engine::DecodedImage& image,
                          std::string& error) { return Engine::ImageFile::DecodePng(bytes, image, error); },
                       data, size);
}
