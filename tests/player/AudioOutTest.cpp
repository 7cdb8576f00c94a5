/*
 * Runs the frame loop at a fixed 60 steps a second while AudioOut writes the mixer's sound to a
 * WAV file, then reads the file back. Clicks are posted from an Update hook, so their place in the
 * file shows which frame's samples they were mixed into. The frame loop and the mixer are shared
 * by the whole process, so the fixture resets both before and after each test.
 */
#include "apps/player/AudioOut.h"

#include "platform/audio/mix/Mixer.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Time.h"
#include "tests/platform/audio/TestSounds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;
using Orvia::Player::AudioOut;

class AudioOutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Engine::FrameLoop::Reset();
        // At 48000 samples a second, a step of 1/60 gives the 800 samples a frame that the tests
        // count on.
        Engine::FrameLoop::SetFixedStep(1.0 / 60.0);
        Audio::Mixer::Get().Reset();
        m_Dir = fs::temp_directory_path() / ("orvia-audio-out-" + std::to_string(::getpid()));
        fs::create_directories(m_Dir);
        std::string error;
        // One millisecond of mono sound, 48 samples at a constant 0.9. With no zero sample inside
        // it and a length far below 800, each click shows up as one separate run of non-zero
        // samples.
        m_Click = Audio::Sound::Load(
            Audio::MediaSource::Memory("click", std::make_shared<const std::string>(
                                                    TestSounds::Wav(48000, 1, 48, [](int64_t, int) { return 0.9f; }))),
            error);
        ASSERT_NE(m_Click, nullptr) << error;
    }
    void TearDown() override
    {
        // A Run that stops at a failed assertion must not leave a hook or the fixed step to later
        // tests.
        Engine::FrameLoop::RemoveAllHooks();
        Engine::FrameLoop::SetFixedStep(0);
        Engine::FrameLoop::Reset();
        Audio::Mixer::Get().Reset();
        fs::remove_all(m_Dir);
    }

    // Runs `frames` frames writing `file`; the click is posted in the frame whose number
    // (counted from 0) is in `clicks`.
    void Run(const std::string& file, int frames, const std::vector<int>& clicks)
    {
        AudioOut out;
        std::string error;
        ASSERT_TRUE(out.Start((m_Dir / file).string(), true, error)) << error;
        int frame = 0;
        int hook = Engine::FrameLoop::AddHook(Engine::FrameStage::Update, "clicks", [&] {
            if (std::find(clicks.begin(), clicks.end(), frame) != clicks.end())
                Audio::Mixer::Get().Play(m_Click, {});
            ++frame;
        });
        for (int i = 0; i < frames; ++i)
            Engine::FrameLoop::RunFrame();
        // The hook holds references to this call's locals, so it has to go before they do.
        Engine::FrameLoop::RemoveHook(hook);
        ASSERT_TRUE(out.Stop(error)) << error;
        EXPECT_FALSE(Audio::Mixer::Get().IsActive());
    }

    fs::path m_Dir;
    std::shared_ptr<const Audio::Sound> m_Click;
};

// Frame F's sound is samples 800 F to 800 (F + 1): a click posted in frame F starts there.
TEST_F(AudioOutTest, AClickPostedAtFrameFStartsAtSample800F)
{
    Run("clicks.wav", 40, {3, 17, 30});
    TestSounds::Pcm pcm;
    ASSERT_TRUE(TestSounds::ReadWav((m_Dir / "clicks.wav").string(), pcm));
    EXPECT_EQ(pcm.rate, 48000);
    EXPECT_EQ(pcm.channels, 2);
    // Must hold before the scan below, which indexes samples by this count.
    ASSERT_EQ(pcm.Frames(), 40 * 800);
    std::vector<int64_t> starts;
    // A start is a non-zero sample that follows a zero one, or that opens the file.
    for (int64_t f = 0; f < pcm.Frames(); ++f)
        if (pcm.At(f, 0) != 0.0f && (f == 0 || pcm.At(f - 1, 0) == 0.0f))
            starts.push_back(f);
    EXPECT_EQ(starts, (std::vector<int64_t>{3 * 800, 17 * 800, 30 * 800}));
    // Ten samples into the first click, on the second channel: the mono sound must reach both
    // sides.
    EXPECT_NEAR(pcm.At(3 * 800 + 10, 1), 0.9f, 0.001f);
}

// The same frames give the same bytes.
TEST_F(AudioOutTest, FixedStepRunsWriteTheSameBytes)
{
    Run("a.wav", 30, {2, 9});
    Run("b.wav", 30, {2, 9});
    auto read = [&](const char* name) {
        std::ifstream in(m_Dir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // A 44-byte header, then 4 bytes for each stereo sample: 44 + 30 * 800 * 4 = 96044.
    EXPECT_EQ(read("a.wav").size(), 44u + 30 * 800 * 4);
    EXPECT_EQ(read("a.wav"), read("b.wav"));
}

TEST_F(AudioOutTest, AFileThatCannotBeWrittenIsRefused)
{
    AudioOut out;
    std::string error;
    EXPECT_FALSE(out.Start((m_Dir / "no/such/folder/x.wav").string(), true, error));
    EXPECT_NE(error.find("no/such/folder/x.wav"), std::string::npos) << error;
    EXPECT_FALSE(out.Start(m_Dir.string(), true, error)) << "a folder";
    EXPECT_FALSE(Audio::Mixer::Get().IsActive());
}

} // namespace
