/*
 * Checks how sound files are loaded, using audio the tests make themselves. The fixture supplies a
 * scratch directory, which the tests fill with files encoded by libsndfile or with raw bytes,
 * among them good files cut short or patched. The path, or the bytes in memory, then goes to
 * Sound::Load, and the result must match the settings that made the file, or be null with a
 * fitting message in the error string.
 */
#include "platform/audio/mix/Sound.h"
#include "tests/platform/audio/TestSounds.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

// libsndfile 1.2.0 leaves the Vorbis header state of an Ogg stream it refuses as malformed
// unreleased (allocated by vorbis_info_init); the leak is the library's, not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:vorbis_info_init\n"; }

namespace
{

namespace fs = std::filesystem;
using Audio::MediaSource;
using Audio::Sound;

class DecoderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at once out of each other's files. Within
        // one process the path repeats from test to test, so TearDown has to clear it.
        m_Dir = fs::temp_directory_path() / ("orvia-decoder-" + std::to_string(::getpid()));
        fs::create_directories(m_Dir);
    }
    void TearDown() override { fs::remove_all(m_Dir); }

    std::string Path(const std::string& name) const { return (m_Dir / name).string(); }
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed out for reading.
        std::ofstream(Path(name), std::ios::binary) << bytes;
        return Path(name);
    }
    // A file in `format` written by libsndfile: a 440 Hz sine, 0.5 amplitude.
    std::string Encode(const std::string& name, int format, int rate, int channels, double seconds) const
    {
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = channels;
        info.format = format;
        SNDFILE* f = sf_open(Path(name).c_str(), SFM_WRITE, &info);
        EXPECT_NE(f, nullptr) << sf_strerror(nullptr);
        // Drops a part frame: 0.25 s at 22050 Hz is 5512.5, so 5512 frames are written. The length
        // check's 0.01 s tolerance absorbs this.
        int64_t frames = int64_t(seconds * rate);
        std::vector<float> samples(size_t(frames * channels));
        for (int64_t i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c)
                samples[size_t(i * channels + c)] = 0.5f * std::sin(2 * M_PI * 440 * double(i) / rate);
        sf_writef_float(f, samples.data(), frames);
        // Closing completes the header and writes out what is still buffered, so the file must not
        // be loaded before this.
        sf_close(f);
        return Path(name);
    }
    static std::shared_ptr<const Sound> Load(const std::string& path, std::string& error)
    {
        return Sound::Load(MediaSource::File(path), error);
    }
    fs::path m_Dir;
};

// The format comes from the content: names say nothing. Each knows its length, channels, rate.
TEST_F(DecoderTest, ReadsWavVorbisAndFlacWhateverTheirNames)
{
    struct Case
    {
        const char* name;
        int format;
        int rate;
        int channels;
        double seconds;
        bool streamed;
    };
    // The extensions clash with the content: c.ogg holds FLAC, so choosing a decoder by name would
    // fail. Of these lengths, only the 13 s one is expected to be streamed.
    const Case cases[] = {
        {"a.wem", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1, 0.5, false},
        {"b.bin", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 2, 1.0, false},
        {"c.ogg", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 22050, 2, 0.25, false},
        {"d.music", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 22050, 1, 13.0, true},
        {"e.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 4, 0.5, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string error;
        auto sound = Load(Encode(c.name, c.format, c.rate, c.channels, c.seconds), error);
        ASSERT_NE(sound, nullptr) << error;
        EXPECT_NEAR(sound->GetLength(), c.seconds, 0.01);
        EXPECT_EQ(sound->GetRate(), c.rate);
        EXPECT_EQ(sound->GetChannels(), c.channels);
        EXPECT_EQ(sound->GetMixChannels(), std::min(c.channels, 2));
        EXPECT_EQ(sound->IsStreamed(), c.streamed);
        if (!c.streamed)
        {
            // A quarter period in, the sine is near its peak.
            int64_t quarter = int64_t(c.rate / 440.0 / 4);
            // Samples are interleaved by mix channels, which are at most two, so the four-channel
            // file is indexed by 2. At 8000 Hz a quarter period is 4.5 frames, cut to 4, where the
            // sine is 0.49; the tolerance covers that and the loss from Vorbis.
            EXPECT_NEAR(sound->GetPcm()[quarter * sound->GetMixChannels()], 0.5f, 0.06f);
        }
    }
}

// The same bytes from memory (a clip from a bundle) decode as from the file.
TEST_F(DecoderTest, ReadsFromMemoryAsFromAFile)
{
    std::string path = Encode("m.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 48000, 1, 0.2);
    std::ifstream in(path, std::ios::binary);
    auto bytes =
        std::make_shared<const std::string>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::string error;
    auto fromFile = Load(path, error);
    auto fromMemory = Sound::Load(MediaSource::Memory("clip", bytes), error);
    ASSERT_NE(fromFile, nullptr);
    ASSERT_NE(fromMemory, nullptr) << error;
    // Must stop the test on a mismatch, because the comparison below reads this many samples from
    // both buffers. The clip is mono, so frames and samples are the same count.
    ASSERT_EQ(fromFile->GetFrames(), fromMemory->GetFrames());
    EXPECT_TRUE(std::equal(fromFile->GetPcm(), fromFile->GetPcm() + fromFile->GetFrames(), fromMemory->GetPcm()));
}

// Bad files fail with an error naming them; an absurd header is refused before anything is
// allocated for it.
TEST_F(DecoderTest, RefusesDamagedTruncatedUnsupportedAndAbsurdFiles)
{
    std::string wav = TestSounds::Sine(1.0);
    std::string absurdRate = wav;
    // Bytes 24 to 27 hold the rate, low byte first, so the header now claims 0x7F000000, or
    // 2130706432 Hz.
    absurdRate[24] = '\x00', absurdRate[25] = '\x00', absurdRate[26] = '\x00', absurdRate[27] = '\x7f';
    std::string absurdChannels = wav;
    // Low byte of the channel count; the high byte stays 0, which makes 64 channels.
    absurdChannels[22] = '\x40';
    Encode("full.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 48000, 1, 1.0);
    std::ifstream flacIn(Path("full.flac"), std::ios::binary);
    std::string flac((std::istreambuf_iterator<char>(flacIn)), std::istreambuf_iterator<char>());
    Encode("full.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 48000, 1, 1.0);
    std::ifstream oggIn(Path("full.ogg"), std::ios::binary);
    std::string ogg((std::istreambuf_iterator<char>(oggIn)), std::istreambuf_iterator<char>());
    Encode("raw.au", SF_FORMAT_AU | SF_FORMAT_PCM_16, 48000, 1, 0.1);
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* error;
    };
    // The cut WAV still announces 96000 bytes of samples but has 32014 bytes in all. The last case
    // has a well-formed header with a data size of 0, so it is refused for being empty, not
    // damaged.
    const Case cases[] = {
        {"garbage.wav", std::string(300, 'x'), "not a sound file that can be read"},
        {"empty.ogg", "", "not a sound file that can be read"},
        {"cut.wav", wav.substr(0, wav.size() / 3), "truncated"},
        {"cut.flac", flac.substr(0, flac.size() / 4), "truncated"},
        {"cut.ogg", ogg.substr(0, ogg.size() / 3), "malformed"},
        {"rate.wav", absurdRate, "a rate of"},
        {"channels.wav", absurdChannels, "channels (1 to 8 expected)"},
        {"silence.wav", TestSounds::Wav(48000, 1, 0, [](int64_t, int) { return 0.0f; }), "holds no sound"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(Load(Write(c.name, c.bytes), error), nullptr);
        EXPECT_NE(error.find(Path(c.name)), std::string::npos) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    std::string error;
    EXPECT_EQ(Load(Path("raw.au"), error), nullptr);
    EXPECT_NE(error.find("unsupported sound format"), std::string::npos) << error;
    EXPECT_EQ(Load(Path("nothere.wav"), error), nullptr);
    EXPECT_NE(error.find("nothere.wav"), std::string::npos) << error;
}

} // namespace
