#include "platform/audio/mix/Mixer.h"
#include "tests/platform/audio/TestSounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{

using Audio::Bus;
using Audio::Mixer;
using Audio::Sound;
using Audio::VoiceSettings;

std::shared_ptr<const Sound> FromBytes(const std::string& bytes)
{
    std::string error;
    auto sound = Sound::Load(Audio::MediaSource::Memory("test", std::make_shared<const std::string>(bytes)), error);
    EXPECT_NE(sound, nullptr) << error;
    return sound;
}

// `frames` frames of the mixer's output, in blocks of `block`.
std::vector<float> Render(Mixer& mixer, int frames, int block = 800)
{
    std::vector<float> out(size_t(frames) * 2);
    for (int at = 0; at < frames; at += block)
        mixer.Mix(out.data() + size_t(at) * 2, std::min(block, frames - at));
    return out;
}

double Rms(const std::vector<float>& out, int channel, int from, int to)
{
    double sum = 0;
    for (int f = from; f < to; ++f)
        sum += double(out[size_t(f) * 2 + channel]) * out[size_t(f) * 2 + channel];
    return std::sqrt(sum / (to - from));
}

float Peak(const std::vector<float>& out, int from, int to)
{
    float peak = 0;
    for (int i = from * 2; i < to * 2; ++i)
        peak = std::max(peak, std::fabs(out[size_t(i)]));
    return peak;
}

// The largest step between neighbouring samples of one channel.
float LargestStep(const std::vector<float>& out, int channel, int from, int to)
{
    float step = 0;
    for (int f = from + 1; f < to; ++f)
        step = std::max(step, std::fabs(out[size_t(f) * 2 + channel] - out[size_t(f - 1) * 2 + channel]));
    return step;
}

struct MixerTest : ::testing::Test
{
    Mixer mixer;
    void SetUp() override { mixer.SetActive(true); }
};

TEST_F(MixerTest, InactiveStartsNothing)
{
    mixer.SetActive(false);
    EXPECT_EQ(mixer.Play(FromBytes(TestSounds::Sine(0.1)), {}), 0u);
    EXPECT_EQ(mixer.GetVoiceCount(), 0);
}

// Each bus scales its own voices and those of the buses under it; halving is 6 dB down.
TEST_F(MixerTest, BusVolumesAndMutesScaleTheirVoices)
{
    auto sine = FromBytes(TestSounds::Sine(2.0, 440, 0.5f));
    VoiceSettings music;
    music.bus = Bus::Music;
    music.loop = true;
    mixer.Play(sine, music);
    double full = Rms(Render(mixer, 4800), 0, 800, 4800);
    struct Case
    {
        Bus bus;
        float volume;
        bool mute;
        double db; // expected change, -inf for silence
    };
    const Case cases[] = {
        {Bus::Music, 0.5f, false, -6.02},     {Bus::Master, 0.5f, false, -6.02}, {Bus::Music, 0.25f, false, -12.04},
        {Bus::Effects, 0.5f, false, 0.0},     {Bus::Clips, 0.0f, false, 0.0},    {Bus::Music, 1.0f, true, -INFINITY},
        {Bus::Master, 1.0f, true, -INFINITY},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.bus));
        mixer.SetBusVolume(c.bus, c.volume);
        mixer.SetBusMute(c.bus, c.mute);
        Render(mixer, 800); // the change ramps in over one block
        double rms = Rms(Render(mixer, 4800), 0, 0, 4800);
        if (std::isinf(c.db))
            EXPECT_EQ(rms, 0.0);
        else
            EXPECT_NEAR(20 * std::log10(rms / full), c.db, 0.1);
        mixer.SetBusVolume(c.bus, 1.0f);
        mixer.SetBusMute(c.bus, false);
    }
}

// Hard left silences the right channel, for a pan and for a source left of the listener.
TEST_F(MixerTest, PanAndPlacementSilenceTheFarChannel)
{
    auto sine = FromBytes(TestSounds::Sine(1.0, 440, 0.5f, 48000, 2));
    VoiceSettings left;
    left.pan = -1.0f;
    uint32_t voice = mixer.Play(sine, left);
    auto out = Render(mixer, 4800);
    EXPECT_GT(Rms(out, 0, 0, 4800), 0.3);
    EXPECT_EQ(Rms(out, 1, 0, 4800), 0.0);
    mixer.Stop(voice);

    // The listener at the origin looks down +z; the source is 3 units to its left (-x), within
    // distance falls off as 1 / distance beyond 1 unit.
    mixer.SetListener(0, {0, 0, 0}, {0, 0, 1});
    VoiceSettings placed;
    placed.spatialBlend = 1.0f;
    placed.position = {-3, 0, 0};
    voice = mixer.Play(sine, placed);
    out = Render(mixer, 4800);
    EXPECT_EQ(Rms(out, 1, 0, 4800), 0.0);
    // (The first block still holds the stopped voice ramping down.)
    EXPECT_NEAR(Rms(out, 0, 800, 4800), 0.5 / std::sqrt(2.0) / 3.0, 0.01) << "inverse distance";
    // Beyond the maximum distance it is silent; moved ahead of the listener it is centred.
    mixer.SetPlacement(voice, 1.0f, {0, 0, 200}, 100);
    Render(mixer, 800);
    EXPECT_EQ(Peak(Render(mixer, 800), 0, 800), 0.0f);
    mixer.SetPlacement(voice, 1.0f, {0, 0, 1}, 100);
    Render(mixer, 800);
    out = Render(mixer, 4800);
    EXPECT_NEAR(Rms(out, 0, 0, 4800), Rms(out, 1, 0, 4800), 1e-6);
}

// Music handed from one piece to the next: one fades out while the other fades in, and their
// sum never reaches full scale.
TEST_F(MixerTest, CrossFadeStaysBelowFullScale)
{
    auto first = FromBytes(TestSounds::Sine(3.0, 440, 0.95f));
    auto second = FromBytes(TestSounds::Sine(3.0, 660, 0.95f));
    VoiceSettings music;
    music.bus = Bus::Music;
    uint32_t a = mixer.Play(first, music);
    Render(mixer, 4800);
    mixer.Stop(a, 1.0f);
    music.fadeInSeconds = 1.0f;
    uint32_t b = mixer.Play(second, music);
    EXPECT_FALSE(mixer.IsPlaying(a)) << "a fading voice no longer counts as playing";
    auto out = Render(mixer, 48000 + 4800);
    EXPECT_LT(Peak(out, 0, 48000 + 4800), 0.96f);
    EXPECT_GT(Rms(out, 0, 20000, 28000), 0.4) << "the middle of the fade is not a dip to silence";
    EXPECT_TRUE(mixer.IsPlaying(b));
    EXPECT_EQ(mixer.GetVoiceCount(), 1);
}

// A loop runs on from its last frame to its first without a jump, decoded whole or streamed,
// at its own pitch or resampled.
TEST_F(MixerTest, LoopsWithoutAClickAtTheSeam)
{
    namespace fs = std::filesystem;
    // 480 Hz at 48 kHz: 100 frames a period, so a whole number of periods fill the file.
    std::string shortLoop = TestSounds::Sine(0.25, 480, 0.8f);
    fs::path longFile = fs::temp_directory_path() / ("orvia-loop-" + std::to_string(::getpid()) + ".wav");
    std::ofstream(longFile, std::ios::binary) << TestSounds::Sine(13.0, 480, 0.8f);
    std::string error;
    auto streamed = Sound::Load(Audio::MediaSource::File(longFile.string()), error);
    ASSERT_NE(streamed, nullptr) << error;
    ASSERT_TRUE(streamed->IsStreamed());
    struct Case
    {
        const char* name;
        std::shared_ptr<const Sound> sound;
        float pitch;
    };
    const Case cases[] = {{"decoded", FromBytes(shortLoop), 1.0f},
                          {"decoded, pitched", FromBytes(shortLoop), 1.37f},
                          {"streamed", streamed, 1.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        mixer.StopAll();
        VoiceSettings loop;
        loop.loop = true;
        loop.pitch = c.pitch;
        mixer.Play(c.sound, loop);
        int length = int(std::ceil(c.sound->GetFrames() / c.pitch));
        auto out = Render(mixer, length * 2 + 2000, 1024);
        float steady = LargestStep(out, 0, 100, length - 100);
        float seam = LargestStep(out, 0, length - 100, length + 100);
        EXPECT_LE(seam, steady * 1.02f + 1e-4f);
        EXPECT_GT(Rms(out, 0, length + 100, length + 1100), 0.5) << "it went on playing";
    }
    fs::remove(longFile);
}

// Pitch resamples: a sound at half the mix rate lasts twice its frames; pitch 2 halves that.
TEST_F(MixerTest, PitchAndRateSetTheLengthHeard)
{
    auto half = FromBytes(TestSounds::Sine(0.1, 300, 0.5f, 24000));
    const std::pair<float, int> cases[] = {{1.0f, 4800}, {2.0f, 2400}, {0.5f, 9600}};
    for (auto [pitch, heard] : cases)
    {
        SCOPED_TRACE(pitch);
        VoiceSettings v;
        v.pitch = pitch;
        uint32_t id = mixer.Play(half, v);
        auto out = Render(mixer, 20000, 100);
        int last = 0;
        for (int f = 0; f < 20000; ++f)
            if (out[size_t(f) * 2] != 0.0f)
                last = f;
        EXPECT_NEAR(last, heard, 2);
        EXPECT_FALSE(mixer.IsPlaying(id));
    }
}

// Full, a voice of at least the lowest priority takes the oldest lowest one's place.
TEST_F(MixerTest, VoiceLimitHonoursPriorities)
{
    Mixer small(2);
    small.SetActive(true);
    auto sine = FromBytes(TestSounds::Sine(1.0));
    VoiceSettings low, high;
    high.priority = 1;
    uint32_t a = small.Play(sine, low);
    uint32_t b = small.Play(sine, high);
    VoiceSettings lower;
    lower.priority = -1;
    EXPECT_EQ(small.Play(sine, lower), 0u) << "below every playing voice";
    uint32_t c = small.Play(sine, low);
    EXPECT_NE(c, 0u);
    EXPECT_FALSE(small.IsPlaying(a));
    EXPECT_TRUE(small.IsPlaying(b));
    uint32_t d = small.Play(sine, high);
    EXPECT_TRUE(small.IsPlaying(b));
    EXPECT_FALSE(small.IsPlaying(c)) << "the lower one goes first";
    EXPECT_TRUE(small.IsPlaying(d));
}

} // namespace
