// Sound costs against plain baselines in the same run:
//  - Mix64: the mixer mixing 64 looping voices, each pitched (0.8 to 1.2) and panned, from
//    44.1 kHz sounds (mono and stereo) into 800-frame blocks of 48 kHz stereo (one frame of the
//    player's); PlainLoop64 does the same interpolations and multiply-adds over the same sounds
//    in a bare float loop with no voices, buses, ramps or limits. Compare Mix64 / PlainLoop64.
//    Mix64 also reports the allocations per block (zero in steady state).
//  - DecodeOurs: a 20 s Ogg Vorbis file decoded whole through Decoder (the streaming path a
//    voice reads music through); DecodeDirect: the same file through sf_open and
//    sf_readf_float. Compare DecodeOurs / DecodeDirect; the same for the FLAC pair.

#include "platform/audio/mix/Mixer.h"

#include "bench/common/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// Builds its own test sounds and times four cases over them. Write synthesises the files into a
// per-process temporary folder; Sources loads eight of them once, and Mix64 and PlainLoop64 both
// read that shared set, so the two loops work on identical samples. The music files are created on
// first request through OggFile and FlacFile, which the decode cases receive as function pointers.
// The inputs live in function-local statics, so they are made once and then reused by later runs,
// and s_Cleanup removes the folder at program exit.
constexpr int kVoices = 64;
constexpr int kBlock = 800;
constexpr int kRate = 44100;

// One test sound in two forms: the shared Sound that the mixer plays, and a flat copy of its
// interleaved samples for the plain loop.
struct Source
{
    int channels;
    std::vector<float> pcm;
    std::shared_ptr<const Audio::Sound> sound;
};

fs::path Folder()
{
    static fs::path s_Folder = [] {
        // The process id keeps two runs at the same time out of each other's folder.
        fs::path p = fs::temp_directory_path() / ("orvia-audio-bench-" + std::to_string(getpid()));
        fs::create_directories(p);
        return p;
    }();
    return s_Folder;
}

struct Cleanup
{
    // Calling Folder() here completes its static before this object is constructed. Statics are
    // destroyed in reverse order, so the path still exists when the destructor removes the folder.
    Cleanup() { Folder(); }
    ~Cleanup() { fs::remove_all(Folder()); }
} s_Cleanup;

// A file of `seconds` of two detuned sines, written by libsndfile.
std::string Write(const std::string& name, int format, int channels, double seconds)
{
    std::string path = (Folder() / name).string();
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    int64_t frames = int64_t(seconds * kRate);
    // Samples are interleaved: 2 s of stereo is 88200 frames and 176400 floats.
    std::vector<float> samples(size_t(frames * channels));
    // The first sine is 220 Hz on channel 0 and 223 Hz on channel 1, so stereo sides differ. Two
    // sines at 0.3 each peak at no more than 0.6, which leaves the 16-bit formats room without
    // clipping.
    for (int64_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[size_t(i * channels + c)] = 0.3f * float(std::sin(2 * M_PI * (220 + 3 * c) * double(i) / kRate) +
                                                             std::sin(2 * M_PI * 331 * double(i) / kRate));
    sf_writef_float(f, samples.data(), frames);
    sf_close(f);
    return path;
}

const std::vector<Source>& Sources()
{
    static std::vector<Source> s_Sources = [] {
        std::vector<Source> sources;
        for (int i = 0; i < 8; ++i)
        {
            // Even indices are mono and odd ones stereo. Lengths run from 2.0 to 2.7 s, so the
            // voices do not all wrap in the same block.
            int channels = 1 + i % 2;
            std::string error;
            auto sound = Audio::Sound::Load(
                Audio::MediaSource::File(Write("voice" + std::to_string(i) + ".wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16,
                                               channels, 2.0 + 0.1 * i)),
                error);
            sources.push_back({channels,
                               std::vector<float>(sound->GetPcm(), sound->GetPcm() + sound->GetFrames() * channels),
                               sound});
        }
        return sources;
    }();
    return s_Sources;
}

// Dividing by kVoices - 1 makes the range inclusive: voice 0 gets 0.8 and voice 63 gets 1.2.
float Pitch(int v) { return 0.8f + 0.4f * float(v) / (kVoices - 1); }
float Pan(int v) { return -1.0f + 2.0f * float(v) / (kVoices - 1); }

void Mix64(benchmark::State& state)
{
    Audio::Mixer mixer(kVoices);
    mixer.SetActive(true);
    for (int v = 0; v < kVoices; ++v)
    {
        Audio::VoiceSettings s;
        s.loop = true;
        s.pitch = Pitch(v);
        s.pan = Pan(v);
        s.volume = 0.2f;
        mixer.Play(Sources()[size_t(v % 8)].sound, s);
    }
    std::vector<float> out(kBlock * 2);
    // One block is mixed before the count is read, so allocations of voice set-up and of the first
    // block stay out of the result.
    mixer.Mix(out.data(), kBlock);
    uint64_t before = OrviaBench::AllocationCount();
    for (auto _ : state)
    {
        mixer.Mix(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["allocs_per_block"] =
        benchmark::Counter(double(OrviaBench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
    // An item is one frame of one voice, 800 * 64 = 51200 per block. PlainLoop64 counts the same
    // way, so the item rates compare directly.
    state.SetItemsProcessed(int64_t(state.iterations()) * kBlock * kVoices);
}
BENCHMARK(Mix64);

void PlainLoop64(benchmark::State& state)
{
    struct Voice
    {
        const Source* source;
        // Kept in double: beyond 65536 a float resolves only 1/128 of a frame, too coarse for the
        // interpolation fraction.
        double pos = 0;
        float step, left, right;
    };
    std::vector<Voice> voices;
    for (int v = 0; v < kVoices; ++v)
    {
        float pan = Pan(v);
        // The step is source frames per output frame: 0.91875 * 0.8 = 0.735 for voice 0. Panning
        // only lowers the far side: pan 0.5 gives left 0.1 and right 0.2, while pan -1 silences
        // the right.
        voices.push_back({&Sources()[size_t(v % 8)], 0.0, float(kRate) / 48000.0f * Pitch(v),
                          0.2f * std::min(1.0f, 1.0f - pan), 0.2f * std::min(1.0f, 1.0f + pan)});
    }
    std::vector<float> out(kBlock * 2);
    for (auto _ : state)
    {
        std::fill(out.begin(), out.end(), 0.0f);
        for (Voice& v : voices)
        {
            const float* a = v.source->pcm.data();
            int channels = v.source->channels;
            // One less than the frame count, because interpolation reads frame idx + 1. With 88200
            // frames pos stays below 88199, so idx is at most 88198 and its neighbour is the last
            // frame.
            double length = double(v.source->pcm.size() / size_t(channels) - 1);
            double pos = v.pos;
            for (int i = 0; i < kBlock; ++i)
            {
                size_t idx = size_t(pos);
                float f = float(pos - double(idx));
                if (channels == 1)
                {
                    float s = a[idx] + (a[idx + 1] - a[idx]) * f;
                    out[size_t(2 * i)] += s * v.left;
                    out[size_t(2 * i + 1)] += s * v.right;
                }
                else
                {
                    // p[0] and p[1] are this frame's left and right, p[2] and p[3] the next
                    // frame's.
                    const float* p = a + 2 * idx;
                    out[size_t(2 * i)] += (p[0] + (p[2] - p[0]) * f) * v.left;
                    out[size_t(2 * i + 1)] += (p[1] + (p[3] - p[1]) * f) * v.right;
                }
                pos += v.step;
                // Subtracting the length instead of resetting to zero keeps the fractional
                // position across the loop. One subtraction is enough, as a step is at most about
                // 1.1 frames.
                if (pos >= length)
                    pos -= length;
            }
            v.pos = pos;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBlock * kVoices);
}
BENCHMARK(PlainLoop64);

const std::string& OggFile()
{
    static std::string s_Path = Write("music.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 20.0);
    return s_Path;
}

const std::string& FlacFile()
{
    static std::string s_Path = Write("music.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 20.0);
    return s_Path;
}

void DecodeOurs(benchmark::State& state, const std::string& (*file)())
{
    // Room for kStreamFrames stereo frames; DecodeDirect reads in the same chunk size, so both
    // make requests of equal size.
    std::vector<float> out(size_t(Audio::Mixer::kStreamFrames) * 2);
    for (auto _ : state)
    {
        std::string error;
        // Opening is inside the timed loop, as in DecodeDirect, so each iteration decodes from the
        // start of the file and includes the cost of opening it.
        auto decoder = Audio::Decoder::Open(Audio::MediaSource::File(file()), error);
        int64_t total = 0, n;
        while ((n = decoder->Read(out.data(), Audio::Mixer::kStreamFrames)) > 0)
            total += n;
        benchmark::DoNotOptimize(total);
    }
}

void DecodeDirect(benchmark::State& state, const std::string& (*file)())
{
    std::vector<float> out(size_t(Audio::Mixer::kStreamFrames) * 2);
    for (auto _ : state)
    {
        SF_INFO info{};
        SNDFILE* f = sf_open(file().c_str(), SFM_READ, &info);
        int64_t total = 0, n;
        while ((n = sf_readf_float(f, out.data(), Audio::Mixer::kStreamFrames)) > 0)
            total += n;
        sf_close(f);
        benchmark::DoNotOptimize(total);
    }
}

// Passing the function instead of its path delays encoding until a case runs, so a filtered run
// does not create music files it never reads.
BENCHMARK_CAPTURE(DecodeOurs, Ogg, &OggFile)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeDirect, Ogg, &OggFile)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeOurs, Flac, &FlacFile)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeDirect, Flac, &FlacFile)->Unit(benchmark::kMillisecond);

} // namespace
