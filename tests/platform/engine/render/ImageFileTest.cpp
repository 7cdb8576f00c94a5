/*
 * Checks image encoding, decoding and file writing against known pixels. Some inputs come from the
 * engine's own encoder, while PNG layouts for the decoder are built with libpng directly, so that
 * a decoder fault cannot be hidden by a matching encoder fault. Failures are expected as a false
 * result with a message naming the cause. The pixel limit is shared state, so the fixture puts it
 * back after each test.
 */
#include "platform/engine/render/ImageFile.h"
#include "platform/engine/render/Texture.h"
#include "tests/platform/engine/EngineFixture.h"
#include "tests/platform/engine/render/OwnedAssets.h"

#include <png.h>

#include <filesystem>
#include <functional>

using namespace Engine;

namespace
{
// Both sides must be at least 2, since the ramps divide by size minus one: at width 40, x runs to
// 39 * 255 / 39 = 255. Alpha falls by 2 a column and would wrap beyond a width of 128. As alpha
// varies, a round trip that altered colour by it would show.
std::vector<uint8_t> Gradient(int w, int h)
{
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = uint8_t(x * 255 / (w - 1));
            p[1] = uint8_t(y * 255 / (h - 1));
            p[2] = 128;
            p[3] = uint8_t(255 - x * 2);
        }
    return rgba;
}

// A PNG written by libpng itself, with no gAMA, sRGB or iCCP chunk: `sample(x, y, c)` gives
// channel c of a pixel (palette images: the index), at the given depth.
std::vector<uint8_t> WritePng(int w, int h, int colorType, int depth, bool interlaced,
                              const std::function<unsigned(int, int, int)>& sample)
{
    // With no error handlers given and no jump point set, a libpng error ends the process instead
    // of coming back as a result.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<uint8_t> out;
    // libpng hands over its output in pieces; each is appended to the vector passed as the io
    // pointer, which therefore has to live until the writing ends.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, size_t n) {
            auto* o = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), depth, colorType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Greyscale and palette images both have a single channel; for a palette it holds the index.
    int channels = colorType == PNG_COLOR_TYPE_RGB          ? 3
                   : colorType == PNG_COLOR_TYPE_RGBA       ? 4
                   : colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                            : 1;
    if (colorType == PNG_COLOR_TYPE_PALETTE)
    {
        // One entry for each index the depth can express, 16 at depth 4, so a masked sample never
        // points outside the palette. It has to be set before png_write_info, which writes it out.
        std::vector<png_color> palette(size_t(1) << depth);
        for (size_t i = 0; i < palette.size(); ++i)
            palette[i] = {png_byte(i * 37), png_byte(255 - i * 11), png_byte(i * 5)};
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    }
    png_write_info(png, info);
    // Sized for the widest samples, two bytes a channel. The rows must start as zeros, because
    // samples below 16 bits are OR-ed in.
    std::vector<std::vector<uint8_t>> rows(size_t(h), std::vector<uint8_t>(size_t(w) * channels * 2 + 1));
    for (int y = 0; y < h; ++y)
    {
        std::vector<uint8_t>& row = rows[size_t(y)];
        // Position in the row counted in bits, since samples of 1, 2 or 4 bits share a byte.
        int bit = 0;
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c)
            {
                unsigned v = sample(x, y, c) & ((1u << depth) - 1);
                // PNG puts the high byte first, so 0x1234 is stored as 0x12, 0x34. Smaller samples
                // fill a byte from its top bits: at depth 2 the third sample starts at bit 4 and
                // is shifted left by 8 - 2 - 4 = 2.
                if (depth == 16)
                {
                    row[size_t(bit / 8)] = uint8_t(v >> 8);
                    row[size_t(bit / 8) + 1] = uint8_t(v);
                }
                else
                    row[size_t(bit / 8)] |= uint8_t(v << (8 - depth - bit % 8));
                bit += depth;
            }
    }
    std::vector<png_bytep> pointers;
    for (auto& r : rows)
        pointers.push_back(r.data());
    // Takes the complete image and runs all the Adam7 passes itself when the header asks for
    // interlacing, so both layouts use the same rows.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

class ImageFileTest : public EngineTest::EngineFixture
{
protected:
    void TearDown() override
    {
        // The limit is static and one test lowers it; left so, it would make later decodes fail.
        ImageFile::SetMaxPixels(size_t(8192) * 8192);
        EngineFixture::TearDown();
        RenderTest::DestroyOwned();
    }
};
} // namespace

TEST_F(ImageFileTest, PngRoundTripIsExactAndJpegIsClose)
{
    auto rgba = Gradient(40, 30);
    std::vector<uint8_t> png, jpeg;
    std::string error;
    ASSERT_TRUE(ImageFile::EncodePng(40, 30, rgba.data(), png, error)) << error;
    DecodedImage back;
    ASSERT_TRUE(ImageFile::Decode(png, back, error)) << error;
    EXPECT_EQ(back.width, 40);
    EXPECT_EQ(back.height, 30);
    // PNG is lossless, so every byte has to match, alpha included.
    EXPECT_EQ(back.rgba, rgba);

    ASSERT_TRUE(ImageFile::EncodeJpeg(40, 30, rgba.data(), 95, jpeg, error)) << error;
    EXPECT_EQ(ImageFile::Detect(jpeg), ImageFile::Kind::Jpeg);
    ASSERT_TRUE(ImageFile::Decode(jpeg, back, error)) << error;
    ASSERT_EQ(back.rgba.size(), rgba.size());
    // Sums the error of red and green over 40 * 30 pixels, 2400 values, so the bound allows an
    // average of just under 4 levels. Single pixels may be further off.
    double sum = 0;
    for (size_t i = 0; i < rgba.size(); i += 4)
    {
        sum += std::abs(int(back.rgba[i]) - int(rgba[i])) + std::abs(int(back.rgba[i + 1]) - int(rgba[i + 1]));
        EXPECT_EQ(back.rgba[i + 3], 255); // JPEG has no alpha
    }
    EXPECT_LT(sum / (40 * 30 * 2), 4.0);
}

TEST_F(ImageFileTest, InterlacedPngsEqualTheirTwinsAndDeepSamplesKeepTheirValues)
{
    // Every colour type at every depth it allows, on an odd size that leaves Adam7 passes short.
    auto sample = [](int x, int y, int c) { return unsigned(x * 5003 + y * 7919 + c * 104729) * 2654435761u >> 7; };
    // Lists the depths the PNG format allows for each colour type; libpng refuses other pairs.
    const struct
    {
        int colorType;
        std::vector<int> depths;
    } kinds[] = {
        {PNG_COLOR_TYPE_GRAY, {1, 2, 4, 8, 16}}, {PNG_COLOR_TYPE_GRAY_ALPHA, {8, 16}},   {PNG_COLOR_TYPE_RGB, {8, 16}},
        {PNG_COLOR_TYPE_RGBA, {8, 16}},          {PNG_COLOR_TYPE_PALETTE, {1, 2, 4, 8}},
    };
    // At depth 1 a row is 13 bits, so its last byte is only partly used.
    const int w = 13, h = 11;
    for (const auto& kind : kinds)
        for (int depth : kind.depths)
        {
            SCOPED_TRACE("colour type " + std::to_string(kind.colorType) + ", depth " + std::to_string(depth));
            std::string error;
            DecodedImage plain, interlaced;
            ASSERT_TRUE(ImageFile::Decode(WritePng(w, h, kind.colorType, depth, false, sample), plain, error)) << error;
            ASSERT_TRUE(ImageFile::Decode(WritePng(w, h, kind.colorType, depth, true, sample), interlaced, error))
                << error;
            EXPECT_EQ(interlaced.rgba, plain.rgba);
            // Samples below 8 bits are widened and palette indexes become colours, so the stored
            // numbers cannot be compared directly; for these the match between the two layouts is
            // the whole check.
            if (depth < 8 || kind.colorType == PNG_COLOR_TYPE_PALETTE)
                continue;
            // Direct samples: 8 bits as stored, 16 bits rounded to the nearest 8-bit value, no
            // brightening for light that nothing says is linear.
            bool gray = !(kind.colorType & PNG_COLOR_MASK_COLOR);
            bool alpha = kind.colorType & PNG_COLOR_MASK_ALPHA;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    for (int c = 0; c < 4; ++c)
                    {
                        // Maps an output channel to a stored one. Grey feeds red, green and blue
                        // alike, its alpha is channel 1, and -1 marks an image without alpha,
                        // which must decode as fully opaque.
                        int source = c == 3 ? (alpha ? (gray ? 1 : 3) : -1) : (gray ? 0 : c);
                        unsigned v = source < 0 ? (1u << depth) - 1 : sample(x, y, source) & ((1u << depth) - 1);
                        // Adding half the divisor rounds to nearest: 400 gives (102000 + 32767) /
                        // 65535 = 2, where keeping just the high byte would give 1.
                        unsigned expected = depth == 16 ? (v * 255 + 32767) / 65535 : v;
                        ASSERT_EQ(plain.rgba[(size_t(y) * w + size_t(x)) * 4 + size_t(c)], expected)
                            << x << "," << y << " channel " << c;
                    }
        }
}

TEST_F(ImageFileTest, BadFilesAreClearErrors)
{
    auto rgba = Gradient(64, 64);
    std::vector<uint8_t> png, jpeg;
    std::string error;
    ASSERT_TRUE(ImageFile::EncodePng(64, 64, rgba.data(), png, error));
    ASSERT_TRUE(ImageFile::EncodeJpeg(64, 64, rgba.data(), 80, jpeg, error));

    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    std::vector<uint8_t> corruptPng = png;
    // The signature and the header chunk take the first 33 bytes, so starting at 40 leaves the
    // file recognisable with a valid size. The damage falls on what follows, and the last 20 bytes
    // are spared.
    for (size_t i = 40; i < corruptPng.size() - 20; i += 7)
        corruptPng[i] ^= 0x5a;
    // The message is looked for as a part of the error. The cut files keep their first bytes, so
    // they must be reported under their own format, not as an unknown kind.
    std::vector<Case> cases = {
        {"empty", {}, "empty"},
        {"not an image", {'h', 'e', 'l', 'l', 'o'}, "neither PNG nor JPEG"},
        {"truncated png", std::vector<uint8_t>(png.begin(), png.begin() + long(png.size() / 2)), "PNG"},
        {"corrupt png", corruptPng, "PNG"},
        {"truncated jpeg", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + long(jpeg.size() / 2)), "JPEG"},
        {"jpeg header only", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 20), "JPEG"},
    };
    for (const Case& c : cases)
    {
        DecodedImage out;
        // Emptied so that a message from the case before cannot satisfy the search.
        error.clear();
        EXPECT_FALSE(ImageFile::Decode(c.bytes, out, error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }

    // Over the pixel limit: refused from the header, before pixels are allocated.
    ImageFile::SetMaxPixels(64 * 63);
    for (auto* bytes : {&png, &jpeg})
    {
        DecodedImage out;
        EXPECT_FALSE(ImageFile::Decode(*bytes, out, error));
        EXPECT_NE(error.find("over the limit"), std::string::npos) << error;
    }
}

TEST_F(ImageFileTest, TextureLoadImageKeepsTheTextureOnFailureAndFlipsRows)
{
    // Top row red, bottom row blue in the file; texture row 0 is the bottom.
    std::vector<uint8_t> rgba = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    std::vector<uint8_t> png;
    std::string error;
    ASSERT_TRUE(ImageFile::EncodePng(2, 2, rgba.data(), png, error));
    // The starting size differs from the image's 2x2 on both sides, so a failed load that touched
    // the texture would show.
    Texture* t = RenderTest::Own(Object::Create<Texture>(5, 7));
    EXPECT_FALSE(t->LoadImage(std::vector<uint8_t>{1, 2, 3}, &error));
    EXPECT_EQ(t->GetWidth(), 5);
    EXPECT_EQ(t->GetHeight(), 7);
    ASSERT_TRUE(t->LoadImage(png, &error)) << error;
    EXPECT_EQ(t->GetWidth(), 2);
    EXPECT_EQ(t->GetPixel32(0, 0), Color32(0, 0, 255, 255));
    EXPECT_EQ(t->GetPixel32(1, 1), Color32(255, 0, 0, 255));
    // And back out the same way.
    DecodedImage again;
    ASSERT_TRUE(ImageFile::Decode(t->EncodeToPNG(), again, error));
    EXPECT_EQ(again.rgba, rgba);
}

TEST_F(ImageFileTest, AtomicWriteReplacesAndLeavesNoTemporary)
{
    auto dir = std::filesystem::temp_directory_path() / ("orvia_image_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "shot.png").string(), error;
    ASSERT_TRUE(ImageFile::WriteFileAtomic(path, std::vector<uint8_t>{1, 2, 3}, error));
    // The second content is shorter than the first, so a write over the old bytes without cutting
    // them off would leave a third byte.
    ASSERT_TRUE(ImageFile::WriteFileAtomic(path, std::vector<uint8_t>{4, 5}, error));
    std::vector<uint8_t> back;
    ASSERT_TRUE(ImageFile::ReadFile(path, back, error));
    EXPECT_EQ(back, (std::vector<uint8_t>{4, 5}));
    // Counts the entries of the folder: the image itself and nothing beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
    // The writer does not create a missing folder; it reports the failure.
    EXPECT_FALSE(ImageFile::WriteFileAtomic((dir / "missing" / "x.png").string(), back, error));
    std::filesystem::remove_all(dir);
}
