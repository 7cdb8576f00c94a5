#pragma once
// PNG and JPEG files in and out of 8-bit RGBA pixels (rows top to bottom, as the files store
// them). Every failure is a clear message in `error`; nothing here throws or aborts on bad data.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Engine
{

struct DecodedImage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // width * height * 4, first row is the top of the picture
};

class ImageFile
{
public:
    enum class Kind
    {
        Unknown,
        Png,
        Jpeg,
    };

    // Images with more pixels than this are refused before any pixel memory is taken.
    static size_t GetMaxPixels();
    static void SetMaxPixels(size_t pixels);

    static Kind Detect(std::span<const uint8_t> bytes);
    // PNG or JPEG by its signature.
    static bool Decode(std::span<const uint8_t> bytes, DecodedImage& out, std::string& error);
    static bool DecodePng(std::span<const uint8_t> bytes, DecodedImage& out, std::string& error);
    static bool DecodeJpeg(std::span<const uint8_t> bytes, DecodedImage& out, std::string& error);

    // `rgba` rows top to bottom. JPEG drops alpha; quality 1..100 (clamped).
    // One pass; `level` is the zlib level (PngWriter).
    static bool EncodePng(int width, int height, const uint8_t* rgba, std::vector<uint8_t>& out, std::string& error,
                          int level = 6);
    static bool EncodeJpeg(int width, int height, const uint8_t* rgba, int quality, std::vector<uint8_t>& out,
                           std::string& error);

    // Writes through a temporary file in the same folder and a rename, so a crash never leaves a
    // half-written file under the final name.
    static bool WriteFileAtomic(const std::string& path, std::span<const uint8_t> bytes, std::string& error);
    // A whole regular file of at most kMaxFileBytes (pictures, fonts, scripted input).
    static constexpr size_t kMaxFileBytes = size_t(256) << 20;
    static bool ReadFile(const std::string& path, std::vector<uint8_t>& out, std::string& error);
};

} // namespace Engine
