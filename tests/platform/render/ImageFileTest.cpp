/*
 * Tests encoding, decoding and writing of image files, and the loading of their bytes into
 * textures. Most tests encode a small generated picture in memory, decode it or a damaged copy,
 * and compare pixels or error text. Image rows run from the top while texture rows run from the
 * bottom, so the texture test checks the flip in both directions. The pixel limit is shared by the
 * whole process and is put back after each test.
 */
#include "platform/engine/render/ImageFile.h"
#include "platform/engine/render/Texture.h"
#include "tests/platform/engine/EngineFixture.h"
#include "tests/platform/render/OwnedAssets.h"

#include <filesystem>

using namespace Engine;

namespace
{
// Width and height must be at least 2, because of the divisions by w - 1 and h - 1. Alpha falls by
// 2 per column, from 255 to 177 at width 40, so a lost or changed alpha shows up in an exact
// comparison.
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

class ImageFileTest : public EngineTest::EngineFixture
{
protected:
    void TearDown() override
    {
        // One test lowers this limit, and the low value would otherwise stay in force for the
        // tests after it.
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
    EXPECT_EQ(back.rgba, rgba);

    ASSERT_TRUE(ImageFile::EncodeJpeg(40, 30, rgba.data(), 95, jpeg, error)) << error;
    EXPECT_EQ(ImageFile::Detect(jpeg), ImageFile::Kind::Jpeg);
    ASSERT_TRUE(ImageFile::Decode(jpeg, back, error)) << error;
    // Stops here on a wrong size, since the loop indexes both buffers.
    ASSERT_EQ(back.rgba.size(), rgba.size());
    double sum = 0;
    for (size_t i = 0; i < rgba.size(); i += 4)
    {
        // Red and green are summed over the picture; dividing by 40 * 30 * 2 gives the mean error
        // per channel value, which tolerates single larger errors.
        sum += std::abs(int(back.rgba[i]) - int(rgba[i])) + std::abs(int(back.rgba[i + 1]) - int(rgba[i + 1]));
        EXPECT_EQ(back.rgba[i + 3], 255); // JPEG has no alpha
    }
    EXPECT_LT(sum / (40 * 30 * 2), 4.0);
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
    // Starts after the PNG signature and header chunk (33 bytes) and spares the last 20 bytes, so
    // the data is still recognised as PNG and fails later, in its contents.
    for (size_t i = 40; i < corruptPng.size() - 20; i += 7)
        corruptPng[i] ^= 0x5a;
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
        // Clears the text of the case before, so that a match can only come from this one.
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
    Texture* t = RenderTest::Own(Object::Create<Texture>(5, 7));
    // Three bytes that are no image: the call fails and the texture keeps its 5x7 size.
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
    // The process id keeps test runs at the same time out of each other's directory.
    auto dir = std::filesystem::temp_directory_path() / ("orvia_image_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "shot.png").string(), error;
    ASSERT_TRUE(ImageFile::WriteFileAtomic(path, std::vector<uint8_t>{1, 2, 3}, error));
    // The second content is shorter, so a leftover third byte would show if the old file were
    // merely written over.
    ASSERT_TRUE(ImageFile::WriteFileAtomic(path, std::vector<uint8_t>{4, 5}, error));
    std::vector<uint8_t> back;
    ASSERT_TRUE(ImageFile::ReadFile(path, back, error));
    EXPECT_EQ(back, (std::vector<uint8_t>{4, 5}));
    // One entry means that the target alone is left and no temporary beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
    // A missing parent directory is reported as an error and not created.
    EXPECT_FALSE(ImageFile::WriteFileAtomic((dir / "missing" / "x.png").string(), back, error));
    std::filesystem::remove_all(dir);
}
