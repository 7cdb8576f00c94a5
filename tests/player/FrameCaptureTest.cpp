/*
 * Drives FrameCapture with a real frame loop and reads back the PNG files it leaves. Start hooks
 * up a folder, an interval and an optional compression level, RunFrame then produces frames, and
 * Stop waits for the encoder threads. The files are therefore listed or decoded only after Stop.
 * The fixture gives each test a small screen and no folder, so Start has to make it.
 */
#include "apps/player/FrameCapture.h"

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Screen.h"
#include "platform/engine/render/FrameRenderer.h"
#include "platform/engine/render/ImageFile.h"
#include "platform/engine/render/Texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace
{

namespace fs = std::filesystem;
using Orvia::Player::FrameCapture;

class FrameCaptureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Engine::FrameLoop::Reset();
        Engine::Screen::SetResolution(24, 16, true);
        m_Dir = fs::temp_directory_path() / ("orvia-capture-" + std::to_string(::getpid()));
        fs::remove_all(m_Dir);
    }
    void TearDown() override
    {
        Engine::FrameLoop::Reset();
        // The renderer's shared assets outlive a single test, so they are let go here.
        Engine::FrameRenderer::ReleaseSharedAssets();
        fs::remove_all(m_Dir);
    }
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_Dir))
            names.push_back(entry.path().filename().string());
        // A directory iterator gives names in no set order. The numbers are padded with zeros, so
        // sorting by name also sorts by frame.
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path m_Dir;
};

// Only due frames are written, named by their number; a frame rendered for another reason
// (a screenshot) in between is not.
TEST_F(FrameCaptureTest, WritesEveryNthFrameByNumber)
{
    FrameCapture capture;
    std::string error;
    ASSERT_TRUE(capture.Start(m_Dir.string(), 3, error)) << error;
    for (int i = 0; i < 7; ++i)
    {
        if (i == 3)
            Engine::FrameLoop::RequestRender(); // frame 5 renders, but is not due
        Engine::FrameLoop::RunFrame();
    }
    capture.Stop();
    // These two frames bring the count to 9, a multiple of 3, so a capture still running after
    // Stop would add frame-000009.png.
    Engine::FrameLoop::RunFrame();
    Engine::FrameLoop::RunFrame();
    EXPECT_EQ(Files(), (std::vector<std::string>{"frame-000003.png", "frame-000006.png"}));
    EXPECT_EQ(capture.GetWrittenCount(), 2);

    // Decoding one file shows that it is a complete picture of the screen's size, not just a name
    // in the folder.
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(Engine::ImageFile::ReadFile((m_Dir / "frame-000006.png").string(), bytes, error)) << error;
    Engine::DecodedImage image;
    ASSERT_TRUE(Engine::ImageFile::Decode(bytes, image, error)) << error;
    EXPECT_EQ(image.width, 24);
    EXPECT_EQ(image.height, 16);
}

TEST_F(FrameCaptureTest, EveryFrameFromTheFirst)
{
    FrameCapture capture;
    std::string error;
    ASSERT_TRUE(capture.Start(m_Dir.string(), 1, error)) << error;
    Engine::FrameLoop::RunFrame();
    Engine::FrameLoop::RunFrame();
    capture.Stop(); // the encoders have written every frame when it returns
    EXPECT_EQ(Files(), (std::vector<std::string>{"frame-000001.png", "frame-000002.png"}));
}

// Written on encoder threads at any compression level, each file holds the rendered frame.
TEST_F(FrameCaptureTest, FilesHoldTheRenderedFrameAtEveryLevel)
{
    std::vector<uint8_t> expected;
    uintmax_t sizes[2] = {};
    const int levels[2] = {0, 9};
    for (int i = 0; i < 2; ++i)
    {
        // Both passes write the same names, so files left by the first could hide a failure of the
        // second. Numbering starts from 1 with each capture, which makes frame 4 the last one in
        // both.
        fs::remove_all(m_Dir);
        FrameCapture capture;
        std::string error;
        ASSERT_TRUE(capture.Start(m_Dir.string(), 1, error, levels[i])) << error;
        for (int f = 0; f < 4; ++f)
            Engine::FrameLoop::RunFrame();
        // Copied while the fourth frame is still the latest, to be compared with frame-000004.png
        // below.
        Engine::FrameRenderer::GetLastFrame()->CopyToImageRows(expected);
        capture.Stop();
        EXPECT_EQ(capture.GetWrittenCount(), 4);
        ASSERT_EQ(Files().size(), 4u) << "no temporary file is left";
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(Engine::ImageFile::ReadFile((m_Dir / "frame-000004.png").string(), bytes, error)) << error;
        Engine::DecodedImage image;
        ASSERT_TRUE(Engine::ImageFile::Decode(bytes, image, error)) << error;
        // PNG loses nothing, so the pixels must match exactly at both levels.
        EXPECT_EQ(image.rgba, expected) << "level " << levels[i];
        sizes[i] = bytes.size();
    }
    EXPECT_GT(sizes[0], sizes[1]) << "stored frames are larger than compressed ones";
}

TEST_F(FrameCaptureTest, AFolderThatCannotBeMadeIsAnError)
{
    fs::create_directories(m_Dir);
    // A regular file in the middle of the path stops the folder from being made, whatever rights
    // the user has.
    std::ofstream((m_Dir / "file").string()) << "x";
    FrameCapture capture;
    std::string error;
    EXPECT_FALSE(capture.Start((m_Dir / "file" / "sub").string(), 1, error));
    EXPECT_NE(error.find("cannot make the capture folder"), std::string::npos) << error;
}

} // namespace
